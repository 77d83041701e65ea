// Files written by real tools (see make_fixtures.py), read by our readers and
// compared with what mutagen reads from the same files. The table of every
// value is printed; a difference fails unless the catalogue means it.
#include "filesource.h"
#include "id3reader.h"
#include "memorysource.h"
#include "mpeginfo.h"
#include "vorbiscomments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tags;

namespace {

// Runs a Python script once to make sample audio files, parses the tab-separated lines it prints,
// and checks our tag and MPEG readers against them. The parsed maps and the scratch folder live in
// one shared object, which the first two tests use; the third needs no samples. The comparison
// test takes mutagen's value as the expected one unless the script also printed a design value for
// that file and field. The cutting test reads prefixes of the same files from memory. When the
// samples could not be made, a reason text takes their place, and the tests look at it first.
std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char c = s[++i];
            out.push_back(c == 't' ? '\t' : c == 'n' ? '\n' : c);
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Cuts at the tabs first and unescapes afterwards, so an escaped tab inside a value does not start
// a new column. An empty line still gives one empty column, which is why callers may read c[0]
// without a check. Two tabs in a row give an empty column between them.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> cols;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        cols.push_back(
            unescape(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return cols;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Owns the scratch folder. The destructor suppresses the implicit move constructor, so it is
// declared by hand for returning the object from the lambda below. Declaring it also deletes
// copying, so two copies cannot both try to remove one folder.
struct Fixtures {
    Fixtures() = default;
    Fixtures(Fixtures&&) = default;
    // The scratch folder goes when the test program ends.
    ~Fixtures() {
        if (!dir.empty()) {
            // With an error code remove_all reports a failed removal instead of throwing, and an
            // exception leaving a destructor would end the program.
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
    std::string dir;
    // Empty when the samples are usable. A text starting with "FAILED" means the script broke;
    // other texts are reasons to skip.
    std::string skip;
    // file -> field -> mutagen's value
    std::map<std::string, std::map<std::string, std::string>> mutagen;
    // file -> field -> (our value, reason)
    std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> design;
};

// Made once for the whole test program.
const Fixtures& fixtures() {
    // The lambda runs on the first call and its result is kept, so the script is not run again for
    // later tests.
    static Fixtures f = [] {
        Fixtures fx;
        if (access("/usr/bin/python3", X_OK) != 0) {
            fx.skip = "/usr/bin/python3 is missing";
            return fx;
        }
        std::string tmpl = (std::filesystem::temp_directory_path() / "tags_tests.XXXXXX").string();
        // mkdtemp replaces the X characters inside tmpl itself, so it needs a writable buffer, and
        // the pointer it returns points into that buffer. The name is copied to fx.dir below
        // because tmpl ends with the lambda.
        const char* dir = mkdtemp(tmpl.data());
        if (!dir) {
            fx.skip = "no scratch folder";
            return fx;
        }
        // Set before the script runs, so the folder is removed even when the script fails.
        fx.dir = dir;
        const std::string cmd =
            std::string("/usr/bin/python3 '") + TAGS_FIXTURE_SCRIPT + "' '" + fx.dir + "'";
        // popen hands the command to a shell; the single quotes keep paths with spaces in one
        // argument.
        FILE* p = popen(cmd.c_str(), "r");
        std::string all;
        char buf[4096];
        // Output is gathered whole before it is cut into lines, since a line longer than the
        // buffer arrives in several pieces.
        while (p && std::fgets(buf, sizeof buf, p))
            all += buf;
        const int rc = p ? pclose(p) : -1;
        std::istringstream in(all);
        std::string line;
        bool ended = false;
        // Lines with an unknown first column or the wrong number of columns are passed over. "F",
        // file, field, value fills mutagen; "D" carries a fifth column, the reason for the
        // difference. A repeated file and field keeps the last value.
        while (std::getline(in, line)) {
            const auto c = split(line);
            if (c[0] == "SKIP" && c.size() > 1)
                fx.skip = c[1];
            else if (c[0] == "F" && c.size() == 4)
                fx.mutagen[c[1]][c[2]] = c[3];
            else if (c[0] == "D" && c.size() == 5)
                fx.design[c[1]][c[2]] = {c[3], c[4]};
            else if (c[0] == "END")
                ended = true;
        }
        // Needs both a zero exit status and the END line: output that stops early would otherwise
        // just compare fewer files and pass. A SKIP reason from the script is not overwritten.
        if (fx.skip.empty() && (rc != 0 || !ended)) fx.skip = "FAILED: the fixture script did not finish";
        return fx;
    }();
    return f;
}

// What our readers got from one file. The keys of text are the field names the script prints, and
// mpeg has meaning only when isMpeg is true.
struct Ours {
    std::map<std::string, std::string> text;
    MpegInfo mpeg;
    bool isMpeg = false;
};

// Chooses the reader by file extension; whatever is neither .ogg nor .flac is read as MP3. The
// Vorbis date goes under "year" so that all formats share the same keys.
Ours readOurs(const std::string& path) {
    Ours o;
    if (endsWith(path, ".ogg") || endsWith(path, ".flac")) {
        const VorbisTag v = endsWith(path, ".ogg") ? ReadOggComments(path) : ReadFlacComments(path);
        EXPECT_TRUE(v.Found) << path;
        o.text = {{"title", v.Title},     {"artist", v.Artist},    {"album", v.Album},
                  {"year", v.Date},       {"genre", v.Genre},      {"track", v.TrackNumber},
                  {"comment", v.Comment}, {"composer", v.Composer}};
        return o;
    }
    // The record writer's order for an MP3 file, on one open file.
    FileSource src(path);
    EXPECT_TRUE(src.isOpen()) << path;
    TagRecord tag;
    ClearID3Tag(tag);
    if (!ReadID3v2Tag(src, tag)) {
        // Cleared again so that nothing a failed ID3v2 read may have left mixes with the ID3v1
        // values.
        ClearID3Tag(tag);
        ReadID3v1Tag(src, tag);
    }
    o.isMpeg = ReadMPEGInfo(src, o.mpeg);
    o.text = {{"title", tag.Title},     {"artist", tag.Artist},    {"album", tag.Album},
              {"year", tag.Year},       {"genre", tag.Genre},      {"track", tag.Track},
              {"comment", tag.Comment}, {"composer", tag.Composer}};
    return o;
}

// Pads or cuts UTF-8 text to `width` characters, so the table lines up.
std::string column(const std::string& s, std::size_t width) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = 1;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte of a UTF-8 sequence tells its length, so a character is never split. Stray
        // continuation bytes count as one character.
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        // Leaves at least one space between columns. With width 24, a text of 23 characters is
        // kept whole and gets one space; one of 24 becomes 22 characters, the ellipsis and a
        // space.
        if (chars + 1 >= width - 1 && i + len < s.size()) {
            out += "…";
            ++chars;
            break;
        }
        out.append(s, i, len);
        ++chars;
        i += len;
    }
    if (chars < width) out.append(width - chars, ' ');
    return out;
}

} // namespace

TEST(ToolFiles, AgreeWithMutagen) {
    const Fixtures& fx = fixtures();
    // Must come before the skip below, which would otherwise hide a broken script as a mere skip.
    if (fx.skip.rfind("FAILED", 0) == 0) FAIL() << fx.skip;
    if (!fx.skip.empty()) GTEST_SKIP() << fx.skip;
    // Guards against a run that passes because the script listed hardly any files.
    ASSERT_GE(fx.mutagen.size(), 20u);

    std::ostringstream table;
    table << column("file", 24) << column("field", 11) << column("mutagen", 30) << column("ours", 30)
          << "verdict\n";
    int differences = 0;
    for (const auto& [file, fields] : fx.mutagen) {
        const Ours ours = readOurs(fx.dir + "/" + file);
        for (const auto& [field, theirs] : fields) {
            std::string mine;
            bool same = false;
            std::string verdict;
            if (field == "version" || field == "bitrate" || field == "samplerate" || field == "mode" ||
                field == "length") {
                EXPECT_TRUE(ours.isMpeg) << file;
                const MpegInfo& m = ours.mpeg;
                if (field == "version") mine = m.Version;
                if (field == "bitrate") mine = std::to_string(m.Bitrate);
                if (field == "samplerate") mine = std::to_string(m.SampleRate);
                if (field == "mode") mine = m.Mode;
                if (field == "length") mine = std::to_string(m.Length);
                // Length and bit rate are compared as numbers with a tolerance, because two
                // readers may estimate or round them differently. The other fields must match as
                // text.
                if (field == "length") {
                    same = std::fabs(std::stod(theirs) - m.Length) <= 1.0;
                    verdict = same ? "same (within 1 s)" : "DIFFERENT";
                } else if (field == "bitrate") {
                    same = std::abs(std::stoi(theirs) - m.Bitrate) <= 1;
                    verdict = same ? "same (within 1 kbit/s)" : "DIFFERENT";
                } else {
                    same = mine == theirs;
                }
            } else {
                // A field name that is not a key of text makes at() throw, which fails the test
                // instead of passing unnoticed.
                mine = ours.text.at(field);
                same = mine == theirs;
            }
            // A design entry replaces the result above, tolerance included: our value must equal
            // the expected text exactly. Design lengths must therefore be written as
            // std::to_string prints them.
            auto d = fx.design.find(file);
            if (d != fx.design.end() && d->second.count(field)) {
                const auto& [expected, reason] = d->second.at(field);
                same = mine == expected;
                verdict = same ? "design: " + reason : "DIFFERENT from the design (" + expected + ")";
            }
            if (verdict.empty()) verdict = same ? "same" : "DIFFERENT";
            if (!same) ++differences;
            table << column(file, 24) << column(field, 11) << column(theirs, 30) << column(mine, 30)
                  << verdict << "\n";
            // Does not stop the test on a mismatch, so the table still gets its remaining rows.
            EXPECT_TRUE(same) << file << " " << field << ": mutagen '" << theirs << "', ours '" << mine
                              << "'";
        }
    }
    std::cout << table.str() << differences << " unexpected differences\n";
}

// Runs all the readers on every sample whatever its format, so each also meets files that are not
// its own. A broken script is only skipped here, as the comparison test already fails for it.
TEST(ToolFiles, CutFilesReadWithoutFault) {
    const Fixtures& fx = fixtures();
    if (!fx.skip.empty()) GTEST_SKIP() << fx.skip;
    for (const auto& entry : fx.mutagen) {
        std::ifstream in(fx.dir + "/" + entry.first, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::vector<std::uint8_t> full((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
        ASSERT_FALSE(full.empty()) << entry.first;
        const std::size_t cuts[] = {0,
                                    1,
                                    3,
                                    4,
                                    9,
                                    10,
                                    11,
                                    64,
                                    127,
                                    128,
                                    129,
                                    500,
                                    700,
                                    4000,
                                    full.size() / 2,
                                    full.size() - 129,
                                    full.size() - 128,
                                    full.size() - 10,
                                    full.size() - 1};
        for (std::size_t n : cuts) {
            // Also drops wrapped values: for a 100-byte file, size() - 129 is unsigned and becomes
            // a huge number.
            if (n > full.size()) continue;
            MemorySource src(full.data(), n);
            TagRecord tag;
            MpegInfo info;
            ReadID3v2Tag(src, tag);
            ReadID3v1Tag(src, tag);
            const bool mpeg = ReadMPEGInfo(src, info);
            // The size is expected even when no MPEG audio is found, but stays 0 below four bytes.
            EXPECT_EQ(info.FileSize, n < 4 ? 0 : std::int64_t(n));
            if (n < 4) {
                EXPECT_FALSE(mpeg);
            }
            // No length longer than the bytes present hold at the bit rate read (a VBR header
            // of the whole file left in a cut one counts bytes the cut file does not have).
            if (mpeg && info.Bitrate > 1) {
                // One kbit/s is 125 bytes a second. The rate is lowered by 1 for rounding and a
                // second is added: 4000 bytes at 128 kbit/s allow 4000 / (127 * 125) + 1, about
                // 1.25 s. The test for a rate above 1 keeps the divisor from being zero.
                EXPECT_LE(info.Length, double(n) / ((info.Bitrate - 1) * 125.0) + 1)
                    << entry.first << " cut to " << n << " bytes: " << info.Bitrate << " kbit/s";
            }
            const VorbisTag ogg = ReadOggComments(src);
            const VorbisTag flac = ReadFlacComments(src);
            if (n < 30) {
                EXPECT_FALSE(ogg.Found || flac.Found);
            }
        }
        // The whole file through memory reads as through the file.
        MemorySource mem(full.data(), full.size());
        FileSource file(fx.dir + "/" + entry.first);
        TagRecord a, b;
        EXPECT_EQ(ReadID3v2Tag(mem, a), ReadID3v2Tag(file, b));
        EXPECT_EQ(a.Title, b.Title);
        MpegInfo ma, mb;
        EXPECT_EQ(ReadMPEGInfo(mem, ma), ReadMPEGInfo(file, mb));
        EXPECT_EQ(ma.Length, mb.Length);
        EXPECT_EQ(ReadFlacComments(mem).Title, ReadFlacComments(file).Title);
        EXPECT_EQ(ReadOggComments(mem).Title, ReadOggComments(file).Title);
    }
}

TEST(ToolFiles, MissingFiles) {
    TagRecord tag;
    // Set beforehand to show that a failed read leaves the record as it was.
    tag.Title = "kept";
    MpegInfo info;
    EXPECT_FALSE(ReadID3v2Tag("/nonexistent/x.mp3", tag));
    EXPECT_FALSE(ReadID3v1Tag("/nonexistent/x.mp3", tag));
    EXPECT_FALSE(ReadMPEGInfo("/nonexistent/x.mp3", info));
    EXPECT_EQ(info.FileSize, 0);
    EXPECT_EQ(tag.Title, "kept");
    EXPECT_FALSE(ReadOggComments("/nonexistent/x.ogg").Found);
    EXPECT_FALSE(ReadFlacComments("/").Found); // a folder is no file

    // A named pipe that matches a scan pattern neither blocks nor reads.
    std::string tmpl = (std::filesystem::temp_directory_path() / "tags_fifo.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string fifo = std::string(tmpl) + "/pipe.mp3";
    // Nothing opens the pipe for writing, so an ordinary blocking open for reading would hang the
    // test here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadID3v2Tag(fifo, tag));
    EXPECT_FALSE(ReadMPEGInfo(fifo, info));
    std::filesystem::remove_all(tmpl);
}
