// Cut, oversized and otherwise hostile headers: the reader keeps what it read
// before the fault, never reads past the end and never sizes a buffer from a
// length the file cannot hold. Run under AddressSanitizer and UBSan too.
#include "clswmaheadreader.h"
#include "infotag.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <memory>

using asftest::BuiltCase;
using asftest::ReadAll;

namespace {

void readCase(clsWMAHeadReader& reader, const std::string& name) {
    mdlGlob::TagInfo() = mdlGlob::TagInfoRecord();
    reader.ReadWMAHeader(BuiltCase(name));
}

// Reads the first n bytes from a buffer of exactly that size, so that any read
// past the end is caught by the sanitizers.
void readPrefix(clsWMAHeadReader& reader, const std::vector<std::uint8_t>& bytes, std::size_t n) {
    mdlGlob::TagInfo() = mdlGlob::TagInfoRecord();
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[n ? n : 1]);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), copy.get());
    reader.ReadWMAHeaderFromBuffer(copy.get(), n);
}

} // namespace

TEST(AsfHostile, SizesAndCountsBeyondTheFile) {
    clsWMAHeadReader r;
    InfoTag tag;

    readCase(r, "big_title_length");
    EXPECT_EQ(tag.Length(), 5); // read before the Content Description
    EXPECT_EQ(tag.Title(), "");

    readCase(r, "big_descriptor_count");
    EXPECT_EQ(r.ExtContDescriptors().size(), 1u);
    EXPECT_EQ(tag.Genre(), "Pop");

    readCase(r, "big_metadata_length");
    EXPECT_TRUE(r.MetaDataRecords().empty());
    EXPECT_EQ(tag.Title(), "");

    readCase(r, "big_codec_count");
    EXPECT_EQ(r.CodecEntries().size(), 1u);
    EXPECT_EQ(tag.Bitrate(), 1);
    EXPECT_EQ(tag.Frequency(), "8000");

    readCase(r, "big_header_size");
    EXPECT_EQ(tag.Title(), "Size");
    EXPECT_EQ(r.DataObject().payloadLength, 10u);

    readCase(r, "big_data_size");
    EXPECT_EQ(tag.Title(), "Data");
    EXPECT_EQ(r.DataObject().payloadLength, 0xFFFFFFFFFFFFFFFFULL - 50);
    EXPECT_LT(r.ExcessDataCount(), 0);

    readCase(r, "big_padding");
    EXPECT_EQ(tag.Title(), "");
    readCase(r, "big_type_data");
    EXPECT_EQ(tag.Title(), "");
    EXPECT_EQ(tag.Frequency(), "0");

    readCase(r, "big_stream_names");
    EXPECT_EQ(r.ExtendedStream().names.size(), 1u);

    readCase(r, "negative_counts");
    EXPECT_TRUE(r.ExtendedStream().names.empty());
    EXPECT_TRUE(r.ExtendedStream().payloadSystems.empty());
    EXPECT_TRUE(r.BitRateRecords().empty());
    EXPECT_EQ(tag.Title(), "Negative");

    readCase(r, "huge_declared_sizes");
    EXPECT_EQ(tag.Title(), "Still read");
    EXPECT_EQ(r.ExtObjectCount(), 4);
    EXPECT_EQ(r.Accum_HeaderQSize(), 0xFFFFFFFFFFFFFFFFULL); // the sum sticks at the top
    EXPECT_EQ(r.ExtDataBytesLeft(), 78);                     // sizes beyond 32 bits are not subtracted

    readCase(r, "header_in_header");
    EXPECT_EQ(tag.Title(), "Deep");

    // An object that claims a size below its own 24 bytes cannot be stepped over.
    readCase(r, "tiny_objects");
    EXPECT_EQ(tag.Title(), "");
    EXPECT_EQ(r.ObjectNames().back(), "Error!  We received another GUID");
}

TEST(AsfHostile, CutAtEveryOffset) {
    struct Case {
        const char* name;
        std::string (InfoTag::*get)() const;
        const char* full;
    } cases[] = {
        {"conforming", &InfoTag::Album, "Abbey"},
        {"ext_types", &InfoTag::Comments, "Comment from a descriptor"},
        {"metadata_objects", &InfoTag::Title, "Meta"},
        {"ext_stream_embedded", &InfoTag::Album, "Still read"},
        {"codec_entries", &InfoTag::Title, ""},
    };
    clsWMAHeadReader r;
    InfoTag tag;
    for (const auto& c : cases) {
        const auto bytes = ReadAll(BuiltCase(c.name));
        ASSERT_FALSE(bytes.empty()) << c.name;
        bool sawFull = false;
        const std::size_t step = bytes.size() > 20000 ? bytes.size() / 2000 : 1;
        for (std::size_t n = 0; n <= bytes.size(); n += (n < 4096 ? 1 : step)) {
            readPrefix(r, bytes, n);
            ASSERT_EQ(tag.FileSize().empty(), false) << c.name << " cut at " << n;
            const std::string value = (tag.*c.get)();
            // A value is either whole or not there at all: never a scrap of garbage.
            ASSERT_TRUE(value.empty() || value == c.full) << c.name << " cut at " << n << ": " << value;
            sawFull = sawFull || value == c.full;
        }
        EXPECT_TRUE(sawFull) << c.name;
    }
}

TEST(AsfHostile, BufferEntryMatchesTheFileEntry) {
    clsWMAHeadReader fromFile, fromBuffer;
    InfoTag tag;
    const auto bytes = ReadAll(BuiltCase("conforming"));
    readCase(fromFile, "conforming");
    const mdlGlob::TagInfoRecord viaFile = mdlGlob::TagInfo();
    readPrefix(fromBuffer, bytes, bytes.size());
    EXPECT_EQ(tag.Title(), viaFile.Title);
    EXPECT_EQ(tag.Info(), viaFile.Info);
    EXPECT_EQ(fromBuffer.ObjectNames(), fromFile.ObjectNames());

    mdlGlob::TagInfo() = mdlGlob::TagInfoRecord();
    fromBuffer.ReadWMAHeaderFromBuffer(nullptr, 0);
    EXPECT_EQ(tag.FileSize(), "0");
}
