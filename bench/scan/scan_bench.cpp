// Scan throughput: the scan run and record writer that the Add Music Files
// window drives, into a new catalogue, against a TagLib loop that only reads
// the same files (walk, tags and audio properties), both on a warm cache.
//
//   scan_bench --files N [--cache DIR] [--runs R]
//       makes N small tagged MP3 files once into DIR (default
//       $XDG_CACHE_HOME/cantorra-scan-bench), scans them into a new catalogue
//       and reads them with TagLib, R times in turn (default 3), and keeps the
//       best time of each, so that a busy machine slows both alike; the last
//       line holds the figures.
//   scan_bench --home DIR --folder F [--subfolders] [--catalogue NAME]
//       scans F into DIR/Databases/NAME (default music.mmf) with "Update it.",
//       as the program does: the password comes off while the catalogue is
//       open and goes back on at the end. The last line holds the counters.
#include "dao/dao.h"
#include "password.h"
#include "scanrun.h"
#include "schema.h"

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---- the generated file set ----

std::string syncsafe(std::uint32_t v) {
    std::string b(4, '\0');
    for (int i = 3; i >= 0; --i, v >>= 7)
        b[i] = char(v & 0x7F);
    return b;
}

std::string be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// An ID3v2 text frame: v3 Latin-1 or UTF-16 with a mark, v4 UTF-8.
std::string frame(int version, const std::string& id, const std::string& text, bool utf16) {
    std::string body;
    if (version == 4) {
        body = '\x03';
    } else if (utf16) {
        body = std::string("\x01\xFF\xFE", 3);
    } else {
        body = '\x00';
    }
    if (id == "COMM")
        body += std::string("eng", 3) + (utf16 && version == 3 ? std::string(2, '\0') : std::string(1, '\0'));
    const QString q = QString::fromStdString(text);
    if (version == 4) {
        body += text;
    } else if (utf16) {
        for (QChar c : q)
            body += std::string{char(c.unicode() & 0xFF), char(c.unicode() >> 8)};
    } else {
        body += q.toLatin1().toStdString();
    }
    const std::string size =
        version == 4 ? syncsafe(std::uint32_t(body.size())) : be32(std::uint32_t(body.size()));
    return id + size + std::string(2, '\0') + body;
}

std::string id3v1(const std::string& title, const std::string& artist, const std::string& album,
                  const std::string& year, int track, int genre) {
    auto field = [](std::string s, std::size_t n) {
        s.resize(n, '\0');
        return s;
    };
    return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) + field("", 28) +
           std::string(1, '\0') + std::string(1, char(track)) + std::string(1, char(genre));
}

// Twelve MPEG-1 layer III frames (128 kbit/s, 44100 Hz, joint stereo): a quarter of a second.
std::string audio() {
    std::string one = std::string("\xFF\xFB\x90\x44", 4) + std::string(417 - 4, '\0');
    std::string out;
    for (int i = 0; i < 12; ++i)
        out += one;
    return out;
}

const char* const kGenres[] = {"Rock",  "Pop",   "Jazz",   "Classical", "Electronic", "Hip-Hop", "Blues",
                               "Folk",  "Metal", "Reggae", "Soul",      "Country",    "Ambient", "Punk",
                               "Latin", "Opera", "Funk",   "Disco",     "Ska",        "Trance"};
const char* const kWords[] = {"Night", "Blue",  "River",    "Stone",    "Light", "Song",
                              "Dance", "Dream", "Fire",     "Rain",     "Café",  "Motörhead",
                              "Zoë",   "Über",  "Ελληνικά", "Кириллица"};

bool makeSet(const fs::path& dir, int count) {
    const fs::path done = dir / ".complete";
    if (fs::exists(done)) return true;
    std::cerr << "making " << count << " files in " << dir << " ...\n";
    fs::remove_all(dir);
    std::mt19937 rnd(7);
    auto word = [&] { return std::string(kWords[rnd() % 16]); };
    const std::string sound = audio();
    const int artists = std::max(10, count / 40);
    for (int i = 0; i < count; ++i) {
        const int album = i / 10; // ten tracks an album
        const int artist = album % artists;
        const std::string artistName = "Artist " + std::to_string(artist) + " " + kWords[artist % 16];
        const std::string albumName = "Album " + std::to_string(album);
        const std::string title = "Song " + std::to_string(i) + " " + word() + " " + word();
        const std::string year = std::to_string(1960 + (album * 7) % 61);
        const int genre = album % 20;
        const int track = i % 10 + 1;
        const fs::path folder = dir / ("Artist " + std::to_string(artist)) / albumName;
        fs::create_directories(folder);
        std::string bytes;
        const int kind = i % 4; // v2.3 Latin-1, v2.3 UTF-16, v2.4 UTF-8, ID3v1 only
        if (kind < 3) {
            const int version = kind == 2 ? 4 : 3;
            const bool utf16 = kind == 1;
            const bool wide = utf16;
            std::string frames = frame(version, "TIT2", title, wide) +
                                 frame(version, "TPE1", artistName, wide) +
                                 frame(version, "TALB", albumName, wide) +
                                 frame(version, version == 4 ? "TDRC" : "TYER", year, wide) +
                                 frame(version, "TCON", kGenres[genre], wide) +
                                 frame(version, "TRCK", std::to_string(track), wide) +
                                 frame(version, "COMM", "Comment " + word(), wide) +
                                 frame(version, "TCOM", "Composer " + std::to_string(album % 50), wide);
            frames += std::string(256, '\0'); // padding, as taggers leave it
            bytes = std::string("ID3", 3) + char(version) + std::string(2, '\0') +
                    syncsafe(std::uint32_t(frames.size())) + frames + sound;
        } else {
            bytes = sound + id3v1("Song " + std::to_string(i), "Artist " + std::to_string(artist), albumName,
                                  year, track, genre);
        }
        char name[64];
        std::snprintf(name, sizeof name, "%02d - Track %d.mp3", track, i);
        std::ofstream(folder / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::ofstream(done) << count << "\n";
    return true;
}

fs::path defaultCache() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        return fs::path(cache) / "cantorra-scan-bench";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : ".") / ".cache" / "cantorra-scan-bench";
}

// ---- the TagLib loop ----

std::size_t taglibRead(const fs::path& root, int& files) {
    std::size_t checksum = 0;
    files = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        std::string ext = it->path().extension().string();
        for (char& c : ext)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".mp3") continue;
        TagLib::MPEG::File file(it->path().c_str(), true, TagLib::AudioProperties::Fast);
        if (TagLib::Tag* t = file.tag()) {
            checksum += t->title().size() + t->artist().size() + t->album().size() + t->genre().size() +
                        t->comment().size() + t->year() + t->track();
        }
        if (TagLib::ID3v2::Tag* v2 = file.ID3v2Tag()) {
            const auto& frames = v2->frameListMap();
            auto composer = frames.find("TCOM");
            if (composer != frames.end() && !composer->second.isEmpty())
                checksum += composer->second.front()->toString().size();
        }
        if (const TagLib::MPEG::Properties* p = file.audioProperties())
            checksum +=
                std::size_t(p->bitrate() + p->sampleRate() + p->lengthInSeconds() + int(p->channelMode()));
        ++files;
    }
    return checksum;
}

// Every byte of every file once, so both loops start from a warm cache.
void warm(const fs::path& root) {
    std::vector<char> buf(1 << 16);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        while (in.read(buf.data(), std::streamsize(buf.size())) || in.gcount() > 0) {
        }
    }
}

struct ScanFigures {
    double seconds = 0;
    int found = 0, added = 0, updated = 0, failed = 0;
};

ScanFigures scan(const std::shared_ptr<dao::Database>& db, const QString& folder, bool subfolders,
                 const QStringList& patterns) {
    scan::MediaRecordWriter writer(db);
    writer.SetDuplicateOption(scan::DuplicateOption::Update);
    scan::ScanRun run(writer);
    run.SetPatterns(patterns);
    // The window's yield: one turn of the event loop per file.
    scan::ScanEvents events;
    events.Yield = [] { QCoreApplication::processEvents(); };
    run.SetEvents(events);
    const auto start = Clock::now();
    run.Start(folder, subfolders);
    ScanFigures f;
    f.seconds = since(start);
    f.found = run.ScanFilesFound();
    f.added = run.ScanFilesAdded();
    f.updated = run.ScanFilesUpdated();
    f.failed = run.ScanFilesFailed();
    return f;
}

int runFiles(int count, const fs::path& cacheRoot, int runs) {
    const fs::path dir = cacheRoot / std::to_string(count);
    if (!makeSet(dir, count)) return 1;
    const QString folder = QFile::decodeName(fs::canonical(dir).c_str());

    warm(dir);
    int taglibFiles = 0;
    std::size_t checksum = 0;
    double taglibSeconds = 1e300;
    ScanFigures f;
    f.seconds = 1e300;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        checksum = taglibRead(dir, taglibFiles);
        const double taglibRun = since(start);
        taglibSeconds = std::min(taglibSeconds, taglibRun);

        QTemporaryDir scratch;
        const QString path = scratch.filePath(QStringLiteral("bench.mmf"));
        catalogue::CreateCatalogue(path);
        auto db = dao::DBEngine::OpenDatabase(path);
        const ScanFigures one = scan(db, folder, true, {QStringLiteral("*.mp3")});
        db->Close();
        std::printf("run %d: taglib %.3f s, scan %.3f s\n", run + 1, taglibRun, one.seconds);
        if (one.seconds < f.seconds) f = one;
    }

    const double ours = f.found / f.seconds;
    const double theirs = taglibFiles / taglibSeconds;
    std::printf("taglib: %d files in %.3f s (checksum %zu)\n", taglibFiles, taglibSeconds, checksum);
    std::printf("scan: found %d, added %d, updated %d, failed %d\n", f.found, f.added, f.updated, f.failed);
    std::printf("files=%d seconds=%.3f files/s=%.0f taglib_files/s=%.0f ratio=%.2f\n", f.found, f.seconds,
                ours, theirs, ours / theirs);
    return f.added == count ? 0 : 1;
}

QStringList readPatterns(const QString& file) {
    QStringList out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (QByteArray line : f.readAll().split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        out << QString::fromUtf8(line);
    }
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast(); // the last line's end
    return out;
}

int runHome(const QString& home, const QString& folder, bool subfolders, const QString& name) {
    const QString path = home + QStringLiteral("/Databases/") + name;
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(home + QStringLiteral("/Databases"));
        catalogue::CreateCatalogue(path);
    }
    QStringList patterns = readPatterns(home + QStringLiteral("/options.ini"));
    if (patterns.isEmpty())
        patterns = {QStringLiteral("*.mp3"), QStringLiteral("*.ogg"), QStringLiteral("*.flac"),
                    QStringLiteral("*.wma")};
    RemoveDatabasePassword(path); // the open catalogue carries none
    ScanFigures f;
    {
        auto db = dao::DBEngine::OpenDatabase(path);
        const int created = catalogue::CreateMissingIndexes(*db);
        if (created > 0) std::printf("indexes added to an older catalogue: %d\n", created);
        f = scan(db, folder, subfolders, patterns);
        db->Close();
    }
    dao::CloseAllConnections(path);
    SetDatabasePassword(path); // as the program leaves it at exit
    std::printf("found=%d added=%d updated=%d failed=%d seconds=%.3f files/s=%.0f\n", f.found, f.added,
                f.updated, f.failed, f.seconds, f.seconds > 0 ? f.found / f.seconds : 0.0);
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: scan_bench --files N [--cache DIR] [--runs R]\n"
                         "       scan_bench --home DIR --folder F [--subfolders] [--catalogue NAME]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int files = 0;
    int runs = 3;
    fs::path cache = defaultCache();
    QString home, folder, name = QStringLiteral("music.mmf");
    bool subfolders = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--files" && (v = next()))
            files = std::atoi(v);
        else if (a == "--cache" && (v = next()))
            cache = v;
        else if (a == "--runs" && (v = next()))
            runs = std::max(1, std::atoi(v));
        else if (a == "--home" && (v = next()))
            home = QString::fromLocal8Bit(v);
        else if (a == "--folder" && (v = next()))
            folder = QString::fromLocal8Bit(v);
        else if (a == "--catalogue" && (v = next()))
            name = QString::fromLocal8Bit(v);
        else if (a == "--subfolders")
            subfolders = true;
        else
            return usage();
    }
    try {
        if (files > 0) return runFiles(files, cache, runs);
        if (!home.isEmpty() && !folder.isEmpty()) return runHome(home, folder, subfolders, name);
    } catch (const dao::DaoError& e) {
        std::fprintf(stderr, "catalogue error %d: %s\n", e.number(), e.description().toUtf8().constData());
        return 1;
    }
    return usage();
}
