// Reads one generated set of MP3 (ID3v2.3, ID3v2.4, ID3v1), Ogg Vorbis and
// FLAC files with our tag readers and, in the same run, with TagLib reading
// the same fields, and prints files per second for both and their ratio.
//
//   tags_bench [--dir FOLDER] [--count FILES-PER-KIND] [--rounds N]
//
// The files are made once (tools and mutagen, see make_bench_files.py) into
// FOLDER, by default $XDG_CACHE_HOME/cantorra-tags-bench, and kept there.
#include "filesource.h"
#include "id3reader.h"
#include "mpeginfo.h"
#include "vorbiscomments.h"

#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The numbers default to zero and stay so for Ogg and FLAC in both readers, since neither asks for
// audio properties there. Both readers fill this struct by position, so the order of the members
// matters.
struct Fields {
    std::string title, artist, album, year, genre, track, comment, composer;
    int bitrate = 0, sampleRate = 0, length = 0;
};

// Every field feeds the sum, so the work of reading it has a visible result and can't be dropped
// as unused.
std::size_t weight(const Fields& f) {
    return f.title.size() + f.artist.size() + f.album.size() + f.year.size() + f.genre.size() +
           f.track.size() + f.comment.size() + f.composer.size() +
           std::size_t(f.bitrate + f.sampleRate + f.length);
}

enum class Kind { Mp3, Ogg, Flac };

// An MP3 is opened once, and the same source serves the tag readers and then the MPEG header.
// ID3v1 is tried only if the ID3v2 reader returns false, on a record cleared first so that the two
// tags don't mix.
Fields ours(const std::string& path, Kind kind) {
    Fields f;
    if (kind == Kind::Mp3) {
        tags::FileSource src(path);
        tags::TagRecord tag;
        if (!tags::ReadID3v2Tag(src, tag)) {
            tags::ClearID3Tag(tag);
            tags::ReadID3v1Tag(src, tag);
        }
        tags::MpegInfo info;
        tags::ReadMPEGInfo(src, info);
        f = {tag.Title,   tag.Artist,   tag.Album,    tag.Year,        tag.Genre,  tag.Track,
             tag.Comment, tag.Composer, info.Bitrate, info.SampleRate, info.Length};
        return f;
    }
    const tags::VorbisTag v = kind == Kind::Ogg ? tags::ReadOggComments(path) : tags::ReadFlacComments(path);
    // Eight texts are given for eleven members; bitrate, sampleRate and length take their default
    // of 0.
    f = {v.Title, v.Artist, v.Album, v.Date, v.Genre, v.TrackNumber, v.Comment, v.Composer};
    return f;
}

std::string utf8(const TagLib::String& s) {
    return s.to8Bit(true);
}

// A key that is absent, or present with no values, gives an empty string; of a repeated comment
// only the first value counts.
std::string first(const TagLib::Ogg::FieldListMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() || it->second.isEmpty() ? std::string() : utf8(it->second.front());
}

Fields taglib(const std::string& path, Kind kind) {
    Fields f;
    if (kind == Kind::Mp3) {
        TagLib::MPEG::File file(path.c_str(), true, TagLib::AudioProperties::Fast);
        if (TagLib::Tag* t = file.tag()) {
            f.title = utf8(t->title());
            f.artist = utf8(t->artist());
            f.album = utf8(t->album());
            // TagLib's year is a number, so a file without one gives "0" here and not an empty
            // text.
            f.year = std::to_string(t->year());
            f.genre = utf8(t->genre());
            f.comment = utf8(t->comment());
        }
        if (TagLib::ID3v2::Tag* v2 = file.ID3v2Tag()) {
            const auto& frames = v2->frameListMap();
            auto track = frames.find("TRCK");
            if (track != frames.end() && !track->second.isEmpty())
                f.track = utf8(track->second.front()->toString());
            auto composer = frames.find("TCOM");
            if (composer != frames.end() && !composer->second.isEmpty())
                f.composer = utf8(composer->second.front()->toString());
        } else if (TagLib::Tag* t = file.tag()) {
            f.track = std::to_string(t->track());
        }
        if (const TagLib::MPEG::Properties* p = file.audioProperties()) {
            f.bitrate = p->bitrate();
            f.sampleRate = p->sampleRate();
            f.length = p->lengthInSeconds();
            // Mode, version and layer are folded in so that they reach the checksum too. The
            // length is then no longer plain seconds: 180 s of joint stereo MPEG-1 layer III gives
            // 180 + 1 + 0 + 3 = 184. The comparison in main doesn't look at it.
            f.length += int(p->channelMode()) + int(p->version()) + p->layer();
        }
        return f;
    }
    // This pointer is borrowed from whichever file object is made below. Both owners are declared
    // out here so that the file outlives the branch and the tag is still there when its map is
    // read.
    TagLib::Ogg::XiphComment* x = nullptr;
    std::unique_ptr<TagLib::Ogg::Vorbis::File> ogg;
    std::unique_ptr<TagLib::FLAC::File> flac;
    if (kind == Kind::Ogg) {
        // With false, TagLib skips the audio properties, which our reader doesn't fetch for these
        // kinds either.
        ogg = std::make_unique<TagLib::Ogg::Vorbis::File>(path.c_str(), false);
        x = ogg->tag();
    } else {
        flac = std::make_unique<TagLib::FLAC::File>(path.c_str(), false);
        x = flac->xiphComment();
    }
    if (x) {
        const auto& map = x->fieldListMap();
        f = {first(map, "TITLE"), first(map, "ARTIST"),      first(map, "ALBUM"),   first(map, "DATE"),
             first(map, "GENRE"), first(map, "TRACKNUMBER"), first(map, "COMMENT"), first(map, "COMPOSER")};
    }
    return f;
}

// The name is at once the subfolder, the label in the table and the key of the best times.
struct Set {
    std::string name;
    Kind kind;
    std::vector<std::string> files;
};

// Returns seconds for one pass over the sets, with opening, parsing and text conversion all inside
// the clock. Both readers go through this same loop, so its own cost falls on each alike.
template <class Reader> double timeRun(const std::vector<Set>& sets, Reader read, std::size_t& checksum) {
    const auto start = std::chrono::steady_clock::now();
    for (const Set& s : sets)
        for (const std::string& p : s.files)
            checksum += weight(read(p, s.kind));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

fs::path defaultDir() {
    // An empty XDG_CACHE_HOME counts as unset. With HOME unset as well, the folder lies under
    // .cache in the current directory.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        return fs::path(cache) / "cantorra-tags-bench";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".cache" / "cantorra-tags-bench";
}

} // namespace

int main(int argc, char** argv) {
    fs::path dir = defaultDir();
    int count = 2000;
    int rounds = 5;
    // Options are taken in pairs: a last option without a value is ignored, and so is a pair with
    // an unknown name. A count or rounds value that isn't a number reads as 0 and is raised to 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--dir")
            dir = argv[i + 1];
        else if (a == "--count")
            count = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }

    // Make the file set once.
    int have = 0;
    // The marker holds the count the set was made with. Without a readable one, have stays 0,
    // which never equals count, as that is at least 1. A set of 2000 is also made anew when 500
    // are asked for.
    if (std::ifstream marker(dir / "complete"); marker) marker >> have;
    if (have != count) {
        std::cout << "making " << count << " files of each kind in " << dir << " ..." << std::endl;
        std::error_code ec;
        fs::remove_all(dir, ec);
        const std::string cmd = std::string("/usr/bin/python3 '") + TAGS_BENCH_SCRIPT + "' '" + dir.string() +
                                "' " + std::to_string(count);
        if (std::system(cmd.c_str()) != 0) {
            std::cerr << "could not make the files (needs ffmpeg, lame, oggenc, flac and python3-mutagen)\n";
            return 1;
        }
    }

    std::vector<Set> sets = {{"mp3v23", Kind::Mp3, {}},
                             {"mp3v24", Kind::Mp3, {}},
                             {"mp3v1", Kind::Mp3, {}},
                             {"ogg", Kind::Ogg, {}},
                             {"flac", Kind::Flac, {}}};
    std::size_t total = 0;
    for (Set& s : sets) {
        for (const auto& e : fs::directory_iterator(dir / s.name))
            s.files.push_back(e.path().string());
        // Directory order is unspecified; sorting gives both readers and every run the same
        // sequence.
        std::sort(s.files.begin(), s.files.end());
        total += s.files.size();
    }

    // Both readers must see the same texts (a check that the race is fair).
    std::size_t mismatches = 0;
    for (const Set& s : sets)
        for (const std::string& p : s.files) {
            // Year, track and comment are left out of the test. This pass also reads every file
            // with both readers before any timing, so the first timed run isn't the first to touch
            // the files.
            const Fields a = ours(p, s.kind), b = taglib(p, s.kind);
            if (a.title != b.title || a.artist != b.artist || a.album != b.album || a.composer != b.composer)
                ++mismatches;
        }
    std::cout << "files: " << total
              << ", title/artist/album/composer differing between the readers: " << mismatches << "\n";

    std::size_t checksum = 0;
    std::map<std::string, std::pair<double, double>> best; // per set: ours, TagLib
    double bestOurs = 1e30, bestTaglib = 1e30;
    for (int r = 0; r < rounds; ++r) {
        double allOurs = 0, allTaglib = 0;
        // The two readers run back to back on each set, so a slow spell of the machine tends to
        // hit both and not just one.
        for (const Set& s : sets) {
            // The copy of the set is made before the clock starts.
            const std::vector<Set> one = {s};
            const double a = timeRun(one, ours, checksum);
            const double b = timeRun(one, taglib, checksum);
            // A new slot starts as two zeros, which no time could beat, hence the test for round 0
            // below.
            auto& slot = best[s.name];
            if (r == 0 || a < slot.first) slot.first = a;
            if (r == 0 || b < slot.second) slot.second = b;
            allOurs += a;
            allTaglib += b;
        }
        // The overall best is the best whole round, not the sum of the sets' bests. With two sets
        // taking 1.0 + 2.0 s and then 1.5 + 1.2 s it is 2.7, not 2.2.
        bestOurs = std::min(bestOurs, allOurs);
        bestTaglib = std::min(bestTaglib, allTaglib);
    }
    std::printf("%-8s %14s %14s %8s\n", "set", "ours files/s", "TagLib files/s", "ratio");
    for (const Set& s : sets) {
        const auto& [a, b] = best[s.name];
        const double n = double(s.files.size());
        // The ratio is TagLib's time over ours, which equals our rate over TagLib's: 2000 files in
        // 0.5 s against 1.0 s print 4000, 2000 and 2.00. Above 1 means ours is faster.
        std::printf("%-8s %14.0f %14.0f %8.2f\n", s.name.c_str(), n / a, n / b, b / a);
    }
    std::printf("(checksum %zu, best of %d rounds)\n", checksum, rounds);
    // The two best totals may come from different rounds.
    std::printf("all files: ours %.0f files/s, TagLib %.0f files/s, ratio ours/TagLib %.2f\n",
                double(total) / bestOurs, double(total) / bestTaglib, bestTaglib / bestOurs);
    return 0;
}
