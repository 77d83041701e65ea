#include "vorbiscomments.h"

#include "audiofigures.h"
#include "filesource.h"
#include "id3reader.h"
#include "id3text.h"
#include "oggpacketreader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tags {
namespace {

std::uint32_t le32(const std::uint8_t* d) {
    return std::uint32_t(d[0]) | std::uint32_t(d[1]) << 8 | std::uint32_t(d[2]) << 16 |
           std::uint32_t(d[3]) << 24;
}

// The bytes of a FLAC metadata block: a range of the file.
class RangeReader {
public:
    RangeReader(ByteSource& source, std::uint64_t start, std::uint64_t length)
        : source_(source), pos_(start), end_(start + length) {}
    std::size_t read(void* dest, std::size_t count) {
        count = std::size_t(std::min<std::uint64_t>(count, end_ - pos_));
        const std::size_t got = source_.read(pos_, dest, count);
        pos_ += got;
        return got;
    }
    bool skip(std::uint64_t count) {
        if (count > end_ - pos_) return false;
        pos_ += count;
        return true;
    }
    // The most bytes that can still follow.
    std::uint64_t bound() const { return end_ - pos_; }

private:
    ByteSource& source_;
    std::uint64_t pos_;
    std::uint64_t end_;
};

// The fields the catalogue takes, by key (compared without case, as Vorbis
// comment keys are). DESCRIPTION stands in for a missing COMMENT.
constexpr int kDescription = 12;
struct Key {
    const char* name;
    std::string VorbisTag::*field;
};
const Key kKeys[kDescription + 1] = {
    {"TITLE", &VorbisTag::Title},
    {"ARTIST", &VorbisTag::Artist},
    {"ALBUM", &VorbisTag::Album},
    {"DATE", &VorbisTag::Date},
    {"TRACKNUMBER", &VorbisTag::TrackNumber},
    {"GENRE", &VorbisTag::Genre},
    {"COMMENT", &VorbisTag::Comment},
    {"COMPOSER", &VorbisTag::Composer},
    {"PERFORMER", &VorbisTag::Performer},
    {"COPYRIGHT", &VorbisTag::Copyright},
    {"LICENSE", &VorbisTag::License},
    {"ENCODED-BY", &VorbisTag::EncodedBy},
    {"DESCRIPTION", nullptr},
};

int keyIndex(const char* key, std::size_t len) {
    for (int k = 0; k <= kDescription; ++k) {
        const char* name = kKeys[k].name;
        std::size_t i = 0;
        for (; i < len && name[i]; ++i) {
            char c = key[i];
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            if (c != name[i]) break;
        }
        if (i == len && name[i] == 0) return k;
    }
    return -1;
}

// Reads the comment list that follows the packet type or block header:
// vendor string, field count, then fields of a 32-bit length each. Fields
// are cut by their lengths, so a key is only ever matched at a field's start
// and the first field of each key wins. A length that runs past the data
// ends the list; the fields read so far stay.
template <class Reader> void readFields(Reader& in, VorbisTag& tag) {
    std::uint8_t n[4];
    if (in.read(n, 4) != 4 || !in.skip(le32(n))) return;
    if (in.read(n, 4) != 4) return;
    const std::uint32_t count = le32(n);
    bool seen[kDescription + 1] = {};
    std::string description;
    std::vector<std::uint8_t> value;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (in.read(n, 4) != 4) return;
        const std::uint32_t length = le32(n);
        if (length > in.bound()) return;
        // Keys are short; look this far for the "=".
        char key[24];
        const std::size_t head = std::min<std::size_t>(length, sizeof key);
        if (in.read(key, head) != head) return;
        const char* eq = static_cast<const char*>(std::memchr(key, '=', head));
        const int k = eq ? keyIndex(key, std::size_t(eq - key)) : -1;
        if (k < 0 || seen[k]) {
            if (!in.skip(length - head)) return;
            continue;
        }
        const std::size_t keyLen = std::size_t(eq - key) + 1;
        const std::size_t rest = length - head;
        value.assign(key + keyLen, key + head);
        value.resize(value.size() + rest);
        if (in.read(value.data() + (value.size() - rest), rest) != rest) return;
        std::string text;
        AppendUtf8Lenient(text, value.data(), value.size());
        seen[k] = true;
        if (k == kDescription)
            description = std::move(text);
        else
            tag.*kKeys[k].field = std::move(text);
    }
    if (!seen[6]) tag.Comment = description;
}

// Whole seconds and kbit/s, rounded as the MPEG figures are.
void setFigures(VorbisTag& tag, std::uint32_t rate, double seconds, double kbits) {
    if (rate == 0) return;
    tag.SampleRate = std::to_string(rate);
    std::int32_t n = 0;
    if (seconds >= 0) {
        AssignRounded(n, seconds);
        tag.Length = std::to_string(n);
    }
    n = 0;
    if (kbits > 0) {
        AssignRounded(n, kbits);
        tag.Bitrate = std::to_string(n);
    }
}

// The identification header after its 7-byte start: the rate, the nominal bit rate, and the
// length from the granule position of the file's last page.
void oggFigures(ByteSource& source, const std::uint8_t* id, VorbisTag& tag) {
    const std::uint32_t rate = le32(id + 5);
    const auto nominal = std::int32_t(le32(id + 13));
    if (rate == 0) return;
    const std::int64_t granule = LastOggGranule(source);
    const double seconds = granule >= 0 ? double(granule) / rate : -1;
    double kbits = nominal > 0 ? nominal / 1000.0 : 0;
    if (kbits <= 0 && seconds > 0) kbits = double(source.size()) * 8 / seconds / 1000;
    setFigures(tag, rate, seconds, kbits);
}

} // namespace

VorbisTag ReadOggComments(ByteSource& source) {
    VorbisTag tag;
    // The first page is at the start; past an ID3v2 tag or junk, look for the
    // capture pattern in the first 64 KiB.
    std::uint64_t page = 0;
    std::uint32_t serial = 0;
    std::uint8_t flags = 0;
    std::uint64_t next = 0;
    if (!OggPacketReader::pageAt(source, 0, serial, flags, next)) {
        const std::uint64_t from = std::uint64_t(GetID3v2Size(source, 0));
        const std::uint64_t to = std::min<std::uint64_t>(source.size(), from + 65536);
        std::vector<std::uint8_t> buf(to > from ? std::size_t(to - from) : 0);
        const std::size_t got = source.read(from, buf.data(), buf.size());
        bool found = false;
        for (std::size_t i = 0; i + 4 <= got && !found; ++i) {
            if (buf[i] == 'O' && std::memcmp(&buf[i], "OggS", 4) == 0 &&
                OggPacketReader::pageAt(source, from + i, serial, flags, next)) {
                page = from + i;
                found = true;
            }
        }
        if (!found) return tag;
    }
    // The streams' first pages come first; take the one that is Vorbis.
    for (int streams = 0; streams < 32; ++streams) {
        if (!(flags & 0x02)) return tag;
        OggPacketReader packets(source, page, serial);
        std::uint8_t id[7 + 23];
        if (packets.read(id, 7) == 7 && std::memcmp(id, "\x01vorbis", 7) == 0) {
            if (packets.read(id + 7, 23) == 23) oggFigures(source, id + 7, tag);
            if (!packets.nextPacket() || packets.read(id, 7) != 7 || std::memcmp(id, "\x03vorbis", 7) != 0)
                return tag;
            tag.Found = true;
            readFields(packets, tag);
            return tag;
        }
        page = next;
        if (!OggPacketReader::pageAt(source, page, serial, flags, next)) return tag;
    }
    return tag;
}

VorbisTag ReadOggComments(const std::string& path) {
    FileSource source(path);
    if (!source.isOpen()) return VorbisTag();
    return ReadOggComments(source);
}

VorbisTag ReadFlacComments(ByteSource& source) {
    VorbisTag tag;
    std::uint64_t pos = 0;
    std::uint8_t magic[4];
    if (!source.readExact(0, magic, 4) || std::memcmp(magic, "fLaC", 4) != 0) {
        pos = std::uint64_t(GetID3v2Size(source, 0));
        if (pos == 0 || !source.readExact(pos, magic, 4) || std::memcmp(magic, "fLaC", 4) != 0) return tag;
    }
    pos += 4;
    const std::uint64_t size = source.size();
    FlacStreamInfo info;
    bool haveInfo = false;
    bool commentsRead = false;
    bool audioFound = false; // pos is where the audio starts
    // The blocks up to the last: STREAMINFO comes first, the comments anywhere; the audio
    // follows the last block.
    for (;;) {
        std::uint8_t h[4];
        if (!source.readExact(pos, h, 4)) break;
        const int type = h[0] & 0x7F;
        const std::uint64_t length = std::uint64_t(h[1]) << 16 | std::uint64_t(h[2]) << 8 | h[3];
        pos += 4;
        if (type == 0 && !haveInfo) {
            std::uint8_t d[34];
            haveInfo = length >= 34 && source.readExact(pos, d, 34) && ParseFlacStreamInfo(d, 34, info);
        } else if (type == 4 && !commentsRead) {
            commentsRead = true;
            tag.Found = true;
            // Some writers state a block length shorter than the comments it holds; the
            // comments are read by their own lengths, as the reference decoder does, and
            // bounded by the file.
            RangeReader block(source, pos, size - std::min(size, pos));
            readFields(block, tag);
        }
        if (type == 127) break;
        pos += length;
        if (h[0] & 0x80) {
            audioFound = pos <= size;
            break;
        }
    }
    if (!haveInfo || info.SampleRate == 0) return tag;
    std::uint64_t samples = info.TotalSamples;
    if (samples == 0 && audioFound) samples = FlacSamplesToLastFrame(source, pos, info);
    double seconds = -1, kbits = 0;
    if (samples != 0) {
        seconds = double(samples) / info.SampleRate;
        if (audioFound && size > pos) kbits = double(size - pos) * 8 / seconds / 1000;
    }
    setFigures(tag, info.SampleRate, seconds, kbits);
    return tag;
}

VorbisTag ReadFlacComments(const std::string& path) {
    FileSource source(path);
    if (!source.isOpen()) return VorbisTag();
    return ReadFlacComments(source);
}

} // namespace tags
