#include "mpeginfo.h"

#include "audiofigures.h"
#include "filesource.h"
#include "id3reader.h"

#include <algorithm>
#include <cstring>

namespace tags {
namespace {

// kbit/s by bit-rate index: MPEG-1 layers 1 to 3, then MPEG-2/2.5 layer 1 and
// layers 2 and 3 (which share one table).
constexpr std::int32_t kBitrates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};

std::uint32_t be32(const std::uint8_t* d) {
    // Counts with the top bit set do not fit the record's numbers: none.
    const auto v = ReadBE32(d, false);
    return v ? std::uint32_t(*v) : 0;
}

// How far past the ID3v2 tag the first frame is looked for. Players give up on
// a file after a few hundred kilobytes without a frame; a file of another kind
// named .mp3 is then not read to its end.
constexpr std::uint64_t kFrameSearchBytes = 256 * 1024;

// Offset of the first byte pair FF Ex at or after `from`, no later than
// size - 4 nor kFrameSearchBytes past `from`; -1 when there is none.
std::int64_t findSync(ByteSource& source, std::uint64_t from, std::uint64_t size) {
    if (size < 4 || from > size - 4) return -1;
    const std::uint64_t last = std::min(size - 4, from + kFrameSearchBytes);
    std::uint8_t buf[4096];
    std::uint64_t pos = from;
    std::size_t chunk = 256; // the header nearly always follows the tag at once
    while (pos <= last) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(chunk, last + 2 - pos));
        chunk = sizeof buf;
        const std::size_t got = source.read(pos, buf, want);
        if (got < 2) return -1;
        for (std::size_t i = 0; i + 1 < got; ++i)
            if (buf[i] == 0xFF && (buf[i + 1] & 0xE0) == 0xE0 && pos + i <= last)
                return std::int64_t(pos + i);
        pos += got - 1;
    }
    return -1;
}

} // namespace

bool ReadMPEGInfo(ByteSource& source, MpegInfo& info) {
    const std::uint64_t size = source.size();
    if (size < 4) return false;
    bool result = false;

    const std::int64_t header = findSync(source, std::uint64_t(GetID3v2Size(source, 0)), size);
    std::uint8_t h[4];
    if (header >= 0 && source.readExact(std::uint64_t(header), h, 4)) {
        const int versionBits = (h[1] >> 3) & 3;
        const int layerBits = (h[1] >> 1) & 3;
        if (versionBits != 1 && layerBits != 0) {
            const bool v1 = versionBits == 3;
            const char* versionText = v1 ? "version 1" : versionBits == 2 ? "version 2" : "version 2.5";
            const int layer = 4 - layerBits;
            const int samples = layer == 1 ? 384 : (layer == 3 && !v1) ? 576 : 1152;
            info.Version = std::string(versionText) + " layer " + std::to_string(layer);
            info.CRC = (h[1] & 1) == 0;

            const int channelMode = h[3] >> 6;
            static const char* const kModes[4] = {"Stereo", "Joint stereo", "Dual channel", "Mono"};
            info.Mode = kModes[channelMode];
            const bool mono = channelMode == 3;
            const std::uint64_t xingAt = std::uint64_t(header) + (mono ? (v1 ? 21 : 13) : (v1 ? 36 : 21));
            const std::uint64_t vbriAt = std::uint64_t(header) + 36;

            static const std::int32_t kRates[4] = {44100, 48000, 32000, 0};
            const int divisor = v1 ? 1 : versionBits == 2 ? 2 : 4;
            info.SampleRate = kRates[(h[2] >> 2) & 3] / divisor;

            std::uint32_t frames = 0;
            std::uint32_t bytes = 0;
            std::uint8_t x[18];
            if (source.readExact(xingAt, x, 16) &&
                (!std::memcmp(x, "Xing", 4) || !std::memcmp(x, "Info", 4))) {
                if (x[7] & 1) {
                    frames = be32(x + 8);
                    if (x[7] & 2) bytes = be32(x + 12);
                }
            }
            if (source.readExact(vbriAt, x, 18) && !std::memcmp(x, "VBRI", 4)) {
                bytes = be32(x + 10);
                frames = be32(x + 14);
            }

            // A VBR header counting more bytes than the whole file holds was written for a
            // longer file (this one was cut short): its figures are not this file's, which then
            // reads as one without such a header, its length from the bytes it has.
            if (bytes > size) bytes = 0;
            if (bytes != 0 && frames != 0) {
                info.VBR = true;
                AssignRounded(info.Bitrate, double(bytes) / frames / samples / 125 * info.SampleRate);
                if (info.SampleRate != 0)
                    AssignRounded(info.Length, double(frames) / info.SampleRate * samples);
            } else {
                info.VBR = false;
                const int table = v1 ? layer - 1 : (layer == 1 ? 3 : 4);
                const int index = h[2] >> 4;
                if (index != 0 && index != 15) info.Bitrate = kBitrates[table][index];
                if (info.Bitrate != 0)
                    AssignRounded(info.Length,
                                  double(size - std::uint64_t(header)) / (double(info.Bitrate) * 125));
            }
            info.Copyrighted = h[3] & 0x08;
            info.Original = h[3] & 0x04;
            info.Emphasis = (h[3] & 0x03) != 0;
            result = true;
        }
    }

    info.ID3v1Minor = -1;
    std::uint8_t t[128];
    if (size >= 128 && source.readExact(size - 128, t, 128) && !std::memcmp(t, "TAG", 3))
        info.ID3v1Minor = (t[125] == 0 && t[126] != 0) ? 1 : 0;
    info.ID3v2Major = -1;
    std::uint8_t head[10];
    if (source.read(0, head, 10) >= 4 && !std::memcmp(head, "ID3", 3)) info.ID3v2Major = head[3];
    info.FileSize = std::int64_t(size);
    return result;
}

bool ReadMPEGInfo(const std::string& path, MpegInfo& info) {
    FileSource source(path);
    return source.isOpen() && ReadMPEGInfo(source, info);
}

} // namespace tags
