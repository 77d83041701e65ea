/*
 * Checks InfoTag from the caller's side: copies of built cases are read under chosen file names,
 * then tags are set, shared between instances and saved. The copies matter because the return
 * value of Find_Header_Tags follows the extension, and built cases end in ".asf". The values live
 * in one record for the whole process, so what one test sets is still there for the next until a
 * read clears it.
 */
#include "infotag.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <filesystem>

using asftest::BuiltCase;
using asftest::ScratchDir;

namespace {

// The names folder is shared by the tests and file names may recur, so an existing copy is
// overwritten; without that option copy_file would report an error.
std::string copyAs(const std::string& caseName, const std::string& fileName) {
    const std::string dir = ScratchDir() + "/names";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + fileName;
    std::filesystem::copy_file(BuiltCase(caseName), path, std::filesystem::copy_options::overwrite_existing);
    return path;
}

} // namespace

TEST(InfoTag, OnlyTheWmaExtensionReportsTagsButEveryHeaderIsRead) {
    struct Case {
        const char* name;
        bool result;
    } cases[] = {{"song.wma", true},  {"SONG.WMA", true}, {"Mixed.WmA", true},       {"clip.wmv", false},
                 {"clip.asf", false}, {"wma", false},     {"archive.wma.bak", false}};
    for (const auto& c : cases) {
        InfoTag tag;
        EXPECT_EQ(tag.Find_Header_Tags(copyAs("conforming", c.name)), c.result) << c.name;
        EXPECT_EQ(tag.Title(), "Hello") << c.name;
        EXPECT_EQ(tag.Album(), "Abbey") << c.name;
    }
    // Without a dot the whole text comes back in upper case. With several, the part after the last
    // one counts.
    EXPECT_EQ(InfoTag::GetExtension("noext"), "NOEXT");
    EXPECT_EQ(InfoTag::GetExtension("a.b.wma"), "WMA");
    EXPECT_EQ(InfoTag::GetExtension("trailing."), "");
}

TEST(InfoTag, EachFileStartsFromACleanRecord) {
    InfoTag tag;
    ASSERT_TRUE(tag.Find_Header_Tags(copyAs("conforming", "first.wma")));
    EXPECT_EQ(tag.Copyright(), "(C) Someone");
    EXPECT_TRUE(tag.IsCopyright());
    // Set by hand because the second file supplies none of these, so a leftover would show.
    tag.setComments("left over");
    tag.setIsLicensed(true);
    tag.setLayer(3);

    ASSERT_TRUE(tag.Find_Header_Tags(copyAs("mono_16", "second.wma")));
    EXPECT_EQ(tag.Copyright(), "");
    EXPECT_FALSE(tag.IsCopyright());
    EXPECT_EQ(tag.Title(), "");
    EXPECT_EQ(tag.Comments(), "");
    EXPECT_FALSE(tag.IsLicensed());
    EXPECT_EQ(tag.Layer(), 0);
    EXPECT_EQ(tag.TrackNumber(), 0);
    EXPECT_EQ(tag.Mode(), "Mono");
}

// True here says no more than that the name ends in ".wma". A FileSize of "" sets this apart from
// an empty file, which reports "0".
TEST(InfoTag, AFileThatCannotBeOpenedLeavesTheRecordCleared) {
    InfoTag tag;
    tag.setTitle("before");
    EXPECT_TRUE(tag.Find_Header_Tags(ScratchDir() + "/does-not-exist.wma"));
    EXPECT_EQ(tag.Title(), "");
    EXPECT_EQ(tag.FileSize(), "");
    EXPECT_EQ(tag.Info(), "");
    EXPECT_EQ(tag.Frequency(), "0");

    // A folder whose name matches the scan pattern.
    const std::string folder = ScratchDir() + "/folder.wma";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(tag.Find_Header_Tags(folder));
    EXPECT_EQ(tag.FileSize(), "");
    EXPECT_EQ(tag.Info(), "");
}

TEST(InfoTag, AllInstancesShareOneRecord) {
    InfoTag first;
    first.Find_Header_Tags(copyAs("conforming", "shared.wma"));
    // Taken before the next read, so that the replaced object can still be compared and used.
    const auto global = mdlGlob::InfoTag;
    ASSERT_TRUE(global);

    InfoTag second;
    EXPECT_EQ(second.Title(), "Hello");
    second.setArtist("Changed");
    EXPECT_EQ(first.Artist(), "Changed");
    EXPECT_EQ(global->Artist(), "Changed");
    EXPECT_EQ(mdlGlob::TagInfo().Artist, "Changed");

    // A new read replaces the module-level object; the old one still sees the record.
    second.Find_Header_Tags(copyAs("mono_16", "other.wma"));
    EXPECT_NE(mdlGlob::InfoTag, global);
    EXPECT_EQ(global->Mode(), "Mono");
    EXPECT_EQ(first.Mode(), second.Mode());
}

// Halves round to the even neighbour: 44.5 gives 44 and 45.5 gives 46. A refused text leaves the
// stored value alone, so the failing rows expect the -8 of the last accepted row and must stay
// after it.
TEST(InfoTag, FrequencyIsKeptAsAWholeNumber) {
    InfoTag tag;
    struct Case {
        const char* text;
        bool accepted;
        const char* stored;
    } cases[] = {{"44100", true, "44100"},    {" 22050 ", true, "22050"}, {"44.5", true, "44"},
                 {"45.5", true, "46"},        {"44.51", true, "45"},      {"-8", true, "-8"},
                 {"abc", false, "-8"},        {"", false, "-8"},          {"1e3", false, "-8"},
                 {"99999999999", false, "-8"}};
    for (const auto& c : cases) {
        EXPECT_EQ(tag.setFrequency(c.text), c.accepted) << c.text;
        EXPECT_EQ(tag.Frequency(), c.stored) << c.text;
    }
}

// Texts keep their outer spaces, unlike the trimmed input of setFrequency.
TEST(InfoTag, PropertiesReadBackWhatWasSet) {
    InfoTag tag;
    tag.setInfo("a summary | ");
    EXPECT_EQ(tag.Info(), "a summary | ");
    tag.setHeader("h");
    tag.setFullHeader("fh");
    tag.setIsProtected(true);
    tag.setDuration(" 3:05");
    tag.setBitrate(128);
    tag.setLength(185);
    EXPECT_EQ(tag.Header(), "h");
    EXPECT_EQ(tag.FullHeader(), "fh");
    EXPECT_TRUE(tag.IsProtected());
    EXPECT_EQ(tag.duration(), " 3:05");
    EXPECT_EQ(tag.Bitrate(), 128);
    EXPECT_EQ(tag.Length(), 185);
}

// A second instance alone would prove nothing, as it shares the record. It is the new read, which
// clears the record first, that shows the title came from the disk.
TEST(InfoTag, SavingWritesTheRecordsTagsThroughItsReader) {
    const std::string path = copyAs("writer_order", "save.wma");
    InfoTag tag;
    ASSERT_TRUE(tag.Find_Header_Tags(path));
    tag.setTitle("New title");
    EXPECT_TRUE(tag.Save_Header_Tags(path));
    InfoTag other;
    ASSERT_TRUE(other.Find_Header_Tags(path));
    EXPECT_EQ(other.Title(), "New title");
}

TEST(InfoTag, ASaveTheWriterRefusesLeavesTheFile) {
    // This header's padding cannot take up its tag objects in the writer's order.
    const std::string path = copyAs("conforming", "refused.wma");
    // The whole file is compared, because tags that read back unchanged would not rule out other
    // altered bytes.
    const auto before = asftest::ReadAll(path);
    InfoTag tag;
    tag.Find_Header_Tags(path);
    tag.setTitle("New title");
    EXPECT_FALSE(tag.Save_Header_Tags(path));
    EXPECT_EQ(asftest::ReadAll(path), before);
}
