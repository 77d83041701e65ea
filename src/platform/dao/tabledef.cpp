/*
 * Holds one table's definition and keeps its fields in step with the file. The fields are read
 * through the connection on first use and then cached until loaded_ is cleared. Before appended_
 * is set, the collection holds just what the caller gathered. A column added to an existing table
 * goes through ALTER TABLE, after which the cache is read again.
 */
#include "dao/tabledef.h"

#include "connection.h"
#include "dao/daoerror.h"
#include "dao/jetsql.h"

namespace dao {

TableDef::TableDef(const QString& name) : name_(name) {
    fields_.owner_ = this;
}

dao::Fields& TableDef::Fields() {
    load();
    return fields_;
}

std::shared_ptr<Connection> TableDef::connection() const {
    auto c = connection_.lock();
    // The weak pointer does not keep the connection alive, so a TableDef that outlives it ends
    // here, as does one never appended.
    if (!c || !c->isOpen()) throw DaoError::objectClosed();
    return c;
}

void TableDef::load() {
    // A new table must stop here: the clear() below would throw away the fields collected for it.
    if (!appended_ || loaded_) return;
    auto conn = connection();
    fields_.clear();
    for (const ColumnInfo& c : conn->columns(name_)) {
        Field f(c.name, c.type, c.size, c.attributes);
        f.ordinal_ = c.ordinal;
        f.required_ = c.notNull;
        f.sourceTable_ = name_;
        f.sourceField_ = c.name;
        fields_.add(f);
    }
    loaded_ = true;
}

Field TableDef::CreateField(const QString& name, int type, int size) const {
    if (size <= 0) size = type == dbText ? 50 : JetSql::defaultSize(type);
    return Field(name, type, size, 0);
}

int TableDef::RecordCount() const {
    if (!appended_) return 0;
    Query q(*connection(), QStringLiteral("SELECT count(*) FROM ") + JetSql::quoteIdentifier(name_));
    return q.next() ? q.value(0).toInt() : 0;
}

qint64 TableDef::CounterPosition() const {
    if (!appended_) return 0;
    return connection()->counterPosition(name_);
}

void TableDef::RaiseCounterPosition(qint64 position) {
    if (!appended_) throw DaoError(3219, QStringLiteral("Invalid operation."));
    connection()->raiseCounterPosition(name_, position);
}

JetColumnDef columnDefOf(const Field& f) {
    JetColumnDef c;
    c.name = f.Name();
    c.type = f.Type();
    c.size = f.Size() > 0 ? f.Size() : (f.Type() == dbText ? 50 : JetSql::defaultSize(f.Type()));
    // Only text and binary columns keep a size of their own: text of size 0 gets 50, while a
    // dbLong given 10 falls back to its type's default.
    if (c.type != dbText && c.type != dbBinary) c.size = JetSql::defaultSize(c.type);
    c.attributes = f.Attributes() & (dbAutoIncrField | dbExactTextField);
    c.notNull = f.Required();
    return c;
}

void TableDef::appendColumn(const Field& field) {
    auto conn = connection();
    Connection& c = *conn;
    const JetColumnDef def = columnDefOf(field);
    if (def.attributes & dbAutoIncrField) throw DaoError(3219, QStringLiteral("Invalid operation."));
    Savepoint sp(c);
    c.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
               .arg(JetSql::quoteIdentifier(name_), JetSql::columnSql(def)));
    c.schemaChanged();
    ColumnInfo info;
    info.name = def.name;
    info.type = def.type;
    info.size = def.size;
    info.exact = (def.attributes & dbExactTextField) != 0;
    c.setColumnMeta(name_, info);
    c.refreshSizeTriggers(name_);
    sp.commit();
    // load() returns at once while loaded_ is set, so the new column would not show.
    loaded_ = false;
    load();
}

} // namespace dao
