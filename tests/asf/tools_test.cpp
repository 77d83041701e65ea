// The comparison table: WMA files made by ffmpeg (and copies retagged by
// mutagen) read by our reader, by mutagen and by ffprobe; every field agrees.
#include "infotag.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

using asftest::Capture;
using asftest::Quote;
using asftest::Run;
using asftest::ScratchDir;

namespace {

// makeFile picks between two forms by `base`. With `base` null, `ffmpeg` holds output options for
// a generated tone; with `base` set, it holds Python statements that edit the open mutagen file
// `f`. The last of them must end in a newline, because "f.save()" is appended straight after.
struct ToolCase {
    const char* name;
    const char* base;   // a case to copy and retag with mutagen, or null
    const char* ffmpeg; // ffmpeg arguments after the input, or the mutagen script when base is set
    // Fields where ffprobe is known to read something else, and why; mutagen
    // is still compared.
    std::vector<std::string> ffprobeDiffers = {};
    // Printed under the table, and only for a case whose ffprobeDiffers is not empty.
    const char* why = "";
};

// ffmpeg writes the year only as WM/Year; "track" becomes WM/TrackNumber.
const ToolCase kCases[] = {
    {"wmav2_stereo_tags", nullptr,
     "-t 3 -ac 2 -ar 44100 -c:a wmav2 -b:a 128k -metadata title='Song Title' -metadata artist='The Artist' "
     "-metadata album='The Album' -metadata WM/Year=2004 -metadata genre=Rock -metadata composer='A "
     "Composer' "
     "-metadata track=7"},
    {"wmav1_mono_none", nullptr, "-t 3 -ac 1 -ar 22050 -c:a wmav1 -b:a 64k -map_metadata -1"},
    {"wmav2_mono_unicode", nullptr,
     "-t 5 -ac 1 -ar 32000 -c:a wmav2 -b:a 48k -metadata title='Καλημέρα κόσμε' -metadata artist='Привет "
     "мир' "
     "-metadata album='日本語のアルバム 𝄞' -metadata WM/Year=1999 -metadata genre='Música' "
     "-metadata composer='Dvořák' -metadata track=12"},
    {"wmav1_stereo_48k", nullptr,
     "-t 10 -ac 2 -ar 48000 -c:a wmav1 -b:a 160k -metadata title=Longer -metadata track=3"},
    {"wmav2_stereo_22k", nullptr, "-t 7 -ac 2 -ar 22050 -c:a wmav2 -b:a 32k -metadata title='Low rate'"},
    // Typed values: DWORD track, WORD year, a BOOL, a QWORD and a byte array beside them.
    {"mutagen_typed", "wmav2_stereo_tags",
     "f['WM/TrackNumber'] = [ASFDWordAttribute(9)]\n"
     "f['WM/Year'] = [ASFWordAttribute(2010)]\n"
     "f['IsVBR'] = [ASFBoolAttribute(False)]\n"
     "f['WM/EncodingTime'] = [ASFQWordAttribute(128925216000000000)]\n"
     "f['WM/MCDI'] = [ASFByteArrayAttribute(b'\\x01\\x02\\x03\\x04')]\n"},
    // A large picture (Metadata Library), an album tied to a stream (Metadata
    // Object), a genre with a language (Metadata Library) and a QWORD track.
    {"mutagen_metadata_objects",
     "wmav2_mono_unicode",
     "f['WM/Picture'] = [ASFByteArrayAttribute(b'\\x03' + b'\\x00' * 4 + b'x' * 150000)]\n"
     "f['WM/AlbumTitle'] = [ASFUnicodeAttribute('Album on a stream', stream=1)]\n"
     "f['WM/Genre'] = [ASFUnicodeAttribute('Jazz', language=1)]\n"
     "f['WM/TrackNumber'] = [ASFQWordAttribute(4)]\n",
     {"genre", "length"},
     "ffprobe skips values with a language index, and estimates the length from the bit rate when the "
     "File Properties' File Size is more than 5% off the file's (mutagen leaves it as it was)"},
    {"mutagen_retitle", "wmav1_mono_none",
     "f['Title'] = ['Now titled']\nf['Author'] = ['Someone']\nf['WM/Composer'] = ['Composer Ω']\n"},
};

// Makes the case's file in the scratch folder's "tools" and returns its path, or an empty string
// when ffmpeg or Python reports failure. A file of that name from an earlier call is overwritten,
// so a test may make the same case again.
std::string makeFile(const ToolCase& c) {
    const std::string dir = ScratchDir() + "/tools";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + c.name + ".wma";
    if (!c.base) {
        // The tone is 20 seconds of one channel at 48,000 Hz; the case's own options cut it with
        // -t, resample it with -ar and set the channels with -ac. A case asking for more than 20
        // seconds would come out short.
        const std::string cmd = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i "
                                "'sine=frequency=440:sample_rate=48000:duration=20' " +
                                std::string(c.ffmpeg) + " " + Quote(path);
        if (!Run(cmd)) return std::string();
    } else {
        // The base has to stand earlier in kCases, since its file must be on disk already;
        // copy_file throws when it is not.
        std::filesystem::copy_file(dir + "/" + c.base + ".wma", path,
                                   std::filesystem::copy_options::overwrite_existing);
        // Quoting happens twice: the inner Quote makes the path a string literal for Python, the
        // outer one in the call below makes the whole script a single shell argument.
        const std::string script =
            "from mutagen.asf import ASF, ASFBoolAttribute, ASFByteArrayAttribute, "
            "ASFDWordAttribute, ASFQWordAttribute, ASFUnicodeAttribute, ASFWordAttribute\n"
            "f = ASF(" +
            Quote(path) + ")\n" + c.ffmpeg + "f.save()\n";
        if (!Run("/usr/bin/python3 -c " + Quote(script))) return std::string();
    }
    return path;
}

// Collects the script's lines of name, tab and value into a map, under names such as
// "mutagen.title" and "ffprobe.title". A script that prints nothing usable gives an empty map,
// which the caller asserts against.
std::map<std::string, std::string> probe(const std::string& path) {
    std::map<std::string, std::string> m;
    std::istringstream in(
        Capture("/usr/bin/python3 " + Quote(std::string(ASF_TEST_DIR) + "/asfprobe.py") + " " + Quote(path)));
    std::string line;
    while (std::getline(in, line)) {
        // Only the first tab splits the line, so a value may hold tabs of its own; lines without a
        // tab are dropped.
        const auto tab = line.find('\t');
        if (tab != std::string::npos) m[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return m;
}

// The reader's 0 stands for no track number and is compared as empty text, so wmav1_mono_none
// gives "" and not "0".
std::string trackText(std::int32_t n) {
    return n == 0 ? std::string() : std::to_string(n);
}

} // namespace

TEST(AsfTools, AgreesWithMutagenAndFfprobe) {
    if (!asftest::HaveProgram("ffmpeg") || !asftest::HaveProgram("ffprobe") || !asftest::HaveMutagen())
        GTEST_SKIP() << "ffmpeg, ffprobe and mutagen are needed";

    std::ostringstream table;
    table << "file | field | ours | mutagen | ffprobe\n";
    std::ostringstream notes;
    // Table order is what puts a base file on disk before the cases that copy it.
    for (const auto& c : kCases) {
        const std::string path = makeFile(c);
        ASSERT_FALSE(path.empty()) << c.name;
        const auto theirs = probe(path);
        ASSERT_FALSE(theirs.empty()) << c.name;

        InfoTag tag;
        ASSERT_TRUE(tag.Find_Header_Tags(path)) << c.name;
        const std::pair<const char*, std::string> ours[] = {
            {"title", tag.Title()},
            {"artist", tag.Artist()},
            {"album", tag.Album()},
            {"year", tag.Year()},
            {"genre", tag.Genre()},
            {"composer", tag.Composer()},
            {"track", trackText(tag.TrackNumber())},
            {"length", std::to_string(tag.Length())},
            {"kbps", std::to_string(tag.Bitrate())},
            {"rate", tag.Frequency()},
            {"mode", tag.Mode()},
        };
        for (const auto& [field, value] : ours) {
            // A name the script did not print becomes "?", which differs from our value, so a
            // missing field fails the comparison instead of being passed over.
            const std::string m = theirs.count(std::string("mutagen.") + field)
                                      ? theirs.at(std::string("mutagen.") + field)
                                      : "?";
            const std::string f = theirs.count(std::string("ffprobe.") + field)
                                      ? theirs.at(std::string("ffprobe.") + field)
                                      : "?";
            // The list holds std::string, so the search compares the text of `field` and not the
            // pointer.
            const bool known =
                std::find(c.ffprobeDiffers.begin(), c.ffprobeDiffers.end(), field) != c.ffprobeDiffers.end();
            table << c.name << " | " << field << " | " << value << " | " << m << " | " << f
                  << (known ? " *" : "") << "\n";
            // EXPECT and not ASSERT: the loop goes on after a mismatch, and the table printed at
            // the end still shows which tool disagrees.
            EXPECT_EQ(value, m) << c.name << " " << field << " (mutagen)";
            if (!known) {
                EXPECT_EQ(value, f) << c.name << " " << field << " (ffprobe)";
            }
        }
        if (!c.ffprobeDiffers.empty()) notes << "* " << c.name << ": " << c.why << "\n";
    }
    std::cout << table.str() << notes.str();
}

// A track number written as text, as taggers write "track of tracks": the
// number before the "/"; a text that starts with no number leaves 0. Both the
// Extended Content Description and a Metadata Object record (tied to a stream).
TEST(AsfTools, TextTrackNumbersGiveTheNumberBeforeTheSlash) {
    if (!asftest::HaveProgram("ffmpeg") || !asftest::HaveMutagen())
        GTEST_SKIP() << "ffmpeg and mutagen are needed";
    // Blanks around the number are accepted (" 3/" gives 3, "11 / 12" gives 11), but nothing else
    // may stand before the slash: "2a/6" gives 0, not 2.
    const struct {
        const char* text;
        std::int32_t track;
    } cases[] = {{"2/6", 2}, {"11 / 12", 11}, {"7", 7}, {" 3/", 3}, {"/6", 0}, {"x/6", 0}, {"2a/6", 0}};
    // Made without metadata, so the track number added below is the only one in the file.
    ToolCase base{"track_text_base", nullptr, "-t 1 -ac 1 -ar 22050 -c:a wmav2 -b:a 32k -map_metadata -1"};
    const std::string basePath = makeFile(base);
    ASSERT_FALSE(basePath.empty());
    for (const bool onStream : {false, true}) {
        for (const auto& c : cases) {
            const std::string path = ScratchDir() + "/tools/track_text.wma";
            // Each round starts from a new copy, so the track of the round before cannot be found
            // instead.
            std::filesystem::copy_file(basePath, path, std::filesystem::copy_options::overwrite_existing);
            const std::string script = std::string("from mutagen.asf import ASF, ASFUnicodeAttribute\n") +
                                       "f = ASF(" + Quote(path) + ")\n" +
                                       "f['WM/TrackNumber'] = [ASFUnicodeAttribute(" + Quote(c.text) +
                                       (onStream ? ", stream=1" : "") + ")]\nf.save()\n";
            ASSERT_TRUE(asftest::Run("/usr/bin/python3 -c " + Quote(script))) << c.text;
            InfoTag tag;
            ASSERT_TRUE(tag.Find_Header_Tags(path)) << c.text;
            EXPECT_EQ(tag.TrackNumber(), c.track) << '"' << c.text << '"' << (onStream ? " on a stream" : "");
        }
    }
}

TEST(AsfTools, FfmpegPrerollIsNotPartOfTheLength) {
    if (!asftest::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is needed";
    // Made anew instead of relying on the file the comparison test left, so this test can run
    // alone.
    const std::string path = makeFile(kCases[0]);
    ASSERT_FALSE(path.empty());
    InfoTag tag;
    tag.Find_Header_Tags(path);
    // ffmpeg writes a preroll of 3,100 ms; the Play Duration counts it.
    EXPECT_EQ(tag.Length(), 3);
    // Minutes are padded to two places with a blank, hence the leading one.
    EXPECT_EQ(tag.duration(), " 0:03");
    EXPECT_EQ(tag.Comments(), "");
    EXPECT_EQ(tag.Bitrate(), 128);
}
