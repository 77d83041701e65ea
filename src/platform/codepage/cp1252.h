// The program's one Windows-1252 ("ANSI") table, shared by every reader and
// helper that treats text as 8-bit. Standard library only, so that the tag
// readers that use it can be fuzzed on their own.
#pragma once

#include <cstddef>
#include <string>

namespace cp1252 {

// The Unicode character for one Windows-1252 byte. The five bytes that the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control with the same number, as Windows does.
char32_t toUnicode(unsigned char byte);

// The Windows-1252 byte for a Unicode character, or -1 when the code page
// has none (the caller then uses '?', the code page's substitute).
int fromUnicode(char32_t ch);

// True for a character that Windows-1252 places at 128..159 (euro sign,
// typographic quotes and dashes, ellipsis, trade mark, ...), the C1 controls
// of the undefined bytes included.
bool isHighControlRange(char32_t ch);

// Appends one character to a UTF-8 string. Surrogates and values above
// U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t ch);

// Decodes Windows-1252 bytes into UTF-8.
std::string toUtf8(const char* data, std::size_t size);
inline std::string toUtf8(const std::string& bytes) { return toUtf8(bytes.data(), bytes.size()); }

// Encodes UTF-8 into Windows-1252; characters the code page lacks, and
// malformed UTF-8, become '?'.
std::string fromUtf8(const std::string& utf8);

// Decodes UTF-8 into code points; each malformed sequence gives one U+FFFD.
std::u32string decodeUtf8(const std::string& utf8);

} // namespace cp1252
