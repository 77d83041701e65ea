/*
 * Checks text helpers by calling each one on fixed input and comparing the exact result, with no
 * state carried from one test to the next. The input covers quoting and clause joining for SQL
 * text, the test for stray control characters, milliseconds shown as minutes and seconds, and
 * cutting text at its first NUL. Most cases sit on an edge, such as a rounding half or a null
 * string, because that is where a changed helper would first differ.
 */
#include "texthelpers.h"

#include <gtest/gtest.h>

TEST(TextHelpers, SqlQuoting) {
    EXPECT_EQ(QuoteForSql(QStringLiteral("O'Brien"), false), QStringLiteral("O''Brien"));
    EXPECT_EQ(QuoteForSql(QStringLiteral("O'Brien"), true), QStringLiteral("'O''Brien'"));
    // Each quote is doubled on its own, so two become four: a pair is not taken for a quote that
    // was escaped before.
    EXPECT_EQ(QuoteForSql(QStringLiteral("''"), false), QStringLiteral("''''"));
    EXPECT_EQ(QuoteForSql(QString(), false), QString());
    EXPECT_EQ(QuoteForSql(QString(), true), QStringLiteral("''"));

    const QString word = QStringLiteral("AND");
    // The answer is only the joining word with its blanks, for the caller to append, not the whole
    // statement.
    EXPECT_EQ(AddWhereOrAnd(QStringLiteral("SELECT * FROM [MediaFiles]"), word), QStringLiteral(" WHERE "));
    EXPECT_EQ(AddWhereOrAnd(QStringLiteral("SELECT * FROM [MediaFiles] WHERE [Year] = '1999'"), word),
              QStringLiteral(" AND "));
    EXPECT_EQ(AddWhereOrAnd(QStringLiteral("SELECT * FROM [MediaFiles] where [Year] = '1999'"), word),
              QStringLiteral(" WHERE ")); // lower case does not count
    EXPECT_EQ(AddWhereOrAnd(QStringLiteral("SELECT * FROM [MediaFiles]WHERE x"), word),
              QStringLiteral(" WHERE ")); // nor without its blanks
    EXPECT_EQ(AddWhereOrAnd(QStringLiteral("x WHERE y"), QStringLiteral("OR")), QStringLiteral(" OR "));
}

TEST(TextHelpers, CleanText) {
    // Below 32, tab, line feed, carriage return and backspace pass, while 0, 7, 11, 12 and 31 are
    // refused. The NUL case is a string of length one, unlike the null string, which passes.
    const struct {
        QString text;
        bool clean;
    } cases[] = {
        {QStringLiteral("Title\twith tabs\r\nand lines"), true},
        {QStringLiteral("back\bspace"), true},
        {QString::fromUtf8("Ελληνικά, Français, Ünïcödé"), true},
        {QString(), true},
        {QString(QChar(u'\0')), false},
        {QStringLiteral("bell\a"), false},
        {QStringLiteral("v\vtab"), false},
        {QStringLiteral("form\ffeed"), false},
        {QString(QChar(u'\x1F')), false},
        {QString(QChar(u'\x7F')), false},
        // Typographic characters (Windows-1252 puts them at 128-159) are text.
        {QString::fromUtf8("Don’t Stop Me Now"), true},
        {QString::fromUtf8("1990–1999 — Live"), true},
        {QString::fromUtf8("5 € „quoted“ ‹x› • ™ Œ š Ÿ"), true},
        {QString::fromUtf8("wait…"), true},
        // The C1 controls are what text decoded wrongly shows.
        {QString::fromUtf8("\xC2\x80"), false},
        {QString::fromUtf8("Don\xC2\x92t"), false}, // U+0092: 0x92 taken as Latin-1
        {QString::fromUtf8("\xC2\x81"), false},
        {QString::fromUtf8("end\xC2\x9F"), false},
        {QString::fromUtf8("\xC2\xA0nbsp"), true}, // U+00A0 is past the range
        {QString::fromUtf8("🎵"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCleanText(c.text), c.clean) << c.text.toStdString();
}

TEST(TextHelpers, FormatMilliseconds) {
    // Seconds are rounded before they are split into minutes, so 59600 becomes 60 and carries to
    // 01:00. There is no hour field: 3725000 is 3725 seconds, 62 * 60 + 5.
    const struct {
        int ms;
        const char* expected;
    } cases[] = {
        {0, "00:00"},     {499, "00:00"},     {500, "00:00"}, // halves go to the even neighbour
        {501, "00:01"},   {1500, "00:02"},    {2500, "00:02"},    {3500, "00:04"},     {59600, "01:00"},
        {61000, "01:01"}, {3725000, "62:05"}, {5999499, "99:59"}, {6000000, "100:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMilliseconds(c.ms), QString::fromLatin1(c.expected)) << c.ms;
}

TEST(TextHelpers, NulFamily) {
    // Text after the first NUL tells cutting from mere removal, which would leave
    // "C:/Musicgarbage".
    const QString withNul =
        QStringLiteral("C:/Music") + QChar(u'\0') + QStringLiteral("garbage") + QChar(u'\0');
    // The braced list deduces a single pointer type, so these three functions must keep the same
    // signature.
    for (auto strip : {&StripNulls, &StripAtNull, &StripIniNulls}) {
        EXPECT_EQ(strip(withNul), QStringLiteral("C:/Music"));
        EXPECT_EQ(strip(QStringLiteral("no nul")), QStringLiteral("no nul"));
        EXPECT_EQ(strip(QString(QChar(u'\0'))), QString());
    }

    QString variable = withNul;
    EXPECT_EQ(TrimAtNull(variable), QStringLiteral("C:/Music"));
    EXPECT_EQ(variable, QStringLiteral("C:/Music"));
    // The call above shortened the variable as well as returning the text, so it needs its NULs
    // back before the next one.
    variable = withNul;
    EXPECT_EQ(TrimAtNullVariant(variable), QStringLiteral("C:/Music"));
    EXPECT_EQ(variable, QStringLiteral("C:/Music"));

    QVariant v(withNul);
    EXPECT_EQ(TrimAtNullVariant(v).toString(), QStringLiteral("C:/Music"));
    EXPECT_EQ(v.toString(), QStringLiteral("C:/Music"));
    QVariant number(42);
    EXPECT_EQ(TrimAtNullVariant(number), QVariant(42));
}
