/*
 * Loads the columns of MediaFiles once, then judges typed values against them without touching the
 * database again. A check finds the column by its case-folded name, lets Rating and Year follow
 * rules of their own, and leaves the others to a switch on the column's type. Each path ends in a
 * verdict holding either the text to write or a message for the user.
 */
#include "trackvaluerule.h"

#include "dao/dao.h"
#include "datetexts.h"
#include "texthelpers.h"

#include <limits>
#include <QDate>

namespace catalogue {

namespace {

// A value in a message: whole when short, else its start (a pasted lyric would fill the box).
QString shown(const QString& value) {
    constexpr int kShown = 60;
    // A value of 60 characters is shown whole; one of 61 becomes its first 60 and an ellipsis.
    return value.size() <= kShown ? value : value.left(kShown) + QChar(0x2026);
}

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

TrackValueRule::TrackValueRule(dao::Database& db, const QString& dateFormat) : dateFormat_(dateFormat) {
    dao::Fields& fields = db.TableDefs().Item(QStringLiteral("MediaFiles"))->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const dao::Field& f = fields[i];
        columns_.insert(f.Name().toCaseFolded(), {f.Name(), f.Type(), f.Size()});
    }
}

TrackValueRule::Verdict TrackValueRule::Check(const QString& column, const QString& value) const {
    Verdict v;
    const auto found = columns_.constFind(column.toCaseFolded());
    v.column = found == columns_.constEnd() ? column : found->name;
    v.stored = value;
    const auto refuse = [&](const QString& why) {
        v.accepted = false;
        v.stored.clear();
        // One arg() call fills all three places at once, so a "%1" typed by the user stays text
        // and is not taken for a placeholder.
        v.message = QStringLiteral("Not Valid %1 [%2]. %3").arg(v.column, shown(value), why);
        return v;
    };
    // Must come before the type switch, which reads through the iterator.
    if (found == columns_.constEnd()) return refuse(QStringLiteral("The catalogue has no such column."));

    // The comparison heeds case, but v.column already has the catalogue's spelling, so a caller's
    // "rating" gets here when the catalogue says "Rating".
    if (v.column == QLatin1String("Rating")) {
        const QString rating = value.trimmed();
        bool ok = false;
        const int n = rating.toInt(&ok);
        // The length test turns away "05" and "+3", which toInt alone would read as 5 and 3.
        if (rating.size() != 1 || !ok || n < kLowestRating || n > kHighestRating)
            return refuse(
                QStringLiteral("Choose a rating from %1 to %2.").arg(kLowestRating).arg(kHighestRating));
        v.stored = rating;
        return v;
    }
    if (v.column == QLatin1String("Year")) {
        // The tree and the Year lookup take a year of four characters that make a number.
        if (!isBlank(value) && !(value.size() == 4 && IsNumericText(value)))
            return refuse(QStringLiteral("Year must be a numeric value with format 'YYYY'"));
        if (isBlank(value)) v.stored.clear();
        return v;
    }
    switch (found->type) {
    case dao::dbDate: {
        if (isBlank(value)) {
            v.stored.clear();
            return v;
        }
        const auto day = ReadDateTextAnyFormat(value, dateFormat_);
        if (!day)
            return refuse(QStringLiteral("Please, type a date for %1 (for example %2).")
                              .arg(v.column, DateValueText(QDate::currentDate(), dateFormat_)));
        v.stored = day->toString(Qt::ISODate);
        return v;
    }
    case dao::dbByte:
    case dao::dbInteger:
    case dao::dbLong:
    case dao::dbBigInt: {
        const qint64 low = found->type == dao::dbByte      ? 0
                           : found->type == dao::dbInteger ? -32768
                           : found->type == dao::dbLong    ? -2147483648LL
                                                           : std::numeric_limits<qint64>::min();
        const qint64 high = found->type == dao::dbByte      ? 255
                            : found->type == dao::dbInteger ? 32767
                            : found->type == dao::dbLong    ? 2147483647LL
                                                            : std::numeric_limits<qint64>::max();
        bool ok = false;
        // Blank text, "1.5" and numbers beyond 64 bits leave ok false, so unlike a date, a number
        // cannot be blank.
        const qint64 n = value.trimmed().toLongLong(&ok);
        if (!ok || n < low || n > high)
            return refuse(
                QStringLiteral("%1 takes a whole number from %2 to %3.").arg(v.column).arg(low).arg(high));
        // Written back from the number, so " 007 " is stored as "7".
        v.stored = QString::number(n);
        return v;
    }
    case dao::dbText:
        // A size of 0 means no limit; the length counts UTF-16 units, so an emoji can take two.
        if (found->size > 0 && value.size() > found->size)
            return refuse(QStringLiteral("%1 holds at most %2 characters; the value has %3.")
                              .arg(v.column)
                              .arg(found->size)
                              .arg(value.size()));
        return v;
    default:
        return v;
    }
}

} // namespace catalogue
