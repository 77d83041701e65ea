// The reader against files made by asfbuild.py: one object kind per test, with
// the edge cases that matter for the tags and for what is kept of each object.
#include "clswmaheadreader.h"
#include "infotag.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using asftest::BuiltCase;

namespace {

// The name listed for a GUID the reader does not know. It is also the single entry for an empty
// file or one that is not ASF.
const char* const kUnknown = "Error!  We received another GUID";

// Clears the shared record and reads one built case.
void readCase(clsWMAHeadReader& reader, const std::string& name) {
    // A read leaves alone those tags the file does not supply, so without this reset values from
    // the previous case would pass for this one's. The reader's own lists are not touched here;
    // ASecondReadStartsAfresh covers those.
    mdlGlob::TagInfo() = mdlGlob::TagInfoRecord();
    reader.ReadWMAHeader(BuiltCase(name));
}

// The length on disk, from which expected sizes are worked out. It can differ from tag.FileSize(),
// which reports the figure stated in the File Properties when there is one.
std::uint64_t fileLength(const std::string& name) {
    return std::filesystem::file_size(BuiltCase(name));
}

// Builds a summary entry as the reader should write it, filled with spaces on the left to ten
// characters before the separator. For example 110 with "6E" is eight characters long and gets two
// spaces, while "5046 (13B6)" has eleven and stays as it is.
std::string infoEntry(std::uint64_t v, const std::string& hex) {
    std::string p = std::to_string(v) + " (" + hex + ")";
    if (p.size() < 10) p = std::string(10 - p.size(), ' ') + p;
    return p + " | ";
}

} // namespace

TEST(AsfObjects, ConformingFileIsReadWhole) {
    clsWMAHeadReader r;
    InfoTag tag;
    readCase(r, "conforming");

    // Names are listed in reading order, so the three objects inside the Header Extension come
    // straight after it. The index behind the Data Object is missing from the list because reading
    // stops at the Data Object.
    const std::vector<std::string> names = {"ASF_Header_Object",
                                            "ASF_File_Properties_Object",
                                            "ASF_Stream_Properties_Object",
                                            "ASF_Header_Extension_Object",
                                            "ASF_Undocumented_Compatibility_GUID",
                                            "ASF_Index_Placeholder_Object",
                                            "ASF_Padding_Object",
                                            "ASF_Codec_List_Object",
                                            "ASF_Content_Description_Object",
                                            "ASF_Extended_Content_Description_Object",
                                            "ASF_Data_Object"};
    EXPECT_EQ(r.ObjectNames(), names);
    // Six are the direct children of the Header Object: File Properties, Stream Properties, Header
    // Extension, Codec List and the two content descriptions. The count of four below takes in the
    // Header Extension itself and the three objects in it.
    EXPECT_EQ(r.TopObjectCount(), 6);
    EXPECT_EQ(r.ExtObjectCount(), 4);
    EXPECT_EQ(r.ExtDataBytesLeft(), 0);

    EXPECT_EQ(tag.Title(), "Hello");
    EXPECT_EQ(tag.Artist(), "Artist");
    EXPECT_EQ(tag.Copyright(), "(C) Someone");
    EXPECT_TRUE(tag.IsCopyright());
    EXPECT_EQ(tag.Description(), "Some words");
    EXPECT_EQ(tag.Comments(), "Some words");
    EXPECT_EQ(tag.Rating(), "5");
    EXPECT_EQ(tag.Album(), "Abbey");
    EXPECT_EQ(tag.Year(), "1969");
    EXPECT_EQ(tag.Genre(), "Rock");
    EXPECT_EQ(tag.Composer(), "Composer");
    EXPECT_EQ(tag.Publisher(), "Label");
    EXPECT_EQ(tag.TrackNumber(), 7);
    EXPECT_EQ(tag.AlbumArtist(), "Band");
    EXPECT_EQ(tag.ProviderRating(), "8");
    // 6.1 s of Play Duration less 3.1 s of preroll.
    EXPECT_EQ(tag.Length(), 3);
    EXPECT_EQ(tag.duration(), " 0:03");
    EXPECT_EQ(tag.FileSize(), "4242"); // the File Properties' figure, not the file's length
    EXPECT_EQ(tag.Frequency(), "44100");
    EXPECT_EQ(tag.Bitrate(), 128);
    EXPECT_EQ(tag.Mode(), "Stereo");

    // Sizes: the file is the header, a Data Object of 1,050 bytes and a 56-byte index.
    const std::uint64_t length = fileLength("conforming");
    // Worked out backwards from the file's length, so the test need not change when a tag text in
    // the fixture does.
    const std::uint64_t headerSize = length - 1050 - 56;
    EXPECT_EQ(r.ASF_QSize(), headerSize);
    EXPECT_EQ(r.Accum_HeaderQSize(), headerSize);
    EXPECT_EQ(r.Accum_FileQSize(), headerSize + 1050);
    EXPECT_EQ(r.Accum_FileQSizeAtEnd(), headerSize + 1050);
    EXPECT_EQ(r.Calc_FileQSize(), headerSize + 1050);
    // What lies behind the Data Object, here the 56-byte index. The figure is signed: it goes
    // below zero when the stated sizes exceed the file.
    EXPECT_EQ(r.ExcessDataCount(), 56);
    // The Data Object has 50 bytes of fixed fields before its payload: 50 + 1,000 = 1,050.
    EXPECT_EQ(r.DataObject().payloadOffset, headerSize + 50);
    EXPECT_EQ(r.DataObject().payloadLength, 1000u);
    EXPECT_EQ(r.LastReadAddress(), headerSize + 1050);
    EXPECT_EQ(r.strFile_GUID(), "11111111-2222-3333-4444-555566667777");
    EXPECT_EQ(r.strDataFileID_GUID(), r.strFile_GUID());

    // Summary: file length, the Header Object, the stream's Reserved field,
    // the Content Description and the Extended Content Description.
    using Conversions::GroupThousands;
    using Conversions::HexUpper;
    // Taken from the reader's record, because this size depends on the lengths of the texts.
    const std::uint64_t cdSize = r.ContentDescription().objectSize;
    // The first entry groups its thousands and is not padded; those after it go through the
    // padding of infoEntry. Just the start is compared, since the Extended Content Description
    // adds a further entry.
    const std::string expectedStart = GroupThousands(length) + " (" + HexUpper(length) + ") | " +
                                      infoEntry(headerSize, HexUpper(headerSize)) + "     0 (0) | " +
                                      infoEntry(cdSize, HexUpper(cdSize));
    EXPECT_EQ(tag.Info().substr(0, expectedStart.size()), expectedStart);
}

TEST(AsfObjects, SummaryEntriesArePaddedToTenCharacters) {
    clsWMAHeadReader r;
    InfoTag tag;
    readCase(r, "info_entries");
    const std::string info = tag.Info();
    const std::string tail = "5046 (13B6) |   110 (6E) | ";
    ASSERT_GE(info.size(), tail.size());
    EXPECT_EQ(info.substr(info.size() - tail.size()), tail);
    // The stated header size disagrees with its parts: the sum wins.
    EXPECT_EQ(r.MainHeader().objectSize, 5046u);
    // 30 bytes of Header Object and 110 of the object in it make 140. The stated 5046 is still
    // kept in MainHeader and still appears in the summary.
    EXPECT_EQ(r.ASF_QSize(), 140u);

    readCase(r, "empty");
    EXPECT_EQ(tag.FileSize(), "0");
    // For a length of zero the entry has no decimal figure, just the hexadecimal one, and it is
    // not padded. FileSize does show the zero.
    EXPECT_EQ(tag.Info(), " (0) | ");
    EXPECT_EQ(r.ObjectNames(), std::vector<std::string>{kUnknown});
}

TEST(AsfObjects, FilesThatAreNotAsf) {
    clsWMAHeadReader r;
    InfoTag tag;
    readCase(r, "not_asf");
    EXPECT_EQ(tag.FileSize(), "204");
    EXPECT_EQ(tag.Info(), "204 (CC) | ");
    EXPECT_EQ(r.ObjectNames(), std::vector<std::string>{kUnknown});

    // A Data Object first: read once, then the loop ends.
    readCase(r, "data_first");
    // A single entry shows that the Data Object was not read again from the same place.
    EXPECT_EQ(r.ObjectNames(), std::vector<std::string>{"ASF_Data_Object"});
    EXPECT_EQ(r.DataObject().payloadLength, 100u);
    EXPECT_EQ(tag.Title(), "");

    readCase(r, "temp_header");
    // A file may open with this object instead of the usual Header Object, and its tags are still
    // read.
    EXPECT_EQ(r.ObjectNames().front(), "ASF_TempFileHeader");
    EXPECT_EQ(tag.Title(), "Temp");
}

TEST(AsfObjects, HeaderExtensionAndPlainObjects) {
    clsWMAHeadReader r;
    InfoTag tag;
    readCase(r, "extension_objects");
    EXPECT_EQ(tag.Title(), "After padding");
    // Header Extension, Compatibility, Index Placeholder, and the top-level Padding.
    EXPECT_EQ(r.ExtObjectCount(), 4);
    // The Padding's 24 + 1,000 bytes are subtracted although it stands outside the extension,
    // whose own bytes are used up by then: 0 - 1,024. The padding_in_extension case below ends at
    // 0 instead.
    EXPECT_EQ(r.ExtDataBytesLeft(), -1024);
    EXPECT_EQ(r.Compatibility().profile, 2);
    EXPECT_EQ(r.Compatibility().mode, 1);
    EXPECT_EQ(r.Placeholder().objectSize, 34u);
    EXPECT_EQ(r.Padding().paddingLength, 1000u);
    // Header Object, File Properties, the Header Extension's own fields, Compatibility and Index
    // Placeholder: 240 in all. The padding bytes therefore begin at 264, after the object's
    // 24-byte head.
    const std::uint64_t paddingStart = 30 + 104 + 46 + 26 + 34;
    EXPECT_EQ(r.Padding().paddingOffset, paddingStart + 24);
    // One more than the offset of the first byte after the object: 240 + 1,024 + 1 = 1,265.
    EXPECT_EQ(r.PaddingEndPos(), paddingStart + 1024 + 1);
    // The extension enters the sum with its own 46 bytes. The objects inside it are added one by
    // one, so taking its full size would count them twice.
    EXPECT_EQ(r.Accum_HeaderQSize(), 30u + 104 + 46 + 26 + 34 + 1024 + r.ContentDescription().objectSize);
    EXPECT_EQ(r.DataObject().payloadLength, 20u);

    readCase(r, "extension_empty");
    // 46 bytes are the fixed fields alone, so the next object follows directly.
    EXPECT_EQ(r.HeaderExtension().objectSize, 46u);
    EXPECT_EQ(r.ExtDataBytesLeft(), 0);
    EXPECT_EQ(tag.Title(), "X");
    EXPECT_EQ(r.ObjectNames(),
              (std::vector<std::string>{"ASF_Header_Object", "ASF_Header_Extension_Object",
                                        "ASF_Content_Description_Object", "ASF_Data_Object"}));

    readCase(r, "padding_in_extension");
    EXPECT_EQ(r.ExtDataBytesLeft(), 0);
    EXPECT_EQ(tag.Title(), "Padded");
}

TEST(AsfObjects, ExtendedStreamWithAnEmbeddedStreamProperties) {
    clsWMAHeadReader r;
    InfoTag tag;
    readCase(r, "ext_stream_embedded");
    const AsfExtendedStream& es = r.ExtendedStream();
    ASSERT_EQ(es.names.size(), 1u);
    EXPECT_EQ(es.names[0].name, "Audio");
    // Counted in bytes: five UTF-16 characters without a terminator.
    EXPECT_EQ(es.names[0].nameLength, 10);
    ASSERT_EQ(es.payloadSystems.size(), 1u);
    // The 88 are the fixed fields. The name takes 4 + 10 bytes and the payload system 22 + 4,
    // which gives 128; with the embedded 114 that makes 242.
    EXPECT_EQ(es.payloadSystems[0].info, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    // 88 + 14 + 26 bytes of its own, then the embedded object of 114 bytes.
    EXPECT_EQ(es.objectSize, 242u);
    // The embedded object is met by the loop and gives the stream's figures.
    EXPECT_EQ(tag.Mode(), "Mono");
    EXPECT_EQ(tag.Frequency(), "22050");
    EXPECT_EQ(tag.Bitrate(), 64);
    // Counting it as a top-level object must not end the read early.
    EXPECT_EQ(tag.Title(), "Embedded");
    EXPECT_EQ(tag.Album(), "Still read");
    EXPECT_EQ(r.ObjectNames().back(), "ASF_Data_Object");
    EXPECT_EQ(r.DataObject().payloadLength, 30u);
}

TEST(AsfObjects, UnknownObjectsInsideTheHeaderAreSteppedOver) {
    clsWMAHeadReader r;
    InfoTag tag;
    readCase(r, "unknown_objects");
    EXPECT_EQ(tag.TrackNumber(), 4); // the Metadata Object after the Language List
    EXPECT_EQ(tag.Title(), "Known");
    EXPECT_EQ(tag.Genre(), "Jazz");
    EXPECT_EQ(std::count(r.ObjectNames().begin(), r.ObjectNames().end(), kUnknown), 2);
    EXPECT_EQ(r.ExtObjectCount(), 3);
    EXPECT_EQ(r.ExtDataBytesLeft(), 0);
    // Holds just when the sizes of the unknown objects are added to the sum too.
    EXPECT_EQ(r.Accum_HeaderQSize(), r.MainHeader().objectSize);
    EXPECT_EQ(r.ObjectNames().back(), "ASF_Data_Object");

    // After the Data Object nothing more is looked at.
    readCase(r, "unknown_after_data");
    EXPECT_EQ(r.ObjectNames().back(), "ASF_Data_Object");
    EXPECT_EQ(tag.Title(), "T");
}

// Mode shows which source was used: "Stereo" is the wave format's word, while "stereo 1-pass CBR"
// is the last part of a description. A codec name that is not read leaves the cleared values 0,
// "0" and "".
TEST(AsfObjects, WindowsMediaAudio9Descriptions) {
    clsWMAHeadReader r;
    InfoTag tag;
    struct Case {
        const char* name;
        std::int32_t bitrate;
        const char* frequency;
        const char* mode;
    } cases[] = {
        // The wave format is exact; the description's "44 kHz" does not replace it.
        {"wma9_with_wave", 128, "44100", "Stereo"},
        // Without a wave format the description fills in.
        {"wma9_only_64", 64, "44100", "stereo 1-pass CBR"},
        {"wma9_only_vbr", 0, "44000", "mono"},
        // Only names beginning "Windows Media Audio 9" are read.
        {"wma10_only", 0, "0", ""},
    };
    for (const auto& c : cases) {
        readCase(r, c.name);
        EXPECT_EQ(tag.Bitrate(), c.bitrate) << c.name;
        EXPECT_EQ(tag.Frequency(), c.frequency) << c.name;
        EXPECT_EQ(tag.Mode(), c.mode) << c.name;
    }
    readCase(r, "wma9_with_wave");
    ASSERT_EQ(r.CodecEntries().size(), 1u);
    EXPECT_EQ(r.CodecEntries()[0].name, "Windows Media Audio 9.2");
    // Counted in characters, terminator included: 23 + 1. The stream name in ExtendedStream counts
    // bytes instead.
    EXPECT_EQ(r.CodecEntries()[0].nameLength, 24);
    EXPECT_EQ(r.CodecEntries()[0].description, "128 kbps, 44 kHz, stereo 1-pass CBR");
    EXPECT_EQ(r.CodecEntries()[0].formatTag, 0x0161);
}

TEST(AsfObjects, CodecEntriesOfEveryShape) {
    clsWMAHeadReader r;
    readCase(r, "codec_entries");
    const auto& e = r.CodecEntries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].name, "Windows Media Audio V2");
    // Empty fields must still advance the reader by exactly their stated lengths, or the next
    // entry would start in the wrong place.
    EXPECT_EQ(e[0].description, "");
    EXPECT_TRUE(e[0].info.empty());
    EXPECT_EQ(e[1].type, 1);
    EXPECT_EQ(e[1].description, "320x240");
    EXPECT_EQ(e[1].info, (std::vector<std::uint8_t>{'W', 'M', 'V', '3'}));
    // The tag is the first two bytes of the codec information with the low byte first: 0x57 and
    // 0x4D give 0x4D57.
    EXPECT_EQ(e[1].formatTag, 'W' | ('M' << 8));
    EXPECT_EQ(e[2].type, 0xFFFF);
    EXPECT_EQ(e[2].name, "");
    EXPECT_EQ(r.ObjectNames().back(), "ASF_Data_Object");
}

// The bit rate comes from the bytes per second: 8,000 x 8 = 64,000 bit/s gives 64, and 160,008
// gives 160, the fraction being dropped. A channel count without a name of its own, such as four,
// leaves Mode empty.
TEST(AsfObjects, AudioFormatGivesRateBitRateAndMode) {
    clsWMAHeadReader r;
    InfoTag tag;
    struct Case {
        const char* name;
        std::int32_t kbps;
        const char* frequency;
        const char* mode;
    } cases[] = {
        {"mono_16", 64, "22050", "Mono"}, // 8000 bytes/s: not doubled for one channel
        {"surround_24", 384, "48000", "5.1 Surround"},
        {"four_channels", 160, "48000", ""}, // 20,001 bytes/s: 160,008 bit/s
        {"no_error_correction", 48, "32000", "Stereo"},
    };
    for (const auto& c : cases) {
        readCase(r, c.name);
        EXPECT_EQ(tag.Bitrate(), c.kbps) << c.name;
        EXPECT_EQ(tag.Frequency(), c.frequency) << c.name;
        EXPECT_EQ(tag.Mode(), c.mode) << c.name;
    }
    readCase(r, "mono_16");
    // The format's extra bytes and the error-correction data are separate blocks with separate
    // lengths, so the 10 and the 8 must not be mixed.
    EXPECT_EQ(r.AudioFormat().codecDataSize, 10);
    EXPECT_EQ(r.AudioFormat().extraData.size(), 10u);
    EXPECT_EQ(r.StreamProperties().errorCorrectionData.size(), 8u);

    // No error-correction data: the stated length (0) is read, so the next object is found.
    readCase(r, "no_error_correction");
    EXPECT_EQ(tag.Title(), "After stream");
    EXPECT_TRUE(r.StreamProperties().errorCorrectionData.empty());
}

TEST(AsfObjects, StreamsThatAreNotAudio) {
    clsWMAHeadReader r;
    InfoTag tag;
    readCase(r, "video_stream");
    EXPECT_EQ(tag.Frequency(), "0");
    EXPECT_EQ(tag.Bitrate(), 0);
    EXPECT_EQ(tag.Mode(), "");
    EXPECT_EQ(r.StreamProperties().typeSpecificText, "VID");
    // The stream's Reserved field. At exactly ten characters the entry needs no padding.
    EXPECT_NE(tag.Info().find("1234 (4D2) | "), std::string::npos);
    EXPECT_EQ(tag.Title(), "Video");

    readCase(r, "stream_bitrate");
    ASSERT_EQ(r.BitRateRecords().size(), 2u);
    EXPECT_EQ(r.BitRateRecords()[0].flags, 1);
    // Kept in bit/s as stored, whereas tag.Bitrate() is in thousands.
    EXPECT_EQ(r.BitRateRecords()[0].avgBitrate, 128000u);
    EXPECT_EQ(r.BitRateRecords()[1].avgBitrate, 64000u);
    EXPECT_EQ(tag.Title(), "B");
}

// Halves round to even, so 215.5 gives 216 and 214.5 gives 214. A preroll longer than the play
// time gives 0, not a negative length. The clock pads its minutes to two places with a space: 216
// s is 3 x 60 + 36, hence " 3:36".
TEST(AsfObjects, PlayLengthInSeconds) {
    clsWMAHeadReader r;
    InfoTag tag;
    struct Case {
        const char* name;
        std::int32_t seconds;
        const char* clock;
    } cases[] = {
        {"duration_215_5", 216, " 3:36"}, // halves go to the even neighbour
        {"duration_214_5", 214, " 3:34"}, {"duration_zero", 0, " 0:00"}, {"preroll_larger", 0, " 0:00"},
        {"duration_huge", 0, " 0:00"}, // beyond a 32-bit count: left as it was
    };
    for (const auto& c : cases) {
        readCase(r, c.name);
        EXPECT_EQ(tag.Length(), c.seconds) << c.name;
        EXPECT_EQ(tag.duration(), c.clock) << c.name;
    }
    readCase(r, "file_id_differs");
    EXPECT_EQ(tag.FileSize(), "3456789");
    EXPECT_EQ(r.strFile_GUID(), "11111111-2222-3333-4444-555566667777");
    // This getter gives the File Properties' ID even when the Data Object carries another.
    EXPECT_EQ(r.strDataFileID_GUID(), r.strFile_GUID());
    // The record keeps what the file says.
    EXPECT_EQ(Conversions::GuidToText(r.DataObject().fileId), "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
}

TEST(AsfObjects, ContentDescriptionStrings) {
    clsWMAHeadReader r;
    InfoTag tag;
    // Cleared by hand, because readCase would wipe the title set on the next line.
    mdlGlob::TagInfo() = mdlGlob::TagInfoRecord();
    tag.setTitle("kept");
    r.ReadWMAHeader(BuiltCase("content_variants"));
    EXPECT_EQ(tag.Title(), "kept"); // absent: not touched
    EXPECT_EQ(tag.Artist(), "Only author");
    EXPECT_EQ(tag.Copyright(), ""); // only the terminator
    // The flag follows the presence of the field, not its text: a lone terminator is enough.
    EXPECT_TRUE(tag.IsCopyright());

    // Texts stored without their terminator keep their last character.
    readCase(r, "content_unterminated");
    // Cutting the last character without checking that it is a terminator would give "Hell".
    EXPECT_EQ(tag.Title(), "Hello");
    EXPECT_EQ(tag.Rating(), "Five");

    readCase(r, "content_long_title");
    // 19,999 UTF-16 characters take 39,998 bytes, more than a signed 16-bit number holds, so the
    // length must be read as unsigned. The artist after it proves the reader went on from the
    // right place.
    EXPECT_EQ(tag.Title(), std::string(19999, 'T'));
    EXPECT_EQ(tag.Artist(), "After long");
}

TEST(AsfObjects, ExtendedContentValueTypes) {
    clsWMAHeadReader r;
    InfoTag tag;
    readCase(r, "ext_types");
    const auto& d = r.ExtContDescriptors();
    ASSERT_EQ(d.size(), 15u);
    EXPECT_EQ(tag.TrackNumber(), 7); // "7/12" after the DWORD: the number before the "/"
    EXPECT_EQ(d[1].value.text, "7/12");
    EXPECT_EQ(d[2].value.kind, AsfValue::Kind::Bool);
    EXPECT_EQ(d[2].value.number, 1);
    EXPECT_EQ(d[3].value.kind, AsfValue::Kind::QWord);
    EXPECT_EQ(d[3].value.qword, 5u);
    EXPECT_EQ(d[4].value.kind, AsfValue::Kind::Word);
    // A WORD is read as signed, so one with all its bits set counts as -1.
    EXPECT_EQ(d[4].value.number, -1);
    EXPECT_EQ(d[5].name, "wm/albumtitle");
    EXPECT_EQ(tag.Album(), ""); // names are compared with their case
    EXPECT_EQ(tag.Year(), "");
    EXPECT_EQ(d[6].value.kind, AsfValue::Kind::Empty);
    // Another length above 32,767, which a signed 16-bit reading would turn negative.
    EXPECT_EQ(d[7].value.bytes.size(), 40000u);
    // Values that are not text are turned into text for the text tags: numbers in decimal, a
    // Boolean as a word. Publisher's 10000000000 does not fit in 32 bits, so the full QWORD must
    // be used.
    EXPECT_EQ(tag.Genre(), "-1");
    EXPECT_EQ(tag.Composer(), "False");
    EXPECT_EQ(tag.Publisher(), "10000000000");
    EXPECT_EQ(tag.AlbumArtist(), "Bytes as text");
    EXPECT_EQ(d[12].value.number, 0x0105); // a short DWORD is zero-extended
    EXPECT_EQ(d[13].value.kind, AsfValue::Kind::Empty);
    // A value that yields nothing usable still keeps its raw bytes.
    EXPECT_EQ(d[13].valueBytes.size(), 2u);
    EXPECT_EQ(tag.Comments(), "Comment from a descriptor");
    // The bytes counted equal the object's size.
    EXPECT_EQ(r.ExtContBytes(), r.ASF_QSize() - 30);

    readCase(r, "ext_two_objects");
    // The list runs on across both objects, and the later genre replaces the earlier one.
    EXPECT_EQ(r.ExtContDescriptors().size(), 3u);
    EXPECT_EQ(tag.Genre(), "Second");

    readCase(r, "track_qword_word");
    EXPECT_EQ(tag.TrackNumber(), 12);
    EXPECT_EQ(tag.Year(), "1999");
}

TEST(AsfObjects, MetadataAndMetadataLibrary) {
    clsWMAHeadReader r;
    InfoTag tag;
    readCase(r, "metadata_objects");
    // Both object kinds go into one list in reading order; fromLibrary tells them apart.
    const auto& m = r.MetaDataRecords();
    ASSERT_EQ(m.size(), 6u);
    EXPECT_FALSE(m[0].fromLibrary);
    EXPECT_TRUE(m[2].fromLibrary);
    EXPECT_EQ(tag.TrackNumber(), 7);
    EXPECT_EQ(m[1].streamNumber, 1);
    EXPECT_EQ(tag.Year(), "2001");
    EXPECT_EQ(m[2].name, "WM/Picture");
    // More than 65,535, so the length must be held in 32 bits.
    EXPECT_EQ(m[2].dataLength, 70001u);
    EXPECT_EQ(m[2].dataBytes.size(), 70001u);
    EXPECT_EQ(m[3].value.kind, AsfValue::Kind::Guid);
    EXPECT_EQ(m[3].value.text, "F8699E40-5B4D-11CF-A8FD-00805F5C442B");
    // A GUID value of 20 bytes is read whole, so the record after it is found.
    EXPECT_EQ(m[4].dataBytes.size(), 20u);
    EXPECT_EQ(m[5].name, "WM/AlbumTitle");
    // These two bytes are reserved in a Metadata record and a language index in a library record.
    EXPECT_EQ(m[5].reservedOrLanguage, 1);
    EXPECT_EQ(tag.Album(), "Library album");
    EXPECT_EQ(tag.Title(), "Meta");

    readCase(r, "metadata_track_text");
    EXPECT_EQ(tag.TrackNumber(), 7);
    readCase(r, "metadata_track_qword");
    EXPECT_EQ(tag.TrackNumber(), 5);
}

// One reader serves all four reads. Its lists are appended to during a read, so each read must
// empty them first; otherwise the second metadata pass would end with 12 records.
TEST(AsfObjects, ASecondReadStartsAfresh) {
    clsWMAHeadReader r;
    InfoTag tag;
    readCase(r, "metadata_objects");
    readCase(r, "codec_entries");
    readCase(r, "metadata_objects");
    EXPECT_EQ(r.MetaDataRecords().size(), 6u);
    readCase(r, "codec_entries");
    EXPECT_EQ(r.CodecEntries().size(), 3u);
    EXPECT_TRUE(r.MetaDataRecords().empty());
    EXPECT_EQ(r.ObjectNames().back(), "ASF_Data_Object");
}
