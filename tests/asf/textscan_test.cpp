// The text-scanning reader: the start of a file as 8-bit text with its zero
// bytes dropped, searched for markers.
#include "clswmaheadreader.h"
#include "cp1252.h"
#include "infotag.h"
#include "memorysource.h"
#include "testfiles.h"
#include "wmatextscanreader.h"

#include <gtest/gtest.h>

#include <algorithm>

using asftest::BuiltCase;
using asftest::ReadAll;

namespace {

// Starts from a record whose text fields show what the scan did not touch.
void scan(const std::string& caseName) {
    mdlGlob::TagInfo() = mdlGlob::TagInfoRecord();
    InfoTag tag;
    tag.setTitle("untouched");
    tag.setArtist("untouched");
    WmaTextScanReader().Get_WMA_Header(BuiltCase(caseName));
}

void scanBytes(const std::vector<std::uint8_t>& bytes) {
    mdlGlob::TagInfo() = mdlGlob::TagInfoRecord();
    io::MemorySource source(bytes.data(), bytes.size());
    WmaTextScanReader().Get_WMA_Header(source);
}

} // namespace

TEST(AsfTextScan, FindsTagsAndCodecFiguresByTheirMarkers) {
    mdlGlob::TagInfo() = mdlGlob::TagInfoRecord();
    InfoTag tag;
    // Through the object reader, which offers it.
    clsWMAHeadReader reader;
    reader.Get_WMA_Header(BuiltCase("textscan_full"));
    EXPECT_TRUE(reader.ObjectNames().empty()); // its objects are not touched

    EXPECT_EQ(tag.Title(), "Hello");
    EXPECT_EQ(tag.Artist(), "Artist");
    EXPECT_FALSE(tag.IsCopyright());
    EXPECT_EQ(tag.Year(), "1969");
    EXPECT_EQ(tag.Album(), "Abbey");
    EXPECT_EQ(tag.Composer(), "Lennon");
    EXPECT_EQ(tag.Publisher(), "Apple");
    EXPECT_EQ(tag.Genre(), "Rock");
    EXPECT_EQ(tag.TrackNumber(), 7);
    // "128 kbps" in kilobits; the length from the file's 4,000,000 bytes:
    // (32,000,000 - 217,480) / 128,000 = 248.3.
    EXPECT_EQ(tag.Bitrate(), 128);
    EXPECT_EQ(tag.FileSize(), "4000000");
    EXPECT_EQ(tag.Length(), 248);
    EXPECT_EQ(tag.duration(), " 4:08");
    EXPECT_EQ(tag.Frequency(), "44000"); // "44 kHz" as written
    EXPECT_EQ(tag.Mode(), "Stereo");
    EXPECT_FALSE(tag.IsLicensed());
}

TEST(AsfTextScan, TitleAndAuthorNeedTheContentDescription) {
    InfoTag tag;
    scan("textscan_no_content");
    EXPECT_EQ(tag.Title(), "untouched");
    EXPECT_EQ(tag.Artist(), "untouched");
    EXPECT_EQ(tag.Year(), "1969"); // found by name all the same
    EXPECT_EQ(tag.TrackNumber(), 7);

    scan("textscan_copyright");
    EXPECT_EQ(tag.Title(), "Hello");
    EXPECT_EQ(tag.Artist(), "Artist");
    EXPECT_TRUE(tag.IsCopyright());
}

TEST(AsfTextScan, MonoAndSignatureAndARateItCannotRead) {
    InfoTag tag;
    scan("textscan_mono");
    EXPECT_EQ(tag.Title(), "Short");
    EXPECT_EQ(tag.Artist(), "Me");
    EXPECT_EQ(tag.Genre(), "Jazz");
    EXPECT_EQ(tag.Mode(), "Mono");
    EXPECT_TRUE(tag.IsLicensed());
    // "64 kbps": the three characters before the blank are the description's
    // length and "64", no number.
    EXPECT_EQ(tag.Bitrate(), 0);
    EXPECT_EQ(tag.Length(), 0);
    EXPECT_EQ(tag.Frequency(), "22000");
}

TEST(AsfTextScan, TheTextsItSearchedAreKept) {
    InfoTag tag;
    const std::string path = BuiltCase("textscan_full");
    const auto bytes = ReadAll(path);
    scan("textscan_full");
    // The first 12 KiB as they are, zero bytes included; read as Windows-1252.
    const std::string first(bytes.begin(), bytes.begin() + 0x3000);
    EXPECT_EQ(tag.FullHeader(), cp1252::toUtf8(first));
    EXPECT_NE(tag.FullHeader().find('\0'), std::string::npos);
    // 5000 characters after the first 10, without the zero bytes.
    std::string expected;
    for (std::size_t i = 10; i < bytes.size() && expected.size() < 5000; ++i)
        if (bytes[i] != 0) expected += static_cast<char>(bytes[i]);
    EXPECT_EQ(expected.size(), 5000u);
    EXPECT_EQ(tag.Header(), cp1252::toUtf8(expected));
}

TEST(AsfTextScan, ShortAndEmptyFilesEndAtTheirEnd) {
    InfoTag tag;
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        std::vector<std::uint8_t>(5, 'a'),
        std::vector<std::uint8_t>(100000, 0),
        std::vector<std::uint8_t>{'W', 'M', '/', 'Y', 'E', 'A', 'R'}};
    for (const auto& in : inputs) {
        scanBytes(in);
        EXPECT_EQ(tag.FileSize(), std::to_string(in.size()));
        EXPECT_EQ(tag.FullHeader().size(), std::min<std::size_t>(in.size(), 0x3000));
        EXPECT_EQ(tag.Header(), in.size() > 10 && in[10] != 0 ? std::string(in.begin() + 10, in.end()) : "");
        EXPECT_EQ(tag.Bitrate(), 0);
        EXPECT_EQ(tag.Title(), "");
    }
    // A name right at the end has no value after it.
    std::vector<std::uint8_t> tail(10, 0);
    for (char c : std::string("xxWM/YEAR"))
        tail.push_back(static_cast<std::uint8_t>(c));
    mdlGlob::TagInfo() = mdlGlob::TagInfoRecord();
    tag.setYear("kept");
    io::MemorySource source(tail.data(), tail.size());
    WmaTextScanReader().Get_WMA_Header(source);
    EXPECT_EQ(tag.Year(), "kept");
}

TEST(AsfTextScan, AFileWrittenByFfmpeg) {
    if (!asftest::HaveProgram("ffmpeg")) GTEST_SKIP() << "ffmpeg is needed";
    const std::string path = asftest::FreshDir("textscan") + "/ff.wma";
    ASSERT_TRUE(
        asftest::Run("ffmpeg -hide_banner -loglevel error -y -f lavfi -i 'sine=duration=2' -c:a wmav2 "
                     "-metadata title='Song Title' -metadata artist='The Artist' -metadata WM/Year=2004 "
                     "-metadata genre=Rock " +
                     asftest::Quote(path)));
    mdlGlob::TagInfo() = mdlGlob::TagInfoRecord();
    InfoTag tag;
    clsWMAHeadReader().Get_WMA_Header(path);
    EXPECT_EQ(tag.Title(), "Song Title");
    EXPECT_EQ(tag.Artist(), "The Artist");
    EXPECT_EQ(tag.Year(), "2004");
    EXPECT_EQ(tag.Genre(), "Rock");
}
