#pragma once

#include "dao/daoconstants.h"
#include "dao/fields.h"
#include <memory>
#include <QString>

namespace dao {

class Connection;

// A table's definition. Made by Database::CreateTableDef (new, filled with CreateField and
// Fields().Append, then TableDefs().Append) or read from the file by TableDefs.
class TableDef {
public:
    explicit TableDef(const QString& name);
    TableDef(const TableDef&) = delete;
    TableDef& operator=(const TableDef&) = delete;

    QString Name() const { return name_; }
    dao::Fields& Fields();
    // A text field without a size gets 50 characters when appended.
    Field CreateField(const QString& name, int type = dbText, int size = 0) const;
    long Attributes() const { return 0; }
    int RecordCount() const; // exact row count of an appended table
    // The last ID the table's counter gave, deleted rows included (0 when it gave none or
    // the table has no counter); the next AddNew gives a higher one.
    qint64 CounterPosition() const;
    // Makes the counter go on above `position` (never lowers it), so that a copy of a table
    // gives no ID that the original gave before; 3219 for a table without a counter.
    void RaiseCounterPosition(qint64 position);
    bool IsAppended() const { return appended_; }

private:
    friend class TableDefs;
    friend class Fields;
    void appendColumn(const Field& field); // Fields::Append on an existing table
    void load();
    QString name_;
    dao::Fields fields_;
    std::shared_ptr<Connection> connection() const;
    std::weak_ptr<Connection> connection_; // set once the table exists in a file
    bool appended_ = false;
    bool loaded_ = false;
};

} // namespace dao
