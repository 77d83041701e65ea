#include "bytebuilder.h"
#include "memorysource.h"
#include "mpeginfo.h"

#include <gtest/gtest.h>

using namespace testbytes;
using namespace tags;

namespace {

MpegInfo read(const Bytes& file, bool* ok = nullptr) {
    MemorySource src(file.data(), file.size());
    MpegInfo info;
    const bool r = ReadMPEGInfo(src, info);
    if (ok) *ok = r;
    return info;
}

// A Xing/Info or VBRI header at `at` bytes after the frame header.
Bytes vbrFrame(const Bytes& header, std::size_t at, const Bytes& vbr) {
    Bytes f = header;
    f.resize(at, 0);
    append(f, vbr);
    f.resize(1000, 0);
    return f;
}

Bytes xing(const char* magic, std::uint8_t flags, std::uint32_t frames, std::uint32_t bytes) {
    Bytes x = testbytes::bytes(magic);
    append(x, {0, 0, 0, flags});
    append(x, be32(frames));
    append(x, be32(bytes));
    return x;
}

Bytes vbri(std::uint32_t bytes, std::uint32_t frames) {
    Bytes v = testbytes::bytes("VBRI");
    append(v, {0, 1, 0, 0, 0, 0});
    append(v, be32(bytes));
    append(v, be32(frames));
    return v;
}

// A file of `size` zero bytes with pieces of bytes laid over it, made as it is read (a 2 GB
// file costs nothing); it counts the reads and the farthest byte asked for before the ID3v1
// block at the end.
class LaidOutSource : public ByteSource {
public:
    explicit LaidOutSource(std::uint64_t size) : size_(size) {}
    void lay(std::uint64_t at, const Bytes& piece) { pieces_.push_back({at, piece}); }
    std::uint64_t size() const override { return size_; }
    std::size_t read(std::uint64_t offset, void* dest, std::size_t count) override {
        ++reads;
        if (offset >= size_) return 0;
        count = std::size_t(std::min<std::uint64_t>(count, size_ - offset));
        if (offset + count <= size_ - 128) farthest = std::max(farthest, offset + count);
        auto* out = static_cast<std::uint8_t*>(dest);
        std::fill(out, out + count, 0);
        for (const auto& [at, piece] : pieces_)
            for (std::size_t i = 0; i < piece.size(); ++i)
                if (at + i >= offset && at + i < offset + count) out[at + i - offset] = piece[i];
        return count;
    }
    int reads = 0;
    std::uint64_t farthest = 0;

private:
    std::uint64_t size_;
    std::vector<std::pair<std::uint64_t, Bytes>> pieces_;
};

// The first bytes of a file of `size` bytes (zeros after them), read through a laid-out source.
MpegInfo readSized(const Bytes& start, std::uint64_t size) {
    LaidOutSource src(size);
    src.lay(0, start);
    MpegInfo info;
    ReadMPEGInfo(src, info);
    return info;
}

} // namespace

TEST(MpegInfo, HeaderFields) {
    struct Case {
        int version, layer, bitrate, rate, mode;
        const char* text;
        int wantRate, wantKbps;
        const char* wantMode;
    };
    const Case cases[] = {
        {3, 1, 9, 0, 0, "version 1 layer 3", 44100, 128, "Stereo"},
        {3, 2, 14, 1, 1, "version 1 layer 2", 48000, 384, "Joint stereo"},
        {3, 3, 14, 2, 2, "version 1 layer 1", 32000, 448, "Dual channel"},
        {2, 1, 8, 0, 3, "version 2 layer 3", 22050, 64, "Mono"},
        {2, 3, 14, 1, 3, "version 2 layer 1", 24000, 256, "Mono"},
        {0, 1, 8, 2, 3, "version 2.5 layer 3", 8000, 64, "Mono"},
        {0, 2, 1, 0, 0, "version 2.5 layer 2", 11025, 8, "Stereo"},
    };
    for (const Case& c : cases) {
        Bytes file = mpegHeader(c.version, c.layer, c.bitrate, c.rate, c.mode, false, 0x0D);
        file.resize(2000, 0);
        bool ok = false;
        const MpegInfo i = read(file, &ok);
        EXPECT_TRUE(ok) << c.text;
        EXPECT_EQ(i.Version, c.text);
        EXPECT_EQ(i.SampleRate, c.wantRate) << c.text;
        EXPECT_EQ(i.Bitrate, c.wantKbps) << c.text;
        EXPECT_EQ(i.Mode, c.wantMode) << c.text;
        EXPECT_TRUE(i.CRC);
        EXPECT_TRUE(i.Copyrighted);
        EXPECT_TRUE(i.Original);
        EXPECT_TRUE(i.Emphasis);
        EXPECT_FALSE(i.VBR);
        EXPECT_EQ(i.ID3v1Minor, -1);
        EXPECT_EQ(i.ID3v2Major, -1);
        EXPECT_EQ(i.FileSize, 2000);
    }
    // Sample-rate index 3 gives 0 (and no length by division by zero).
    Bytes zero = mpegHeader(0, 1, 8, 3, 3);
    zero.resize(100, 0);
    EXPECT_EQ(read(zero).SampleRate, 0);
}

TEST(MpegInfo, ConstantBitRateLengthAfterTag) {
    // 4,000,000 bytes, the header after a 1,034-byte tag, 128 kbit/s: 250 s.
    Bytes file = id3v2(3, 0, Bytes(1024, 0));
    ASSERT_EQ(file.size(), 1034u);
    append(file, mpegHeader(3, 1, 9, 0, 0));
    file.resize(4000000, 0);
    const MpegInfo i = read(file);
    EXPECT_EQ(i.Length, 250);
    EXPECT_EQ(i.ID3v2Major, 3);
    // Free format and the bad index leave the bit rate and length at 0.
    for (int index : {0, 15}) {
        Bytes f = mpegHeader(3, 1, index, 0, 0);
        f.resize(100000, 0);
        const MpegInfo j = read(f);
        EXPECT_EQ(j.Bitrate, 0);
        EXPECT_EQ(j.Length, 0);
    }
}

TEST(MpegInfo, VbrHeaders) {
    const Bytes stereo1 = mpegHeader(3, 1, 9, 0, 0);
    // Each file is as long as its header's byte count says.
    // Xing: 10,000 frames, 5,000,000 bytes at 44100 Hz: 153 kbit/s, 261 s.
    MpegInfo i = readSized(vbrFrame(stereo1, 36, xing("Xing", 3, 10000, 5000000)), 5000000);
    EXPECT_TRUE(i.VBR);
    EXPECT_EQ(i.Bitrate, 153);
    EXPECT_EQ(i.Length, 261);
    // Info at the mono offset of MPEG-2 (4 + 9).
    i = readSized(vbrFrame(mpegHeader(2, 1, 8, 0, 3), 13, xing("Info", 3, 1000, 1000000)), 1000000);
    EXPECT_TRUE(i.VBR);
    EXPECT_EQ(i.Length, 26); // 1000 * 576 / 22050
    // Only the frame count: constant bit rate.
    i = read(vbrFrame(stereo1, 36, xing("Xing", 1, 10000, 5000000)));
    EXPECT_FALSE(i.VBR);
    EXPECT_EQ(i.Bitrate, 128);
    // VBRI at 36 wins over Xing (which, mono, stands at 21).
    Bytes both = mpegHeader(3, 1, 9, 0, 3);
    both.resize(21, 0);
    append(both, xing("Xing", 3, 10000, 5000000));
    both.resize(36, 0);
    append(both, vbri(2000000, 5000));
    both.resize(1000, 0);
    i = readSized(both, 5000000);
    EXPECT_TRUE(i.VBR);
    EXPECT_EQ(i.Length, 131); // 5000 * 1152 / 44100
    // The largest counts still give figures; counts with the top bit set are none.
    i = readSized(vbrFrame(mpegHeader(3, 3, 1, 1, 0), 36, xing("Xing", 3, 1, 0x7FFFFFFF)), 0x7FFFFFFF);
    EXPECT_TRUE(i.VBR);
    EXPECT_EQ(i.Bitrate, 0x7FFFFFFF);
    i = read(vbrFrame(stereo1, 36, xing("Xing", 3, 0x80000000, 5000)));
    EXPECT_FALSE(i.VBR);
}

// A file cut short keeps the VBR header of the whole: a byte count beyond the file's size is
// not this file's, and bit rate and length come from the frame header and the bytes present.
TEST(MpegInfo, AVbrHeaderCountingMoreBytesThanTheFileIsPassedOver) {
    const Bytes stereo1 = mpegHeader(3, 1, 9, 0, 0); // 128 kbit/s in its frame header
    Bytes vbriFile = stereo1;
    vbriFile.resize(36, 0);
    append(vbriFile, vbri(5000000, 10000));
    vbriFile.resize(1000, 0);
    struct Case {
        const char* name;
        Bytes start;
        std::uint64_t size;
        bool vbr;
        int kbps, seconds;
    } cases[] = {
        {"Xing, 700 bytes", vbrFrame(stereo1, 36, xing("Xing", 3, 10000, 5000000)), 700, false, 128, 0},
        {"Xing, cut at half", vbrFrame(stereo1, 36, xing("Xing", 3, 10000, 5000000)), 2500000, false, 128,
         156},
        {"Xing, one byte short", vbrFrame(stereo1, 36, xing("Xing", 3, 10000, 5000000)), 4999999, false, 128,
         312},
        {"Xing, whole", vbrFrame(stereo1, 36, xing("Xing", 3, 10000, 5000000)), 5000000, true, 153, 261},
        {"VBRI, 700 bytes", vbriFile, 700, false, 128, 0},
        {"VBRI, whole", vbriFile, 5000000, true, 153, 261},
    };
    for (const Case& c : cases) {
        const MpegInfo i = readSized(c.start, c.size);
        EXPECT_EQ(i.VBR, c.vbr) << c.name;
        EXPECT_EQ(i.Bitrate, c.kbps) << c.name;
        EXPECT_EQ(i.Length, c.seconds) << c.name;
        EXPECT_EQ(i.FileSize, std::int64_t(c.size)) << c.name;
    }
}

TEST(MpegInfo, Id3VersionsAndFailures) {
    bool ok = true;
    Bytes three = {0xFF, 0xFB, 0x90};
    MpegInfo i = read(three, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(i.ID3v1Minor, 0); // nothing at all for 3 bytes
    EXPECT_EQ(i.FileSize, 0);

    // An ID3v1.1 block is reported even without a frame header.
    Bytes noframe(500, 0x11);
    append(noframe, id3v1("t", "", "", "", "", 5, 0));
    i = read(noframe, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(i.ID3v1Minor, 1);
    EXPECT_EQ(i.ID3v2Major, -1);
    EXPECT_EQ(i.FileSize, 628);
    EXPECT_EQ(i.Version, "");

    // Reserved version or layer in the first candidate.
    for (const Bytes& h : {mpegHeader(1, 1, 9, 0, 0), mpegHeader(3, 0, 9, 0, 0)}) {
        Bytes f = h;
        f.resize(300, 0);
        read(f, &ok);
        EXPECT_FALSE(ok);
    }
    // Junk before the first frame: the first FF Ex is the header.
    Bytes junk = {0x00, 0x12, 0xFF, 0x00, 0xFF, 0x10};
    append(junk, mpegHeader(2, 1, 8, 0, 3));
    junk.resize(400, 0);
    i = read(junk, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(i.Version, "version 2 layer 3");
    // A tag that claims more than the file: no header, no fault.
    Bytes liar = id3v2(3, 0, Bytes(20, 0), 0x0FFFFFFF);
    append(liar, mpegHeader(3, 1, 9, 0, 0));
    read(liar, &ok);
    EXPECT_FALSE(ok);
    // A sync that straddles the search blocks and one in the last 4 bytes.
    Bytes far(10000, 0);
    far[4095] = 0xFF;
    far[4096] = 0xFB;
    far[4097] = 0x90;
    i = read(far, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(i.Bitrate, 128);
    Bytes tail(10, 0);
    tail[6] = 0xFF;
    tail[7] = 0xFB;
    read(tail, &ok);
    EXPECT_TRUE(ok);
    tail[6] = 0;
    tail[7] = 0xFF;
    tail[8] = 0xFB;
    read(tail, &ok);
    EXPECT_FALSE(ok); // past size - 4
}

// The frame is looked for a few hundred kilobytes past the tag, as players do: a file of another
// kind named .mp3 is not read to its end, and a frame further in is not taken for the header.
TEST(MpegInfo, TheFrameSearchStopsAFewHundredKilobytesPastTheTag) {
    constexpr std::uint64_t kTwoGB = 2ull << 30;
    const Bytes tag = id3v2(3, 0, Bytes(300 * 1024, 0));
    const struct Case {
        const char* what;
        bool tagged;
        std::uint64_t frameAfterTag; // 0: no frame
        bool found;
    } cases[] = {
        {"2 GB without a frame", false, 0, false},
        {"2 GB after a 300 KiB tag, without a frame", true, 0, false},
        {"a frame 200 KiB in", false, 200 * 1024, true},
        {"a frame 200 KiB past a 300 KiB tag", true, 200 * 1024, true},
        {"a frame 1 MiB in", false, 1024 * 1024, false},
        {"a frame 1 GB in", false, 1ull << 30, false},
    };
    for (const Case& c : cases) {
        LaidOutSource file(kTwoGB);
        const std::uint64_t start = c.tagged ? tag.size() : 0;
        if (c.tagged) file.lay(0, tag);
        if (c.frameAfterTag) file.lay(start + c.frameAfterTag, mpegHeader(3, 1, 9, 0, 0));
        MpegInfo info;
        EXPECT_EQ(ReadMPEGInfo(file, info), c.found) << c.what;
        EXPECT_EQ(info.FileSize, std::int64_t(kTwoGB)) << c.what;
        // The start, the tag and the search, and the ID3v1 block at the end: no more.
        EXPECT_LT(file.reads, 100) << c.what;
        EXPECT_LE(file.farthest, start + 300 * 1024) << c.what;
    }
}
