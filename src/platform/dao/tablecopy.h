#pragma once

// TableCopy: the rows of another catalogue file's tables copied into this file's tables by the
// engine itself, a range of keys at a time, instead of a value at a time through recordsets.
// Columns pair by position, as a copy through recordsets pairs them: a value goes into the
// column at its own column's position, converted as that column's field takes it. A range of
// rows is written whole or not at all, so that a caller can copy the range again row by row
// when a value in it does not go in.

#include <functional>
#include <memory>
#include <optional>
#include <QString>
#include <QVariant>
#include <vector>

namespace dao {

class Connection;
class Database;
struct ColumnInfo;

class TableCopy {
public:
    // A caller's reading of a source value before the target column takes it.
    using Convert = std::function<QVariant(const QVariant& value)>;

    // Attaches the file of `source` to `target`'s connection, with the source's own key and page
    // form. Neither may be inside a transaction. DaoError when the file cannot be attached. While
    // the copy lives, the target's log is folded into its file only when it has grown to the
    // size of the source: closing the target folds the rest.
    TableCopy(Database& target, Database& source);
    ~TableCopy();
    TableCopy(const TableCopy&) = delete;
    TableCopy& operator=(const TableCopy&) = delete;

    // Values of the source's text columns that go into `column` of the target table, of another
    // type, are read by `convert` first (a date written as text, for instance); a text it gives
    // for a date column is kept as it is, not read as a date again.
    void ConvertText(const QString& targetTable, const QString& column, Convert convert);

    struct Keys {
        QString column;
        qint64 first = 0;
        qint64 last = -1;
    };
    // The key the ranges of a source table go by, the engine's row number (a counter ID is that
    // number; a table without a counter has one too), and its lowest and highest value (as the
    // file has them now, not as a transaction of the source's own connection may); nullopt when
    // the table cannot be read.
    std::optional<Keys> KeyRange(const QString& sourceTable);

    // The lowest key of a source table above `after`; nullopt when there is none.
    std::optional<qint64> NextKey(const QString& sourceTable, const Keys& keys, qint64 after);

    // Whether the engine copies every value of the table as a recordset's field would take it:
    // each source column of the target column's type, or of a type whose value the target
    // column converts (text and numbers), and no source column without a partner.
    bool CanCopy(const QString& sourceTable, const QString& targetTable);

    // Copies the rows whose key lies between `first` and `last` into `targetTable`; target
    // columns beyond the source's stay Null. Returns the rows written. When a value does not go
    // in (too long, no conversion) or the disk refuses, nothing of the range is written and the
    // DaoError is thrown.
    qint64 CopyRows(const QString& sourceTable, const QString& targetTable, qint64 first, qint64 last);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace dao
