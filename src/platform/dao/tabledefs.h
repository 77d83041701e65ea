#pragma once

#include "dao/tabledef.h"
#include <memory>
#include <vector>

namespace dao {

class Connection;

// The tables of a database, ordered by name without letter case (never by creation), so
// that two catalogues with the same tables pair up by position. The layer's own tables and
// the engine's tables are not listed.
class TableDefs {
public:
    int Count();
    std::shared_ptr<TableDef> operator[](int index) { return Item(index); }
    std::shared_ptr<TableDef> operator[](const QString& name) { return Item(name); }
    std::shared_ptr<TableDef> Item(int index);
    std::shared_ptr<TableDef> Item(const QString& name);
    bool Contains(const QString& name);

    // Creates the table in the file from its collected fields; 3010 if it exists.
    void Append(const std::shared_ptr<TableDef>& table);
    void Delete(const QString& name); // DROP TABLE
    void Refresh();

private:
    friend class Database;
    explicit TableDefs(std::shared_ptr<Connection> connection);
    void ensure();
    std::shared_ptr<Connection> connection_;
    std::vector<std::shared_ptr<TableDef>> items_;
    long generation_ = -1;
};

} // namespace dao
