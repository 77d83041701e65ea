/*
 * Decides whether a text can be read as a date, without returning the date. IsDateText tidies the
 * spaces and then tries numbers, month names, the system's formats and ISO in turn; the first that
 * accepts ends the search. A text refused by one test may still pass a later one.
 */
#include "datecheck.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace {

bool validDate(int year, int month, int day) {
    return QDate::isValid(year, month, day);
}

// A two-digit year as the system reads it: 00-29 this century, 30-99 the last.
int fullYear(const QString& digits) {
    // "29" gives 2029, "30" gives 1930 and "5" gives 2005; three or four digits are taken as they
    // stand.
    const int y = digits.toInt();
    if (digits.size() > 2) return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

bool numericDate(const QString& text) {
    // The \2 asks for the same separator twice, so "1/2/1961" matches and "1/2-1961" does not.
    static const QRegularExpression parts(
        QStringLiteral("^(\\d{1,4})\\s*([/.-])\\s*(\\d{1,2})\\s*\\2\\s*(\\d{1,4})$"));
    const QRegularExpressionMatch m = parts.match(text);
    if (!m.hasMatch()) return false;
    const QString a = m.captured(1), b = m.captured(3), c = m.captured(4);
    // Three or more leading digits can only be a year: "1961-3-12" is checked as 12 March 1961,
    // and a last part longer than two digits is refused.
    if (a.size() >= 3) return c.size() <= 2 && validDate(a.toInt(), b.toInt(), c.toInt()); // year first
    if (c.size() == 3) return false;
    // For "2/13/61" the year is 1961; month 13 fails in the first try, and month 2 with day 13
    // passes in the second.
    const int year = fullYear(c);
    // Either order of day and month will do, as the system's conversion tries both.
    return validDate(year, b.toInt(), a.toInt()) || validDate(year, a.toInt(), b.toInt());
}

// Returns 1 to 12, or 0 when no month fits, which the callers treat as a refusal.
int monthNumber(const QString& word) {
    static const QLocale c(QLocale::C);
    const QString w = word.toLower().remove(QLatin1Char('.'));
    // Two letters could fit several months: "ma" begins both March and May.
    if (w.size() < 3) return 0;
    for (int m = 1; m <= 12; ++m) {
        for (const QLocale& locale : {c, QLocale::system()}) {
            const QString longName = locale.monthName(m, QLocale::LongFormat).toLower();
            const QString shortName =
                locale.monthName(m, QLocale::ShortFormat).toLower().remove(QLatin1Char('.'));
            // The start of a long name is enough, so "sept" finds September; the lowest month that
            // fits wins.
            if (w == longName || w == shortName || (w.size() >= 3 && longName.startsWith(w))) return m;
        }
    }
    return 0;
}

bool namedMonthDate(const QString& text) {
    static const QRegularExpression dayFirst(
        QStringLiteral("^(\\d{1,2})\\.?\\s+(\\p{L}+\\.?),?\\s+(\\d{2,4})$"));
    static const QRegularExpression monthFirst(
        QStringLiteral("^(\\p{L}+\\.?)\\s+(\\d{1,2}),?\\s+(\\d{2,4})$"));
    static const QRegularExpression monthYear(QStringLiteral("^(\\p{L}+\\.?),?\\s+(\\d{4})$"));
    QRegularExpressionMatch m = dayFirst.match(text);
    if (m.hasMatch()) {
        const int month = monthNumber(m.captured(2));
        return month && validDate(fullYear(m.captured(3)), month, m.captured(1).toInt());
    }
    m = monthFirst.match(text);
    if (m.hasMatch()) {
        const int month = monthNumber(m.captured(1));
        return month && validDate(fullYear(m.captured(3)), month, m.captured(2).toInt());
    }
    m = monthYear.match(text);
    // There is no day to check here, so a known month with a four-digit year suffices.
    return m.hasMatch() && monthNumber(m.captured(1)) != 0;
}

bool localeDate(const QString& text) {
    const QLocale system = QLocale::system();
    for (QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat})
        if (system.toDate(text, format).isValid()) return true;
    return false;
}

} // namespace

bool IsDateText(const QString& text) {
    const QString t = text.simplified();
    if (t.isEmpty()) return false;
    return numericDate(t) || namedMonthDate(t) || localeDate(t) ||
           QDate::fromString(t, Qt::ISODate).isValid();
}
