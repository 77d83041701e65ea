#include "bytebuilder.h"
#include "id3reader.h"
#include "memorysource.h"
#include "vorbiscomments.h"

#include <gtest/gtest.h>

using namespace testbytes;
using namespace tags;

namespace {

Bytes commentPacket(const std::vector<std::string>& fields) {
    Bytes p = bytes(std::string("\x03vorbis", 7));
    append(p, vorbisComments(fields));
    p.push_back(1); // framing bit
    return p;
}

Bytes oggFile(const std::vector<std::string>& fields, std::uint8_t codebooks = 0x1C,
              std::size_t pageBody = 4000) {
    return oggStream(
        {vorbisIdentification(), commentPacket(fields), vorbisSetup(codebooks), Bytes(3000, 0x5A)}, 7,
        pageBody);
}

Bytes flacWith(const std::vector<std::string>& fields) {
    return flacFile({{3, Bytes(18 * 4, 0)}, {4, vorbisComments(fields)}, {1, Bytes(100, 0)}});
}

VorbisTag ogg(const Bytes& f) {
    MemorySource s(f.data(), f.size());
    return ReadOggComments(s);
}
VorbisTag flac(const Bytes& f) {
    MemorySource s(f.data(), f.size());
    return ReadFlacComments(s);
}

const std::vector<std::string> kAll = {
    "TITLE=Τίτλος",   "ARTIST=Артист",  "ALBUM=Album",      "DATE=2010-01-02",
    "TRACKNUMBER=4",  "GENRE=Jazz",     "COMMENT=Comment",  "COMPOSER=Comp",
    "PERFORMER=Perf", "COPYRIGHT=Copy", "LICENSE=http://l", "ENCODED-BY=Enc",
};

void expectAll(const VorbisTag& t, const char* what) {
    EXPECT_TRUE(t.Found) << what;
    EXPECT_EQ(t.Title, "Τίτλος") << what;
    EXPECT_EQ(t.Artist, "Артист") << what;
    EXPECT_EQ(t.Album, "Album") << what;
    EXPECT_EQ(t.Date, "2010-01-02") << what;
    EXPECT_EQ(t.TrackNumber, "4") << what;
    EXPECT_EQ(t.Genre, "Jazz") << what;
    EXPECT_EQ(t.Comment, "Comment") << what;
    EXPECT_EQ(t.Composer, "Comp") << what;
    EXPECT_EQ(t.Performer, "Perf") << what;
    EXPECT_EQ(t.Copyright, "Copy") << what;
    EXPECT_EQ(t.License, "http://l") << what;
    EXPECT_EQ(t.EncodedBy, "Enc") << what;
}

} // namespace

TEST(VorbisComments, ReadsEveryField) {
    expectAll(ogg(oggFile(kAll)), "ogg");
    expectAll(flac(flacWith(kAll)), "flac");
}

TEST(VorbisComments, KeysOnlyAtFieldStarts) {
    // ALBUMARTIST and ORIGINALDATE come first and must not be taken for
    // ARTIST and DATE; a value that holds a key is no field either.
    const std::vector<std::string> f = {"ALBUMARTIST=Various", "ORIGINALDATE=1970", "TITLE=x ARTIST=no",
                                        "ARTIST=Real",         "DATE=2001",         "title=second"};
    for (const VorbisTag& t : {ogg(oggFile(f)), flac(flacWith(f))}) {
        EXPECT_EQ(t.Artist, "Real");
        EXPECT_EQ(t.Date, "2001");
        EXPECT_EQ(t.Title, "x ARTIST=no"); // the first of a key wins
    }
}

TEST(VorbisComments, CaseDescriptionAndLongNeighbours) {
    // Lower-case keys, DESCRIPTION without COMMENT, a 300-byte successor (its
    // length holds no run of three zero bytes) and a value with line breaks.
    const std::vector<std::string> f = {"title=Lower", "Description=Desc", "ARTIST=A\nB",
                                        "LYRICS=" + std::string(300, 'l'), "ALBUM=Next"};
    for (const VorbisTag& t : {ogg(oggFile(f)), flac(flacWith(f))}) {
        EXPECT_EQ(t.Title, "Lower");
        EXPECT_EQ(t.Comment, "Desc");
        EXPECT_EQ(t.Artist, "A\nB");
        EXPECT_EQ(t.Album, "Next");
    }
    const std::vector<std::string> g = {"DESCRIPTION=Desc", "COMMENT=Real"};
    EXPECT_EQ(ogg(oggFile(g)).Comment, "Real");
    // Values that are not UTF-8 fall back to Windows-1252.
    EXPECT_EQ(flac(flacWith({std::string("TITLE=Caf\xE9 \x80")})).Title, "Café €");
}

TEST(VorbisComments, OggPacketsAcrossPages) {
    // The comment packet is cut into many small pages, so fields straddle
    // page boundaries; a field starts beyond 32000 bytes.
    std::vector<std::string> f = {"COVERART=" + std::string(40000, 'c')};
    f.insert(f.end(), kAll.begin(), kAll.end());
    expectAll(ogg(oggFile(f, 0x1C, 300)), "small pages");
    // Pages of another stream between ours are stepped over.
    Bytes a = oggStream({vorbisIdentification()}, 7);
    Bytes other = oggStream({bytes("\x80theora-ish")}, 9);
    other[5] = 0; // not a first page
    Bytes rest = oggStream({commentPacket(kAll), vorbisSetup(0x1C)}, 7);
    rest[5] = 0;
    Bytes file = a;
    append(file, other);
    append(file, rest);
    expectAll(ogg(file), "interleaved");
    // A codebook count other than 0x1C changes nothing.
    expectAll(ogg(oggFile(kAll, 0x2A)), "codebooks");
    // An ID3v2 tag before the first page.
    Bytes tagged = id3v2(4, 0, Bytes(50, 0));
    append(tagged, oggFile(kAll));
    expectAll(ogg(tagged), "id3 in front");
}

TEST(VorbisComments, FlacBlocksAndTags) {
    // An ID3v2 tag in front and a large picture block before the comments.
    Bytes f = id3v2(3, 0, Bytes(30, 0));
    append(f, flacFile({{6, Bytes(70000, 0x33)}, {4, vorbisComments(kAll)}}));
    expectAll(flac(f), "picture first");
    // Fields that begin far beyond the title.
    std::vector<std::string> far = {"TITLE=Τίτλος", "LYRICS=" + std::string(40000, 'l')};
    far.insert(far.end(), kAll.begin() + 1, kAll.end());
    expectAll(flac(flacWith(far)), "far fields");
    // A block holding only the vendor text is found, with no fields.
    const VorbisTag empty = flac(flacFile({{4, vorbisComments({})}}));
    EXPECT_TRUE(empty.Found);
    EXPECT_EQ(empty.Title, "");
    EXPECT_FALSE(flac(flacFile({{1, Bytes(10, 0)}})).Found);
}

TEST(VorbisComments, HostileFiles) {
    // Wrong magic, zero length.
    EXPECT_FALSE(flac(bytes("fLaX")).Found);
    EXPECT_FALSE(flac(Bytes()).Found);
    EXPECT_FALSE(ogg(Bytes()).Found);
    EXPECT_FALSE(ogg(bytes("OggT")).Found);
    // An Ogg file whose first stream is not Vorbis.
    EXPECT_FALSE(ogg(oggStream({bytes("\x01opus"), commentPacket(kAll)})).Found);
    // A field length far beyond the file keeps the fields before it.
    Bytes list = vorbisComments({"TITLE=Kept", "ARTIST=Lost"});
    const std::size_t artistLen = list.size() - 11 - 4;
    list[artistLen] = 0xFF;
    list[artistLen + 3] = 0x7F;
    VorbisTag t = flac(flacFile({{4, list}}));
    EXPECT_TRUE(t.Found);
    EXPECT_EQ(t.Title, "Kept");
    EXPECT_EQ(t.Artist, "");
    // A block length beyond the file and a huge vendor length.
    Bytes longBlock = flacWith(kAll);
    longBlock[4 + 4 + 34 + 4 + 72 + 1] = 0xFF;
    flac(longBlock);
    Bytes vendor = vorbisComments(kAll);
    vendor[3] = 0xFF;
    EXPECT_EQ(flac(flacFile({{4, vendor}})).Title, "");
    // Every cut of both kinds of file reads without fault.
    for (const Bytes& full : {oggFile(kAll, 0x1C, 200), flacWith(kAll)})
        for (std::size_t n = 0; n <= full.size(); n += 7) {
            const Bytes cut(full.begin(), full.begin() + long(n));
            ogg(cut);
            flac(cut);
        }
}

TEST(VorbisComments, FlacBlockShorterThanItsComments) {
    // The header of the comment block states fewer bytes than the comments take (down to
    // none): the comments are read whole by their own lengths.
    const std::size_t header = 4 + 4 + 34 + 4 + 72;
    for (std::uint32_t stated : {0u, 8u, 40u}) {
        Bytes f = flacWith(kAll);
        ASSERT_EQ(f[header] & 0x7F, 4);
        f[header + 1] = std::uint8_t(stated >> 16);
        f[header + 2] = std::uint8_t(stated >> 8);
        f[header + 3] = std::uint8_t(stated);
        expectAll(flac(f), "short block");
    }
    // A last field that runs past the end of the file is dropped; the others stay.
    Bytes cut = flacFile({{4, vorbisComments(kAll)}});
    cut.resize(cut.size() - 3 - 3); // the audio sync bytes and the end of the last field
    const VorbisTag t = flac(cut);
    EXPECT_EQ(t.Title, "Τίτλος");
    EXPECT_EQ(t.Copyright, "Copy");
    EXPECT_EQ(t.EncodedBy, "");
}
