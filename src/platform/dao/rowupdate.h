// One row of a table written by its key, for a caller that edits many rows one by one (Massive
// Edit): what a recordset's Edit, SetValue and Update do to a row, without the recordset.
#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace dao {

class Database;

// Writes the values into the row of `table` whose `keyColumn` holds `key`, as a recordset's
// Edit, SetValue and Update would (each value converted and measured against its column; the
// counter cannot be set), in one statement kept prepared by its columns: the row takes every
// value or none, and no savepoint is taken for it. The rows changed, 0 when no row has the
// key. For the program's own table and column names, never outside text.
int UpdateRow(Database& db, const QString& table, const QString& keyColumn, qint64 key,
              const std::vector<std::pair<QString, QVariant>>& values);

} // namespace dao
