/*
 * Lays out plain values as the bytes of ID3 tags, MPEG headers, Vorbis packets, Ogg pages and FLAC
 * files. The integer and text helpers at the top feed the larger builders, and results nest: a
 * text body goes into a frame, frames into a tag, comment lists into packets and packets into Ogg
 * pages. No state is kept between calls. Sizes are not checked, so one too wide for its field
 * loses its high bits.
 */
#include "bytebuilder.h"

#include "cp1252.h"

namespace testbytes {

Bytes bytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
// The two vectors must be distinct, because inserting a vector's own range into itself is
// undefined.
void append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}
void appendText(Bytes& out, const std::string& more) {
    out.insert(out.end(), more.begin(), more.end());
}

Bytes be32(std::uint32_t v) {
    return {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}
Bytes le32(std::uint32_t v) {
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}
// Seven bits go in each byte with the top bit clear, so 200 becomes 00 00 01 48. Bits above the
// 28th are dropped.
Bytes syncsafe(std::uint32_t v) {
    return {std::uint8_t((v >> 21) & 0x7F), std::uint8_t((v >> 14) & 0x7F), std::uint8_t((v >> 7) & 0x7F),
            std::uint8_t(v & 0x7F)};
}

Bytes utf16(const std::string& utf8, bool bigEndian) {
    Bytes out;
    auto unit = [&](char16_t u) {
        if (bigEndian) {
            out.push_back(std::uint8_t(u >> 8));
            out.push_back(std::uint8_t(u));
        } else {
            out.push_back(std::uint8_t(u));
            out.push_back(std::uint8_t(u >> 8));
        }
    };
    for (char32_t c : cp1252::decodeUtf8(utf8)) {
        // Code points past the 16-bit range need a surrogate pair: U+1F600 leaves 0xF600, which
        // gives D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            unit(char16_t(0xD800 + (c >> 10)));
            unit(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            unit(char16_t(c));
        }
    }
    return out;
}

Bytes frame(int version, const std::string& id, const Bytes& data, std::uint8_t formatFlags, bool plainSize) {
    Bytes out = bytes(id);
    const auto n = std::uint32_t(data.size());
    if (version == 2) {
        out.push_back(std::uint8_t(n >> 16));
        out.push_back(std::uint8_t(n >> 8));
        out.push_back(std::uint8_t(n));
    } else {
        // Sizes below 128 look the same in both forms; 200 is 00 00 01 48 syncsafe but 00 00 00 C8
        // plain.
        append(out, version == 4 && !plainSize ? syncsafe(n) : be32(n));
        out.push_back(0);
        // The flags only go into the header; the caller must pass data already in the form they
        // announce.
        out.push_back(formatFlags);
    }
    append(out, data);
    return out;
}

Bytes textBody(int encoding, const Bytes& text) {
    Bytes out{std::uint8_t(encoding)};
    append(out, text);
    return out;
}

Bytes commBody(int encoding, const Bytes& description, const Bytes& text) {
    Bytes out{std::uint8_t(encoding), 'e', 'n', 'g'};
    append(out, description);
    append(out, text);
    return out;
}

Bytes id3v2(int version, std::uint8_t flags, const Bytes& body, long size) {
    Bytes out = bytes("ID3");
    out.push_back(std::uint8_t(version));
    out.push_back(0);
    out.push_back(flags);
    // Zero counts as an override; only a negative size falls back to the body's length.
    const auto n = size >= 0 ? std::uint32_t(size) : std::uint32_t(body.size());
    append(out, syncsafe(n));
    append(out, body);
    // The footer repeats the header's flags and size, and its own ten bytes are not counted in
    // that size.
    if (version == 4 && (flags & 0x10)) {
        append(out, bytes("3DI"));
        out.push_back(4);
        out.push_back(0);
        out.push_back(flags);
        append(out, syncsafe(n));
    }
    return out;
}

Bytes id3v1(const std::string& title, const std::string& artist, const std::string& album,
            const std::string& year, const std::string& comment, int track, int genre) {
    Bytes out(128, 0);
    // Longer text is cut at the field's width, and shorter text leaves the zeros behind it.
    auto put = [&](std::size_t at, const std::string& s, std::size_t width) {
        for (std::size_t i = 0; i < s.size() && i < width; ++i)
            out[at + i] = std::uint8_t(s[i]);
    };
    put(0, "TAG", 3);
    put(3, title, 30);
    put(33, artist, 30);
    put(63, album, 30);
    put(93, year, 4);
    // A track number takes the last two bytes of the comment field: a zero marker, then the
    // number.
    put(97, comment, track > 0 ? 28 : 30);
    if (track > 0) {
        out[125] = 0;
        out[126] = std::uint8_t(track);
    }
    out[127] = std::uint8_t(genre);
    return out;
}

// Arguments 3, 1, 9, 0, 0 give FF FB 90 00. Only `low` is masked, so other values must fit their
// fields or they spill into neighbouring bits.
Bytes mpegHeader(int versionBits, int layerBits, int bitrateIndex, int rateIndex, int channelMode,
                 bool protection, std::uint8_t low) {
    return {0xFF, std::uint8_t(0xE0 | versionBits << 3 | layerBits << 1 | (protection ? 1 : 0)),
            std::uint8_t(bitrateIndex << 4 | rateIndex << 2), std::uint8_t(channelMode << 6 | (low & 0x0F))};
}

// Lengths count bytes, not characters. The packet type, "vorbis" mark and framing bit of an Ogg
// comment packet are left to the caller.
Bytes vorbisComments(const std::vector<std::string>& fields, const std::string& vendor) {
    Bytes out = le32(std::uint32_t(vendor.size()));
    appendText(out, vendor);
    append(out, le32(std::uint32_t(fields.size())));
    for (const std::string& f : fields) {
        append(out, le32(std::uint32_t(f.size())));
        appendText(out, f);
    }
    return out;
}

Bytes oggStream(const std::vector<Bytes>& packets, std::uint32_t serial, std::size_t pageBody) {
    // Lacing values for every packet, then cut into pages.
    struct Segment {
        std::size_t packet, offset, length;
    };
    std::vector<Segment> segs;
    for (std::size_t p = 0; p < packets.size(); ++p) {
        std::size_t left = packets[p].size(), at = 0;
        for (;;) {
            const std::size_t len = left < 255 ? left : 255;
            segs.push_back({p, at, len});
            at += len;
            left -= len;
            // A segment under 255 ends the packet, so 510 bytes give 255, 255, 0 and an empty
            // packet gives a single 0.
            if (len < 255) break;
        }
    }
    Bytes out;
    std::size_t i = 0;
    std::uint32_t sequence = 0;
    bool continued = false;
    while (i < segs.size()) {
        std::vector<Segment> page;
        std::size_t body = 0;
        // The segment count is one byte, hence the limit of 255. An empty page takes a segment
        // even beyond `pageBody`, otherwise the outer loop would never advance.
        while (i < segs.size() && page.size() < 255 && (page.empty() || body + segs[i].length <= pageBody)) {
            body += segs[i].length;
            page.push_back(segs[i++]);
        }
        Bytes h = bytes("OggS");
        h.push_back(0);
        // Bit 1 marks a page that continues a packet, bit 2 the first page; the end-of-stream bit
        // is never set.
        h.push_back(std::uint8_t((continued ? 1 : 0) | (sequence == 0 ? 2 : 0)));
        for (int k = 0; k < 8; ++k)
            h.push_back(0);
        append(h, le32(serial));
        append(h, le32(sequence++));
        append(h, le32(0)); // checksum: the reader does not check it
        h.push_back(std::uint8_t(page.size()));
        for (const Segment& s : page)
            h.push_back(std::uint8_t(s.length));
        for (const Segment& s : page)
            h.insert(h.end(), packets[s.packet].begin() + long(s.offset),
                     packets[s.packet].begin() + long(s.offset + s.length));
        // A full last segment means the packet is unfinished, even if only its zero-length segment
        // is left.
        continued = page.back().length == 255;
        append(out, h);
    }
    return out;
}

Bytes vorbisIdentification() {
    Bytes p = bytes(std::string("\x01vorbis", 7));
    append(p, le32(0));
    p.push_back(2);
    append(p, le32(44100));
    append(p, le32(0));
    append(p, le32(128000));
    append(p, le32(0));
    // Two block sizes as powers of two, low half first: 256 and 2048.
    p.push_back(0xB8);
    p.push_back(1);
    return p;
}

Bytes vorbisSetup(std::uint8_t codebooks) {
    Bytes p = bytes(std::string("\x05vorbis", 7));
    p.push_back(codebooks);
    append(p, bytes("BCV"));
    // Filler after the codebook's sync mark, not a decodable codebook.
    for (int i = 0; i < 40; ++i)
        p.push_back(std::uint8_t(i * 7));
    return p;
}

Bytes flacFile(const std::vector<std::pair<int, Bytes>>& blocks) {
    Bytes out = bytes("fLaC");
    auto block = [&](int type, const Bytes& body, bool last) {
        out.push_back(std::uint8_t((last ? 0x80 : 0) | type));
        const auto n = std::uint32_t(body.size());
        out.push_back(std::uint8_t(n >> 16));
        out.push_back(std::uint8_t(n >> 8));
        out.push_back(std::uint8_t(n));
        append(out, body);
    };
    // STREAMINFO is filler too, and carries the last-block bit only when no other block follows.
    block(0, Bytes(34, 0x11), blocks.empty());
    for (std::size_t i = 0; i < blocks.size(); ++i)
        block(blocks[i].first, blocks[i].second, i + 1 == blocks.size());
    // The start of an audio frame header, so that something other than metadata follows the last
    // block.
    out.push_back(0xFF);
    out.push_back(0xF8);
    out.push_back(0x59);
    return out;
}

} // namespace testbytes
