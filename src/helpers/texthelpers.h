// Text helpers for SQL statements, file-name keys, clock times and texts that
// come back from system calls cut at a NUL.
#pragma once

#include <QString>
#include <QVariant>

// Doubles every "'"; with `wrap` the result is also enclosed in "'".
QString QuoteForSql(const QString& text, bool wrap);

// " WHERE " when `sql` does not contain " WHERE " (exactly so: upper case,
// with its blanks); otherwise `joinWord` between two blanks (" AND ").
QString AddWhereOrAnd(const QString& sql, const QString& joinWord);

// False when the text holds a control character other than backspace, tab,
// line feed and carriage return (0-7, 11, 12, 14-31, 127), or a C1 control
// (U+0080-U+009F): the marks of text decoded wrongly. Tags are decoded as
// Unicode, so the euro sign, typographic quotes and dashes and the ellipsis
// are ordinary text.
bool IsCleanText(const QString& text);

// "mm:ss" with at least two digits of minutes; seconds rounded half to even:
// 2500 gives "00:02", 3500 gives "00:04", 3725000 gives "62:05".
QString FormatMilliseconds(int milliseconds);

// The text of a field's value; "" for Null.
QString FieldText(const QVariant& value);

// A bit rate or sample rate as a reader sees it: the catalogue keeps "96 kbit / sec, " (and
// "44100 hz, " without a channel mode) with the separator the scan leaves for a mode, which is
// dropped here; any other text is returned as it is.
QString AudioFigureText(const QString& stored);

// Whether the whole text reads as a number: a sign, digits with at most one decimal point, an
// exponent ("1999", "-2.5", "1e3"); no blanks.
bool IsNumericText(const QString& text);

// "number<TAB>description", as the program shows an error it did not expect.
QString ErrorLine(int number, const QString& description);

// The text before its first NUL (the whole text when it has none).
QString TrimAtNull(QString& text);           // also cuts the caller's variable
QString TrimAtNullVariant(QString& text);    // as TrimAtNull
QVariant TrimAtNullVariant(QVariant& value); // for a variant holding text; others are left alone
QString StripNulls(const QString& text);
QString StripAtNull(const QString& text);
QString StripIniNulls(const QString& text);
