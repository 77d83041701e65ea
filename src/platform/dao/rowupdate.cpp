#include "dao/rowupdate.h"

#include "connection.h"
#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/jetsql.h"

#include <sqlcipher/sqlite3.h>

namespace dao {

int UpdateRow(Database& db, const QString& table, const QString& keyColumn, qint64 key,
              const std::vector<std::pair<QString, QVariant>>& values) {
    // The engine keeps one connection a file: the Database's own.
    const std::shared_ptr<Connection> connection = db.IsOpen() ? Connection::find(db.Name()) : nullptr;
    if (!connection) throw DaoError::objectClosed();
    Connection& c = *connection;
    if (db.ReadOnly()) throw DaoError::readOnly();
    const QString stored = c.tableName(table);
    if (stored.isEmpty()) throw DaoError::tableNotFound(table);
    if (values.empty()) return 0;
    const std::vector<ColumnInfo>& columns = c.columns(stored);
    QString sql = QStringLiteral("UPDATE ") + JetSql::quoteIdentifier(stored) + QStringLiteral(" SET ");
    std::vector<QVariant> converted;
    converted.reserve(values.size());
    for (const auto& [name, value] : values) {
        const ColumnInfo* column = nullptr;
        for (const ColumnInfo& info : columns)
            if (info.name.compare(name, Qt::CaseInsensitive) == 0) {
                column = &info;
                break;
            }
        if (!column) throw DaoError::itemNotFound();
        if (column->autoIncrement) throw DaoError(3164, QStringLiteral("Field cannot be updated."));
        if (!converted.empty()) sql += QStringLiteral(", ");
        sql += JetSql::quoteIdentifier(column->name) + QStringLiteral(" = ?");
        converted.push_back(convertForColumn(*column, value));
    }
    sql += QStringLiteral(" WHERE ") + JetSql::quoteIdentifier(keyColumn) + QStringLiteral(" = ?");
    // One row in one statement: the engine checks the row before it writes it, so it needs no
    // savepoint of its own (a statement of many rows does, Database::Execute).
    std::vector<QByteArray> keep(converted.size()); // held until the statement lets them go
    Query q(c, sql);
    for (size_t i = 0; i < converted.size(); ++i)
        bindValue(q.stmt(), int(i) + 1, converted[i], keep[i]);
    sqlite3_bind_int64(q.stmt(), int(converted.size()) + 1, key);
    // Every value went through the conversion above, which measures texts as the file's own
    // checks would.
    Connection::CheckedWrite checked(c);
    return q.exec();
}

} // namespace dao
