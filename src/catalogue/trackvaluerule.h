// What each MediaFiles column holds, as one rule for every window that writes a value the user
// typed into a track (Edit Track, Massive Edit): a value the column cannot hold is refused before
// anything is written, with a message that names the column and the value.
//
//   TrackValueRule rule(db, dateFormat);
//   const TrackValueRule::Verdict v = rule.Check("Rating", "7");
//   if (!v.accepted) say(v.message, v.column);  // "Not Valid Rating [7]. Choose a rating from 0 to 5."
//   else write(v.stored);
//
// Rating: one of 0 to 5. Year: four characters that make a number ("1999"), or blank for no
// year. A date column: blank for no date, or a date as the date format (or another of the
// formats) writes it; stored as yyyy-mm-dd. Another number column: a whole number it can hold. A
// text column: at most its size in characters. A memo: anything.
#pragma once

#include <QHash>
#include <QString>

namespace dao {
class Database;
}

namespace catalogue {

class TrackValueRule {
public:
    // Reads the columns of MediaFiles; `dateFormat` is the program's, in which a typed date is
    // read first. Throws dao::DaoError when the table cannot be read.
    TrackValueRule(dao::Database& db, const QString& dateFormat);

    struct Verdict {
        bool accepted = true;
        QString column;  // the column as the catalogue names it
        QString stored;  // the value as it is written: a rating without its blanks, a date as yyyy-mm-dd
        QString message; // why not, naming the column and the value
    };
    // The column's name is compared without letter case.
    Verdict Check(const QString& column, const QString& value) const;

    static constexpr int kLowestRating = 0;
    static constexpr int kHighestRating = 5;

private:
    struct Column {
        QString name;
        int type = 0;
        int size = 0;
    };
    QHash<QString, Column> columns_; // by the case-folded name
    QString dateFormat_;
};

} // namespace catalogue
