#include "dao/tablecopy.h"

#include "connection.h"
#include "dao/daoconstants.h"
#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/jetsql.h"

#include <algorithm>
#include <QHash>
#include <sqlcipher/sqlite3.h>

namespace dao {

namespace {

const char* const kAlias = "dao_copy";
const char* const kValueFunction = "__dao_copy_value";
// Ranges go by the engine's own row number, the key its table is stored by: a range reads its own
// rows only, whether the table's ID is a counter (then the same number) or a plain column (a
// table made by CREATE TABLE ... AS SELECT), where a range by ID would read the whole table.
const char* const kRowKey = "_rowid_";

QString sourceName(const QString& table) {
    return QLatin1String(kAlias) + QLatin1Char('.') + JetSql::quoteIdentifier(table);
}

// Types whose stored value is the value a recordset's field of that type reads: a column of
// another type converts it as it converts the field's value.
bool readsAsStored(int type) {
    return type == dbText || type == dbMemo || type == dbByte || type == dbInteger || type == dbLong ||
           type == dbBigInt || type == dbDouble;
}

QVariant valueOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

// The value stored as a recordset's write stores it (see bindValue).
struct ResultStore {
    sqlite3_context* ctx;

    void null() { sqlite3_result_null(ctx); }
    void integer(qint64 n) { sqlite3_result_int64(ctx, n); }
    void real(double d) { sqlite3_result_double(ctx, d); }
    void blob(const QByteArray& b) {
        sqlite3_result_blob(ctx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    void text(const QByteArray& bytes) {
        sqlite3_result_text(ctx, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    void string(const QString& s) { text(s.toUtf8()); }
};

void resultOf(sqlite3_context* ctx, const QVariant& v) {
    ResultStore store{ctx};
    storeValue(v, store);
}

} // namespace

struct TableCopy::Impl {
    std::shared_ptr<Connection> conn;
    QHash<QString, Convert> conversions; // by "table/column", folded
    // The target columns of the statement now running, by their argument to the value function.
    struct Slot {
        ColumnInfo column;
        Convert convert;
    };
    std::vector<Slot> columns;
    QString sql;            // the statement of the pair below
    QString planned;        // "source/target", folded
    int autoCheckpoint = -1; // the connection's own, given back at the end

    // The statement of a pair of tables, made once for all of its ranges.
    void plan(const QString& sourceTable, const QString& targetTable) {
        const std::vector<ColumnInfo> from = conn->readColumns(sourceTable, QLatin1String(kAlias));
        const std::vector<ColumnInfo> to = conn->columns(targetTable);
        if (from.empty() || to.empty() || from.size() > to.size())
            throw DaoError(3219, QStringLiteral("Invalid operation."));

        // A value of the column's own type goes in as it is stored (a text too long for its
        // column is refused by the column's size check); another is converted as the field
        // converts it.
        columns.clear();
        QStringList names, values;
        for (size_t j = 0; j < to.size(); ++j) {
            names << JetSql::quoteIdentifier(to[j].name);
            if (j >= from.size()) {
                values << QStringLiteral("NULL");
                continue;
            }
            const QString source = JetSql::quoteIdentifier(from[j].name);
            if (from[j].type == to[j].type) {
                values << source;
                continue;
            }
            values << QStringLiteral("%1(%2, %3)")
                          .arg(QLatin1String(kValueFunction))
                          .arg(columns.size())
                          .arg(source);
            columns.push_back({to[j], conversions.value(key(targetTable, to[j].name))});
        }
        sql = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4 WHERE %5 BETWEEN ?1 AND ?2")
                  .arg(JetSql::quoteIdentifier(targetTable), names.join(QStringLiteral(", ")),
                       values.join(QStringLiteral(", ")), sourceName(sourceTable), QLatin1String(kRowKey));
    }

    static QString key(const QString& table, const QString& column) {
        return (table + QLatin1Char('/') + column).toCaseFolded();
    }

    static void value(sqlite3_context* ctx, int, sqlite3_value** argv) {
        auto* d = static_cast<Impl*>(sqlite3_user_data(ctx));
        const qint64 at = sqlite3_value_int64(argv[0]);
        if (at < 0 || at >= static_cast<qint64>(d->columns.size())) {
            sqlite3_result_error(ctx, "__dao_copy_slot", -1);
            return;
        }
        const Slot& slot = d->columns[size_t(at)];
        try {
            QVariant v = valueOf(argv[1]);
            if (slot.convert && v.typeId() == QMetaType::QString) {
                v = slot.convert(v);
                // A text the caller read as no date stays as written, every byte, as it stays in
                // a copy through recordsets (which writes it by its own statement).
                if (slot.column.type == dbDate && v.typeId() == QMetaType::QString) {
                    ResultStore{ctx}.text(v.toString().toUtf8());
                    return;
                }
            }
            resultOf(ctx, convertForColumn(slot.column, v));
        } catch (const DaoError&) {
            // The statement fails whole: the caller copies the range another way.
            sqlite3_result_error(ctx, "__dao_copy_refused", -1);
        } catch (...) {
            sqlite3_result_error(ctx, "__dao_copy_refused", -1);
        }
    }
};

TableCopy::TableCopy(Database& target, Database& source) : d(new Impl) {
    d->conn = target.connection();
    const std::shared_ptr<Connection> from = source.connection();
    Connection& c = *d->conn;
    if (c.transactionDepth() > 0 || !sqlite3_get_autocommit(c.handle()))
        throw DaoError(3219, QStringLiteral("Invalid operation."));
    // The engine reads an attached keyed file's first page as it attaches it, in the default page
    // form: for that moment the default is the source's own form, then what it was.
    const bool keyed = !from->key().isEmpty();
    int defaultPageSize = 0;
    if (keyed) {
        Query q(c, QStringLiteral("PRAGMA cipher_default_page_size"));
        if (q.next()) defaultPageSize = q.value(0).toInt();
        c.exec(
            QStringLiteral("PRAGMA cipher_default_page_size = %1")
                .arg(from->oldCipherPages() ? Connection::kOldCipherPageSize : Connection::kCipherPageSize));
    }
    try {
        Query q(c, QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(QLatin1String(kAlias)),
                {from->path(), from->key()});
        q.exec();
    } catch (...) {
        if (defaultPageSize > 0)
            c.exec(QStringLiteral("PRAGMA cipher_default_page_size = %1").arg(defaultPageSize));
        throw;
    }
    try {
        if (defaultPageSize > 0)
            c.exec(QStringLiteral("PRAGMA cipher_default_page_size = %1").arg(defaultPageSize));
        Query probe(c, QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(QLatin1String(kAlias)));
        probe.next();
        // The copy's log is folded into the file each time it has grown as large as the source
        // (not every few megabytes with two syncs each), so that it never holds more than about
        // the source again, however many ranges are committed.
        {
            Query q(c, QStringLiteral("PRAGMA wal_autocheckpoint"));
            if (q.next()) d->autoCheckpoint = q.value(0).toInt();
        }
        auto number = [&c](const QString& pragma) {
            Query q(c, pragma);
            return q.next() ? q.value(0).toLongLong() : 0;
        };
        const qint64 sourceBytes = number(QStringLiteral("PRAGMA %1.page_count").arg(QLatin1String(kAlias))) *
                                   number(QStringLiteral("PRAGMA %1.page_size").arg(QLatin1String(kAlias)));
        const qint64 pageSize = std::max<qint64>(512, number(QStringLiteral("PRAGMA main.page_size")));
        c.exec(QStringLiteral("PRAGMA wal_autocheckpoint = %1")
                   .arg(std::max<qint64>(100, sourceBytes / pageSize)));
        if (sqlite3_create_function_v2(c.handle(), kValueFunction, 2, SQLITE_UTF8, d.get(), &Impl::value,
                                       nullptr, nullptr, nullptr) != SQLITE_OK)
            c.fail(sqlite3_errcode(c.handle()));
    } catch (...) {
        sqlite3_exec(c.handle(), "DETACH DATABASE dao_copy", nullptr, nullptr, nullptr);
        throw;
    }
}

TableCopy::~TableCopy() {
    if (!d->conn || !d->conn->isOpen()) return;
    sqlite3* db = d->conn->handle();
    sqlite3_create_function_v2(db, kValueFunction, 2, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                               nullptr);
    sqlite3_exec(db, "DETACH DATABASE dao_copy", nullptr, nullptr, nullptr);
    if (d->autoCheckpoint >= 0)
        sqlite3_exec(
            db,
            QByteArray("PRAGMA wal_autocheckpoint = " + QByteArray::number(d->autoCheckpoint)).constData(),
            nullptr, nullptr, nullptr);
}

void TableCopy::ConvertText(const QString& targetTable, const QString& column, Convert convert) {
    d->conversions.insert(Impl::key(targetTable, column), std::move(convert));
}

std::optional<TableCopy::Keys> TableCopy::KeyRange(const QString& sourceTable) {
    try {
        Keys keys;
        keys.column = QLatin1String(kRowKey);
        const QString k = keys.column;
        const QString t = sourceName(sourceTable);
        // Each alone, so that each reads one end of the table's tree.
        Query q(*d->conn,
                QStringLiteral("SELECT (SELECT min(%1) FROM %2), (SELECT max(%1) FROM %2)").arg(k, t));
        if (q.next() && !q.value(0).isNull()) {
            keys.first = q.value(0).toLongLong();
            keys.last = q.value(1).toLongLong();
        }
        return keys;
    } catch (const DaoError&) {
        return std::nullopt;
    }
}

std::optional<qint64> TableCopy::NextKey(const QString& sourceTable, const Keys& keys, qint64 after) {
    Query q(*d->conn,
            QStringLiteral("SELECT min(%1) FROM %2 WHERE %1 > ?").arg(keys.column, sourceName(sourceTable)),
            {after});
    if (!q.next() || q.value(0).isNull()) return std::nullopt;
    return q.value(0).toLongLong();
}

bool TableCopy::CanCopy(const QString& sourceTable, const QString& targetTable) {
    try {
        const std::vector<ColumnInfo> from = d->conn->readColumns(sourceTable, QLatin1String(kAlias));
        const std::vector<ColumnInfo>& to = d->conn->columns(targetTable);
        if (from.empty() || to.empty() || from.size() > to.size()) return false;
        for (size_t j = 0; j < from.size(); ++j)
            if (from[j].type != to[j].type && !readsAsStored(from[j].type)) return false;
        return true;
    } catch (const DaoError&) {
        return false;
    }
}

qint64 TableCopy::CopyRows(const QString& sourceTable, const QString& targetTable, qint64 first,
                           qint64 last) {
    Connection& c = *d->conn;
    c.checkOpen();
    const QString pair = Impl::key(sourceTable, targetTable);
    if (pair != d->planned) {
        d->plan(sourceTable, targetTable);
        d->planned = pair;
    }
    Savepoint whole(c);
    struct Own {
        sqlite3_stmt* s;
        ~Own() { sqlite3_finalize(s); }
    } own{c.prepareOwn(d->sql)};
    bindValue(own.s, 1, first);
    bindValue(own.s, 2, last);
    const int rc = sqlite3_step(own.s);
    if (rc != SQLITE_DONE) c.fail(rc, d->sql);
    const qint64 rows = sqlite3_changes(c.handle());
    whole.commit();
    return rows;
}

} // namespace dao
