#include "datetexts.h"

#include "vbdateformat.h"

#include <algorithm>
#include <QDateTime>
#include <vector>

QStringList DateFormatChoices() {
    return {QStringLiteral("mm/dd/yyyy"), QStringLiteral("mm-dd-yyyy"), QStringLiteral("mm/dd/yy"),
            QStringLiteral("mm-dd-yy"),   QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd-mm-yyyy"),
            QStringLiteral("dd/mm/yy"),   QStringLiteral("dd-mm-yy")};
}

namespace {

// The run of digits at `at` (at most `most`), its value in `value`; the count read.
int readDigits(const QString& text, int at, int most, int& value) {
    int n = 0;
    value = 0;
    while (at + n < text.size() && n < most && text[at + n].isDigit() && text[at + n].unicode() < 128) {
        value = value * 10 + (text[at + n].unicode() - '0');
        ++n;
    }
    return n;
}

} // namespace

std::optional<QDate> ReadDateText(const QString& typed, const QString& format) {
    const QString text = typed.trimmed();
    const QString f = format.toLower();
    int day = -1, month = -1, year = -1;
    int t = 0;
    for (int i = 0; i < f.size();) {
        const QChar c = f[i];
        int run = 0;
        while (i + run < f.size() && f[i + run] == c)
            ++run;
        if (c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) {
            if (run > 4 || (c != QLatin1Char('y') && run > 2) || (c == QLatin1Char('y') && run == 3))
                return std::nullopt; // a format of names or of day numbers: not one of the eight
            int value = 0;
            const int got =
                c == QLatin1Char('y') ? readDigits(text, t, run, value) : readDigits(text, t, 2, value);
            if (c == QLatin1Char('y') ? got != run : got < 1) return std::nullopt;
            t += got;
            if (c == QLatin1Char('d')) day = value;
            if (c == QLatin1Char('m')) month = value;
            if (c == QLatin1Char('y')) year = run == 2 ? (value < 30 ? 2000 + value : 1900 + value) : value;
        } else {
            for (int k = 0; k < run; ++k, ++t)
                if (t >= text.size() || text[t] != c) return std::nullopt;
        }
        i += run;
    }
    if (t != text.size() || day < 0 || month < 0 || year < 0) return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

namespace {

// How a format orders its fields and what it writes between them: whether the day comes before
// the month, its separator, and whether its year has two digits.
struct FormatShape {
    bool dayFirst = false;
    QChar separator;
    bool shortYear = false;
};

FormatShape shapeOf(const QString& format) {
    const QString f = format.toLower();
    FormatShape shape;
    const qsizetype day = f.indexOf(QLatin1Char('d')), month = f.indexOf(QLatin1Char('m'));
    shape.dayFirst = day >= 0 && (month < 0 || day < month);
    for (const QChar c : f)
        if (!c.isLetterOrNumber()) {
            shape.separator = c;
            break;
        }
    shape.shortYear = f.count(QLatin1Char('y')) == 2;
    return shape;
}

} // namespace

std::optional<QDate> ReadDateTextAnyFormat(const QString& text, const QString& formatInForce) {
    if (const auto date = ReadDateText(text, formatInForce)) return date;
    // The other formats nearest the one in force first: "03/04/20" under dd/mm/yyyy is the
    // user's 3 April, read with dd/mm/yy before any month-first form can take it as 4 March.
    // Nearest is the same order of day and month, then the same separator, then the same
    // length of year.
    const FormatShape inForce = shapeOf(formatInForce);
    const QStringList choices = DateFormatChoices();
    struct Candidate {
        int distance;
        const QString* format;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(size_t(choices.size()));
    for (const QString& format : choices) {
        if (format.compare(formatInForce, Qt::CaseInsensitive) == 0) continue;
        const FormatShape shape = shapeOf(format);
        candidates.push_back({(shape.dayFirst != inForce.dayFirst) * 4 +
                                  (shape.separator != inForce.separator) * 2 +
                                  (shape.shortYear != inForce.shortYear),
                              &format});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    for (const Candidate& candidate : candidates)
        if (const auto date = ReadDateText(text, *candidate.format)) return date;
    // The whole text: Qt's ISO reading takes "2026-04-03 from Tom" as a date and drops the rest.
    return ReadDateText(text, QStringLiteral("yyyy-mm-dd"));
}

QString DateValueText(const QVariant& value, const QString& format) {
    if (value.isNull() || !value.isValid()) return QString();
    QDate date;
    if (value.typeId() == QMetaType::QDate)
        date = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else
        date = QDate::fromString(value.toString().left(10), Qt::ISODate);
    if (!date.isValid()) return value.toString();
    // Only the day's fields are written: no local time (and no time-zone look-up) is needed.
    return FormatDateVb(QDateTime(date, QTime(0, 0), Qt::UTC), format);
}
