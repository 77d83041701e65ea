/*
 * Converts the text encodings of ID3 tags to UTF-8 and reads the 4-byte sizes of their headers.
 * BytesToText picks a decoder by the encoding number, and the decoders send each character through
 * put, which unifies line ends. Bytes that are not valid UTF-8 are read as Windows-1252 instead of
 * being dropped. AppendUtf8Lenient uses the same check and fallback but bypasses put, so its line
 * ends stay as they are.
 */
#include "id3text.h"

#include "cp1252.h"

#include <cstring>

namespace tags {
namespace {

// Length of the well-formed UTF-8 sequence at data[0], or 0.
std::size_t utf8SequenceLength(const std::uint8_t* d, std::size_t n, char32_t& cp) {
    // `n` must be at least 1. `cp` is meaningful only when the result is not 0.
    const std::uint8_t c = d[0];
    std::size_t len;
    // The smallest code point that needs this length; a smaller result is an overlong form. E0 80
    // AF decodes to 2F, below 800, and is rejected.
    char32_t min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (len > n) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((d[k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d[k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

inline void put(std::string& out, char32_t ch) {
    // Dropping CR and writing CR LF for each LF gives both "a\nb" and "a\r\nb" the same result. A
    // CR on its own disappears.
    if (ch == 13) return;
    if (ch == 10) {
        out += "\r\n";
        return;
    }
    cp1252::appendUtf8(out, ch);
}

void decodeUtf8(std::string& out, const std::uint8_t* d, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        char32_t cp;
        std::size_t len = utf8SequenceLength(d + i, n - i, cp);
        if (len == 0) {
            // Only one byte is consumed, so decoding picks up again at the next valid sequence.
            cp = cp1252::toUnicode(d[i]);
            len = 1;
        }
        put(out, cp);
        i += len;
    }
}

void decodeUtf16(std::string& out, const std::uint8_t* d, std::size_t n, bool bigEndian, bool stopAtZero) {
    auto unit = [&](std::size_t i) -> char16_t {
        return bigEndian ? static_cast<char16_t>(d[i] << 8 | d[i + 1])
                         : static_cast<char16_t>(d[i + 1] << 8 | d[i]);
    };
    // An odd byte at the end is ignored.
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        char16_t u = unit(i);
        if (u == 0 && stopAtZero) return;
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n) {
            char16_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // The pair D83D DE00 gives 10000 + F400 + 200 = 1F600 in hexadecimal. The extra
                // step below skips the low half.
                put(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        put(out, u); // a lone surrogate becomes U+FFFD
    }
}

} // namespace

// Null data, a zero count and an unknown encoding number all give the empty text.
std::string BytesToText(const std::uint8_t* data, std::size_t count, int encoding, bool stopAtZero) {
    std::string out;
    if (!data || count == 0) return out;
    switch (encoding) {
    case kLatin1:
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (data[i] == 0 && stopAtZero) break;
            put(out, cp1252::toUnicode(data[i]));
        }
        break;
    case kUtf8: {
        std::size_t n = count;
        if (stopAtZero) {
            if (const void* z = std::memchr(data, 0, count)) n = static_cast<const std::uint8_t*>(z) - data;
        }
        out.reserve(n);
        decodeUtf8(out, data, n);
        break;
    }
    case kUtf16Bom: {
        // Without a byte order mark the text is read as little-endian. A mark is skipped and does
        // not reach the result.
        bool bigEndian = false;
        std::size_t skip = 0;
        if (count >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
            bigEndian = true;
            skip = 2;
        } else if (count >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
            skip = 2;
        }
        decodeUtf16(out, data + skip, count - skip, bigEndian, stopAtZero);
        break;
    }
    case kUtf16BE:
        decodeUtf16(out, data, count, true, stopAtZero);
        break;
    default:
        break;
    }
    return out;
}

// Syncsafe sizes hold seven bits per byte. If one of the bytes has its top bit set, the value
// cannot be syncsafe and is read as plain: 00 00 01 80 gives 384. A top bit in the first byte
// gives no value, so a returned size is never negative.
std::optional<std::int32_t> ReadBE32(const std::uint8_t* d, bool syncsafe) {
    if (syncsafe && ((d[0] | d[1] | d[2] | d[3]) & 0x80) == 0)
        return static_cast<std::int32_t>(d[0] << 21 | d[1] << 14 | d[2] << 7 | d[3]);
    if (d[0] & 0x80) return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(d[0]) << 24 | d[1] << 16 | d[2] << 8 | d[3]);
}

void AppendUtf8Lenient(std::string& out, const std::uint8_t* d, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        char32_t cp;
        std::size_t len = utf8SequenceLength(d + i, n - i, cp);
        if (len == 0) {
            cp1252::appendUtf8(out, cp1252::toUnicode(d[i]));
            ++i;
            continue;
        }
        if (len == 1)
            out.push_back(static_cast<char>(d[i]));
        else
            out.append(reinterpret_cast<const char*>(d + i), len);
        i += len;
    }
}

// Strips spaces only, not tabs or line ends; a text of nothing but spaces becomes empty.
std::string TrimBlanks(const std::string& text) {
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return std::string();
    std::size_t e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

} // namespace tags
