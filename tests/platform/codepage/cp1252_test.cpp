/*
 * Converts between code page bytes and Unicode in both directions, first one character at a time
 * and then through whole UTF-8 strings.
 */
#include "cp1252.h"
#include <gtest/gtest.h>

TEST(Cp1252, HighRangeAndRoundTrip) {
    struct Case { unsigned char byte; char32_t ch; };
    // Each pair must hold both ways. Byte 0x81 has no printable character and maps to the control
    // of the same value.
    const Case cases[] = {{0x41, U'A'}, {0x80, 0x20AC}, {0x92, 0x2019}, {0x96, 0x2013},
                          {0x81, 0x0081}, {0x9F, 0x0178}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
    for (const auto& c : cases) {
        EXPECT_EQ(cp1252::toUnicode(c.byte), c.ch);
        EXPECT_EQ(cp1252::fromUnicode(c.ch), c.byte);
    }
    EXPECT_EQ(cp1252::fromUnicode(0x03B1), -1); // Greek alpha: not in the code page
    EXPECT_TRUE(cp1252::isHighControlRange(0x2019));
    EXPECT_TRUE(cp1252::isHighControlRange(0x20AC));
    EXPECT_FALSE(cp1252::isHighControlRange(U'\t'));
    EXPECT_FALSE(cp1252::isHighControlRange(0x00E9));
}

TEST(Cp1252, Utf8Conversions) {
    EXPECT_EQ(cp1252::toUtf8(std::string("caf\xE9 \x80")), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(cp1252::fromUtf8("caf\xC3\xA9 \xCE\xB1"), "caf\xE9 ?");
    // Malformed UTF-8: a lone continuation byte, an overlong slash, a cut sequence.
    EXPECT_EQ(cp1252::decodeUtf8("\x80"), std::u32string(1, 0xFFFD));
    EXPECT_EQ(cp1252::decodeUtf8("\xC0\xAF").front(), char32_t(0xFFFD));
    // The cut sequence gives one U+FFFD for each of its two bytes, not one for the pair, so the
    // result has three characters.
    EXPECT_EQ(cp1252::decodeUtf8("a\xE2\x82"), (std::u32string{U'a', 0xFFFD, 0xFFFD}));
    std::string s;
    cp1252::appendUtf8(s, 0x1F3B5);
    EXPECT_EQ(cp1252::decodeUtf8(s), std::u32string(1, 0x1F3B5));
}
