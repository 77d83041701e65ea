/*
 * Lists a connection's tables and creates or drops them in the file. Lookups first call ensure(),
 * which rebuilds the list when the connection's generation differs from the one last seen. Append
 * and Delete leave the list alone and report the change to the connection instead. Both commit
 * their savepoint last, after the table and its column data agree.
 */
#include "dao/tabledefs.h"

#include "connection.h"
#include "dao/daoerror.h"
#include "dao/jetsql.h"

namespace dao {

JetColumnDef columnDefOf(const Field& f); // tabledef.cpp

TableDefs::TableDefs(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

void TableDefs::ensure() {
    connection_->checkOpen();
    if (generation_ == connection_->generation()) return;
    std::vector<std::shared_ptr<TableDef>> items;
    for (const QString& name : connection_->tableNames()) {
        std::shared_ptr<TableDef> td;
        // Reusing the old object keeps pointers that callers already hold in step with the list.
        // The match is by exact spelling, unlike the lookups below.
        for (const auto& old : items_)
            if (old->Name() == name) td = old;
        if (!td) {
            td = std::make_shared<TableDef>(name);
            td->connection_ = connection_;
            td->appended_ = true;
        }
        // The columns may have changed along with the schema, so the next Fields() reads them
        // again.
        td->loaded_ = false;
        items.push_back(td);
    }
    // Swapped in only once complete: if listing the tables throws, the old list and its generation
    // stay.
    items_.swap(items);
    generation_ = connection_->generation();
}

int TableDefs::Count() {
    ensure();
    return static_cast<int>(items_.size());
}

std::shared_ptr<TableDef> TableDefs::Item(int index) {
    ensure();
    if (index < 0 || index >= static_cast<int>(items_.size())) throw DaoError::itemNotFound();
    return items_[index];
}

std::shared_ptr<TableDef> TableDefs::Item(const QString& name) {
    ensure();
    for (const auto& td : items_)
        if (td->Name().compare(name, Qt::CaseInsensitive) == 0) return td;
    throw DaoError::itemNotFound();
}

bool TableDefs::Contains(const QString& name) {
    ensure();
    for (const auto& td : items_)
        if (td->Name().compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void TableDefs::Append(const std::shared_ptr<TableDef>& table) {
    Connection& c = *connection_;
    c.checkOpen();
    if (!table || table->IsAppended())
        throw DaoError(
            3367,
            QStringLiteral("Cannot append. An object with that name already exists in the collection."));
    if (!c.tableName(table->Name()).isEmpty()) throw DaoError::alreadyExists(table->Name());
    if (table->fields_.Count() == 0)
        throw DaoError(3264, QStringLiteral("No field defined--cannot append TableDef or Index."));
    std::vector<JetColumnDef> defs;
    for (const Field& f : table->fields_)
        defs.push_back(columnDefOf(f));
    Savepoint sp(c);
    c.exec(JetSql::createTableSql(table->Name(), defs));
    c.schemaChanged();
    for (const JetColumnDef& def : defs) {
        ColumnInfo info;
        info.name = def.name;
        info.type = def.type;
        info.size = def.size;
        info.autoIncrement = (def.attributes & dbAutoIncrField) != 0;
        info.exact = (def.attributes & dbExactTextField) != 0;
        c.setColumnMeta(table->Name(), info);
    }
    c.refreshSizeTriggers(table->Name());
    sp.commit();
    // Set after the commit, so a table whose creation throws still counts as new and keeps its
    // collected fields. From here on Fields() replaces them with the columns read from the file.
    table->connection_ = connection_;
    table->appended_ = true;
    table->loaded_ = false;
}

void TableDefs::Delete(const QString& name) {
    Connection& c = *connection_;
    // The spelling held by the connection is used from here on, for the DROP as well as for the
    // column data.
    const QString stored = c.tableName(name);
    if (stored.isEmpty()) throw DaoError::itemNotFound();
    Savepoint sp(c);
    c.exec(QStringLiteral("DROP TABLE ") + JetSql::quoteIdentifier(stored));
    c.removeTableMeta(stored);
    c.schemaChanged();
    sp.commit();
}

void TableDefs::Refresh() {
    connection_->checkOpen();
    // Without this, ensure() would find the generation unchanged and keep the old list.
    connection_->schemaChanged();
    ensure();
}

} // namespace dao
