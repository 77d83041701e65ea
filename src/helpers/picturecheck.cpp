/*
 * Recognises a picture format by its leading bytes and reads the declared width and height from
 * the header, decoding no pixels. CheckPictureBytes wraps the buffer in a Bytes view and passes it
 * to one check function per format, which answers through sized, where the limits are applied, or
 * through refused. Formats with a longer signature come before the weakly marked ones, whose
 * checks can decline so that the next test gets its turn. Nothing is kept between calls, and the
 * result holds no pointer into the buffer.
 */
#include "picturecheck.h"

#include <cstring>

namespace {

// Bounds-checked reads of a byte buffer; a read past the end fails.
class Bytes {
public:
    // Borrows the buffer without copying it, so the caller's bytes must outlive the view.
    Bytes(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t size() const { return size_; }
    // The offset is compared first so that the subtraction cannot wrap, and offset + count is
    // never formed because that sum could. With size 10, offset 8 and count 4, the test is 4 <= 2
    // and fails.
    bool has(std::size_t offset, std::size_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }
    // Like the wider reads below, leaves v untouched when it fails.
    bool u8(std::size_t at, std::uint32_t& v) const {
        if (!has(at, 1)) return false;
        v = data_[at];
        return true;
    }
    bool le16(std::size_t at, std::uint32_t& v) const {
        if (!has(at, 2)) return false;
        v = data_[at] | (std::uint32_t(data_[at + 1]) << 8);
        return true;
    }
    bool be16(std::size_t at, std::uint32_t& v) const {
        if (!has(at, 2)) return false;
        v = (std::uint32_t(data_[at]) << 8) | data_[at + 1];
        return true;
    }
    bool le32(std::size_t at, std::uint32_t& v) const {
        if (!has(at, 4)) return false;
        v = data_[at] | (std::uint32_t(data_[at + 1]) << 8) | (std::uint32_t(data_[at + 2]) << 16) |
            (std::uint32_t(data_[at + 3]) << 24);
        return true;
    }
    bool be32(std::size_t at, std::uint32_t& v) const {
        if (!has(at, 4)) return false;
        v = (std::uint32_t(data_[at]) << 24) | (std::uint32_t(data_[at + 1]) << 16) |
            (std::uint32_t(data_[at + 2]) << 8) | data_[at + 3];
        return true;
    }
    // The length is passed in because some signatures hold zero bytes, where a string function
    // would stop early.
    bool starts(std::size_t at, const char* text, std::size_t n) const {
        return has(at, n) && std::memcmp(data_ + at, text, n) == 0;
    }
    // Does no bounds check: the caller must already have shown that i is below size().
    unsigned char at(std::size_t i) const { return data_[i]; }

private:
    const unsigned char* data_;
    std::size_t size_;
};

// Both the sides and the area count: 8000 x 5000 is exactly 40,000,000 pixels and passes, while
// 8000 x 5001 fails though each side is well under 16384.
bool withinLimits(std::uint32_t w, std::uint32_t h) {
    return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide &&
           std::uint64_t(w) * h <= kMaxPicturePixels;
}

// Width and height are filled in even when the limits refuse them; CheckPictureBytes relies on
// that for PNM, where a nonzero size marks a header that was really read.
PictureInfo sized(PictureKind kind, std::uint32_t w, std::uint32_t h) {
    PictureInfo info;
    info.kind = kind;
    info.width = w;
    info.height = h;
    info.ok = withinLimits(w, h);
    return info;
}

// Leaves ok false and the size 0. Kind None tells CheckPictureBytes to try the next format; for
// ICO and PCX any other kind ends the search.
PictureInfo refused(PictureKind kind) {
    PictureInfo info;
    info.kind = kind;
    return info;
}

const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// Takes a start offset because checkIco also uses it on a PNG embedded in an icon. The signature
// fills 8 bytes, then come the chunk length (13 for IHDR), the chunk name, and the big-endian
// width at +16 and height at +20.
bool pngSize(const Bytes& b, std::size_t at, std::uint32_t& w, std::uint32_t& h) {
    std::uint32_t length = 0;
    return b.starts(at, kPngSignature, 8) && b.be32(at + 8, length) && length == 13 &&
           b.starts(at + 12, "IHDR", 4) && b.be32(at + 16, w) && b.be32(at + 20, h);
}

PictureInfo checkPng(const Bytes& b) {
    std::uint32_t w = 0, h = 0;
    if (!pngSize(b, 0, w, h)) return refused(PictureKind::Png);
    // The format keeps sizes below 2^31.
    if (w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return refused(PictureKind::Png);
    return sized(PictureKind::Png, w, h);
}

PictureInfo checkJpeg(const Bytes& b) {
    // Skips FF D8, so that pos stands on the FF of the next marker.
    std::size_t pos = 2;
    while (pos < b.size()) {
        if (b.at(pos) != 0xFF) return refused(PictureKind::Jpeg);
        while (pos < b.size() && b.at(pos) == 0xFF)
            ++pos; // fill bytes
        if (pos >= b.size()) break;
        const unsigned marker = b.at(pos++);
        // These markers stand alone, so the byte after them must be the next FF.
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue; // no length
        if (marker == 0xD9 || marker == 0xDA) break; // image data before any frame header
        std::uint32_t length = 0;
        // The length counts its own two bytes, so a value below 2 is malformed. Refusing it also
        // keeps pos moving forward.
        if (!b.be16(pos, length) || length < 2) break;
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding conditions), which carry no picture size.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            std::uint32_t h = 0, w = 0;
            // From pos the segment holds length (2 bytes), precision (1), height (2) and width
            // (2), hence the minimum of 7 and height being read first.
            if (length < 7 || !b.be16(pos + 3, h) || !b.be16(pos + 5, w)) break;
            return sized(PictureKind::Jpeg, w, h); // a height of 0 (set later by DNL) is refused
        }
        // pos is still on the length field, so adding the length lands on the next marker: a
        // segment with its length at 4 and a value of 16 leads to 20.
        pos += length;
    }
    return refused(PictureKind::Jpeg);
}

PictureInfo checkGif(const Bytes& b) {
    std::uint32_t sw = 0, sh = 0, flags = 0;
    if (!b.le16(6, sw) || !b.le16(8, sh) || !b.u8(10, flags)) return refused(PictureKind::Gif);
    if (!withinLimits(sw, sh)) return refused(PictureKind::Gif);
    std::size_t pos = 13;
    // Steps over the global colour table, present when the top bit is set. Low bits of 7 mean 2 <<
    // 7 = 256 entries of 3 bytes, so pos becomes 13 + 768 = 781.
    if (flags & 0x80) pos += 3u * (2u << (flags & 7));
    // The first image's own size counts as well: a decoder may allocate by it.
    while (pos < b.size()) {
        const unsigned block = b.at(pos);
        if (block == 0x2C) {
            std::uint32_t w = 0, h = 0;
            // The separator byte and the 2-byte left and top positions come before the image's
            // width and height.
            if (!b.le16(pos + 5, w) || !b.le16(pos + 7, h)) break;
            if (!withinLimits(w, h)) break;
            // The size reported is that of the logical screen, not of this first image.
            return sized(PictureKind::Gif, sw, sh);
        }
        if (block != 0x21) break; // the trailer, or garbage, before any image
        pos += 2;                 // introducer and label
        for (;;) {                // data sub-blocks up to the empty one
            if (pos >= b.size()) return refused(PictureKind::Gif);
            const unsigned n = b.at(pos);
            // The count byte does not include itself, hence the 1. For the empty block this steps
            // past the terminator, and the outer loop goes on at the next block.
            pos += 1 + n;
            if (n == 0) break;
        }
    }
    return refused(PictureKind::Gif);
}

PictureInfo checkBmp(const Bytes& b) {
    std::uint32_t header = 0;
    // A 14-byte file header comes first; the info header then opens with its own size, which tells
    // the layouts apart.
    if (!b.le32(14, header)) return refused(PictureKind::Bmp);
    std::uint32_t w = 0, h = 0, bits = 0;
    // The old 12-byte header has unsigned 16-bit sizes, so it needs no sign handling.
    if (header == 12) {
        if (!b.le16(18, w) || !b.le16(20, h) || !b.le16(24, bits)) return refused(PictureKind::Bmp);
    } else if (header == 40 || header == 52 || header == 56 || header == 64 || header == 108 ||
               header == 124) {
        std::uint32_t rawW = 0, rawH = 0;
        if (!b.le32(18, rawW) || !b.le32(22, rawH) || !b.le16(28, bits)) return refused(PictureKind::Bmp);
        // Signed 32-bit values; a negative height means rows top-down.
        if (rawW & 0x80000000u) return refused(PictureKind::Bmp);
        w = rawW;
        // Unsigned negation gives the row count: 0xFFFFFF9C (-100) becomes 100. 0x80000000 has no
        // positive counterpart in 32 bits, so it becomes 0, which the limits refuse.
        h = (rawH & 0x80000000u) ? (rawH == 0x80000000u ? 0 : 0u - rawH) : rawH;
    } else {
        return refused(PictureKind::Bmp);
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return refused(PictureKind::Bmp);
    return sized(PictureKind::Bmp, w, h);
}

PictureInfo checkTiff(const Bytes& b) {
    // The caller has matched four signature bytes, so byte 0 exists. "II" means little-endian and
    // "MM" big-endian for every later number.
    const bool little = b.at(0) == 'I';
    auto u16 = [&](std::size_t at, std::uint32_t& v) { return little ? b.le16(at, v) : b.be16(at, v); };
    auto u32 = [&](std::size_t at, std::uint32_t& v) { return little ? b.le32(at, v) : b.be32(at, v); };
    std::uint32_t ifd = 0, count = 0;
    if (!u32(4, ifd) || !u16(ifd, count)) return refused(PictureKind::Tiff);
    std::uint32_t w = 0, h = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A 2-byte count precedes the 12-byte entries: with the directory at 8, entry 1 starts at
        // 8 + 2 + 12 = 22.
        const std::size_t entry = std::size_t(ifd) + 2 + std::size_t(i) * 12;
        std::uint32_t tag = 0, type = 0, n = 0, value = 0;
        if (!u16(entry, tag) || !u16(entry + 2, type) || !u32(entry + 4, n))
            return refused(PictureKind::Tiff);
        // Tag 256 is the width and 257 the height. If either is absent its variable stays 0 and
        // sized refuses the file.
        if (tag != 256 && tag != 257) continue;
        if (n != 1) return refused(PictureKind::Tiff);
        // A 16-bit value sits in the first two bytes of the 4-byte field. Read as 32 bits in a
        // big-endian file, 100 would come out as 6,553,600.
        if (type == 3) {
            if (!u16(entry + 8, value)) return refused(PictureKind::Tiff);
        } else if (type == 4) {
            if (!u32(entry + 8, value)) return refused(PictureKind::Tiff);
        } else {
            return refused(PictureKind::Tiff);
        }
        (tag == 256 ? w : h) = value;
    }
    return sized(PictureKind::Tiff, w, h);
}

PictureInfo checkPcx(const Bytes& b) {
    std::uint32_t version = 0, encoding = 0, bits = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (b.size() < 128 || !b.u8(1, version) || !b.u8(2, encoding) || !b.u8(3, bits) || !b.le16(4, x0) ||
        !b.le16(6, y0) || !b.le16(8, x1) || !b.le16(10, y1))
        return refused(PictureKind::None);
    // One leading byte is weak evidence, so implausible fields give None and the Targa test can
    // still run.
    if (version > 5 || version == 1 || encoding > 1 || (bits != 1 && bits != 2 && bits != 4 && bits != 8))
        return refused(PictureKind::None);
    if (x1 < x0 || y1 < y0) return refused(PictureKind::Pcx);
    // The corners are inclusive: 0 to 639 is 640 pixels wide. The test above keeps the subtraction
    // from wrapping.
    return sized(PictureKind::Pcx, x1 - x0 + 1, y1 - y0 + 1);
}

// One decimal number of a netpbm header, after blanks and "#" comments.
bool pnmNumber(const Bytes& b, std::size_t& pos, std::uint32_t& value) {
    // A comment stops at its line end, which the next turn skips as a blank, so blanks and
    // comments may alternate freely.
    for (;;) {
        if (pos >= b.size()) return false;
        const unsigned char c = b.at(pos);
        if (c == '#') {
            while (pos < b.size() && b.at(pos) != '\n' && b.at(pos) != '\r')
                ++pos;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            ++pos;
        } else {
            break;
        }
    }
    std::uint64_t v = 0;
    std::size_t digits = 0;
    while (pos < b.size() && b.at(pos) >= '0' && b.at(pos) <= '9') {
        v = v * 10 + (b.at(pos) - '0');
        // Tested after each digit, so v cannot overflow its 64 bits however long the digit run is;
        // 4294967296 already fails.
        if (v > 0xFFFFFFFFull) return false;
        ++pos;
        ++digits;
    }
    value = std::uint32_t(v);
    return digits > 0;
}

PictureInfo checkPnm(const Bytes& b) {
    std::size_t pos = 2;
    std::uint32_t w = 0, h = 0;
    if (!pnmNumber(b, pos, w) || !pnmNumber(b, pos, h)) return refused(PictureKind::Pnm);
    PictureInfo info = sized(PictureKind::Pnm, w, h);
    info.pnmVariant = char(b.at(1));
    return info;
}

PictureInfo checkIff(const Bytes& b) {
    std::size_t pos = 12;
    while (b.has(pos, 8)) {
        std::uint32_t length = 0;
        // Cannot fail, since the loop condition has shown that 8 bytes are there.
        b.be32(pos + 4, length);
        if (b.starts(pos, "BMHD", 4)) {
            std::uint32_t w = 0, h = 0;
            if (length < 20 || !b.be16(pos + 8, w) || !b.be16(pos + 10, h)) break;
            return sized(PictureKind::Iff, w, h);
        }
        if (b.starts(pos, "BODY", 4)) break;
        // Chunks are padded to an even length: one of 5 bytes advances pos by 8 + 5 + 1 = 14.
        pos += 8 + std::size_t(length) + (length & 1);
    }
    return refused(PictureKind::Iff);
}

PictureInfo checkIco(const Bytes& b) {
    std::uint32_t count = 0;
    if (!b.le16(4, count) || count == 0) return refused(PictureKind::None);
    std::uint32_t firstW = 0, firstH = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + std::size_t(i) * 16;
        std::uint32_t w = 0, h = 0, bytes = 0, offset = 0;
        if (!b.u8(entry, w) || !b.u8(entry + 1, h) || !b.le32(entry + 8, bytes) ||
            !b.le32(entry + 12, offset))
            return refused(PictureKind::Ico);
        // One byte cannot hold 256, so the format writes it as 0.
        if (w == 0) w = 256;
        if (h == 0) h = 256;
        // An entry may hold a whole PNG, whose own header says how big it is.
        std::uint32_t pw = 0, ph = 0;
        // Every entry is examined, not just the first, so one oversized embedded PNG refuses the
        // whole icon.
        if (pngSize(b, offset, pw, ph) && !withinLimits(pw, ph)) return refused(PictureKind::Ico);
        if (i == 0) firstW = w, firstH = h;
    }
    return sized(PictureKind::Ico, firstW, firstH);
}

PictureInfo checkTarga(const Bytes& b) {
    std::uint32_t mapType = 0, imageType = 0, mapBits = 0, w = 0, h = 0, depth = 0;
    if (!b.u8(1, mapType) || !b.u8(2, imageType) || !b.u8(7, mapBits) || !b.le16(12, w) || !b.le16(14, h) ||
        !b.u8(16, depth) || b.size() < 18)
        return refused(PictureKind::None);
    const bool mapped = imageType == 1 || imageType == 9;
    const bool known = mapped || imageType == 2 || imageType == 3 || imageType == 10 || imageType == 11;
    // A colour-mapped type must bring a map, while other types may carry one too; its entry size
    // is then checked as well.
    if (!known || mapType > 1 || (mapped && mapType != 1)) return refused(PictureKind::None);
    if (mapType == 1 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
        return refused(PictureKind::None);
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
        return refused(PictureKind::None);
    return sized(PictureKind::Targa, w, h);
}

} // namespace

PictureInfo CheckPictureBytes(const unsigned char* data, std::size_t size, bool targaByName) {
    if (!data || size == 0 || size > kMaxPictureFileBytes) return {};
    const Bytes b(data, size);
    if (b.starts(0, kPngSignature, 8)) return checkPng(b);
    if (b.starts(0, "\xFF\xD8\xFF", 3)) return checkJpeg(b);
    if (b.starts(0, "GIF87a", 6) || b.starts(0, "GIF89a", 6)) return checkGif(b);
    if (b.starts(0, "BM", 2)) return checkBmp(b);
    if (b.starts(0, "II*\0", 4) || b.starts(0, "MM\0*", 4)) return checkTiff(b);
    if (b.starts(0, "FORM", 4) && (b.starts(8, "ILBM", 4) || b.starts(8, "PBM ", 4))) return checkIff(b);
    if (b.has(0, 2) && b.at(0) == 'P' && b.at(1) >= '1' && b.at(1) <= '6') {
        const PictureInfo pnm = checkPnm(b);
        // checkPnm reports its own kind even on failure, so the size decides: text that merely
        // starts with "P1" reads no numbers and falls through, while an oversized picture is
        // refused here.
        if (pnm.ok || pnm.width || pnm.height) return pnm;
    }
    if (b.starts(0, "\0\0\1\0", 4)) {
        const PictureInfo ico = checkIco(b);
        if (ico.kind != PictureKind::None) return ico;
    }
    // Byte 0 exists because an empty buffer was turned away at the top.
    if (b.at(0) == 0x0A) {
        const PictureInfo pcx = checkPcx(b);
        if (pcx.kind != PictureKind::None) return pcx;
    }
    if (targaByName) return checkTarga(b);
    return {};
}

const char* PictureKindName(PictureKind kind) {
    switch (kind) {
    case PictureKind::Png:
        return "PNG";
    case PictureKind::Jpeg:
        return "JPEG";
    case PictureKind::Gif:
        return "GIF";
    case PictureKind::Bmp:
        return "BMP";
    case PictureKind::Tiff:
        return "TIFF";
    case PictureKind::Pcx:
        return "PCX";
    case PictureKind::Pnm:
        return "PNM";
    case PictureKind::Iff:
        return "IFF";
    case PictureKind::Ico:
        return "ICO";
    case PictureKind::Targa:
        return "TGA";
    case PictureKind::None:
        break;
    }
    return "";
}
