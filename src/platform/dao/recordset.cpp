#include "dao/recordset.h"

#include "connection.h"
#include "dao/daoerror.h"
#include "dao/jetsql.h"
#include "dao/longread.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <QDateTime>
#include <QRegularExpression>
#include <sqlcipher/sqlite3.h>
#include <unordered_map>
#include <unordered_set>

namespace dao {

struct Recordset::Impl {
    std::shared_ptr<Connection> conn;
    QString source;
    int type = dbOpenDynaset;
    int options = 0;
    bool open = false;
    bool updatable = false;

    JetStatement st;
    long schemaGeneration = -1; // the connection's schema when the fields were described
    bool keyed = false;
    QString table;              // base table, stored spelling
    QString counterColumn;      // the table's counter, if any
    int counterField = -1;      // its index among the fields
    bool engineCounter = false; // the counter is the engine's own (INTEGER PRIMARY KEY AUTOINCREMENT)
    QString keysSql;
    QString fetchSql;
    sqlite3_stmt* fetch = nullptr; // fetches a window of records by key; the connection keeps it
    bool fetchCached = false;      // prepared by shape, so the next recordset of the shape reuses it
    void releaseFetch() {
        if (fetch) conn->release(fetch, fetchCached);
        fetch = nullptr;
        fetchCached = false;
    }
    std::vector<qint64> keys;
    int wholeRows = 0; // results read whole (not keyed): their cells are `cells`, row after row

    dao::Fields fields;
    std::vector<bool> fieldUpdatable;
    // Writing back: the column each field stands for (fields naming one column share it; the
    // first one set wins), its name, and the statements by the set of columns written.
    std::vector<int> writeColumn;
    QStringList writeNames;
    std::map<std::vector<int>, QString> insertSql, updateSql;
    std::vector<QByteArray> bound; // the texts of the values Update binds, while it runs

    QString rangeSql;
    sqlite3_stmt* range = nullptr; // fetches the records whose keys lie in a range
    bool rangeCached = false;
    void releaseRange() {
        if (range) conn->release(range, rangeCached);
        range = nullptr;
        rangeCached = false;
    }

    int pos = 0;
    bool deletedCurrent = false;
    bool keysByCounter = false; // ordered by the counter: the keys are sorted here
    bool opening = false;       // the constructor's first read: nobody else can reach the recordset yet
    // Records are read a window at a time (one engine read per window, not per record), and
    // read again once anything was written through the connection. A window keeps its values
    // as the engine gives them: one cell per value, the text and blob bytes in one buffer.
    struct Cell {
        union {
            qint64 i;
            double f;
            quint64 offset; // text and blobs: where their bytes start
        };
        int size; // of the text or blob, in bytes
        int type; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
    };
    std::vector<Cell> cells; // row after row of the window, `fields.Count()` cells each
    std::vector<char> bytes; // their text and blobs
    std::vector<int> rowAt;  // position - windowStart -> the window's row, -1 when the record is gone
    int windowStart = 0;
    int windowEnd = 0;
    qint64 windowVersion = -1;
    void dropWindow() { windowVersion = -1; }
    // Field texts made for Utf8 when a value is not stored as its text: valid until the next call.
    std::vector<QByteArray> utf8;
    // Dates read so far, by day and second: making a local time asks the C library for the time
    // zone (a look at /etc/localtime when TZ is unset), and a list holds few distinct dates.
    struct StoredDate {
        QDateTime value;
        QByteArray text; // the value's own text, as Utf8 gives it
    };
    mutable std::unordered_map<qint64, StoredDate> localTimes;
    // Each field's last stored date and its text: neighbouring rows mostly share their dates.
    std::vector<std::pair<QByteArray, QByteArray>> lastDates;

    int editMode = dbEditNone;
    std::vector<QVariant> buffer;
    std::vector<bool> dirty;
    // A new record's counter is taken when it is first read, or by Update: a caller that never
    // reads it (a scan adding rows) leaves it to the engine, which gives the same number.
    bool counterPending = false;
    qint64 lastModified = -1;
    bool noMatch = false;

    int count() const { return keyed ? static_cast<int>(keys.size()) : wholeRows; }
};

namespace {

constexpr int kWindow = 100;       // keys fetched by a list of keys
constexpr int kRangeWindow = 1024; // records fetched by a range of keys
// A range is read when the window's keys ascend and at most this share of the range is not
// in the window (rows another filter left out, or deleted).
constexpr int kRangeSlack = 2;

bool looksLikeSql(const QString& s) {
    static const QRegularExpression rx(QStringLiteral("^\\s*(SELECT|TRANSFORM|PARAMETERS)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return rx.match(s).hasMatch();
}

// The stored form of a date, "yyyy-MM-dd" with " HH:mm:ss" or "THH:mm:ss" after it when it
// has a time, read by hand; false for anything else.
bool readStoredDate(const char* s, qsizetype n, QDate& date, QTime& time) {
    if (n != 10 && n != 19) return false;
    auto digits = [s](int at, int count, int& value) {
        value = 0;
        for (int k = 0; k < count; ++k) {
            const char c = s[at + k];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0;
    if (!digits(0, 4, year) || s[4] != '-' || !digits(5, 2, month) || s[7] != '-' || !digits(8, 2, day))
        return false;
    date = QDate(year, month, day);
    if (!date.isValid()) return false;
    if (n == 10) {
        time = QTime(0, 0);
        return true;
    }
    int hour = 0, minute = 0, second = 0;
    if ((s[10] != ' ' && s[10] != 'T') || !digits(11, 2, hour) || s[13] != ':' || !digits(14, 2, minute) ||
        s[16] != ':' || !digits(17, 2, second))
        return false;
    time = QTime(hour, minute, second);
    return time.isValid();
}

// Other forms a date may have been stored in (written by hand, or by an older layer).
QDateTime parseDate(const QString& s) {
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid()) return dt;
    }
    return QDateTime();
}

// The value as the field's type reads it back.
QVariant typed(const QVariant& raw, int type) {
    if (raw.isNull() || !raw.isValid()) return QVariant();
    switch (type) {
    case dbBoolean:
        if (raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Double)
            return raw.toDouble() != 0;
        return raw;
    case dbByte:
    case dbInteger:
    case dbLong:
        // A value beyond 32 bits (a sum, or a column of an older layout) is never cut.
        if (raw.typeId() == QMetaType::LongLong) {
            const qlonglong v = raw.toLongLong();
            if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
        }
        return raw;
    case dbBigInt:
        if (raw.typeId() == QMetaType::Double) {
            // Whole numbers stored as reals (a column that was a Double) read as integers.
            const double d = raw.toDouble();
            if (std::nearbyint(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
                return static_cast<qlonglong>(d);
        }
        return raw;
    case dbSingle:
    case dbDouble:
    case dbCurrency:
        if (raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Double) return raw.toDouble();
        return raw;
    case dbText:
    case dbMemo:
        if (raw.typeId() == QMetaType::QByteArray) return raw;
        return raw.toString();
    case dbDate:
        if (raw.typeId() == QMetaType::QString) {
            const QDateTime dt = parseDate(raw.toString());
            if (dt.isValid()) return dt;
        }
        return raw;
    default:
        if (raw.typeId() == QMetaType::LongLong) {
            const qlonglong v = raw.toLongLong();
            if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
        }
        return raw;
    }
}

bool toNumber(const QVariant& v, double& out) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        out = v.toBool() ? 1 : 0; // stored as 1/0
        return true;
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
            out = 1;
            return true;
        }
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            out = 0;
            return true;
        }
        bool ok = false;
        out = s.toDouble(&ok);
        return ok;
    }
    default: {
        bool ok = false;
        out = v.toDouble(&ok);
        return ok;
    }
    }
}

// A 64-bit integer without a detour through double, which holds only 53 bits exactly.
qlonglong toBigInt(const QVariant& v) {
    const auto overflow = [] { return DaoError(3349, QStringLiteral("Numeric field overflow.")); };
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        if (v.toULongLong() > static_cast<qulonglong>(LLONG_MAX)) throw overflow();
        return v.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const qlonglong l = v.toString().trimmed().toLongLong(&ok);
        if (ok) return l;
        break;
    }
    default:
        break;
    }
    double d = 0;
    if (!toNumber(v, d)) throw DaoError::conversion();
    d = std::nearbyint(d);
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) throw overflow();
    return static_cast<qlonglong>(d);
}

// The value converted for storage in a field of the given type, or an error as the
// historical engine gives it.
QVariant convertForField(const Field& f, const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QVariant();
    switch (f.Type()) {
    case dbText:
    case dbMemo: {
        if (v.typeId() == QMetaType::QString) {
            // Text already: kept as it is, not copied.
            const QString& text = *static_cast<const QString*>(v.constData());
            if (f.Type() == dbText && f.Size() > 0 && text.size() > f.Size()) throw DaoError::fieldTooSmall();
            return v;
        }
        QString s;
        if (v.typeId() == QMetaType::Bool)
            s = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            s = QString::number(v.toDouble(), 'g', 15);
        else if (v.typeId() == QMetaType::QDate)
            s = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        else if (v.typeId() == QMetaType::QDateTime)
            s = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else
            s = v.toString();
        if (f.Type() == dbText && f.Size() > 0 && s.size() > f.Size()) throw DaoError::fieldTooSmall();
        return s;
    }
    case dbBoolean: {
        double d = 0;
        if (!toNumber(v, d)) {
            const QString s = v.toString().trimmed();
            if (s.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0) return 1;
            if (s.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0) return 0;
            throw DaoError::conversion();
        }
        return d != 0 ? 1 : 0;
    }
    case dbByte:
    case dbInteger:
    case dbLong: {
        double d = 0;
        if (!toNumber(v, d)) throw DaoError::conversion();
        d = std::nearbyint(d);
        const double lo = f.Type() == dbByte ? 0 : f.Type() == dbInteger ? -32768 : -2147483648.0;
        const double hi = f.Type() == dbByte ? 255 : f.Type() == dbInteger ? 32767 : 2147483647.0;
        if (d < lo || d > hi) throw DaoError(3349, QStringLiteral("Numeric field overflow."));
        return static_cast<qlonglong>(d);
    }
    case dbBigInt:
        return toBigInt(v);
    case dbSingle:
    case dbDouble:
    case dbCurrency: {
        double d = 0;
        if (!toNumber(v, d)) throw DaoError::conversion();
        return d;
    }
    case dbDate:
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) return v;
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant(); // no date
            for (const char* fmt : {"M/d/yyyy", "M/d/yyyy H:mm:ss", "M/d/yyyy h:mm:ss AP", "yyyy-MM-dd",
                                    "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss"}) {
                const QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
                if (dt.isValid()) return dt;
            }
            return v; // no date: kept as written, every byte
        }
        return v;
    case dbLongBinary:
    case dbBinary:
        return v.typeId() == QMetaType::QString ? QVariant(v.toString().toUtf8()) : v;
    default:
        return v;
    }
}

} // namespace

QVariant convertForColumn(const ColumnInfo& column, const QVariant& value) {
    return convertForField(Field(column.name, column.type, column.size, column.attributes), value);
}

Recordset::Recordset(std::shared_ptr<Connection> connection, const QString& source, int type, int options)
    : d(new Impl) {
    d->conn = std::move(connection);
    d->source = source;
    d->type = type;
    d->options = options;
    d->conn->checkOpen();

    QString sql = source;
    if (!looksLikeSql(source)) {
        QString name = source.trimmed();
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
            name = name.mid(1, name.size() - 2);
        const QString stored = d->conn->tableName(name);
        if (stored.isEmpty()) throw DaoError::tableNotFound(name);
        sql = QStringLiteral("SELECT * FROM ") + QLatin1Char('[') + stored + QLatin1Char(']');
    }
    d->st = JetSql::translate(sql);
    if (d->st.kind != JetStatement::Select) throw DaoError(3219, QStringLiteral("Invalid operation."));
    d->conn->attach(this);
    d->open = true;
    d->opening = true;
    try {
        Requery();
    } catch (...) {
        d->opening = false;
        Close();
        throw;
    }
    d->opening = false;
}

// Closes without asking which thread calls: a destructor cannot refuse.
static void release(Recordset::Impl& d, Recordset* rs) {
    if (!d.open) return;
    d.open = false;
    d.releaseFetch();
    d.releaseRange();
    std::vector<qint64>().swap(d.keys);
    std::vector<Recordset::Impl::Cell>().swap(d.cells);
    std::vector<char>().swap(d.bytes);
    d.wholeRows = 0;
    d.conn->detach(rs);
    d.conn.reset(); // a closed recordset does not hold the file
}

Recordset::~Recordset() {
    release(*d, this);
}

void Recordset::Close() {
    // Not under the work of another thread the connection is lent to (its statements are the
    // connection's).
    if (d->open && d->conn) d->conn->checkThread();
    release(*d, this);
}

bool Recordset::IsOpen() const {
    return d->open && d->conn && d->conn->isOpen();
}

// Also refused while the connection is lent to another thread's work: a recordset opened before the
// loan would read the work's rows halfway.
static void checkOpen(const Recordset::Impl& d) {
    if (!d.open || !d.conn || !d.conn->isOpen()) throw DaoError::objectClosed();
    d.conn->checkThread();
}

static void readCells(Recordset::Impl& d, sqlite3_stmt* s, int first, int fields);

// Steps a statement to its end, handing each row to `row`. While the recordset opens under a
// LongReadScope, the read lets the caller's window breathe between rows; its statement is then
// its own, so that a connection closed meanwhile leaves nothing of it in use, and the open fails.
template <typename F>
static void readRows(Recordset::Impl& d, const QString& sql, const std::vector<QVariant>& params, F&& row) {
    const std::shared_ptr<Connection> hold = d.conn; // a close from the hook lets go of it
    Connection& c = *hold;
    if (!d.opening || !LongReadScope::active()) {
        Query q(c, sql, params);
        const ConnectionHold held(c.handle());
        while (q.next())
            row(q.stmt());
        return;
    }
    sqlite3* const handle = c.handle();
    struct Own {
        sqlite3_stmt* s;
        ~Own() { sqlite3_finalize(s); }
    } own{c.prepareOwn(sql)};
    const int n = std::min(sqlite3_bind_parameter_count(own.s), static_cast<int>(params.size()));
    for (int i = 0; i < n; ++i)
        bindValue(own.s, i + 1, params[i]);
    unsigned rows = 0;
    int rc;
    while ((rc = sqlite3_step(own.s)) == SQLITE_ROW) {
        ++rowsReadOnThisThread;
        row(own.s);
        if ((++rows & 15) == 0) {
            LongReadScope::breathe();
            if (!d.open || c.handle() != handle) throw DaoError::objectClosed();
        }
    }
    if (rc != SQLITE_DONE) c.fail(rc, sql);
    LongReadScope::breathe();
    if (!d.open || c.handle() != handle) throw DaoError::objectClosed();
}

// Keys into ascending order. A table's keys mostly fill their range (counters), so they are
// marked in a map of the range and read back in order, in one pass each; sparse ones are sorted.
static void sortKeys(std::vector<qint64>& keys) {
    if (std::is_sorted(keys.begin(), keys.end())) return;
    const auto [lo, hi] = std::minmax_element(keys.begin(), keys.end());
    const qint64 low = *lo;
    const quint64 span = static_cast<quint64>(*hi) - static_cast<quint64>(low);
    if (span < 4 * static_cast<quint64>(keys.size()) + 4096) {
        std::vector<bool> seen(span + 1, false);
        for (qint64 k : keys) {
            const quint64 at = static_cast<quint64>(k) - static_cast<quint64>(low);
            if (seen[at]) { // a key twice: not a table's keys after all
                std::sort(keys.begin(), keys.end());
                return;
            }
            seen[at] = true;
        }
        size_t i = 0;
        for (quint64 at = 0; at <= span; ++at)
            if (seen[at]) keys[i++] = static_cast<qint64>(static_cast<quint64>(low) + at);
        return;
    }
    std::sort(keys.begin(), keys.end());
}

void Recordset::Requery() {
    checkOpen(*d);
    const std::shared_ptr<Connection> hold = d->conn;
    Connection& c = *hold;
    d->releaseFetch();
    d->releaseRange();
    d->keys.clear();
    d->cells.clear();
    d->bytes.clear();
    d->wholeRows = 0;
    d->fields.clear();
    d->fieldUpdatable.clear();
    d->writeColumn.clear();
    d->writeNames.clear();
    d->insertSql.clear();
    d->updateSql.clear();
    d->keyed = false;
    d->updatable = false;
    d->counterField = -1;
    d->counterColumn.clear();
    d->engineCounter = false;
    d->counterPending = false;

    sqlite3_stmt* shape = nullptr;
    if (d->st.keyed) {
        d->table = c.tableName(d->st.table);
        const QString rowid = JetSql::quoteIdentifier(d->st.qualifier) + QStringLiteral("._rowid_");
        // Ordered by the table's counter, which is its key: the keys are read in whatever order
        // serves best (a small index rather than the whole table) and put in order here.
        bool byKey = false;
        if (!d->st.orderColumn.isEmpty() && !d->table.isEmpty()) {
            const char* declared = nullptr;
            int notNull = 0, primaryKey = 0, autoIncrement = 0;
            byKey = sqlite3_table_column_metadata(c.handle(), nullptr, d->table.toUtf8().constData(),
                                                  d->st.orderColumn.toUtf8().constData(), &declared, nullptr,
                                                  &notNull, &primaryKey, &autoIncrement) == SQLITE_OK &&
                    primaryKey && autoIncrement && declared && qstricmp(declared, "INTEGER") == 0;
        }
        d->keysByCounter = byKey;
        d->keysSql = QStringLiteral("SELECT ") + rowid + QStringLiteral(" FROM ") + d->st.from +
                     QLatin1Char(' ') + (byKey ? d->st.unorderedTail : d->st.tail);
        static const QString marks = [] {
            QStringList m;
            for (int i = 0; i < kWindow; ++i)
                m << QStringLiteral("?");
            return m.join(QLatin1Char(','));
        }();
        d->fetchSql = QStringLiteral("SELECT ") + rowid + QStringLiteral(", ") + d->st.selectList +
                      QStringLiteral(" FROM ") + d->st.from + QStringLiteral(" WHERE ") + rowid +
                      QStringLiteral(" IN (") + marks + QLatin1Char(')');
        if (!d->table.isEmpty()) {
            try {
                d->fetch = c.acquire(d->fetchSql, d->fetchCached);
            } catch (const DaoError&) {
                d->fetch = nullptr; // not a shape that can be fetched by key: read whole
            }
        }
        if (d->fetch) {
            d->rangeSql = QStringLiteral("SELECT ") + rowid + QStringLiteral(", ") + d->st.selectList +
                          QStringLiteral(" FROM ") + d->st.from + QStringLiteral(" WHERE ") + rowid +
                          QStringLiteral(" >= ? AND ") + rowid + QStringLiteral(" <= ? ORDER BY ") + rowid;
            try {
                d->range = c.acquire(d->rangeSql, d->rangeCached);
            } catch (const DaoError&) {
                d->range = nullptr; // fetched by lists of keys only
            }
            d->keyed = true;
            readRows(*d, d->keysSql, d->st.tailParams,
                     [&](sqlite3_stmt* s) { d->keys.push_back(sqlite3_column_int64(s, 0)); });
            // Without an order of its own the engine gives the keys in whatever order serves it
            // best (an index's): the records are listed in the order they were added.
            if (!d->st.ordered || d->keysByCounter) sortKeys(d->keys);
            shape = d->fetch;
        }
    }
    std::unique_ptr<Query> whole;
    if (!d->keyed) {
        whole.reset(new Query(c, d->st.sql, d->st.params));
        shape = whole->stmt();
    }

    // Fields, with the layer's record of their columns.
    d->schemaGeneration = c.generation();
    const int off = d->keyed ? 1 : 0; // the window query leads with the key
    const int n = sqlite3_column_count(shape) - off;
    const std::vector<ColumnInfo>* tableColumns = nullptr; // of the table named below
    QString columnsOf;
    std::vector<int> writeOf; // the base table's column ordinal -> the field's write column
    for (int i = 0; i < n; ++i) {
        Field f;
        f.name_ = QString::fromUtf8(sqlite3_column_name(shape, i + off));
        f.ordinal_ = i;
        const char* originTable = sqlite3_column_table_name(shape, i + off);
        const char* originColumn = sqlite3_column_origin_name(shape, i + off);
        bool known = false;
        bool updatable = false;
        int ordinal = -1;
        if (originTable && originColumn) {
            f.sourceTable_ = QString::fromUtf8(originTable);
            f.sourceField_ = QString::fromUtf8(originColumn);
            if (!tableColumns || columnsOf != f.sourceTable_) {
                tableColumns = &c.columns(f.sourceTable_);
                columnsOf = f.sourceTable_;
            }
            // The engine gives the name as the table declares it; other spellings are looked for
            // only when that fails.
            const std::vector<ColumnInfo>& cols = *tableColumns;
            for (size_t k = 0; k < cols.size() && ordinal < 0; ++k)
                if (cols[k].name == f.sourceField_) ordinal = static_cast<int>(k);
            for (size_t k = 0; k < cols.size() && ordinal < 0; ++k)
                if (cols[k].name.compare(f.sourceField_, Qt::CaseInsensitive) == 0)
                    ordinal = static_cast<int>(k);
            if (ordinal >= 0) {
                const ColumnInfo& col = cols[ordinal];
                f.type_ = col.type;
                f.size_ = col.size;
                f.attributes_ = col.attributes;
                f.required_ = col.notNull;
                known = true;
                if (d->keyed && f.sourceTable_.compare(d->table, Qt::CaseInsensitive) == 0) {
                    updatable = true;
                    if (col.autoIncrement && d->counterField < 0) {
                        d->counterField = i;
                        d->counterColumn = col.name;
                    }
                }
            }
        }
        if (!known) {
            const char* decl = sqlite3_column_decltype(shape, i + off);
            int t = dbText, s = 255;
            if (!decl || !JetSql::typeFromName(
                             QString::fromUtf8(decl).section(QLatin1Char('('), 0, 0).trimmed(), 0, t, s)) {
                t = dbText;
                s = 255;
            }
            f.type_ = t;
            f.size_ = s;
            f.attributes_ = fieldAttributes(t, false, false) & ~dbUpdatableField;
        }
        if (!updatable) f.attributes_ &= ~dbUpdatableField;
        f.recordset_ = this;
        f.index_ = i;
        int column = -1;
        if (updatable) {
            // Fields that name the same column write it once.
            if (writeOf.size() <= static_cast<size_t>(ordinal)) writeOf.resize(ordinal + 1, -1);
            if (writeOf[ordinal] < 0) {
                writeOf[ordinal] = static_cast<int>(d->writeNames.size());
                d->writeNames << f.sourceField_;
            }
            column = writeOf[ordinal];
        }
        d->fields.add(f);
        d->fieldUpdatable.push_back(updatable);
        d->writeColumn.push_back(column);
    }
    if (!d->keyed) {
        whole.reset(); // read again by the same statement, now stepped
        readRows(*d, d->st.sql, d->st.params, [&](sqlite3_stmt* s) {
            readCells(*d, s, 0, n);
            ++d->wholeRows;
        });
        // Computed columns: the type of what came back.
        if (d->wholeRows > 0)
            for (int i = 0; i < n; ++i) {
                Field& f = d->fields.items_[i];
                if (!f.sourceTable_.isEmpty()) continue;
                const Impl::Cell& v = d->cells[i];
                if (v.type == SQLITE_INTEGER) {
                    if (v.i >= INT_MIN && v.i <= INT_MAX)
                        f.type_ = dbLong, f.size_ = 4;
                    else
                        f.type_ = dbBigInt, f.size_ = 8;
                }
                if (v.type == SQLITE_FLOAT) f.type_ = dbDouble, f.size_ = 8;
                if (v.type == SQLITE_BLOB) f.type_ = dbLongBinary, f.size_ = 0;
            }
    }
    if (d->counterField >= 0) {
        // Only a counter that is the table's own rowid with AUTOINCREMENT is given by the engine
        // as reserveCounter gives it (one past the highest ever given); any other is reserved.
        const char* declared = nullptr;
        int notNull = 0, primaryKey = 0, autoIncrement = 0;
        d->engineCounter =
            sqlite3_table_column_metadata(c.handle(), nullptr, d->table.toUtf8().constData(),
                                          d->counterColumn.toUtf8().constData(), &declared, nullptr, &notNull,
                                          &primaryKey, &autoIncrement) == SQLITE_OK &&
            primaryKey && autoIncrement && declared && qstricmp(declared, "INTEGER") == 0;
    }
    const bool anyUpdatable =
        std::find(d->fieldUpdatable.begin(), d->fieldUpdatable.end(), true) != d->fieldUpdatable.end();
    d->updatable = d->keyed && anyUpdatable && d->type != dbOpenSnapshot && d->type != dbOpenForwardOnly &&
                   !(d->options & dbReadOnly);
    d->pos = 0;
    d->deletedCurrent = false;
    d->dropWindow();
    d->editMode = dbEditNone;
    d->noMatch = false;
}

QString Recordset::Name() const {
    return d->source.left(256);
}
int Recordset::Type() const {
    return d->type;
}
bool Recordset::Updatable() const {
    return d->updatable;
}

bool Recordset::Eof() const {
    checkOpen(*d);
    return d->count() == 0 || d->pos >= d->count();
}

bool Recordset::Bof() const {
    checkOpen(*d);
    return d->count() == 0 || d->pos < 0;
}

int Recordset::RecordCount() const {
    checkOpen(*d);
    return d->count();
}

static void leaveRecord(Recordset::Impl& d) {
    d.editMode = dbEditNone;
    d.counterPending = false;
    d.buffer.clear();
    d.dirty.clear();
}

// The new record's counter, taken now so that it is never given again.
static void takeCounter(Recordset::Impl& d) {
    if (!d.counterPending) return;
    d.buffer[d.counterField] = d.conn->reserveCounter(d.table, d.counterColumn);
    d.dirty[d.counterField] = true;
    d.counterPending = false;
}

void Recordset::MoveFirst() {
    checkOpen(*d);
    if (d->count() == 0) throw DaoError::noCurrentRecord();
    leaveRecord(*d);
    d->pos = 0;
    d->deletedCurrent = false;
}

void Recordset::MoveLast() {
    checkOpen(*d);
    if (d->count() == 0) throw DaoError::noCurrentRecord();
    leaveRecord(*d);
    d->pos = d->count() - 1;
    d->deletedCurrent = false;
}

void Recordset::MoveNext() {
    checkOpen(*d);
    if (Eof()) throw DaoError::noCurrentRecord();
    leaveRecord(*d);
    if (d->deletedCurrent)
        d->deletedCurrent = false; // the next record has moved into the place
    else
        ++d->pos;
    if (d->pos > d->count()) d->pos = d->count();
}

void Recordset::MovePrevious() {
    checkOpen(*d);
    if (Bof()) throw DaoError::noCurrentRecord();
    leaveRecord(*d);
    d->deletedCurrent = false;
    --d->pos;
    if (d->pos >= d->count()) d->pos = d->count() - 1;
}

void Recordset::Move(int rows) {
    checkOpen(*d);
    if (d->count() == 0) throw DaoError::noCurrentRecord();
    leaveRecord(*d);
    long long p = static_cast<long long>(d->pos) + rows;
    if (d->deletedCurrent && rows > 0) --p;
    d->deletedCurrent = false;
    if (p < -1) p = -1;
    if (p > d->count()) p = d->count();
    d->pos = static_cast<int>(p);
}

int Recordset::AbsolutePosition() const {
    checkOpen(*d);
    if (d->editMode == dbEditAdd || d->deletedCurrent || d->pos < 0 || d->pos >= d->count()) return -1;
    return d->pos;
}

void Recordset::SetAbsolutePosition(int position) {
    checkOpen(*d);
    if (position < 0 || position >= d->count()) throw DaoError(3001, QStringLiteral("Invalid argument."));
    leaveRecord(*d);
    d->deletedCurrent = false;
    d->pos = position;
}

qint64 Recordset::Bookmark() const {
    checkOpen(*d);
    if (d->deletedCurrent || d->pos < 0 || d->pos >= d->count()) throw DaoError::noCurrentRecord();
    return d->keyed ? d->keys[d->pos] : d->pos;
}

void Recordset::SetBookmark(qint64 bookmark) {
    checkOpen(*d);
    int index = -1;
    if (d->keyed) {
        for (size_t i = 0; i < d->keys.size(); ++i)
            if (d->keys[i] == bookmark) {
                index = static_cast<int>(i);
                break;
            }
    } else if (bookmark >= 0 && bookmark < d->count()) {
        index = static_cast<int>(bookmark);
    }
    if (index < 0) throw DaoError(3159, QStringLiteral("Not a valid bookmark."));
    leaveRecord(*d);
    d->deletedCurrent = false;
    d->pos = index;
}

qint64 Recordset::LastModified() const {
    checkOpen(*d);
    if (d->lastModified < 0) throw DaoError::noCurrentRecord();
    return d->lastModified;
}

dao::Fields& Recordset::Fields() {
    checkOpen(*d);
    return d->fields;
}

using Cell = Recordset::Impl::Cell;

// Appends the cells of the statement's row (`fields` columns from `first`). Each column is taken
// once from the statement (one lock of the connection) and read as a value; the program uses
// its connections from one thread only.
static void readCells(Recordset::Impl& d, sqlite3_stmt* s, int first, int fields) {
    for (int i = first; i < first + fields; ++i) {
        sqlite3_value* v = sqlite3_column_value(s, i);
        Cell c;
        c.i = 0;
        c.size = 0;
        c.type = sqlite3_value_type(v);
        switch (c.type) {
        case SQLITE_INTEGER:
            c.i = sqlite3_value_int64(v);
            break;
        case SQLITE_FLOAT:
            c.f = sqlite3_value_double(v);
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const char* p = c.type == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_value_text(v))
                                                  : static_cast<const char*>(sqlite3_value_blob(v));
            c.size = sqlite3_value_bytes(v);
            c.offset = d.bytes.size();
            if (p && c.size > 0) d.bytes.insert(d.bytes.end(), p, p + c.size);
            break;
        }
        default:
            c.type = SQLITE_NULL;
            break;
        }
        d.cells.push_back(c);
    }
}

static void bindSelectParams(Recordset::Impl& d, sqlite3_stmt* s) {
    const int nSelect = static_cast<int>(d.st.selectParams.size());
    for (int i = 0; i < nSelect; ++i)
        bindValue(s, i + 1, d.st.selectParams[i]);
}

static void finishFetch(Recordset::Impl& d, sqlite3_stmt* s, int rc, const QString& sql) {
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        d.dropWindow();
        d.conn->fail(rc, sql);
    }
}

// Reads the window of records around the current position: forward from it, or backward when
// moving back. A run of ascending keys that fills most of its range (a list in the order records
// were added) is read as that range; other keys by a list of them.
static void loadWindow(Recordset::Impl& d) {
    const qint64 version = d.conn->dataVersion();
    const bool back = d.windowVersion == version && d.pos < d.windowStart;
    const int count = d.count();
    const int fields = d.fields.Count();
    const std::vector<qint64>& keys = d.keys;
    d.windowVersion = -1;
    d.cells.clear();
    d.bytes.clear();
    const ConnectionHold held(d.conn->handle());

    int start = d.pos, end = d.pos + 1;
    auto dense = [&](int from, int to) { // [from, to)
        return keys[to - 1] - keys[from] < static_cast<qint64>(kRangeSlack) * (to - from) + 32;
    };
    if (d.range) {
        if (!back)
            while (end < count && end - start < kRangeWindow && keys[end] > keys[end - 1] &&
                   dense(start, end + 1))
                ++end;
        else
            while (start > 0 && end - start < kRangeWindow && keys[start - 1] < keys[start] &&
                   dense(start - 1, end))
                --start;
    }
    if (d.range && end - start >= 16) {
        sqlite3_stmt* s = d.range;
        bindSelectParams(d, s);
        const int nSelect = static_cast<int>(d.st.selectParams.size());
        sqlite3_bind_int64(s, nSelect + 1, keys[start]);
        sqlite3_bind_int64(s, nSelect + 2, keys[end - 1]);
        d.rowAt.assign(end - start, -1);
        int p = start;
        int rows = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            ++rowsReadOnThisThread;
            const qint64 key = sqlite3_column_int64(s, 0);
            while (p < end && keys[p] < key)
                ++p; // gone
            if (p == end) continue;
            if (keys[p] != key) continue; // in the range, not in the recordset
            d.rowAt[p - start] = rows++;
            readCells(d, s, 1, fields);
            ++p;
        }
        finishFetch(d, s, rc, d.rangeSql);
    } else {
        start = back ? std::max(0, d.pos - kWindow + 1) : d.pos;
        end = std::min(count, start + kWindow);
        sqlite3_stmt* s = d.fetch;
        bindSelectParams(d, s);
        const int nSelect = static_cast<int>(d.st.selectParams.size());
        std::vector<std::pair<qint64, int>> byKey;
        byKey.reserve(end - start);
        for (int i = start; i < end; ++i)
            byKey.emplace_back(keys[i], i - start);
        std::sort(byKey.begin(), byKey.end());
        for (int i = 0; i < kWindow; ++i)
            sqlite3_bind_int64(s, nSelect + i + 1, keys[start + std::min(i, end - start - 1)]);
        d.rowAt.assign(end - start, -1);
        int rows = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            ++rowsReadOnThisThread;
            const qint64 key = sqlite3_column_int64(s, 0);
            auto it = std::lower_bound(byKey.begin(), byKey.end(), std::make_pair(key, INT_MIN));
            if (it == byKey.end() || it->first != key) continue;
            for (; it != byKey.end() && it->first == key; ++it)
                d.rowAt[it->second] = rows;
            ++rows;
            readCells(d, s, 1, fields);
        }
        finishFetch(d, s, rc, d.fetchSql);
    }
    d.windowStart = start;
    d.windowEnd = end;
    d.windowVersion = version;
}

// The current record's cells (keyed recordsets).
static const Cell* currentCells(Recordset::Impl& d) {
    if (d.deletedCurrent) throw DaoError(3167, QStringLiteral("Record is deleted."));
    if (d.pos < 0 || d.pos >= d.count()) throw DaoError::noCurrentRecord();
    if (d.windowVersion != d.conn->dataVersion() || d.pos < d.windowStart || d.pos >= d.windowEnd)
        loadWindow(d);
    const int row = d.rowAt[d.pos - d.windowStart];
    if (row < 0) throw DaoError(3167, QStringLiteral("Record is deleted."));
    return &d.cells[static_cast<size_t>(row) * d.fields.Count()];
}

// The current record's cells, of either kind of recordset.
static const Cell* currentRow(Recordset::Impl& d) {
    if (d.keyed) return currentCells(d);
    if (d.deletedCurrent) throw DaoError(3167, QStringLiteral("Record is deleted."));
    if (d.pos < 0 || d.pos >= d.count()) throw DaoError::noCurrentRecord();
    return &d.cells[static_cast<size_t>(d.pos) * d.fields.Count()];
}

// A cell as the engine gives it (what columnValue makes of a statement's column).
static QVariant rawCell(const Recordset::Impl& d, const Cell& c) {
    switch (c.type) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(c.i));
    case SQLITE_FLOAT:
        return QVariant(c.f);
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(d.bytes.data() + c.offset, c.size));
    case SQLITE_BLOB:
        return QVariant(QByteArray(d.bytes.data() + c.offset, c.size));
    default:
        return QVariant();
    }
}

// A date cell in the stored form, its value made once per distinct date; null for any other cell.
static const Recordset::Impl::StoredDate* storedDate(const Recordset::Impl& d, const Cell& c) {
    QDate date;
    QTime time;
    if (c.type != SQLITE_TEXT || !readStoredDate(d.bytes.data() + c.offset, c.size, date, time))
        return nullptr;
    const qint64 key = date.toJulianDay() * 86400 + time.msecsSinceStartOfDay() / 1000;
    auto at = d.localTimes.find(key);
    if (at == d.localTimes.end()) {
        if (d.localTimes.size() >= 4096) d.localTimes.clear();
        const QDateTime value(date, time);
        at =
            d.localTimes.emplace(key, Recordset::Impl::StoredDate{value, QVariant(value).toString().toUtf8()})
                .first;
    }
    return &at->second;
}

// typed(rawCell(c), type) without the detour.
static QVariant typedCell(const Recordset::Impl& d, const Cell& c, int type) {
    switch (c.type) {
    case SQLITE_INTEGER:
        return typed(QVariant(static_cast<qlonglong>(c.i)), type);
    case SQLITE_TEXT: {
        if (type == dbDate) {
            if (const auto* stored = storedDate(d, c)) return stored->value;
            return typed(QString::fromUtf8(d.bytes.data() + c.offset, c.size), type);
        }
        return QString::fromUtf8(d.bytes.data() + c.offset, c.size);
    }
    case SQLITE_FLOAT:
        return typed(c.f, type);
    case SQLITE_BLOB:
        return QByteArray(d.bytes.data() + c.offset, c.size);
    default:
        return QVariant();
    }
}

QVariant Recordset::fieldValue(int index) const {
    checkOpen(*d);
    const Field& f = d->fields.items_.at(index);
    if (d->editMode != dbEditNone) {
        if (index == d->counterField) takeCounter(*d);
        return typed(d->buffer.at(index), f.Type());
    }
    return typedCell(*d, currentRow(*d)[index], f.Type());
}

// A field's text made here is kept in its own slot until the field is read again.
static QByteArray& utf8Slot(Recordset::Impl& d, int index) {
    if (d.utf8.size() < size_t(d.fields.Count())) d.utf8.resize(size_t(d.fields.Count()));
    return d.utf8[size_t(index)];
}

// The text of a stored cell without making its value, where that is the value's text: text
// as stored (a date's text is read as a date first) and whole numbers that read as integers
// (their digits). False for any other cell.
static bool cellUtf8(Recordset::Impl& d, int index, int type, const Cell& c, Recordset::Utf8Text& out,
                     bool datesAsStored = false) {
    if (c.type == SQLITE_NULL) {
        out = {};
        return true;
    }
    if (c.type == SQLITE_TEXT && (type != dbDate || datesAsStored)) {
        out.data = c.size > 0 ? d.bytes.data() + c.offset : "";
        out.size = c.size;
        return true;
    }
    if (type == dbDate && c.type == SQLITE_TEXT) {
        if (d.lastDates.size() <= size_t(index)) d.lastDates.resize(size_t(d.fields.Count()));
        auto& [raw, shown] = d.lastDates[size_t(index)];
        const char* bytes = d.bytes.data() + c.offset;
        if (shown.isEmpty() || raw.size() != c.size ||
            std::memcmp(raw.constData(), bytes, size_t(c.size)) != 0) {
            const auto* stored = storedDate(d, c);
            if (!stored) return false;
            raw.resize(c.size);
            std::memcpy(raw.data(), bytes, size_t(c.size));
            shown = stored->text;
        }
        QByteArray& text = utf8Slot(d, index);
        if (text.constData() != shown.constData()) text = shown; // else it holds that text already
        out.data = text.constData();
        out.size = text.size();
        return true;
    }
    if (c.type == SQLITE_INTEGER && type != dbBoolean && type != dbSingle && type != dbDouble &&
        type != dbCurrency) {
        QByteArray& text = utf8Slot(d, index);
        text.resize(24);
        const auto r = std::to_chars(text.data(), text.data() + text.size(), c.i);
        text.resize(r.ptr - text.data());
        out.data = text.constData();
        out.size = text.size();
        return true;
    }
    return false;
}

bool Recordset::fieldUtf8(int index, const char** data, qsizetype* size) const {
    checkOpen(*d);
    const Field& f = d->fields.items_.at(index);
    Utf8Text text;
    if (d->editMode != dbEditNone || !cellUtf8(*d, index, f.Type(), currentRow(*d)[index], text)) {
        // Everything else as the value's own text.
        const QVariant v = fieldValue(index);
        if (v.isNull()) return false;
        QByteArray& out = utf8Slot(*d, index);
        out = v.toString().toUtf8();
        text.data = out.constData();
        text.size = out.size();
    }
    if (!text.data) return false;
    *data = text.data;
    *size = text.size;
    return true;
}

bool Recordset::ReadStoredDate(const char* text, qsizetype size, QDate& date, QTime& time) {
    return readStoredDate(text, size, date, time);
}

void Recordset::RecordUtf8(std::vector<Utf8Text>& out, bool datesAsStored) const {
    checkOpen(*d);
    const int n = d->fields.Count();
    out.resize(size_t(n));
    if (d->editMode != dbEditNone) {
        for (int i = 0; i < n; ++i)
            if (!fieldUtf8(i, &out[size_t(i)].data, &out[size_t(i)].size)) out[size_t(i)] = {};
        return;
    }
    const Cell* row = currentRow(*d);
    for (int i = 0; i < n; ++i) {
        if (cellUtf8(*d, i, d->fields.Item(i).Type(), row[i], out[size_t(i)], datesAsStored)) continue;
        if (!fieldUtf8(i, &out[size_t(i)].data, &out[size_t(i)].size)) out[size_t(i)] = {};
    }
}

void Recordset::setFieldValue(int index, const QVariant& value) {
    checkOpen(*d);
    if (d->editMode == dbEditNone) throw DaoError::notEditing();
    const Field& f = d->fields.items_.at(index);
    if (!d->fieldUpdatable[index] || (index == d->counterField && d->editMode != dbEditAdd))
        throw DaoError(3164, QStringLiteral("Field cannot be updated."));
    d->buffer[index] = convertForField(f, value);
    d->dirty[index] = true;
    if (index == d->counterField) d->counterPending = false; // the caller's own number
}

int Recordset::EditMode() const {
    return d->editMode;
}

void Recordset::AddNew() {
    checkOpen(*d);
    if (!d->updatable) throw DaoError::readOnly();
    leaveRecord(*d);
    const int n = d->fields.Count();
    d->buffer.assign(n, QVariant());
    d->dirty.assign(n, false);
    d->editMode = dbEditAdd;
    d->counterPending = d->counterField >= 0; // read before Update, it is there
}

void Recordset::Edit() {
    checkOpen(*d);
    if (!d->updatable) throw DaoError::readOnly();
    const int n = d->fields.Count();
    std::vector<QVariant> row(n);
    const Cell* cells = currentCells(*d); // an updatable recordset is keyed
    for (int i = 0; i < n; ++i)
        row[i] = rawCell(*d, cells[i]);
    d->buffer = std::move(row);
    d->dirty.assign(n, false);
    d->editMode = dbEditInProgress;
}

void Recordset::CancelUpdate() {
    checkOpen(*d);
    if (d->editMode == dbEditNone) throw DaoError::notEditing();
    leaveRecord(*d);
}

void Recordset::Update() {
    checkOpen(*d);
    if (d->editMode == dbEditNone) throw DaoError::notEditing();
    Connection& c = *d->conn;
    if (d->editMode == dbEditAdd && !d->engineCounter) takeCounter(*d);
    // The columns set, each once (the first field of a column that was set wins), in field order.
    std::vector<int> columns;
    std::vector<int> from; // the field each column's value comes from
    std::vector<bool> taken(d->writeNames.size(), false);
    for (int i = 0; i < d->fields.Count(); ++i) {
        if (!d->dirty[i] || !d->fieldUpdatable[i]) continue;
        const int column = d->writeColumn[i];
        if (taken[column]) continue;
        taken[column] = true;
        columns.push_back(column);
        from.push_back(i);
    }
    // The values are bound from the edit buffer, their text from `bound`: both stay until the
    // statement is done.
    const int n = static_cast<int>(from.size());
    if (d->bound.size() < size_t(n)) d->bound.resize(size_t(n));
    // Every value went through convertForField against the columns as they were described; a
    // column changed since (ALTER) is measured again by the file's own checks.
    const bool measured = c.generation() == d->schemaGeneration;
    auto bindAll = [&](Query& q) {
        for (int k = 0; k < n; ++k)
            bindValue(q.stmt(), k + 1, d->buffer[from[k]], d->bound[k]);
    };
    if (d->editMode == dbEditAdd) {
        QString& sql = d->insertSql[columns];
        if (sql.isEmpty()) {
            const QString table = JetSql::quoteIdentifier(d->table);
            if (columns.empty()) {
                sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
            } else {
                QStringList names, marks;
                for (int column : columns) {
                    names << JetSql::quoteIdentifier(d->writeNames[column]);
                    marks << QStringLiteral("?");
                }
                sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            }
        }
        Query q(c, sql);
        bindAll(q);
        {
            std::optional<Connection::CheckedWrite> checked;
            if (measured) checked.emplace(c);
            q.exec();
        }
        const qint64 key = sqlite3_last_insert_rowid(c.handle());
        const bool atEnd = d->pos >= d->count();
        d->keys.push_back(key);
        if (atEnd && d->pos >= 0) d->pos = d->count();
        d->lastModified = key;
    } else if (!columns.empty()) {
        QString& sql = d->updateSql[columns];
        if (sql.isEmpty()) {
            const QString table = JetSql::quoteIdentifier(d->table);
            QStringList sets;
            for (int column : columns)
                sets << JetSql::quoteIdentifier(d->writeNames[column]) + QStringLiteral(" = ?");
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?")
                      .arg(table, sets.join(QStringLiteral(", ")));
        }
        Query q(c, sql);
        bindAll(q);
        sqlite3_bind_int64(q.stmt(), n + 1, d->keys[d->pos]);
        {
            std::optional<Connection::CheckedWrite> checked;
            if (measured) checked.emplace(c);
            q.exec();
        }
        d->lastModified = d->keys[d->pos];
        d->dropWindow();
    } else {
        d->lastModified = d->keys[d->pos];
    }
    leaveRecord(*d);
}

void Recordset::Delete() {
    checkOpen(*d);
    if (!d->updatable) throw DaoError::readOnly();
    if (d->deletedCurrent || d->pos < 0 || d->pos >= d->count()) throw DaoError::noCurrentRecord();
    leaveRecord(*d);
    Query q(*d->conn,
            QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(JetSql::quoteIdentifier(d->table)),
            {d->keys[d->pos]});
    q.exec();
    d->keys.erase(d->keys.begin() + d->pos);
    d->deletedCurrent = true;
    d->dropWindow();
}

// Positions of the records matching the criteria, in the recordset's order.
static std::vector<bool> matchingRows(Recordset::Impl& d, const QString& criteria) {
    std::vector<bool> match(d.count(), false);
    Connection& c = *d.conn;
    if (d.keyed) {
        std::vector<QVariant> params = d.st.selectParams;
        const QString expr = JetSql::translateExpression(criteria, params);
        const QString sql =
            QStringLiteral("SELECT dao_key FROM (SELECT %1._rowid_ AS dao_key, %2 FROM %3) WHERE (%4)")
                .arg(JetSql::quoteIdentifier(d.st.qualifier), d.st.selectList, d.st.from, expr);
        std::unordered_set<qint64> keys;
        Query q(c, sql, params);
        while (q.next())
            keys.insert(sqlite3_column_int64(q.stmt(), 0));
        for (size_t i = 0; i < d.keys.size(); ++i)
            match[i] = keys.count(d.keys[i]) > 0;
        return match;
    }
    // A read-only result: each row is tested with its values as the columns of a one-row table.
    std::vector<QVariant> params;
    QStringList cols;
    for (const Field& f : d.fields) {
        const bool text = (f.Type() == dbText || f.Type() == dbMemo) && !(f.Attributes() & dbExactTextField);
        cols << QStringLiteral("?") + (text ? QStringLiteral(" COLLATE JETNOCASE") : QString()) +
                    QStringLiteral(" AS ") + JetSql::quoteIdentifier(f.Name());
    }
    const QString expr = JetSql::translateExpression(criteria, params);
    const QString sql =
        QStringLiteral("SELECT (%1) FROM (SELECT %2)").arg(expr, cols.join(QStringLiteral(", ")));
    const int n = d.fields.Count();
    for (int r = 0; r < d.wholeRows; ++r) {
        std::vector<QVariant> all = params; // the criteria's values come first in the text
        for (int i = 0; i < n; ++i)
            all.push_back(rawCell(d, d.cells[static_cast<size_t>(r) * n + i]));
        Query q(c, sql, all);
        match[r] = q.next() && q.value(0).toLongLong() != 0;
    }
    return match;
}

static void find(Recordset::Impl& d, const QString& criteria, int from, int step) {
    checkOpen(d);
    const std::vector<bool> match = matchingRows(d, criteria);
    for (int i = from; i >= 0 && i < static_cast<int>(match.size()); i += step) {
        if (match[i]) {
            leaveRecord(d);
            d.pos = i;
            d.deletedCurrent = false;
            d.noMatch = false;
            return;
        }
    }
    d.noMatch = true; // the position stays where it was
}

void Recordset::FindFirst(const QString& criteria) {
    find(*d, criteria, 0, 1);
}

void Recordset::FindLast(const QString& criteria) {
    find(*d, criteria, d->count() - 1, -1);
}

void Recordset::FindNext(const QString& criteria) {
    const int from = d->deletedCurrent ? d->pos : d->pos + 1;
    find(*d, criteria, from < 0 ? 0 : from, 1);
}

void Recordset::FindPrevious(const QString& criteria) {
    const int from = d->pos - 1 >= d->count() ? d->count() - 1 : d->pos - 1;
    find(*d, criteria, from, -1);
}

bool Recordset::NoMatch() const {
    return d->noMatch;
}

} // namespace dao
