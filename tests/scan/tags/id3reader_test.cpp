/*
 * Builds ID3 tags byte by byte in memory and checks what the tag reader makes of them. Helpers
 * such as frame, textBody and id3v2 produce the bytes, a MemorySource hands them to the reader,
 * and the expectations look at the fields of the resulting TagRecord. The first tests call the
 * small decoders for text, sizes and genres directly; the later ones go through whole version 1
 * and version 2 tags, where those decoders' rules show up again. Byte counts matter throughout,
 * because many cases place a frame just where a wrong size or a wrong skip would miss it.
 */
#include "bytebuilder.h"
#include "id3reader.h"
#include "memorysource.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace testbytes;
using namespace tags;

namespace {

// Reads into a fresh record, so a field that comes back empty was not filled by this file. Tests
// that need to see earlier contents kept must call ReadID3v2Tag with their own record instead.
// Without `found` the reader's result is dropped and only the fields can be checked.
TagRecord readV2(const Bytes& file, bool* found = nullptr) {
    MemorySource src(file.data(), file.size());
    TagRecord tag;
    const bool ok = ReadID3v2Tag(src, tag);
    if (found) *found = ok;
    return tag;
}

// Puts an MPEG frame header and 400 zero bytes behind the tag, so that the tag is not the end of
// the file. The tag is taken by value and the caller's bytes stay as they were.
Bytes withAudio(Bytes tag) {
    append(tag, mpegHeader(3, 1, 9, 0, 0));
    tag.resize(tag.size() + 400, 0);
    return tag;
}

} // namespace

// `stop` tells BytesToText whether the first zero character ends the text; with it off, the NUL
// becomes part of the result, which is why that expected string is built with an explicit length
// of 3.
TEST(Id3Text, DecodesEachEncoding) {
    struct Case {
        const char* name;
        Bytes data;
        int encoding;
        bool stop;
        std::string want;
    };
    Bytes le = {0xFF, 0xFE};
    append(le, utf16("Ωμέγα Приве́т 日本語 😀", false));
    Bytes be = {0xFE, 0xFF};
    append(be, utf16("Ωμέγα", true));
    // The first unit is C5 00. If the first two bytes were skipped as a byte order mark without
    // checking them, the "Å" would be lost.
    Bytes nobom = utf16("Åsa", false);
    // After the mark, 00 D8 is U+D800, a high surrogate with no low half behind it. It becomes
    // U+FFFD, the bytes EF BF BD, and the "a" that follows survives.
    Bytes lone = {0xFF, 0xFE, 0x00, 0xD8, 'a', 0};
    // In the big-endian U+0100 case the bytes are 01 00 00 42: two zeros stand side by side but
    // belong to different units, so the terminator has to be sought at even offsets. In the
    // malformed UTF-8 case E9 opens a sequence that "b" cannot continue, so E9 is read alone as
    // the Windows-1252 "é".
    const Case cases[] = {
        {"latin1 through windows-1252", {'c', 'a', 'f', 0xE9, ' ', 0x80, 0x93}, 0, true, "café €“"},
        {"latin1 stops at zero", {'a', 0, 'b'}, 0, true, "a"},
        {"latin1 keeps NUL without stop", {'a', 0, 'b'}, 0, false, std::string("a\0b", 3)},
        {"line feed becomes CR LF, CR dropped", {'a', '\r', '\n', 'b'}, 0, true, "a\r\nb"},
        {"utf-16 little-endian with mark", le, 1, true, "Ωμέγα Приве́т 日本語 😀"},
        {"utf-16 big-endian mark", be, 1, true, "Ωμέγα"},
        {"utf-16 without a mark reads little-endian, loses nothing", nobom, 1, true, "Åsa"},
        {"utf-16BE", utf16("Ωμέγα", true), 2, true, "Ωμέγα"},
        {"utf-16 U+0100 does not end the text", utf16("ĀB", true), 2, true, "ĀB"},
        {"lone surrogate", lone, 1, true,
         "\xEF\xBF\xBD"
         "a"},
        {"utf-8", bytes("Ωμέγα 日本"), 3, true, "Ωμέγα 日本"},
        {"malformed utf-8 falls back per byte", {'a', 0xE9, 'b'}, 3, true, "aéb"},
        {"unknown encoding", bytes("x"), 7, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BytesToText(c.data.data(), c.data.size(), c.encoding, c.stop), c.want) << c.name;
}

TEST(Id3Text, ReadBE32) {
    // Syncsafe bytes carry seven bits each, so 02 01 is 2 * 128 + 1 = 257; read plainly it is 2 *
    // 256 + 1 = 513.
    const std::uint8_t safe[] = {0x00, 0x00, 0x02, 0x01};
    EXPECT_EQ(ReadBE32(safe, true), 257);
    EXPECT_EQ(ReadBE32(safe, false), 513);
    // A syncsafe byte has its top bit clear. The 0x80 here breaks that, so the plain value 256 +
    // 128 = 384 is returned even though syncsafe was asked for.
    const std::uint8_t high[] = {0x00, 0x00, 0x01, 0x80};
    EXPECT_EQ(ReadBE32(high, true), 384); // not syncsafe: plain
    // 0x80000000 does not fit a signed 32-bit number, so there is no value in either mode. Callers
    // have to check for that before using a size.
    const std::uint8_t top[] = {0x80, 0, 0, 0};
    EXPECT_FALSE(ReadBE32(top, false).has_value());
    EXPECT_FALSE(ReadBE32(top, true).has_value());
}

TEST(Id3Genres, TableAndTexts) {
    // The table ends at 147. Numbers outside it, negative ones included, give an empty name rather
    // than an out-of-range access.
    EXPECT_EQ(GenreName(0), "Blues");
    EXPECT_EQ(GenreName(40), "Alt. Rock");
    EXPECT_EQ(GenreName(136), "Christian Gangsta");
    EXPECT_EQ(GenreName(140), "Contemporary C");
    EXPECT_EQ(GenreName(147), "SynthPop");
    EXPECT_EQ(GenreName(148), "");
    EXPECT_EQ(GenreName(255), "");
    EXPECT_EQ(GenreName(-1), "");
    // A bare number names the genre as "(n)" does; "((" is a literal "(".
    const std::pair<const char*, const char*> cases[] = {
        {"(17)", "Rock"},    {"(17)Whatever", "Rock"},
        {"(RX)", "Remix"},   {"(CR)", "Cover"},
        {"(255)", ""},       {"(99999999999)", ""},
        {"(ab)", "(ab)"},    {")17(", ")17("},
        {"Rock", "Rock"},    {"()", "()"},
        {"17", "Rock"},      {"0", "Blues"},
        {"147", "SynthPop"}, {"148", ""},
        {"00017", ""},       {"17 ", "17 "},
        {"-1", "-1"},        {"((Bebop) revival", "(Bebop) revival"},
        {"((17)", "(17)"},   {"(55)((I think)", "Dream"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseGenreText(c.first), c.second) << c.first;
}

TEST(Id3v1, ReadsBothVersions) {
    // The 300 filler bytes force the reader to find the 128-byte block from the end of the file,
    // not from its start.
    Bytes file(300, 0x55);
    append(file, id3v1("  Title  ", "Artist", "Album", "1999", "Comment", 7, 147));
    MemorySource src(file.data(), file.size());
    TagRecord tag;
    ASSERT_TRUE(ReadID3v1Tag(src, tag));
    EXPECT_EQ(tag.Title, "Title");
    EXPECT_EQ(tag.Artist, "Artist");
    EXPECT_EQ(tag.Album, "Album");
    EXPECT_EQ(tag.Year, "1999");
    EXPECT_EQ(tag.Comment, "Comment");
    EXPECT_EQ(tag.Track, "7");
    EXPECT_EQ(tag.Genre, "SynthPop");

    // Byte 125 and 126 both zero: version 1.0, 30-byte comment and no track.
    Bytes v10 = id3v1("T", "A", "B", "2000", "", 0, 255);
    // Overwrites the whole comment area, bytes 97 to 126. Clearing the last two afterwards leaves
    // 28 letters at 97 to 124, which is the length expected below.
    for (int i = 0; i < 30; ++i)
        v10[97 + i] = 'c';
    v10[125] = 0;
    v10[126] = 0;
    MemorySource s10(v10.data(), v10.size());
    // The record still holds track 7 and "SynthPop" from the first read. The empty values expected
    // here show that a successful read clears fields the new block does not supply.
    ASSERT_TRUE(ReadID3v1Tag(s10, tag));
    EXPECT_EQ(tag.Comment, std::string(28, 'c'));
    EXPECT_EQ(tag.Track, "");
    EXPECT_EQ(tag.Genre, "");

    // Windows-1252 bytes.
    Bytes cp = id3v1(std::string("Caf\xE9 \x80"), "", "", "", "", 0, 0);
    MemorySource scp(cp.data(), cp.size());
    ASSERT_TRUE(ReadID3v1Tag(scp, tag));
    EXPECT_EQ(tag.Title, "Café €");
}

TEST(Id3v1, SizesAndMagic) {
    Bytes exact = id3v1("T", "A", "B", "", "", 0, 1);
    MemorySource s128(exact.data(), 128);
    TagRecord tag;
    tag.Title = "kept";
    EXPECT_TRUE(ReadID3v1Tag(s128, tag));
    // Starting one byte in leaves 127 bytes, one too few for a block, and stays inside the buffer.
    MemorySource s127(exact.data() + 1, 127);
    tag.Title = "kept";
    EXPECT_FALSE(ReadID3v1Tag(s127, tag));
    EXPECT_EQ(tag.Title, "kept"); // untouched without a block
    Bytes wrong = exact;
    wrong[0] = 'X';
    MemorySource sw(wrong.data(), wrong.size());
    EXPECT_FALSE(ReadID3v1Tag(sw, tag));
}

TEST(Id3v2, EveryVersionFillsTheRecord) {
    // Builds the same twelve fields for each version; version 2 has three-letter frame ids where
    // versions 3 and 4 have four.
    auto fields = [](int v) {
        const bool two = v == 2;
        Bytes body;
        append(body, frame(v, two ? "TT2" : "TIT2", textBody(0, bytes("Title"))));
        append(body, frame(v, two ? "TP1" : "TPE1", textBody(1, [] {
                               Bytes b = {0xFF, 0xFE};
                               append(b, utf16("Αρτίστας", false));
                               return b;
                           }())));
        append(body, frame(v, two ? "TAL" : "TALB", textBody(0, bytes("Album"))));
        append(body, frame(v, two ? "TYE" : "TYER", textBody(0, bytes("2001"))));
        append(body, frame(v, two ? "TCO" : "TCON", textBody(0, bytes("(17)"))));
        // The description "d" and its terminator come before the note. The string is given a
        // length of 2, since a plain literal would end at the NUL and lose the terminator.
        append(body,
               frame(v, two ? "COM" : "COMM", commBody(0, bytes(std::string("d\0", 2)), bytes("Note"))));
        append(body, frame(v, two ? "TRK" : "TRCK", textBody(0, bytes("3/12"))));
        append(body, frame(v, two ? "TEN" : "TENC", textBody(0, bytes("Enc"))));
        // The length 13 counts the description "x", its NUL and 11 characters of address. Only the
        // part after the NUL belongs in LinkTo.
        append(body, frame(v, two ? "WXX" : "WXXX", textBody(0, bytes(std::string("x\0http://a.b/", 13)))));
        append(body, frame(v, two ? "TCR" : "TCOP", textBody(0, bytes("(c) Me"))));
        append(body, frame(v, two ? "TCM" : "TCOM", textBody(0, bytes("Comp"))));
        append(body, frame(v, two ? "TOA" : "TOPE", textBody(0, bytes("Orig"))));
        body.resize(body.size() + 64, 0); // padding
        return body;
    };
    for (int v = 2; v <= 4; ++v) {
        bool found = false;
        const TagRecord tag = readV2(withAudio(id3v2(v, 0, fields(v))), &found);
        EXPECT_TRUE(found) << v;
        EXPECT_EQ(tag.Title, "Title") << v;
        EXPECT_EQ(tag.Artist, "Αρτίστας") << v;
        EXPECT_EQ(tag.Album, "Album") << v;
        EXPECT_EQ(tag.Year, "2001") << v;
        EXPECT_EQ(tag.Genre, "Rock") << v;
        EXPECT_EQ(tag.Comment, "Note") << v;
        EXPECT_EQ(tag.Track, "3/12") << v;
        EXPECT_EQ(tag.Encoder, "Enc") << v;
        EXPECT_EQ(tag.LinkTo, "http://a.b/") << v;
        EXPECT_EQ(tag.Copyright, "(c) Me") << v;
        EXPECT_EQ(tag.Composer, "Comp") << v;
        EXPECT_EQ(tag.OriginalArtist, "Orig") << v;
    }
}

TEST(Id3v2, FrameRules) {
    // TDRC gives four characters; the later of TDRC and TYER wins.
    Bytes b;
    append(b, frame(4, "TYER", textBody(0, bytes("1990"))));
    append(b, frame(4, "TDRC", textBody(3, bytes("2004-05-06"))));
    EXPECT_EQ(readV2(id3v2(4, 0, b)).Year, "2004");
    // The same two frames in the other order. Here the later frame wins because the ids differ,
    // whereas a repeated frame of one id keeps its first value, as TheFirstOfSeveralValuesIsKept
    // shows.
    Bytes c;
    append(c, frame(4, "TDRC", textBody(3, bytes("2004-05-06"))));
    append(c, frame(4, "TYER", textBody(0, bytes("1990"))));
    EXPECT_EQ(readV2(id3v2(4, 0, c)).Year, "1990");

    // A UTF-16 comment with an empty description gives exactly the text.
    Bytes text = {0xFF, 0xFE};
    append(text, utf16("Σχόλιο", false));
    // The description is a byte order mark followed at once by its two-byte terminator, and the
    // text carries a mark of its own. Neither mark may end up in the comment.
    Bytes comm = frame(3, "COMM", commBody(1, {0xFF, 0xFE, 0x00, 0x00}, text));
    EXPECT_EQ(readV2(id3v2(3, 0, comm)).Comment, "Σχόλιο");

    // Fixed fields are cut at their width (in UTF-16 units, never inside a pair).
    std::string longArtist(300, 'a');
    std::string emoji;
    for (int i = 0; i < 60; ++i)
        emoji += "😀"; // 120 units
    Bytes wide;
    append(wide, frame(4, "TPE1", textBody(3, bytes(longArtist))));
    // The leading "x" takes one unit and each emoji two, so a cut at 100 units would fall inside
    // the fiftieth pair. That pair is dropped whole, and 99 units remain.
    append(wide, frame(4, "TCOP", textBody(3, bytes("x" + emoji))));
    append(wide, frame(4, "TIT2", textBody(3, bytes(longArtist))));
    TagRecord t = readV2(id3v2(4, 0, wide));
    EXPECT_EQ(t.Artist, std::string(250, 'a'));
    EXPECT_EQ(t.Copyright, "x" + emoji.substr(0, 49 * 4)); // 1 + 49 pairs = 99 units
    EXPECT_EQ(t.Title.size(), 300u);                       // variable width

    // Compressed or encrypted frames empty their field; grouping and the data
    // length indicator move the data.
    Bytes flags;
    append(flags, frame(4, "TALB", textBody(0, bytes("Skip")), 0x08));
    // One group byte and four data length bytes stand before the encoding byte, matching flags
    // 0x40 and 0x01. A reader that skipped fewer than five bytes would take one of them for the
    // encoding.
    Bytes grouped = {0x42};
    append(grouped, le32(0));
    append(grouped, textBody(0, bytes("Grouped")));
    append(flags, frame(4, "TIT2", grouped, 0x41));
    append(flags, frame(3, "TPE1", {}, 0));
    t = readV2(id3v2(4, 0, flags));
    EXPECT_EQ(t.Album, "");
    EXPECT_EQ(t.Title, "Grouped");

    // Padding ends the frames.
    Bytes pad = frame(3, "TIT2", textBody(0, bytes("A")));
    // The frame behind these zeros is well formed, so an empty album shows that reading stopped at
    // the padding and did not search beyond it.
    pad.resize(pad.size() + 20, 0);
    append(pad, frame(3, "TALB", textBody(0, bytes("after padding"))));
    EXPECT_EQ(readV2(id3v2(3, 0, pad)).Album, "");
}

TEST(Id3v2, PlainSizeInVersion4) {
    // 0x00 0x00 0x01 0x00 is 128 syncsafe; the bytes after 128 are no frame
    // id, so the size is read again as 256.
    Bytes text(255, 'x');
    // With the encoding byte the body is 256 bytes long. Reading 128 would land among the "x"
    // letters, while 256 lands exactly on TALB, so "Next" is found only if the second reading is
    // chosen.
    Bytes body;
    append(body, frame(4, "TIT2", textBody(0, text), 0, true));
    append(body, frame(4, "TALB", textBody(0, bytes("Next"))));
    const TagRecord t = readV2(id3v2(4, 0, body));
    EXPECT_EQ(t.Title, std::string(255, 'x'));
    EXPECT_EQ(t.Album, "Next");
}

TEST(Id3v2, Unsynchronisation) {
    // Version 3: the whole tag; version 4: each frame.
    Bytes raw = {0xFF, 0x00, 0xE0, 'a'};
    // The frame header is written before the extra zero is inserted, so its size counts the
    // restored bytes. The tag therefore has to be restored before its frames are measured;
    // otherwise TALB would be sought one byte too early.
    Bytes v3body = frame(3, "TIT2", textBody(0, bytes("\xFF\xE0x")));
    // Unsynchronise by hand: FF E0 -> FF 00 E0.
    Bytes un;
    for (std::size_t i = 0; i < v3body.size(); ++i) {
        un.push_back(v3body[i]);
        if (v3body[i] == 0xFF) un.push_back(0);
    }
    append(un, frame(3, "TALB", textBody(0, bytes("B"))));
    TagRecord t = readV2(id3v2(3, 0x80, un));
    EXPECT_EQ(t.Title, "ÿàx");
    EXPECT_EQ(t.Album, "B");

    Bytes data = textBody(0, raw);
    // The data already contains the inserted zero, and flag 0x02 marks this frame alone; the tag's
    // own flags stay 0. TALB after it checks that the next frame is located by the stored size,
    // not by the shortened one.
    Bytes v4 = frame(4, "TIT2", data, 0x02);
    append(v4, frame(4, "TALB", textBody(0, bytes("B"))));
    t = readV2(id3v2(4, 0, v4));
    EXPECT_EQ(t.Title, "ÿàa");
    EXPECT_EQ(t.Album, "B");
}

TEST(Id3v2, ExtendedHeadersAndUpdates) {
    // In version 3 the size leaves out its own four bytes: 4 + 6 = 10, so the first frame starts
    // at offset 10.
    Bytes ext3 = be32(6);
    ext3.resize(10, 0);
    append(ext3, frame(3, "TIT2", textBody(0, bytes("Three"))));
    EXPECT_EQ(readV2(id3v2(3, 0x40, ext3)).Title, "Three");

    // Version 4: a first tag, then an update tag reached by SEEK that adds a
    // field and overwrites one.
    Bytes first;
    append(first, frame(4, "TIT2", textBody(0, bytes("Old"))));
    append(first, frame(4, "TALB", textBody(0, bytes("Kept"))));
    // The offset counts from the end of this tag, hence the 5 filler bytes before the second one.
    append(first, frame(4, "SEEK", be32(5)));
    Bytes file = id3v2(4, 0, first);
    file.resize(file.size() + 5, 0xAA);
    // In version 4 the size includes itself: four size bytes, the count of flag bytes and the flag
    // byte make 6. The header flag 0x40 given to id3v2 below announces this block.
    Bytes ext4 = syncsafe(6);
    ext4.push_back(1);
    ext4.push_back(0x40); // update
    append(ext4, frame(4, "TIT2", textBody(0, bytes("New"))));
    append(file, id3v2(4, 0x40, ext4));
    TagRecord t = readV2(withAudio(file));
    // Within one tag the first title would stay, but an update tag replaces what an earlier tag
    // set.
    EXPECT_EQ(t.Title, "New");
    EXPECT_EQ(t.Album, "Kept");

    // Without the update flag the second tag starts afresh.
    file = id3v2(4, 0, first);
    file.resize(file.size() + 5, 0xAA);
    append(file, id3v2(4, 0, frame(4, "TIT2", textBody(0, bytes("New")))));
    t = readV2(file);
    EXPECT_EQ(t.Title, "New");
    EXPECT_EQ(t.Album, "");
}

TEST(Id3v2, AppendedTagFoundByFooter) {
    Bytes audio = mpegHeader(3, 1, 9, 0, 0);
    audio.resize(500, 0);
    // Flag 0x10 gives the tag a footer. With nothing at the start of the file, that footer is the
    // way to the tag; it ends the file or stands directly before the 128-byte version 1 block.
    Bytes tag = id3v2(4, 0x10, frame(4, "TIT2", textBody(0, bytes("At the end"))));
    for (bool withV1 : {false, true}) {
        Bytes file = audio;
        append(file, tag);
        if (withV1) append(file, id3v1("v1", "", "", "", "", 0, 0));
        bool found = false;
        EXPECT_EQ(readV2(file, &found).Title, "At the end") << withV1;
        EXPECT_TRUE(found);
    }
    // A footer that points before the start of the file is no tag.
    Bytes bad = audio;
    // A footer made by hand: magic, version, flags and a size of 100000 in a file of only 510
    // bytes, so the start it implies would be negative.
    append(bad, bytes("3DI"));
    append(bad, {4, 0, 0x10});
    append(bad, syncsafe(100000));
    // Begins as true so that the false expected below has to come from the reader.
    bool found = true;
    readV2(bad, &found);
    EXPECT_FALSE(found);
}

TEST(Id3v2, UnsupportedVersionIsFoundButEmpty) {
    // Uses its own record in place of readV2, because the point is that the earlier title is left
    // alone although the tag is reported as found.
    Bytes file = id3v2(5, 0, frame(4, "TIT2", textBody(0, bytes("x"))));
    MemorySource src(file.data(), file.size());
    TagRecord tag;
    tag.Title = "before";
    EXPECT_TRUE(ReadID3v2Tag(src, tag));
    EXPECT_EQ(tag.Title, "before");
}

TEST(Id3v2, HostileSizes) {
    Bytes good;
    append(good, frame(3, "TIT2", textBody(0, bytes("Title"))));
    append(good, frame(3, "TALB", textBody(0, bytes("Album"))));
    // A tag that claims far more than the file holds: what is there is read.
    TagRecord t = readV2(id3v2(3, 0, good, 0x0FFFFFFF));
    EXPECT_EQ(t.Title, "Title");
    EXPECT_EQ(t.Album, "Album");
    // A frame that claims more than the tag: the frames end there.
    Bytes big = frame(3, "TIT2", textBody(0, bytes("x")));
    // Byte 4 is the first size byte, right after the four-letter id. The real size is 2, the
    // encoding byte and "x".
    big[4] = 0x7F; // plain size 0x7F000002
    append(big, frame(3, "TALB", textBody(0, bytes("Album"))));
    t = readV2(id3v2(3, 0, big));
    EXPECT_EQ(t.Title, "");
    // A plain size with the top bit set ends the reading, keeping what came before.
    Bytes topbit = frame(3, "TIT2", textBody(0, bytes("Before")));
    Bytes bad = frame(3, "TALB", textBody(0, bytes("x")));
    // The size becomes 0x80000002, for which ReadBE32 has no value.
    bad[4] = 0x80;
    append(topbit, bad);
    bool found = false;
    t = readV2(id3v2(3, 0, topbit), &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(t.Title, "Before");
    EXPECT_EQ(t.Album, "");
    // Every cut of a tag reads without fault.
    Bytes full = withAudio(id3v2(4, 0x10, good));
    // Each length from nothing to the whole file is copied into its own vector, so a read past the
    // cut also leaves the vector. The fields are not checked; the reader only has to return.
    for (std::size_t n = 0; n <= full.size(); ++n)
        readV2(Bytes(full.begin(), full.begin() + long(n)));
}

TEST(Id3v2, GetID3v2Size) {
    Bytes file = id3v2(4, 0x10, Bytes(100, 0));
    MemorySource src(file.data(), file.size());
    // 10 bytes of header, 100 of body and 10 of footer make 120. At offset 1 there is no tag
    // magic, and the size is 0.
    EXPECT_EQ(GetID3v2Size(src, 0), 120);
    Bytes three = id3v2(3, 0x10, Bytes(100, 0));
    MemorySource s3(three.data(), three.size());
    EXPECT_EQ(GetID3v2Size(s3, 0), 110); // the footer flag means nothing before version 4
    EXPECT_EQ(GetID3v2Size(src, 1), 0);
}

TEST(Id3v2, RemoveUnsyncAndFrameIds) {
    // Works in place and returns how many bytes it took out. One zero goes after each FF: in FF 00
    // 00 the second zero stays, and so does the last one, which follows E0. Seven bytes become
    // five, and only those five are compared.
    std::uint8_t d[] = {0xFF, 0x00, 0x00, 0xFF, 0x00, 0xE0, 0x00};
    EXPECT_EQ(RemoveUnsync(d, sizeof d), 2u);
    const std::uint8_t want[] = {0xFF, 0x00, 0xFF, 0xE0, 0x00};
    EXPECT_EQ(0, std::memcmp(d, want, sizeof want));
    EXPECT_TRUE(IsValidFrameID(reinterpret_cast<const std::uint8_t*>("TIT2")));
    // Four zero bytes pass as an id because padding may follow a frame. The size choice in version
    // 4 looks at what follows, so refusing them would cast doubt on a correct size before padding.
    EXPECT_TRUE(IsValidFrameID(reinterpret_cast<const std::uint8_t*>("\0\0\0\0")));
    EXPECT_FALSE(IsValidFrameID(reinterpret_cast<const std::uint8_t*>("tit2")));
}

TEST(Id3v2, ABadFrameCostsOnlyItself) {
    // With the encoding byte the frame holds 201 bytes, stored syncsafe as 01 49, which read
    // plainly is 329. The odd id behind it must not make the reader switch to the plain size: it
    // would jump 128 bytes too far, over the 48 bytes of frames that remain.
    Bytes longTitle(200, 'T');
    const struct {
        const char* what;
        int version;
        Bytes bad;
        bool longFirst; // a first frame of 200 bytes, whose syncsafe and plain sizes differ
    } cases[] = {
        {"unknown encoding", 3, frame(3, "TYER", textBody(7, bytes("2004"))), false},
        {"empty frame", 3, frame(3, "TYER", {}), false},
        {"compressed garbage", 3, frame(3, "TYER", Bytes{1, 2, 3, 4, 5}, 0x80), false},
        {"encrypted garbage", 3, frame(3, "TYER", Bytes{1, 2, 3, 4, 5}, 0x40), false},
        {"odd UTF-16", 3, frame(3, "TYER", textBody(1, Bytes{0xFF})), false},
        {"data length beyond the frame", 4, frame(4, "TDRC", Bytes{0, 1}, 0x01), false},
        {"grouping in an empty frame", 4, frame(4, "TYER", {}, 0x40), false},
        {"unsynchronised bytes", 4, frame(4, "TDRC", Bytes{0, 0xFF, 0x00, 0xFF}, 0x02), false},
        {"lower-case id", 4, frame(4, "tyer", textBody(0, bytes("2004"))), true},
        {"id with a blank", 4, frame(4, "TYE ", textBody(0, bytes("2004"))), true},
        {"lower-case id in 2.3", 3, frame(3, "tyer", textBody(0, bytes("2004"))), true},
    };
    // The damaged frame stands between good ones. Artist and album after it show that reading
    // resumed at the right place; the year, which most of the damaged frames aim at, is left
    // unchecked.
    for (const auto& c : cases) {
        Bytes body;
        append(body, frame(c.version, "TIT2", textBody(0, c.longFirst ? longTitle : bytes("Title"))));
        append(body, c.bad);
        append(body, frame(c.version, "TPE1", textBody(0, bytes("Artist"))));
        append(body, frame(c.version, "TALB", textBody(0, bytes("Album"))));
        const TagRecord t = readV2(withAudio(id3v2(c.version, 0, body)));
        EXPECT_EQ(t.Title, c.longFirst ? std::string(200, 'T') : "Title") << c.what;
        EXPECT_EQ(t.Artist, "Artist") << c.what;
        EXPECT_EQ(t.Album, "Album") << c.what;
    }
}

TEST(Id3v2, TheFirstOfSeveralValuesIsKept) {
    for (int v : {2, 3, 4}) {
        const std::string artist = v == 2 ? "TP1" : "TPE1";
        const std::string album = v == 2 ? "TAL" : "TALB";
        const std::string title = v == 2 ? "TT2" : "TIT2";
        Bytes body;
        append(body, frame(v, artist, textBody(0, bytes("First"))));
        append(body, frame(v, artist, textBody(0, bytes("Second"))));
        // A list of values separated by NUL, as 2.4 writes several.
        Bytes list = textBody(3, bytes("One"));
        // The NUL ends the text for the decoder, so "Two" is not joined to the album.
        append(list, {0});
        appendText(list, "Two");
        append(body, frame(v, album, list));
        // An empty frame claims nothing: the next one of its kind is taken.
        append(body, frame(v, title, textBody(0, {})));
        append(body, frame(v, title, textBody(0, bytes("Named"))));
        append(body, frame(v, title, textBody(0, bytes("Renamed"))));
        const TagRecord t = readV2(id3v2(v, 0, body));
        EXPECT_EQ(t.Artist, "First") << v;
        EXPECT_EQ(t.Album, "One") << v;
        EXPECT_EQ(t.Title, "Named") << v;
    }
    // UTF-16 lists too.
    Bytes list = {1, 0xFF, 0xFE};
    append(list, utf16("Ένα", false));
    // A two-byte terminator, then a fresh byte order mark for the second value.
    append(list, {0, 0, 0xFF, 0xFE});
    append(list, utf16("Δύο", false));
    EXPECT_EQ(readV2(id3v2(3, 0, frame(3, "TPE1", list))).Artist, "Ένα");
    // Two comment frames (another language or description): the first.
    Bytes comments;
    append(comments, frame(3, "COMM", commBody(0, {0}, bytes("First note"))));
    // The description is a longer one and the text starts with a blank; the note of the first
    // frame has to remain.
    append(comments, frame(3, "COMM", commBody(0, bytes(std::string("iTunNORM") + '\0'), bytes(" 0000"))));
    EXPECT_EQ(readV2(id3v2(3, 0, comments)).Comment, "First note");
}

TEST(Id3v2, Utf8InVersion23) {
    // Encoding 3 belongs to 2.4, but taggers write it into 2.3 (and 2.2) tags as well.
    for (int v : {2, 3}) {
        Bytes body;
        // Read as Windows-1252, the two bytes of each Greek letter would turn into two characters,
        // so the version must not decide which encodings are accepted.
        append(body, frame(v, v == 2 ? "TT2" : "TIT2", textBody(3, bytes("Don’t Stop — Ωμέγα"))));
        // The description "δ" takes two bytes but ends with a single zero, as UTF-8 text does.
        // Looking for a two-byte terminator, as for UTF-16, would miss the start of the comment.
        append(body, frame(v, v == 2 ? "COM" : "COMM",
                           commBody(3, bytes(std::string("δ") + '\0'), bytes("Σχόλιο"))));
        const TagRecord t = readV2(id3v2(v, 0, body));
        EXPECT_EQ(t.Title, "Don’t Stop — Ωμέγα") << v;
        EXPECT_EQ(t.Comment, "Σχόλιο") << v;
    }
}
