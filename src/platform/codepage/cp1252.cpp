/*
 * Converts text between Windows-1252 bytes, Unicode characters and UTF-8. One table covers the 32
 * bytes where the code page departs from Latin-1, and toUnicode and fromUnicode read it in
 * opposite directions. The string functions are loops over these: toUtf8 maps each byte and
 * encodes it with appendUtf8, while fromUtf8 decodes with decodeUtf8 first and then looks up a
 * byte for each character. No state is kept between calls.
 */
#include "cp1252.h"

namespace cp1252 {
namespace {
// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

char32_t toUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

// Characters U+0080 to U+009F skip the direct return and must be found in the table: U+0081 gives
// 0x81, but U+0080 gives -1 because its place holds the euro sign.
int fromUnicode(char32_t ch) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<int>(ch);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == ch) return 0x80 + i;
    return -1;
}

bool isHighControlRange(char32_t ch) {
    int b = fromUnicode(ch);
    return b >= 0x80 && b <= 0x9F;
}

void appendUtf8(std::string& out, char32_t ch) {
    // Replaced before the length is chosen, so the substitute is encoded as a normal three-byte
    // character.
    if ((ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) ch = 0xFFFD;
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        // The euro sign U+20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

std::string toUtf8(const char* data, std::size_t size) {
    std::string out;
    // Only a lower bound: bytes from 0x80 up grow to two or three.
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) appendUtf8(out, toUnicode(static_cast<unsigned char>(data[i])));
    return out;
}

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Checked before the loop so that a sequence cut off by the end of the string is never
        // read past it.
        bool ok = i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The bytes C1 81 decode to 0x41, below the two-byte minimum 0x80, and are refused.
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Moves on by one byte, not by the announced length, so a valid character right behind
            // is kept: C3 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string fromUtf8(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char32_t ch : decodeUtf8(utf8)) {
        int b = fromUnicode(ch);
        // U+FFFD has no byte in the table either, so malformed input ends here as well.
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

} // namespace cp1252
