// Byte decoding shared by the ID3 and MPEG header readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tags {

// ID3v2 text encodings.
enum TextEncoding : int { kLatin1 = 0, kUtf16Bom = 1, kUtf16BE = 2, kUtf8 = 3 };

// Decodes `count` bytes of tag text into UTF-8. A carriage return is dropped
// and a line feed becomes CR LF, as the catalogue keeps multi-line texts.
// Encoding 0 goes through Windows-1252; 3 is UTF-8, where a byte that is not
// part of a well-formed sequence falls back to Windows-1252; 1 is UTF-16 in
// the order of its byte-order mark (little-endian without one); 2 is UTF-16
// big-endian. With `stopAtZero` a zero byte (a zero code unit in UTF-16)
// ends the text; otherwise it gives a NUL character. Any other encoding
// gives the empty text.
std::string BytesToText(const std::uint8_t* data, std::size_t count, int encoding, bool stopAtZero);

// Four big-endian bytes. With `syncsafe`, and no byte with its top bit set,
// the bytes are 7 bits each; otherwise they are a plain number, and one that
// does not fit a signed 32-bit number (first byte 128 or more) gives nothing.
std::optional<std::int32_t> ReadBE32(const std::uint8_t* data, bool syncsafe);

// Appends UTF-8 text decoded leniently: well-formed sequences as they are,
// any other byte through Windows-1252.
void AppendUtf8Lenient(std::string& out, const std::uint8_t* data, std::size_t count);

// `text` without blanks at either end.
std::string TrimBlanks(const std::string& text);

} // namespace tags
