// Small conversions shared by the ASF header reader: 64-bit fields, GUID
// texts, padding, clock and calendar values, WAVE format names and the
// UTF-16LE texts of ASF files. Standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Conversions {

using GuidBytes = std::array<std::uint8_t, 16>;

// The unsigned 64-bit little-endian number held by eight bytes.
std::uint64_t QWORD(const std::uint8_t* bytes);

// The low and the high 32 bits of a 64-bit size, each as a signed bit pattern
// (a 64-bit size goes into a file as two 32-bit words, low word first).
std::int32_t QWordLow(std::int64_t size);
std::int32_t QWordHigh(std::int64_t size);

// Both trim the caller's text (leading and trailing spaces) and return it
// padded on the left to `width` characters; a text that is already that long
// comes back unchanged.
std::string PadLeftZeros(std::string& text, std::int16_t width);
std::string PadLeftSpaces(std::string& text, std::int16_t width);

// A GUID record (as stored in ASF files) as 36 upper-case hex digits in groups
// of 8-4-4-4-12, without braces; the first three groups are little-endian.
std::string GuidToText(const std::uint8_t* bytes);
inline std::string GuidToText(const GuidBytes& bytes) {
    return GuidToText(bytes.data());
}

// The inverse of GuidToText. False (and `out` zeroed) when the text is not a
// GUID text.
bool GuidTextToBytes(const std::string& text, GuidBytes& out);

// A calendar date.
struct CalendarDate {
    int year = 1601;
    int month = 1;
    int day = 1;
    bool operator==(const CalendarDate& o) const {
        return year == o.year && month == o.month && day == o.day;
    }
};

// 1 January 1601 plus a count of 100-ns ticks, rounded to the nearest day.
CalendarDate FileTimeToDate(double ticks);

// The name of a WAVE format tag; empty for a tag the table does not list.
std::string WaveFormatName(std::uint16_t tag);

// Rows in the WAVE format table.
std::size_t WaveFormatCount();

// UTF-16LE bytes as UTF-8. An odd last byte is not a character; an unpaired
// surrogate becomes U+FFFD. Terminating NULs are the caller's business.
std::string Utf16LeToUtf8(const std::uint8_t* bytes, std::size_t size);

// UTF-8 as UTF-16LE bytes, without a terminator. Malformed UTF-8 gives U+FFFD.
std::vector<std::uint8_t> Utf8ToUtf16Le(const std::string& text);

// Removes the NUL characters that end a text (ASF texts carry a terminator).
void DropTrailingNuls(std::string& text);

// The decimal text of a number with "," between groups of thousands, empty for 0.
std::string GroupThousands(std::uint64_t value);

// Upper-case hexadecimal without leading zeros ("0" for 0).
std::string HexUpper(std::uint64_t value);

// FNV-1a over a run of bytes, continued from `hash` (start with kFnvStart).
constexpr std::uint64_t kFnvStart = 0xCBF29CE484222325ull;
std::uint64_t Fnv1a(const std::uint8_t* bytes, std::size_t size, std::uint64_t hash);

} // namespace Conversions
