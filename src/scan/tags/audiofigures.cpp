#include "audiofigures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace tags {
namespace {

// Ogg page checksum: CRC-32, polynomial 0x04C11DB7, not reflected, starting at 0. Taken four
// bytes a step: value[k][b] is the checksum of the byte b followed by k zero bytes.
struct OggCrcTable {
    std::uint32_t value[4][256];
    OggCrcTable() {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            value[0][i] = r;
        }
        for (int k = 1; k < 4; ++k)
            for (std::uint32_t i = 0; i < 256; ++i)
                value[k][i] = (value[k - 1][i] << 8) ^ value[0][value[k - 1][i] >> 24];
    }
};

const OggCrcTable kOggCrc;

std::uint32_t oggCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t count) {
    const auto& t = kOggCrc.value;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        crc ^= std::uint32_t(data[i]) << 24 | std::uint32_t(data[i + 1]) << 16 |
               std::uint32_t(data[i + 2]) << 8 | data[i + 3];
        crc = t[3][crc >> 24] ^ t[2][(crc >> 16) & 0xFF] ^ t[1][(crc >> 8) & 0xFF] ^ t[0][crc & 0xFF];
    }
    for (; i < count; ++i)
        crc = (crc << 8) ^ t[0][((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

std::uint32_t le32(const std::uint8_t* d) {
    return std::uint32_t(d[0]) | std::uint32_t(d[1]) << 8 | std::uint32_t(d[2]) << 16 |
           std::uint32_t(d[3]) << 24;
}

// True when a whole page with a right checksum starts at `at` in `buf`; `granule` is its
// granule position.
bool oggPageAt(const std::uint8_t* buf, std::size_t size, std::size_t at, std::int64_t& granule) {
    if (size - at < 27 || std::memcmp(buf + at, "OggS", 4) != 0 || buf[at + 4] != 0) return false;
    const std::size_t segments = buf[at + 26];
    if (size - at < 27 + segments) return false;
    std::size_t length = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i)
        length += buf[at + 27 + i];
    if (size - at < length) return false; // cut off by the end of the file
    std::uint8_t header[27];
    std::memcpy(header, buf + at, 27);
    std::memset(header + 22, 0, 4); // the checksum is computed with its own field zero
    const std::uint32_t crc = oggCrc(oggCrc(0, header, 27), buf + at + 27, length - 27);
    if (crc != le32(buf + at + 22)) return false;
    std::uint64_t g = 0;
    for (int i = 7; i >= 0; --i)
        g = g << 8 | buf[at + 6 + i];
    granule = std::int64_t(g);
    return true;
}

// FLAC frame header checksum: CRC-8, polynomial 0x07, starting at 0.
std::uint8_t crc8(const std::uint8_t* data, std::size_t count) {
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = std::uint8_t((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

// The frame header at `at`: its first sample and block size, when its CRC-8 is right and it
// agrees with the STREAMINFO.
bool flacFrameAt(const std::uint8_t* buf, std::size_t size, std::size_t at, const FlacStreamInfo& info,
                 std::uint64_t& first, std::uint32_t& blockSize) {
    const std::uint8_t* h = buf + at;
    const std::size_t avail = size - at;
    if (avail < 6 || h[0] != 0xFF || (h[1] & 0xFE) != 0xF8) return false;
    const bool variable = h[1] & 1;
    const int sizeCode = h[2] >> 4;
    const int rateCode = h[2] & 0x0F;
    const int channelCode = h[3] >> 4;
    const int bitsCode = (h[3] >> 1) & 7;
    if (sizeCode == 0 || rateCode == 15 || channelCode > 10 || (h[3] & 1)) return false;
    // The coded number: a frame number (fixed block size) or a sample number, UTF-8 style.
    std::size_t p = 4;
    int extra = 0;
    std::uint64_t number = h[p];
    if (h[p] < 0x80) {
        extra = 0;
    } else if (h[p] == 0xFE) {
        extra = 6;
        number = 0;
    } else {
        int lead = 0;
        while (lead < 7 && (h[p] & (0x80 >> lead)))
            ++lead;
        if (lead < 2 || lead > 6) return false;
        extra = lead - 1;
        number = h[p] & (0x7F >> lead);
    }
    ++p;
    if (avail < p + std::size_t(extra) + 3) return false;
    for (int i = 0; i < extra; ++i, ++p) {
        if ((h[p] & 0xC0) != 0x80) return false;
        number = number << 6 | (h[p] & 0x3F);
    }
    std::uint32_t block = 0;
    if (sizeCode == 1)
        block = 192;
    else if (sizeCode <= 5)
        block = 576u << (sizeCode - 2);
    else if (sizeCode == 6)
        block = std::uint32_t(h[p++]) + 1;
    else if (sizeCode == 7) {
        block = (std::uint32_t(h[p]) << 8 | h[p + 1]) + 1;
        p += 2;
    } else
        block = 256u << (sizeCode - 8);
    static const std::uint32_t kRates[12] = {0,     88200, 176400, 192000, 8000,  16000,
                                             22050, 24000, 32000,  44100,  48000, 96000};
    std::uint32_t rate = rateCode < 12 ? kRates[rateCode] : 0;
    if (avail < p + 3) return false;
    if (rateCode == 12)
        rate = std::uint32_t(h[p++]) * 1000;
    else if (rateCode == 13) {
        rate = std::uint32_t(h[p]) << 8 | h[p + 1];
        p += 2;
    } else if (rateCode == 14) {
        rate = (std::uint32_t(h[p]) << 8 | h[p + 1]) * 10;
        p += 2;
    }
    if (avail < p + 1 || crc8(h, p) != h[p]) return false;
    // A chance byte pattern inside audio data rarely also names the stream's own layout.
    const int channels = channelCode < 8 ? channelCode + 1 : 2;
    static const int kBits[8] = {0, 8, 12, 0, 16, 20, 24, 32};
    if (channels != info.Channels || (rateCode != 0 && rate != info.SampleRate) ||
        (bitsCode != 0 && kBits[bitsCode] != info.BitsPerSample))
        return false;
    if (variable) {
        first = number;
    } else {
        if (info.MinBlockSize == 0) return false;
        first = number * info.MinBlockSize;
    }
    blockSize = block;
    return true;
}

} // namespace

void AssignRounded(std::int32_t& target, double value) {
    if (!std::isfinite(value)) return;
    const double r = std::nearbyint(value);
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()) return;
    target = static_cast<std::int32_t>(r);
}

std::int64_t LastOggGranule(ByteSource& source) {
    const std::uint64_t size = source.size();
    // A page holds at most 65307 bytes: the last whole one starts within the last two pages' room.
    // Most files end with a short page, so a small tail is tried first, without a heap block.
    std::uint8_t small[8192];
    std::vector<std::uint8_t> large;
    for (const std::uint64_t want : {std::uint64_t(sizeof small), std::uint64_t(131072)}) {
        const std::uint64_t tail = std::min(size, want);
        std::uint8_t* buf = small;
        if (tail > sizeof small) {
            large.resize(static_cast<std::size_t>(tail));
            buf = large.data();
        }
        const std::size_t got = source.read(size - tail, buf, static_cast<std::size_t>(tail));
        // Where a page may start, back to front (memrchr looks at many bytes a step): the first
        // whole page with a right checksum and a granule wins.
        std::size_t before = got >= 4 ? got - 3 : 0; // a start at or after this has no room for "OggS"
        while (before > 0) {
            const void* found = memrchr(buf, 'O', before);
            if (!found) break;
            const std::size_t at = std::size_t(static_cast<const std::uint8_t*>(found) - buf);
            std::int64_t granule = -1;
            // A page on which no packet ends has granule -1: the one before says how far the stream got.
            if (std::memcmp(buf + at, "OggS", 4) == 0 && oggPageAt(buf, got, at, granule) && granule >= 0)
                return granule;
            before = at;
        }
        if (tail == size) break;
    }
    return -1;
}

bool ParseFlacStreamInfo(const std::uint8_t* d, std::size_t count, FlacStreamInfo& info) {
    if (count < 34) return false;
    info.MinBlockSize = std::uint32_t(d[0]) << 8 | d[1];
    info.MaxBlockSize = std::uint32_t(d[2]) << 8 | d[3];
    info.MaxFrameSize = std::uint32_t(d[7]) << 16 | std::uint32_t(d[8]) << 8 | d[9];
    info.SampleRate = std::uint32_t(d[10]) << 12 | std::uint32_t(d[11]) << 4 | d[12] >> 4;
    info.Channels = ((d[12] >> 1) & 7) + 1;
    info.BitsPerSample = ((d[12] & 1) << 4 | d[13] >> 4) + 1;
    info.TotalSamples = std::uint64_t(d[13] & 0x0F) << 32 | std::uint64_t(d[14]) << 24 |
                        std::uint64_t(d[15]) << 16 | std::uint64_t(d[16]) << 8 | d[17];
    return true;
}

std::uint64_t FlacSamplesToLastFrame(ByteSource& source, std::uint64_t audioStart,
                                     const FlacStreamInfo& info) {
    const std::uint64_t size = source.size();
    if (audioStart >= size) return 0;
    // The last frame starts within its largest size of the end; without that size, 64 KiB
    // holds the frames of common encodings.
    const std::uint64_t reach = std::min<std::uint64_t>(
        std::max<std::uint64_t>(65536, 2 * std::uint64_t(info.MaxFrameSize) + 32), 16u << 20);
    const std::uint64_t tail = std::min(size - audioStart, reach);
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(tail));
    const std::size_t got = source.read(size - tail, buf.data(), buf.size());
    for (std::size_t at = got >= 2 ? got - 1 : 0; at-- > 0;) {
        if (buf[at] != 0xFF) continue;
        std::uint64_t first = 0;
        std::uint32_t block = 0;
        if (flacFrameAt(buf.data(), got, at, info, first, block)) return first + block;
    }
    return 0;
}

} // namespace tags
