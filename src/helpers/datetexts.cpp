#include "datetexts.h"

#include "vbdateformat.h"

#include <QDateTime>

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

std::optional<QDate> ReadDateTextAnyFormat(const QString& text, const QString& formatInForce) {
    if (const auto date = ReadDateText(text, formatInForce)) return date;
    for (const QString& format : DateFormatChoices())
        if (format.compare(formatInForce, Qt::CaseInsensitive) != 0)
            if (const auto date = ReadDateText(text, format)) return date;
    const QDate iso = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (iso.isValid()) return iso;
    return std::nullopt;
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
