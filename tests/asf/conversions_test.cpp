/*
 * Pins the exact results of the helpers that turn raw ASF header values into numbers, names and
 * display text. Each test feeds literal inputs and compares whole outputs, so padding, letter case
 * and fallback strings are part of the contract. Some helpers also change their argument or leave
 * a defined value on failure, and those effects are checked after the call. The tests share no
 * state.
 */
#include "clswmaheadreader.h"
#include "conversions.h"

#include <gtest/gtest.h>

using namespace Conversions;

TEST(Conversions, QWordAndItsTwoWords) {
    const std::uint8_t ten_billion[8] = {0x00, 0xE4, 0x0B, 0x54, 0x02, 0x00, 0x00, 0x00};
    EXPECT_EQ(QWORD(ten_billion), 10000000000ULL);
    const std::uint8_t top[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(QWORD(top), 0xFFFFFFFFFFFFFFFFULL);

    // 10000000000 is 0x2540BE400, so the high word is 2 and the low word 0x540BE400.
    EXPECT_EQ(QWordLow(10000000000LL), 1410065408);
    EXPECT_EQ(QWordHigh(10000000000LL), 2);
    // The words are signed 32-bit values: a low word of 0xFFFFFFFF reads as -1, not 4294967295.
    EXPECT_EQ(QWordLow(4294967295LL), -1);
    EXPECT_EQ(QWordHigh(4294967295LL), 0);
}

TEST(Conversions, PaddingTrimsTheCallersText) {
    std::string t = " 1E ";
    EXPECT_EQ(PadLeftZeros(t, 6), "00001E");
    EXPECT_EQ(t, "1E");

    // Eleven characters exceed the width of 10, and the text comes back whole rather than cut.
    std::string eleven = "5046 (13B6)";
    EXPECT_EQ(PadLeftSpaces(eleven, 10), "5046 (13B6)");
    std::string shortText = "26 (1A)";
    EXPECT_EQ(PadLeftSpaces(shortText, 10), "   26 (1A)");
    std::string blanks = "   ";
    EXPECT_EQ(PadLeftZeros(blanks, 2), "00");
    EXPECT_EQ(blanks, "");
}

TEST(Conversions, GuidTextRoundTrip) {
    GuidBytes b;
    ASSERT_TRUE(GuidTextToBytes("75B22630-668E-11CF-A6D9-00AA0062CE6C", b));
    // The first three groups are stored little-endian, so 75B22630 becomes 30 26 B2 75; the last
    // eight bytes keep their written order.
    const GuidBytes expected = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    EXPECT_EQ(b, expected);
    EXPECT_EQ(GuidToText(b), "75B22630-668E-11CF-A6D9-00AA0062CE6C");

    // Lower-case digits are read; the text form is always upper case.
    ASSERT_TRUE(GuidTextToBytes("f8699e40-5b4d-11cf-a8fd-00805f5c442b", b));
    EXPECT_EQ(GuidToText(b), "F8699E40-5B4D-11CF-A8FD-00805F5C442B");

    EXPECT_FALSE(GuidTextToBytes("75B22630-668E-11CF-A6D9", b));
    EXPECT_FALSE(GuidTextToBytes("75B2263X-668E-11CF-A6D9-00AA0062CE6C", b));
    // b still held the GUID parsed before; after the refused texts it is all zeros, not stale or
    // half-filled.
    EXPECT_EQ(b, GuidBytes{});
}

TEST(Conversions, GuidNames) {
    EXPECT_EQ(clsWMAHeadReader::ReturnGUIDName("F8699E40-5B4D-11CF-A8FD-00805F5C442B"), "ASF_Audio_Media");
    // The lookup is case-sensitive, unlike GuidTextToBytes, so callers need the upper-case form
    // that GuidToText gives.
    EXPECT_EQ(clsWMAHeadReader::ReturnGUIDName("f8699e40-5b4d-11cf-a8fd-00805f5c442b"),
              "Error!  We received another GUID");
    EXPECT_EQ(clsWMAHeadReader::ReturnGUIDName("75B22668-668E-11CF-A6D9-00AA0062CE6C"), "ASF_TempFileHeader");
    EXPECT_EQ(clsWMAHeadReader::ReturnGUIDName("26F18B5D-4584-47EC-9F5F-0E651F0452C9"),
              "ASF_Undocumented_Compatibility_GUID");
}

TEST(Conversions, FileTimeToDate) {
    EXPECT_EQ(FileTimeToDate(0), (CalendarDate{1601, 1, 1}));
    EXPECT_EQ(FileTimeToDate(864000000000.0), (CalendarDate{1601, 1, 2}));
    // 1.4 days of 100 ns ticks: the part of a day does not move the date.
    EXPECT_EQ(FileTimeToDate(1209600000000.0), (CalendarDate{1601, 1, 2}));
    // 2009-07-20 00:00 UTC as a FILETIME.
    EXPECT_EQ(FileTimeToDate(128925216000000000.0), (CalendarDate{2009, 7, 20}));
    // 1 March 1604 (1604 is a leap year, 1700 is not).
    EXPECT_EQ(FileTimeToDate(1155 * 864000000000.0), (CalendarDate{1604, 3, 1}));
    // A negative time gives the same date as zero.
    EXPECT_EQ(FileTimeToDate(-5), (CalendarDate{1601, 1, 1}));
}

TEST(Conversions, WaveFormatNames) {
    EXPECT_EQ(WaveFormatCount(), 157u);
    EXPECT_EQ(WaveFormatName(0x0161), "Windows Media Audio V7 / V8 / V9");
    EXPECT_EQ(WaveFormatName(0x0055), "MPEG Layer-3");
    EXPECT_EQ(WaveFormatName(0xFFFE), "WAVE_FORMAT_EXTENSIBLE");
    EXPECT_EQ(WaveFormatName(0x0094), "Aculab PLC    Prosody 8kbps");
    EXPECT_EQ(WaveFormatName(0x0000), "Microsoft Unknown Wave Format");
    EXPECT_EQ(WaveFormatName(0x0009), "");
}

TEST(Conversions, Utf16Texts) {
    // "Aé" U+1D11E (a surrogate pair), then a lone high surrogate, then an odd byte.
    const std::uint8_t text[] = {'A', 0, 0xE9, 0, 0x34, 0xD8, 0x1E, 0xDD, 0x00, 0xD8, 'z', 0, 'q'};
    // The lone surrogate becomes U+FFFD without swallowing the z after it, and the odd final byte
    // is dropped.
    EXPECT_EQ(Utf16LeToUtf8(text, sizeof text), "A\xC3\xA9\xF0\x9D\x84\x9E\xEF\xBF\xBDz");
    // The explicit length keeps the two NULs, which a plain literal would lose.
    std::string withNuls("ab\0\0", 4);
    DropTrailingNuls(withNuls);
    EXPECT_EQ(withNuls, "ab");
}

TEST(Conversions, NumbersForTheSummary) {
    EXPECT_EQ(GroupThousands(5000000), "5,000,000");
    EXPECT_EQ(GroupThousands(999), "999");
    // Zero gives empty text here, whereas HexUpper gives "0".
    EXPECT_EQ(GroupThousands(0), "");
    EXPECT_EQ(HexUpper(5000000), "4C4B40");
    EXPECT_EQ(HexUpper(0), "0");
}

TEST(Conversions, ClockText) {
    struct Case {
        std::int32_t seconds;
        const char* text;
    } cases[] = {{0, " 0:00"},    {185, " 3:05"},     {599, " 9:59"},        {600, "10:00"}, {754, "12:34"},
                 {3599, "59:59"}, {3725, "01:02:05"}, {360000, "100:00:00"}, {-4, " 0:00"}};
    // Below an hour, minutes are padded with a space; from 3600 seconds hours appear, as 3725 = 1
    // h 2 min 5 s shows.
    for (const auto& c : cases)
        EXPECT_EQ(clsWMAHeadReader::fTime(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(clsWMAHeadReader::Double_digits(5), "05");
    EXPECT_EQ(clsWMAHeadReader::Double_digits(123), "123");
}
