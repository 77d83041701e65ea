// The length, bit rate and sample rate of Ogg Vorbis and FLAC files made by
// sox, oggenc and flac, against what ffprobe says of the same files; and the
// byte layouts behind them (a last page cut off or damaged, a FLAC stream
// that does not state its length).
#include "audiofigures.h"
#include "memorysource.h"
#include "vorbiscomments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tags;
namespace fs = std::filesystem;

namespace {

std::string run(const std::string& cmd, int* rc = nullptr) {
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && std::fgets(buf, sizeof buf, p))
        out += buf;
    const int status = p ? pclose(p) : -1;
    if (rc) *rc = status;
    return out;
}

std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// ffprobe's length of the file: the container's duration, or where it has none, the end of
// the last packet it reads.
double ffprobeSeconds(const std::string& path) {
    const std::string q = "'" + path + "'";
    const std::string d =
        run("ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 " + q + " 2>/dev/null");
    if (!d.empty() && d.find("N/A") == std::string::npos) return std::atof(d.c_str());
    const std::string last = run("ffprobe -v error -show_entries packet=pts_time,duration_time -of csv=p=0 " +
                                 q + " 2>/dev/null | tail -1");
    const auto comma = last.find(',');
    if (comma == std::string::npos) return -1;
    return std::atof(last.c_str()) + std::atof(last.c_str() + comma + 1);
}

// The bytes of all the audio packets ffprobe reads.
double ffprobeAudioBytes(const std::string& path) {
    const std::string sum =
        run("ffprobe -v error -select_streams a:0 -show_entries packet=size -of csv=p=0 '" + path +
            "' 2>/dev/null | awk '{s+=$1} END {print s}'");
    return std::atof(sum.c_str());
}

std::string ffprobeStream(const std::string& path, const std::string& entry) {
    std::string v = run("ffprobe -v error -select_streams a:0 -show_entries stream=" + entry +
                        " -of default=nw=1:nk=1 '" + path + "' 2>/dev/null");
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r'))
        v.pop_back();
    return v;
}

class ToolMadeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"sox", "oggenc", "flac", "ffprobe"})
            if (run(std::string("command -v ") + tool).empty()) GTEST_SKIP() << tool << " is missing";
        std::string tmpl = (fs::temp_directory_path() / "audiofigures.XXXXXX").string();
        const char* d = mkdtemp(tmpl.data());
        ASSERT_NE(d, nullptr);
        dir_ = d;
    }
    void TearDown() override {
        if (!dir_.empty()) {
            std::error_code ignored;
            fs::remove_all(dir_, ignored);
        }
    }
    // A tone of `seconds` at `rate` Hz, 16 bits (24 at 96 kHz), as a WAV file.
    std::string wav(const std::string& name, int rate, int channels, double seconds) {
        const std::string path = dir_ + "/" + name + ".wav";
        int rc = 0;
        run("sox -n -b " + std::to_string(rate >= 96000 ? 24 : 16) + " -r " + std::to_string(rate) + " -c " +
                std::to_string(channels) + " '" + path + "' synth " + std::to_string(seconds) +
                " sine 440 2>&1",
            &rc);
        EXPECT_EQ(rc, 0) << path;
        return path;
    }
    std::string ogg(const std::string& name, int rate, int channels, double seconds) {
        const std::string path = dir_ + "/" + name + ".ogg";
        run("oggenc -Q '" + wav(name, rate, channels, seconds) + "' -o '" + path + "' 2>&1");
        return path;
    }
    std::string flac(const std::string& name, int rate, int channels, double seconds) {
        const std::string path = dir_ + "/" + name + ".flac";
        run("flac -s -f '" + wav(name, rate, channels, seconds) + "' -o '" + path + "' 2>&1");
        return path;
    }
    std::string cut(const std::string& path, double fraction) {
        auto bytes = readAll(path);
        bytes.resize(std::size_t(double(bytes.size()) * fraction));
        const std::string out = fs::path(path).replace_filename("cut-" + fs::path(path).filename().string());
        writeAll(out, bytes);
        return out;
    }

    std::string dir_;
};

TEST_F(ToolMadeFiles, LengthsAgreeWithFfprobe) {
    struct Case {
        std::string what;
        std::string path;
        double seconds; // the length the file was made with (a cut file reads by what is left)
    };
    std::vector<Case> cases = {
        {"ogg mono 8 kHz", ogg("m8", 8000, 1, 7.4), 7.4},
        {"ogg stereo 44.1 kHz", ogg("s44", 44100, 2, 6.6), 6.6},
        {"ogg stereo 96 kHz", ogg("s96", 96000, 2, 4.2), 4.2},
        {"flac mono 8 kHz", flac("m8", 8000, 1, 7.4), 7.4},
        {"flac stereo 44.1 kHz", flac("s44", 44100, 2, 6.6), 6.6},
        {"flac stereo 96 kHz 24 bits", flac("s96", 96000, 2, 4.2), 4.2},
    };
    cases.push_back({"ogg cut short", cut(ogg("long", 22050, 2, 12), 0.4), -1});
    cases.push_back(
        {"flac cut short (its STREAMINFO still says 12 s)", cut(flac("long", 22050, 1, 12), 0.4), 12});

    // A FLAC stream that does not state its length, as an encoder writing to a pipe leaves it:
    // the length comes from the last frame.
    const std::string unstated = dir_ + "/unstated.flac";
    {
        auto bytes = readAll(flac("unstated", 44100, 2, 5.3));
        ASSERT_GT(bytes.size(), 42u);
        bytes[4 + 4 + 13] &= 0xF0; // the 36 bits of total samples
        std::fill(bytes.begin() + 4 + 4 + 14, bytes.begin() + 4 + 4 + 18, 0);
        writeAll(unstated, bytes);
    }
    cases.push_back({"flac without total samples", unstated, 5.3});

    // Two streams one after the other: the last page counts, as ffprobe counts it.
    const std::string chained = dir_ + "/chained.ogg";
    {
        auto first = readAll(ogg("first", 44100, 2, 6));
        const auto second = readAll(ogg("second", 22050, 1, 5));
        first.insert(first.end(), second.begin(), second.end());
        writeAll(chained, first);
    }
    cases.push_back({"chained ogg", chained, -1});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool isOgg = c.path.size() > 4 && c.path.compare(c.path.size() - 4, 4, ".ogg") == 0;
        const VorbisTag t = isOgg ? ReadOggComments(c.path) : ReadFlacComments(c.path);
        const double probe = ffprobeSeconds(c.path);
        ASSERT_GE(probe, 0) << c.path;
        ASSERT_FALSE(t.Length.empty());
        const int ours = std::atoi(t.Length.c_str());
        std::printf("%-48s ours %4d s %6s Hz %4s kbit/s   ffprobe %8.3f s\n", c.what.c_str(), ours,
                    t.SampleRate.c_str(), t.Bitrate.c_str(), probe);
        EXPECT_LE(std::fabs(ours - probe), 1.0) << "ours " << ours << " s, ffprobe " << probe << " s";
        if (c.seconds >= 0) {
            EXPECT_EQ(ours, int(std::nearbyint(c.seconds)));
        }
        EXPECT_EQ(t.SampleRate, ffprobeStream(c.path, "sample_rate"));
        const int kbits = std::atoi(t.Bitrate.c_str());
        const double audioKbits = isOgg ? 0 : ffprobeAudioBytes(c.path) * 8 / probe / 1000;
        const double nominal = std::atof(ffprobeStream(c.path, "bit_rate").c_str());
        if (isOgg && nominal > 0 && nominal < 2147483648.0) {
            // The nominal bit rate of the identification header.
            EXPECT_EQ(kbits, int(std::nearbyint(nominal / 1000)));
        } else if (isOgg) {
            // No nominal rate (oggenc writes none at 96 kHz): the file's average over its length.
            const double whole = double(fs::file_size(c.path)) * 8 / probe / 1000;
            EXPECT_LE(std::fabs(kbits - whole), 1.0) << "ours " << kbits << ", file " << whole;
        } else if (c.what.find("cut") == std::string::npos) {
            // FLAC: the average of the audio frames over the length.
            EXPECT_LE(std::fabs(kbits - audioKbits), 1.0) << "ours " << kbits << ", packets " << audioKbits;
        }
    }
}

TEST_F(ToolMadeFiles, FilesWithoutAudioGiveWhatTheirHeadersSay) {
    // Only the first pages: headers and no audio page with a granule that ends a packet.
    const std::string path = ogg("short", 44100, 2, 3);
    auto bytes = readAll(path);
    const std::string head = dir_ + "/head.ogg";
    bytes.resize(200);
    writeAll(head, bytes);
    const VorbisTag t = ReadOggComments(head);
    EXPECT_EQ(t.SampleRate, "44100");
    EXPECT_EQ(t.Bitrate,
              std::to_string(int(std::nearbyint(std::atof(ffprobeStream(path, "bit_rate").c_str()) / 1000))));
    EXPECT_EQ(t.Length, "0"); // the first page, whose granule is 0, is the last whole one

    // A FLAC stream with neither a stated length nor a frame after its metadata.
    auto f = readAll(flac("nolength", 44100, 2, 2));
    f[4 + 4 + 13] &= 0xF0;
    std::fill(f.begin() + 4 + 4 + 14, f.begin() + 4 + 4 + 18, 0);
    f.resize(400);
    const std::string nolength = dir_ + "/nolength.flac";
    writeAll(nolength, f);
    const VorbisTag n = ReadFlacComments(nolength);
    EXPECT_EQ(n.SampleRate, "44100");
    EXPECT_EQ(n.Length, "");
    EXPECT_EQ(n.Bitrate, "");
}

// A page whose checksum is wrong, or that the end of the file cuts, is not the last page.
TEST(OggLastPage, TakesTheLastWholePageWithARightChecksum) {
    auto page = [](std::uint64_t granule, std::size_t body, std::uint8_t fill) {
        std::vector<std::uint8_t> p = {'O', 'g', 'g', 'S', 0, 0};
        for (int i = 0; i < 8; ++i)
            p.push_back(std::uint8_t(granule >> (8 * i)));
        for (std::uint8_t b : {1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0})
            p.push_back(b); // serial, sequence, checksum
        // Segments of 255 bytes and one shorter (a page holds at most 255 of them).
        std::vector<std::uint8_t> lacing(body / 255, 255);
        lacing.push_back(std::uint8_t(body % 255));
        p.push_back(std::uint8_t(lacing.size()));
        p.insert(p.end(), lacing.begin(), lacing.end());
        p.insert(p.end(), body, fill);
        // The checksum over the page with its field zero.
        std::uint32_t crc = 0;
        for (std::uint8_t b : p) {
            crc ^= std::uint32_t(b) << 24;
            for (int k = 0; k < 8; ++k)
                crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
        for (int i = 0; i < 4; ++i)
            p[22 + i] = std::uint8_t(crc >> (8 * i));
        return p;
    };
    auto granuleOf = [](const std::vector<std::uint8_t>& bytes) {
        MemorySource s(bytes.data(), bytes.size());
        return LastOggGranule(s);
    };
    std::vector<std::uint8_t> file = page(1000, 100, 0x11);
    const auto good = page(2000, 200, 0x22);
    file.insert(file.end(), good.begin(), good.end());
    EXPECT_EQ(granuleOf(file), 2000);

    auto damaged = file;
    damaged.back() ^= 0x40;
    EXPECT_EQ(granuleOf(damaged), 1000);

    auto cutOff = file;
    cutOff.resize(cutOff.size() - 5);
    EXPECT_EQ(granuleOf(cutOff), 1000);

    // No packet ends on the last page (granule -1): the page before says how far the stream got.
    auto open = file;
    const auto none = page(~std::uint64_t(0), 50, 0x33);
    open.insert(open.end(), none.begin(), none.end());
    EXPECT_EQ(granuleOf(open), 2000);

    EXPECT_EQ(granuleOf(std::vector<std::uint8_t>(300, 0x4F)), -1);

    // A last page larger than the first look at the file's end.
    auto large = file;
    const auto big = page(3000, 20000, 0x4F);
    large.insert(large.end(), big.begin(), big.end());
    EXPECT_EQ(granuleOf(large), 3000);
    large.back() ^= 0x40;
    EXPECT_EQ(granuleOf(large), 2000);
}

} // namespace
