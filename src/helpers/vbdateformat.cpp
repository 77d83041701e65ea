/*
 * Turns a date and time into text by walking a format string once from left to right. Each pass of
 * the loop takes one token at the current place, appends its text and moves past it: quoted or
 * escaped text first, then the AM/PM markers, then runs of one letter, whose length picks the
 * form. What no branch claims is copied as it stands. Two facts outlive a token: whether hours
 * count to 12, settled before the walk, and whether an hour came last, which decides between month
 * and minutes.
 */
#include "vbdateformat.h"

namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
// Monday comes first because QDate::dayOfWeek gives 1 for Monday to 7 for Sunday; callers subtract
// 1.
const char* const kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

QString pad2(int v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// How many times `c` (without case) repeats from `i`.
int run(const QString& f, int i, QChar c) {
    // Only the format's letter is lowered, so `c` must come in lower case.
    int n = 0;
    while (i + n < f.size() && f[i + n].toLower() == c)
        ++n;
    return n;
}

bool startsWithNoCase(const QString& f, int i, const char* word) {
    return f.mid(i).startsWith(QLatin1String(word), Qt::CaseInsensitive);
}

} // namespace

QString FormatDateVb(const QDateTime& when, const QString& format) {
    const QDate date = when.date();
    const QTime time = when.time();
    QString out;
    // With an AM/PM marker the hours count 1 to 12.
    const bool twelve = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                        format.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                        format.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    // Quoted text, separators, AM/PM, "w" and "q" leave it set, so in "h:mm" the "mm" is still
    // minutes.
    bool afterHour = false; // "m" right after an hour means minutes
    int i = 0;
    const int n = static_cast<int>(format.size());
    while (i < n) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"')) {
            const int end = format.indexOf(QLatin1Char('"'), i + 1);
            // Without a closing quote the length is -1, which takes the rest of the format.
            out += format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < n) out += format[i + 1];
            // After a backslash at the very end this steps past `n`, which ends the loop, and
            // nothing is written.
            i += 2;
            continue;
        }
        if (startsWithNoCase(format, i, "am/pm") || startsWithNoCase(format, i, "a/p")) {
            const bool full = startsWithNoCase(format, i, "am/pm");
            // The letters are cut from the format itself, so the marker's case carries over: at
            // 15:00 "am/pm" gives "pm" and "A/P" gives "P".
            const QString text = time.hour() < 12 ? (full ? format.mid(i, 2) : format.mid(i, 1))
                                                  : (full ? format.mid(i + 3, 2) : format.mid(i + 2, 1));
            out += text;
            i += full ? 5 : 3;
            continue;
        }
        if (startsWithNoCase(format, i, "ampm")) {
            out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 4;
            continue;
        }
        if (lc == QLatin1Char('d')) {
            // For 7 March 2024 five letters give "03/07/2024", six or more "Thursday, March 7,
            // 2024".
            const int k = run(format, i, lc);
            if (k == 1)
                out += QString::number(date.day());
            else if (k == 2)
                out += pad2(date.day());
            else if (k == 3)
                out += QString::fromLatin1(kDays[date.dayOfWeek() - 1]).left(3);
            else if (k == 4)
                out += QString::fromLatin1(kDays[date.dayOfWeek() - 1]);
            else if (k == 5)
                out += pad2(date.month()) + QLatin1Char('/') + pad2(date.day()) + QLatin1Char('/') +
                       QString::number(date.year());
            else
                out += QString::fromLatin1(kDays[date.dayOfWeek() - 1]) + QStringLiteral(", ") +
                       QString::fromLatin1(kMonths[date.month() - 1]) + QLatin1Char(' ') +
                       QString::number(date.day()) + QStringLiteral(", ") + QString::number(date.year());
            i += k;
            afterHour = false;
            continue;
        }
        if (lc == QLatin1Char('m')) {
            const int k = run(format, i, lc);
            // Three or more letters name the month even after an hour.
            if (afterHour && k <= 2) {
                out += k == 1 ? QString::number(time.minute()) : pad2(time.minute());
            } else if (k == 1) {
                out += QString::number(date.month());
            } else if (k == 2) {
                out += pad2(date.month());
            } else if (k == 3) {
                out += QString::fromLatin1(kMonths[date.month() - 1]).left(3);
            } else {
                out += QString::fromLatin1(kMonths[date.month() - 1]);
            }
            i += k;
            afterHour = false;
            continue;
        }
        if (lc == QLatin1Char('y')) {
            // One letter is the day of the year (1 February is 32), two or three the year's last
            // two digits.
            const int k = run(format, i, lc);
            if (k == 1)
                out += QString::number(date.dayOfYear());
            else if (k <= 3)
                out += pad2(date.year() % 100);
            else
                out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            i += k;
            afterHour = false;
            continue;
        }
        if (lc == QLatin1Char('h') || lc == QLatin1Char('n') || lc == QLatin1Char('s')) {
            // Capped at two, so a third letter starts a new token: "hhh" at 9 o'clock gives "099".
            const int k = std::min(run(format, i, lc), 2);
            int v = lc == QLatin1Char('h')   ? time.hour()
                    : lc == QLatin1Char('n') ? time.minute()
                                             : time.second();
            // Hours 0 and 12 both show as 12, and 15 as 3.
            if (lc == QLatin1Char('h') && twelve) v = v % 12 == 0 ? 12 : v % 12;
            out += k == 1 ? QString::number(v) : pad2(v);
            i += k;
            afterHour = lc == QLatin1Char('h');
            continue;
        }
        if (lc == QLatin1Char('w')) {
            const int k = std::min(run(format, i, lc), 2);
            // Sunday counts as 1 here: 7 % 7 + 1, while Saturday is 6 % 7 + 1 = 7.
            out += k == 1 ? QString::number(date.dayOfWeek() % 7 + 1) : QString::number(date.weekNumber());
            i += k;
            continue;
        }
        if (lc == QLatin1Char('q')) {
            // Whole division groups the months by three: March gives 2 / 3 + 1 = 1, April 3 / 3 +
            // 1 = 2.
            out += QString::number((date.month() - 1) / 3 + 1);
            ++i;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}
