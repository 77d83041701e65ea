#pragma once

#include "dao/daoerror.h"

#include <atomic>
#include <functional>
#include <memory>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_mutex;
struct sqlite3_stmt;

namespace dao {

class Recordset;

// What the layer knows of a column: the historical type code, the Text size, attributes.
struct ColumnInfo {
    QString name;
    int type = 0;
    int size = 0;
    long attributes = 0;
    int ordinal = 0;
    bool notNull = false;
    bool autoIncrement = false;
    bool exact = false;
};

// One engine connection to a catalogue file, shared by every shared-mode Database of the
// process on that file (so their reads and writes never conflict). Internal to the layer.
class Connection {
public:
    static std::shared_ptr<Connection> open(const QString& name, bool exclusive, bool readOnly,
                                            const QString& password);
    static std::shared_ptr<Connection> find(const QString& path);
    static std::vector<std::shared_ptr<Connection>> all();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A keyed file is written in pages of kCipherPageSize bytes, each decrypted and
    // authenticated on its own: larger pages than the engine's old default of
    // kOldCipherPageSize take about half the time to read. A file of the old form still opens
    // (oldCipherPages), and the keying copy (exportTo, rekey) writes the present form.
    static constexpr int kCipherPageSize = 4096;
    static constexpr int kOldCipherPageSize = 1024;
    // How often a copy's step is called, in the engine's instructions: a few milliseconds' work.
    static constexpr int kExportStepInstructions = 20000;
    bool oldCipherPages() const { return oldCipherPages_; }

    sqlite3* handle() const { return db_; }
    bool isOpen() const { return db_ != nullptr; }
    // Closed (objectClosed), or lent to another thread's work (fileInUse).
    void checkOpen() const;
    // Lent to work on a thread of its own (ConnectionLoan): from lend() on, until endLoan(),
    // checkThread() refuses every thread but the one that borrowed it (what ConnectionLoan says
    // is refused asks it).
    void lend();
    void borrow();
    void endLoan();
    void checkThread() const;
    QString path() const { return path_; }
    QString key() const { return key_; }
    bool exclusive() const { return exclusive_; }

    // Prepared statements by SQL text, kept for reuse (a scan runs the same shapes again and
    // again). Use through Query.
    sqlite3_stmt* acquire(const QString& sql, bool& cached);
    void release(sqlite3_stmt* stmt, bool cached);
    // A statement of the caller's own, outside the cache: it stays valid (for sqlite3_finalize)
    // even when the connection is closed while it is in use.
    sqlite3_stmt* prepareOwn(const QString& sql);
    void exec(const QString& sql);
    [[noreturn]] void fail(int rc, const QString& sql = QString()) const;
    DaoError error(int rc, const QString& sql = QString()) const;

    // Schema, as the layer records it.
    long generation() const { return generation_; }
    void schemaChanged();
    QStringList tableNames();               // ordered by name without case; hidden tables left out
    QString tableName(const QString& name); // the stored spelling, or empty when missing
    const std::vector<ColumnInfo>& columns(const QString& table);
    // The same read afresh from the file attached under `schema` ("main" for the file itself).
    std::vector<ColumnInfo> readColumns(const QString& table, const QString& schema);
    void setColumnMeta(const QString& table, const ColumnInfo& column);
    void removeTableMeta(const QString& table);
    void refreshSizeTriggers(const QString& table);
    void renewSizeTriggers();

    // A row written by a recordset: every value it binds went through the layer's own checks
    // (a text measured against its column) and unbound columns are Null. While it runs, the
    // size checks in the file let it pass instead of measuring every column again, which costs
    // a good part of a scanned file's row. Only the statement it is wrapped around.
    class CheckedWrite {
    public:
        explicit CheckedWrite(Connection& c) : c_(c) { ++c_.checkedWrites_; }
        ~CheckedWrite() { --c_.checkedWrites_; }
        CheckedWrite(const CheckedWrite&) = delete;
        CheckedWrite& operator=(const CheckedWrite&) = delete;

    private:
        Connection& c_;
    };

    // The next counter value of a table, taken now so that it is never given again.
    qint64 reserveCounter(const QString& table, const QString& counterColumn);
    // The last counter value the table gave (deleted rows included), 0 when none; and a
    // raise of it, so that a copy of a table never gives an ID the original gave before.
    qint64 counterPosition(const QString& table);
    void raiseCounterPosition(const QString& table, qint64 position);
    bool hasSequenceTable(); // the engine's table of counters

    // A failed commitTrans leaves its level open: the caller rolls it back.
    // durable: the outermost level's commit is synced to the disk before it returns.
    void beginTrans(bool durable = false);
    void commitTrans();
    void rollback();
    // The open transaction's changed pages written to the log, uncommitted (Database::FlushChangedPages).
    void flushChangedPages();
    int transactionDepth() const { return transDepth_; }
    // The engine cancelled the caller's transaction by itself (disk full, an I/O error): every
    // level is gone. Until the caller has rolled its levels back, no statement runs, so that
    // none is committed on its own outside the transaction the caller believes open.
    bool transactionLost() const;
    // Changes whenever data of the file may have changed through this connection.
    qint64 dataVersion() const;
    void dataRolledBack() { ++rollbacks_; }

    void attach(Recordset* rs);
    void detach(Recordset* rs);
    void closeRecordsets();

    // Folds the log into the file and empties it: SQLITE_OK once the file holds every commit (or
    // keeps no log), else the engine's code (SQLITE_BUSY while another connection's read still
    // uses frames of the log).
    int checkpoint();
    // The file's bytes as stored (encrypted), read through the engine's own handle and handed to
    // `write` a block at a time: a second handle of the process on the file would drop the
    // engine's locks on it when closed (see holdAlone).
    void readFileBytes(const std::function<void(const char* data, qint64 size)>& write);
    // A long run of small commits (nests); see dao::BeginLongRun.
    void beginLongRun();
    void endLongRun();
    void forceClose();
    // Writes the whole database into a new (empty) file with the given key. `step`, when given,
    // is called now and then while the copy is written (every few thousand of the engine's
    // instructions, on the thread that runs the copy).
    void exportTo(const QString& file, const QString& key, const std::function<void()>& step = {});
    // Replaces the file by a copy under a new key and reopens it (exclusive only). Another process
    // that has the file open (whatever its locks) fails it with 3045, the file kept as it was.
    void rekey(const QString& newKey);

private:
    // Back to the unsynced commits once a durable transaction has ended.
    void endDurable();
    Connection() = default;
    void openHandle(const QString& password, bool readOnly);
    void closeHandle();
    void clearCache();
    bool lockFile(bool exclusive);
    int holdAlone();
    void unlockFile();
    void setAutoCheckpoint(int pages);
    void applyLongRun(bool on);
    void checkTransaction() const;
    void removeStaleCopies() const;

    struct CachedStatement {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
        quint64 lastUse = 0;
    };
    struct SqlHash {
        size_t operator()(const QString& s) const { return qHash(s); }
    };
    sqlite3* db_ = nullptr;
    QString path_;
    QString key_;
    bool exclusive_ = false;
    bool readOnly_ = false;
    bool oldCipherPages_ = false;
    int checkedWrites_ = 0; // CheckedWrite levels now running
    int lockFd_ = -1;
    // By SQL text, and by statement for the way back (entries of an unordered_map stay put).
    std::unordered_map<QString, CachedStatement, SqlHash> cache_;
    std::unordered_map<sqlite3_stmt*, CachedStatement*> cacheByStmt_;
    quint64 useCounter_ = 0;
    long generation_ = 0;
    QStringList tables_;
    long tablesGeneration_ = -1;
    QHash<QString, std::vector<ColumnInfo>> columns_;
    long columnsGeneration_ = -1;
    int transDepth_ = 0;
    bool durable_ = false; // the open transaction's commit syncs the log
    int longRuns_ = 0;
    bool hasSequence_ = false;
    long sequenceGeneration_ = -1;
    qint64 rollbacks_ = 0;
    mutable int lastFailure_ = 0; // the engine's code of the last failed statement
    std::atomic<bool> lent_{false};
    std::atomic<std::thread::id> borrower_{};
    std::vector<Recordset*> recordsets_;
};

// Holds the connection's lock over a run of calls that each take it (a step, a column per
// value): the lock counts its holder's entries, so each call then takes it again without an
// atomic operation, instead of taking and giving it back every time.
class ConnectionHold {
public:
    explicit ConnectionHold(sqlite3* db);
    ~ConnectionHold();
    ConnectionHold(const ConnectionHold&) = delete;
    ConnectionHold& operator=(const ConnectionHold&) = delete;

private:
    sqlite3_mutex* lock_;
};

// A statement in use: bound, stepped, and reset when it goes out of scope.
class Query {
public:
    Query(Connection& connection, const QString& sql, const std::vector<QVariant>& params = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void bind(int index, const QVariant& value); // 1-based
    bool next();                                 // true while a row is there
    int exec();                                  // runs to the end; the rows changed
    int columnCount() const;
    QVariant value(int column) const;
    sqlite3_stmt* stmt() const { return stmt_; }

private:
    Connection& connection_;
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
    bool cached_ = false;
};

// A named savepoint that rolls back unless committed.
class Savepoint {
public:
    explicit Savepoint(Connection& connection);
    ~Savepoint();
    void commit();

private:
    Connection& connection_;
    QString name_;
    bool done_ = false;
};

// Removes the copy a compaction of `source` left (see DBEngine::CompactDatabase); called while
// the caller holds the source's lock, so no compaction of it runs.
void removeCompactLeftover(const QString& source);
// Removes from `folder` the marked temporaries of the catalogue named `name` (copies a kill left:
// files::SafeFile::RemoveLeftover's rule, and `accept`'s when given) and the engine's files beside
// them (-journal, -wal, -shm): those of a copy removed or already gone; those of a copy that stays,
// stay. Called while no one holds the catalogue alone. The number of copies removed.
int removeMarkedCopies(const QString& folder, const std::string& name,
                       const std::function<bool(int fd, const struct stat& st)>& accept = {});

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
// The same, a text's bytes held in `keep` rather than copied by the engine: `keep` must stay
// until the statement is reset and its bindings cleared (as Query's end does).
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value, QByteArray& keep);
QVariant columnValue(sqlite3_stmt* stmt, int column);

// The text a date is stored as, "yyyy-MM-dd"; a date and time adds " HH:mm:ss" unless at midnight.
QByteArray storedDate(const QDate& date);
QByteArray storedDateTime(const QDateTime& dt);

// Hands `v` to `store` as a recordset's write stores it: null(), integer(qint64), real(double),
// blob(QByteArray), string(QString) or text(QByteArray UTF-8). Binding a parameter and a function's
// result share it, so a copied row stores what a written one would.
template <class Store> void storeValue(const QVariant& v, Store& store) {
    if (v.isNull() || !v.isValid()) return store.null();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return store.integer(v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::UChar:
        return store.integer(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return store.real(v.toDouble());
    case QMetaType::QByteArray:
        return store.blob(v.toByteArray());
    case QMetaType::QDate:
        return store.text(storedDate(v.toDate()));
    case QMetaType::QDateTime:
        return store.text(storedDateTime(v.toDateTime()));
    case QMetaType::QString:
        return store.string(*static_cast<const QString*>(v.constData()));
    default:
        return store.text(v.toString().toUtf8());
    }
}
// A value as a recordset's field of the column takes it (converted to the column's type, a
// text measured against its size): what Recordset::SetValue stores. Errors as SetValue's.
QVariant convertForColumn(const ColumnInfo& column, const QVariant& value);
long fieldAttributes(int type, bool autoIncrement, bool exact);
// The password of a connect string (";pwd=secret").
QString passwordOf(const QString& connect);
// The password an open with this connect string uses: its own, else the engine's default.
QString passwordFor(const QString& connect);

} // namespace dao
