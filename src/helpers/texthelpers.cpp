/*
 * Builds and checks short texts: SQL quoting and joining, clock times, number syntax and cuts at a
 * NUL. The functions keep no changing state between calls, so they can be called in any order. The
 * cutters all rest on one private helper and differ in whether the caller's variable is changed
 * too.
 */
#include "texthelpers.h"

#include <QRegularExpression>

QString QuoteForSql(const QString& text, bool wrap) {
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    // Wrapped only after the doubling, so the enclosing quotes stay single: O'Brien becomes
    // 'O''Brien'.
    if (wrap) out = QLatin1Char('\'') + out + QLatin1Char('\'');
    return out;
}

// Returns the connector alone; the caller appends it to the statement, followed by its condition.
QString AddWhereOrAnd(const QString& sql, const QString& joinWord) {
    if (!sql.contains(QLatin1String(" WHERE "))) return QStringLiteral(" WHERE ");
    return QLatin1Char(' ') + joinWord + QLatin1Char(' ');
}

bool IsCleanText(const QString& text) {
    for (const char32_t ch : text.toUcs4()) {
        if (ch <= 7 || ch == 11 || ch == 12 || (ch >= 14 && ch <= 31) || ch == 127) return false;
        if (ch >= 0x80 && ch <= 0x9F) return false; // C1 controls
    }
    return true;
}

QString FieldText(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

QString AudioFigureText(const QString& stored) {
    // Anchored at both ends, so a figure with a channel mode after the comma does not match and
    // keeps its full text.
    static const QRegularExpression dangling(QStringLiteral("^(\\d+ (?:kbit / sec|hz)), $"));
    const QRegularExpressionMatch m = dangling.match(stored);
    return m.hasMatch() ? m.captured(1) : stored;
}

bool IsNumericText(const QString& text) {
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    int i = 0;
    const int n = static_cast<int>(text.size());
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    // Counted on both sides of the point together: ".5" and "5." pass, a lone "." or sign does
    // not.
    int digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
        int expDigits = 0;
        while (i < n && isDigit(text[i]))
            ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == n;
}

QString ErrorLine(int number, const QString& description) {
    return QString::number(number) + QLatin1Char('\t') + description;
}

QString FormatMilliseconds(int milliseconds) {
    const qint64 ms = milliseconds;
    qint64 seconds = ms / 1000;
    const qint64 rest = ms % 1000; // same sign as ms
    const qint64 absRest = rest < 0 ? -rest : rest;
    const int direction = ms < 0 ? -1 : 1;
    // An exact half moves only an odd second, away from zero to the even one: 2500 stays at 2,
    // 3500 goes to 4, -3500 to -4.
    if (absRest > 500 || (absRest == 500 && (seconds % 2 != 0))) seconds += direction;
    const qint64 minutes = seconds / 60; // drops the remainder, toward zero
    const qint64 secs = seconds - 60 * minutes;
    auto twoDigits = [](qint64 v) {
        // Minutes and seconds each carry their own sign: -61500 rounds to -62 seconds and gives
        // "-01:-02".
        const QString digits = QString::number(v < 0 ? -v : v).rightJustified(2, QLatin1Char('0'));
        return v < 0 ? QLatin1Char('-') + digits : digits;
    };
    return twoDigits(minutes) + QLatin1Char(':') + twoDigits(secs);
}

namespace {
QString beforeNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}
} // namespace

QString TrimAtNull(QString& text) {
    text = beforeNul(text);
    return text;
}

QString TrimAtNullVariant(QString& text) {
    return TrimAtNull(text);
}

QVariant TrimAtNullVariant(QVariant& value) {
    // Other types are skipped because assigning the cut text would turn them into strings.
    if (value.userType() == QMetaType::QString) value = beforeNul(value.toString());
    return value;
}

QString StripNulls(const QString& text) {
    return beforeNul(text);
}
QString StripAtNull(const QString& text) {
    return beforeNul(text);
}
QString StripIniNulls(const QString& text) {
    return beforeNul(text);
}
