#pragma once

// Date Added and Date Modified as dates. A catalogue of an older layout holds them as text in
// whatever date format was in force when each row was written; opening it turns them into
// dates once.

#include <QString>
#include <QVariant>

namespace dao {
class Database;
} // namespace dao

namespace catalogue {

struct DateConversion {
    bool converted = false; // a column was text and is now a date column
    int keptAsWritten = 0;  // values that read as no date: kept as they were written
};

// Turns MediaFiles' DateAdded and DateModified into date columns when they are text: each
// text read with `formatInForce`, then with the other seven formats of the setting, then as
// ISO; a text that is none of these is kept as written and counted, a blank one becomes
// empty uncounted. Columns that are dates already are left alone. Runs in the caller's
// transaction; a catalogue error (dao::DaoError) reaches the caller.
DateConversion ConvertTextDates(dao::Database& db, const QString& formatInForce);

// What a text of DateAdded or DateModified of an older layout becomes in a date column, as
// ConvertTextDates reads it: the date (a QDate), Null for a blank text, else the text itself,
// every byte kept.
QVariant DateColumnValue(const QString& text, const QString& formatInForce);

} // namespace catalogue
