#include "connection.h"

#include "collationmark.h"
#include "dao/daoconstants.h"
#include "dao/jetsql.h"
#include "dao/longread.h"
#include "dao/recordset.h"
#include "nocasefunctions.h"
#include "openers.h"
#include "safefile.h"
#include "sqlfunctions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRecursiveMutex>
#include <sqlcipher/sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace dao {

namespace {

constexpr int kCacheSize = 200;
// How long a statement waits for another connection's lock; and how long an exclusive open waits
// for another program's: its commit ends within that, a connection it keeps open never does.
constexpr int kBusyWaitMs = 3000;
constexpr int kHoldWaitMs = 250;
// Log pages between automatic checkpoints: the engine's default, and during a long run.
constexpr int kAutoCheckpointPages = 1000;
constexpr int kLongRunCheckpointPages = 8192;

QRecursiveMutex& registryMutex() {
    static QRecursiveMutex m;
    return m;
}

QHash<QString, std::weak_ptr<Connection>>& registry() {
    static QHash<QString, std::weak_ptr<Connection>> r;
    return r;
}

QString canonical(const QString& path) {
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

bool hasPlainHeader(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

int probe(sqlite3* db) {
    return sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

QString metaTable() {
    return QStringLiteral("__dao_columns");
}

} // namespace

long fieldAttributes(int type, bool autoIncrement, bool exact) {
    long a = (type == dbText || type == dbMemo || type == dbLongBinary || type == dbBinary) ? dbVariableField
                                                                                            : dbFixedField;
    a |= autoIncrement ? dbAutoIncrField : dbUpdatableField;
    if (exact) a |= dbExactTextField;
    return a;
}

namespace {

// A text of ASCII characters only is its own UTF-8: copied into `out`, whose room is reused from
// one statement to the next. False (and `out` undefined) for any other text.
bool copyAscii(const QString& s, QByteArray& out) {
    const qsizetype n = s.size();
    out.resize(n);
    char* to = out.data();
    const QChar* from = s.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = from[i].unicode();
        if (c >= 0x80) return false;
        to[i] = static_cast<char>(c);
    }
    return true;
}

// Text is bound copied, or from `keep` when the caller keeps it until the statement is reset.
struct BindStore {
    sqlite3_stmt* stmt;
    int index;
    QByteArray* keep;

    void null() { sqlite3_bind_null(stmt, index); }
    void integer(qint64 n) { sqlite3_bind_int64(stmt, index, n); }
    void real(double d) { sqlite3_bind_double(stmt, index, d); }
    void blob(const QByteArray& b) {
        sqlite3_bind_blob(stmt, index, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    void text(QByteArray&& bytes) {
        if (!keep) {
            sqlite3_bind_text(stmt, index, bytes.constData(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT);
            return;
        }
        *keep = std::move(bytes);
        sqlite3_bind_text(stmt, index, keep->constData(), static_cast<int>(keep->size()), SQLITE_STATIC);
    }
    void string(const QString& s) {
        if (keep && copyAscii(s, *keep)) {
            sqlite3_bind_text(stmt, index, keep->constData(), static_cast<int>(keep->size()), SQLITE_STATIC);
            return;
        }
        text(s.toUtf8());
    }
};

void bindAny(sqlite3_stmt* stmt, int index, const QVariant& v, QByteArray* keep) {
    BindStore store{stmt, index, keep};
    storeValue(v, store);
}

} // namespace

// Years of four digits without the locale's formatting, which costs a good part of a scanned
// file's row; QDate::toString's text for any other.
QByteArray storedDate(const QDate& date) {
    const int year = date.year();
    if (year < 1 || year > 9999) return date.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    char text[11];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, date.month(), date.day());
    return QByteArray(text, 10);
}

QByteArray storedDateTime(const QDateTime& dt) {
    return dt
        .toString(dt.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                           : QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toUtf8();
}

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
    bindAny(stmt, index, v, nullptr);
}

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v, QByteArray& keep) {
    bindAny(stmt, index, v, &keep);
}

QVariant columnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return QVariant(QByteArray(p, sqlite3_column_bytes(stmt, column)));
    }
    default:
        return QVariant();
    }
}

// ---- opening and closing ----

std::shared_ptr<Connection> Connection::find(const QString& path) {
    QMutexLocker lock(&registryMutex());
    auto c = registry().value(canonical(path)).lock();
    return c && c->isOpen() ? c : nullptr;
}

std::vector<std::shared_ptr<Connection>> Connection::all() {
    QMutexLocker lock(&registryMutex());
    std::vector<std::shared_ptr<Connection>> out;
    for (const auto& w : registry())
        if (auto c = w.lock())
            if (c->isOpen()) out.push_back(c);
    return out;
}

std::shared_ptr<Connection> Connection::open(const QString& name, bool exclusive, bool readOnly,
                                             const QString& password) {
    const QFileInfo fi(name);
    if (name.isEmpty() || !fi.exists()) throw DaoError::fileNotFound(name);
    if (!fi.isFile()) throw DaoError(3044, QStringLiteral("'%1' isn't a valid path.").arg(name));
    const QString path = canonical(name);
    QMutexLocker lock(&registryMutex());
    if (auto existing = registry().value(path).lock(); existing && existing->isOpen()) {
        if (exclusive || existing->exclusive_) throw DaoError::fileInUse(name);
        if (!existing->key_.isEmpty() && existing->key_ != password) throw DaoError::notValidPassword();
        return existing;
    }
    std::shared_ptr<Connection> c(new Connection());
    c->path_ = path;
    c->exclusive_ = exclusive;
    if (!c->lockFile(exclusive)) throw DaoError::fileInUse(name);
    c->openHandle(password, readOnly);
    // This layer's lock keeps the process's other opens and the program's other copies off; the
    // engine's own lock every other program.
    if (exclusive) {
        const int rc = c->holdAlone();
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) throw DaoError::fileInUse(name);
        if (rc != SQLITE_OK) c->fail(rc);
    }
    if (!c->readOnly_) c->removeStaleCopies();
    registry().insert(path, c);
    return c;
}

bool Connection::lockFile(bool exclusive) {
    // Another process that opens the file through this layer takes the same lock: an
    // exclusive open excludes every other one. (Advisory flock locks do not touch the
    // engine's own fcntl locks.)
    lockFd_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (lockFd_ < 0) return true; // unreadable: the engine reports it
    if (::flock(lockFd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(lockFd_);
        lockFd_ = -1;
        return false;
    }
    return true;
}

// A password change killed before its scratch copy took the file's place leaves that copy
// behind, in clear when the password was being removed. Copies of this process are made only while the
// file is held exclusively; a save of another process (a Save As onto this name) holds its
// temporary's lock, which every clean-up asks for first.
// Only what the layer itself made is touched: our own regular files named as the program names
// its temporaries (a user's ".music.mmf.backup" never is) whose size is a whole number of pages
// (or nothing was written yet), and their engine files. (An encrypted copy has no header to
// know it by without its key, which may be the one of a change that was given up.)
void Connection::removeStaleCopies() const {
    if (lockFd_ < 0) return;
    const QFileInfo fi(path_);
    removeMarkedCopies(fi.absolutePath(), QFile::encodeName(fi.fileName()).toStdString(),
                       [](int, const struct stat& st) { return st.st_size % 512 == 0; });
    removeCompactLeftover(path_);
}

// The engine's own exclusive lock on the file, kept until the connection closes: a write
// transaction in the exclusive locking mode takes it. A connection of another program that has
// read the file keeps a shared lock on it for as long as it stays open (in write-ahead-log mode),
// in a transaction or not, so the lock is refused while another program has the file open. While
// it is held no other connection reads or writes the file, and a checkpoint always finishes.
// The engine's locks are locks of the process (POSIX), which the close of any other handle of the
// process on the file drops as well: nothing of the process opens the file beside the engine
// while it is held (readFileBytes, Connection::open's refusal of a second open).
int Connection::holdAlone() {
    // A file the system lets the engine read only: no connection of the process writes it.
    if (sqlite3_db_readonly(db_, "main") == 1) return SQLITE_OK;
    sqlite3_busy_timeout(db_, kHoldWaitMs);
    int rc = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, kBusyWaitMs);
    return rc;
}

void Connection::unlockFile() {
    if (lockFd_ >= 0) {
        ::flock(lockFd_, LOCK_UN);
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

namespace {

// Why a file could not be opened: the engine's code and the system's error number behind it.
struct OpenFailure {
    int rc = SQLITE_OK;
    int systemError = 0;
};

// The error of an open that failed for a reason outside the file's contents (a permission, a
// full disk, a failing disk), with the file's name and the system's own words; nothing when
// the contents are at fault.
std::optional<DaoError> systemFailure(const OpenFailure& f, const QString& path) {
    int errnum = f.systemError;
    const int primary = f.rc & 0xff;
    if (errnum == 0) {
        if (primary == SQLITE_FULL)
            errnum = ENOSPC;
        else if (primary == SQLITE_PERM || primary == SQLITE_READONLY)
            errnum = EACCES;
        else if (primary == SQLITE_IOERR)
            errnum = EIO;
        else
            return std::nullopt;
    }
    const QString text = QStringLiteral("Cannot open database '%1': %2.")
                             .arg(path, QString::fromLocal8Bit(std::strerror(errnum)));
    switch (errnum) {
    case ENOSPC:
    case EDQUOT:
        return DaoError(3035, text);
    case EACCES:
    case EPERM:
    case EROFS:
        return DaoError(3051, text);
    default:
        return DaoError(3043, text);
    }
}

// Whether the file system holding `path` has less room left than a page or two of the engine.
bool fileSystemFull(const QString& path) {
    struct statvfs room {};
    if (::statvfs(QFile::encodeName(path).constData(), &room) != 0) return false;
    return quint64(room.f_bavail) * room.f_frsize < 64 * 1024;
}

// The folder the engine keeps its temporary files in, looked for in its own order.
QString engineTempFolder() {
    if (sqlite3_temp_directory) return QString::fromLocal8Bit(sqlite3_temp_directory);
    for (const char* variable : {"SQLITE_TMPDIR", "TMPDIR"})
        if (const QByteArray dir = qgetenv(variable);
            !dir.isEmpty() && QFileInfo(QFile::decodeName(dir)).isDir())
            return QFile::decodeName(dir);
    for (const char* dir : {"/var/tmp", "/usr/tmp", "/tmp"})
        if (QFileInfo(QLatin1String(dir)).isDir()) return QLatin1String(dir);
    return QStringLiteral(".");
}

// A write the disk refused for want of room, naming what could not be written: the catalogue
// (its log and index files lie beside it), unless its disk has room and the engine's temporary
// folder has none.
DaoError diskFull(const QString& catalogue) {
    const QString temp = engineTempFolder();
    if (!catalogue.isEmpty() && !fileSystemFull(QFileInfo(catalogue).absolutePath()) && fileSystemFull(temp))
        return DaoError(3035,
                        QStringLiteral("The disk is full: the catalogue engine's temporary files in '%1' "
                                       "could not be written.")
                            .arg(temp));
    if (catalogue.isEmpty()) return DaoError(3035, QStringLiteral("The disk is full."));
    return DaoError(
        3035, QStringLiteral("The disk is full: the catalogue '%1' could not be written.").arg(catalogue));
}

QByteArray cipherPagesPragma(int pageSize, const char* database = nullptr) {
    return QByteArray("PRAGMA ") + (database ? QByteArray(database) + '.' : QByteArray()) +
           "cipher_page_size = " + QByteArray::number(pageSize);
}

} // namespace

void Connection::openHandle(const QString& password, bool readOnly) {
    const QByteArray file = QFile::encodeName(path_);
    OpenFailure failure;
    auto tryOpen = [&](const QString& key, bool ro, int pageSize = kCipherPageSize) -> int {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(file.constData(), &db, ro ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                                 nullptr);
        if (rc == SQLITE_OK && !key.isEmpty()) {
            const QByteArray k = key.toUtf8();
            rc = sqlite3_key(db, k.constData(), static_cast<int>(k.size()));
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(db, cipherPagesPragma(pageSize).constData(), nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) rc = probe(db);
        if (rc != SQLITE_OK) {
            failure = {rc, db ? sqlite3_system_errno(db) : 0};
            sqlite3_close_v2(db);
            return rc;
        }
        db_ = db;
        return SQLITE_OK;
    };
    auto attempt = [&](bool ro) -> int {
        // A password that the file does not carry is no obstacle: try the key, then none. An
        // empty file takes the key.
        if (!password.isEmpty()) {
            oldCipherPages_ = false;
            int rc = tryOpen(password, ro);
            if (rc == SQLITE_NOTADB) {
                // A file keyed in the engine's old form: its pages are read as they were written.
                rc = tryOpen(password, ro, kOldCipherPageSize);
                oldCipherPages_ = rc == SQLITE_OK;
            }
            if (rc == SQLITE_OK) {
                key_ = password;
                return rc;
            }
            if (rc != SQLITE_NOTADB) return rc;
        }
        key_.clear();
        return tryOpen(QString(), ro);
    };
    int rc = attempt(false);
    readOnly_ = false;
    if ((rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM) && readOnly) {
        rc = attempt(true);
        readOnly_ = true;
    }
    if (rc != SQLITE_OK) {
        unlockFile();
        if (rc == SQLITE_NOTADB) {
            if (!hasPlainHeader(path_)) throw DaoError::notValidPassword();
            throw DaoError(3343, QStringLiteral("Unrecognized database format '%1'.").arg(path_));
        }
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) throw DaoError::fileInUse(path_);
        if (const auto e = systemFailure(failure, path_)) throw *e;
        if (rc == SQLITE_CANTOPEN)
            throw DaoError(3051,
                           QStringLiteral("The database engine could not open the file '%1'. It is already "
                                          "opened exclusively by another user, or you need permission to "
                                          "view its data.")
                               .arg(path_));
        throw DaoError(3049, QStringLiteral("Cannot open database '%1'. It may not be a database that your "
                                            "application recognizes, or the file may be corrupt.")
                                 .arg(path_));
    }
    sqlite3_busy_timeout(db_, kBusyWaitMs);
    sqlite3_extended_result_codes(db_, 1);
    if (!readOnly_) {
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (longRuns_ > 0) applyLongRun(true); // reopened during a run
    }
    // Up to 64 MiB of the file's pages stay in memory once read (allocated as they are read): the
    // category tree reads the tracks of each node through an index, page by page, and a page read
    // again from the system costs a call each.
    sqlite3_exec(db_, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    registerJetFunctions(db_);
    // The size checks ask whether the row in hand is one the layer has measured (CheckedWrite).
    sqlite3_create_function_v2(
        db_, kUncheckedFunction, 0, SQLITE_UTF8, this,
        [](sqlite3_context* ctx, int, sqlite3_value**) {
            const auto* c = static_cast<const Connection*>(sqlite3_user_data(ctx));
            sqlite3_result_int(ctx, c->checkedWrites_ > 0 ? 0 : 1);
        },
        nullptr, nullptr, nullptr);
    if (!readOnly_) RefreshTextOrder(db_);
    schemaChanged();
    if (!readOnly_) renewSizeTriggers();
}

// Size checks made by an older version stop with ABORT, measure every row, also the rows the
// layer has measured, or measure a text only up to a NUL character in it (see
// refreshSizeTriggers): made again in the present form. A file that cannot be changed now keeps
// them.
void Connection::renewSizeTriggers() {
    try {
        QStringList tables;
        {
            Query q(*this,
                    QStringLiteral("SELECT DISTINCT tbl_name FROM sqlite_master WHERE type = 'trigger' AND "
                                   "substr(name, 1, 11) = '__dao_size_' AND (instr(sql, 'RAISE(ABORT') > 0 "
                                   "OR instr(sql, '%1()') = 0 OR instr(sql, '(length(NEW.') > 0 OR "
                                   "instr(sql, ' length(NEW.') > 0)")
                        .arg(QLatin1String(kUncheckedFunction)));
            while (q.next())
                tables << q.value(0).toString();
        }
        if (tables.isEmpty()) return;
        Savepoint sp(*this);
        for (const QString& table : tables)
            refreshSizeTriggers(table);
        sp.commit();
    } catch (const DaoError&) {
    }
}

void Connection::closeHandle() {
    clearCache();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

Connection::~Connection() {
    closeRecordsets();
    closeHandle();
    unlockFile();
    QMutexLocker lock(&registryMutex());
    auto it = registry().find(path_);
    if (it != registry().end() && it->expired()) registry().erase(it);
}

void Connection::checkOpen() const {
    if (!db_) throw DaoError::objectClosed();
    checkThread();
}

void Connection::lend() {
    borrower_.store(std::thread::id());
    lent_.store(true);
}

void Connection::borrow() {
    borrower_.store(std::this_thread::get_id());
}

void Connection::endLoan() {
    lent_.store(false);
    borrower_.store(std::thread::id());
}

void Connection::checkThread() const {
    if (lent_.load() && borrower_.load() != std::this_thread::get_id()) throw DaoError::fileInUse(path_);
}

void Connection::forceClose() {
    checkThread(); // not under the work of a thread it is lent to
    closeRecordsets();
    closeHandle();
    unlockFile();
    QMutexLocker lock(&registryMutex());
    registry().remove(path_);
}

int Connection::checkpoint() {
    if (!db_) return SQLITE_OK;
    int logFrames = -1, folded = -1;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &folded);
    if (rc != SQLITE_OK) return rc;
    // An emptied log counts 0 and 0, a file without one -1 and -1: every frame went into the file.
    return folded == logFrames ? SQLITE_OK : SQLITE_BUSY;
}

void Connection::readFileBytes(const std::function<void(const char* data, qint64 size)>& write) {
    checkOpen();
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        throw DaoError(3043, QStringLiteral("Disk or network error."));
    constexpr qint64 kBlock = 1 << 20;
    QByteArray block(static_cast<int>(kBlock), Qt::Uninitialized);
    for (qint64 offset = 0; offset < size;) {
        const int n = static_cast<int>(std::min(kBlock, size - offset));
        if (file->pMethods->xRead(file, block.data(), n, offset) != SQLITE_OK)
            throw DaoError(3043, QStringLiteral("Disk or network error."));
        write(block.constData(), n);
        offset += n;
    }
}

void Connection::setAutoCheckpoint(int pages) {
    if (!db_ || readOnly_) return;
    const QByteArray sql = "PRAGMA wal_autocheckpoint=" + QByteArray::number(pages);
    sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr);
}

void Connection::applyLongRun(bool on) {
    if (!db_ || readOnly_) return;
    setAutoCheckpoint(on ? kLongRunCheckpointPages : kAutoCheckpointPages);
}

// A long run of commits (a scan commits a group of files at a time) on the program's one connection:
// commits do not sync in write-ahead-log mode; checkpoints do, twice each, and would come every
// few dozen commits: while the run lasts the log may grow larger, so the syncs come rarely. Every
// commit stays in the log, so a crash still keeps each one; at the end the log is folded into the
// file at once.
// The run takes the file's locks per transaction, as every edit does, so that another program
// that reads the catalogue meanwhile neither stops the run's commits nor is kept out by them.
// (Holding the engine's exclusive lock for the whole run would save a few system calls a group,
// but a run that starts while another program has the file open could never take it, and the
// refused attempt keeps the engine's pending lock, which shuts out every new reader, until the
// connection closes.)
void Connection::beginLongRun() {
    if (longRuns_++ == 0) applyLongRun(true);
}

void Connection::endLongRun() {
    if (longRuns_ == 0 || --longRuns_ > 0) return;
    applyLongRun(false);
    if (!db_) return;
    // Without waiting: a fold that another program's read keeps from finishing is left to the
    // next checkpoint, rather than holding the window that ends the run.
    sqlite3_busy_timeout(db_, 0);
    checkpoint();
    sqlite3_busy_timeout(db_, kBusyWaitMs);
}

// ---- statements ----

void Connection::clearCache() {
    for (auto& e : cache_)
        sqlite3_finalize(e.second.stmt);
    cache_.clear();
    cacheByStmt_.clear();
}

sqlite3_stmt* Connection::acquire(const QString& sql, bool& cached) {
    checkOpen();
    checkTransaction();
    auto it = cache_.find(sql);
    if (it != cache_.end() && !it->second.inUse) {
        it->second.inUse = true;
        it->second.lastUse = ++useCounter_;
        cached = true;
        return it->second.stmt;
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(rc, sql);
    }
    if (!stmt) throw DaoError::syntax(sql);
    cached = false;
    if (it == cache_.end()) {
        if (cache_.size() >= static_cast<size_t>(kCacheSize)) {
            auto victim = cache_.end();
            for (auto e = cache_.begin(); e != cache_.end(); ++e)
                if (!e->second.inUse &&
                    (victim == cache_.end() || e->second.lastUse < victim->second.lastUse))
                    victim = e;
            if (victim != cache_.end()) {
                sqlite3_finalize(victim->second.stmt);
                cacheByStmt_.erase(victim->second.stmt);
                cache_.erase(victim);
            }
        }
        CachedStatement& entry = cache_[sql];
        entry = {stmt, true, ++useCounter_};
        cacheByStmt_[stmt] = &entry;
        cached = true;
    }
    return stmt;
}

sqlite3_stmt* Connection::prepareOwn(const QString& sql) {
    checkOpen();
    checkTransaction();
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(rc, sql);
    }
    if (!stmt) throw DaoError::syntax(sql);
    return stmt;
}

void Connection::release(sqlite3_stmt* stmt, bool cached) {
    if (!stmt) return;
    if (!cached) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    const auto it = cacheByStmt_.find(stmt);
    if (it != cacheByStmt_.end()) it->second->inUse = false;
}

void Connection::exec(const QString& sql) {
    checkOpen();
    checkTransaction();
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_exec(db_, utf8.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc, sql);
}

void Connection::fail(int rc, const QString& sql) const {
    lastFailure_ = rc;
    throw error(rc, sql);
}

DaoError Connection::error(int rc, const QString& sql) const {
    const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
    if (msg.contains(QLatin1String("__dao_3163"))) return DaoError::fieldTooSmall();
    int primary = rc & 0xff;
    // The export runs statements of its own and reports their failure as a plain error in the
    // engine's words: a full or failing disk is still that.
    if (primary == SQLITE_ERROR) {
        for (const int cause : {SQLITE_FULL, SQLITE_IOERR})
            if (msg == QLatin1String(sqlite3_errstr(cause))) primary = cause;
        // The file it could not write is the copy, whose name is not known here.
        if (primary == SQLITE_FULL) return diskFull(QString());
    }
    // A log or index file the system could not grow for want of room is a full disk too.
    if (primary == SQLITE_IOERR && db_ && sqlite3_system_errno(db_) == ENOSPC) primary = SQLITE_FULL;
    switch (primary) {
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_NOTNULL) {
            const QString field = msg.section(QLatin1Char('.'), -1);
            return DaoError(3314,
                            QStringLiteral("The field '%1' cannot contain a Null value because the Required "
                                           "property for this field is set to True. Enter a value in this "
                                           "field.")
                                .arg(field));
        }
        return DaoError(3022,
                        QStringLiteral("The changes you requested to the table were not successful because "
                                       "they would create duplicate values in the index, primary key, or "
                                       "relationship. Change the data in the field or fields that contain "
                                       "duplicate data, remove the index, or redefine the index to permit "
                                       "duplicate entries and try again."));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DaoError(3218, QStringLiteral("Could not update; currently locked."));
    case SQLITE_READONLY:
        return DaoError::readOnly();
    case SQLITE_NOTADB:
        return DaoError(3343, QStringLiteral("Unrecognized database format '%1'.").arg(path_));
    case SQLITE_CORRUPT:
        return DaoError(3049, QStringLiteral("Cannot open database '%1'. It may not be a database that your "
                                             "application recognizes, or the file may be corrupt.")
                                  .arg(path_));
    case SQLITE_FULL:
        return diskFull(path_);
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG:
        return DaoError(3035, QStringLiteral("System resource exceeded."));
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return DaoError(3043, QStringLiteral("Disk or network error."));
    default:
        break;
    }
    if (msg.startsWith(QLatin1String("no such table")))
        return DaoError::tableNotFound(msg.section(QLatin1Char(':'), 1).trimmed());
    if (msg.startsWith(QLatin1String("no such column")))
        return DaoError(3061, QStringLiteral("Too few parameters. Expected 1."));
    if (msg.startsWith(QLatin1String("no such function")))
        return DaoError(3085, QStringLiteral("Undefined function '%1' in expression.")
                                  .arg(msg.section(QLatin1Char(':'), 1).trimmed()));
    if (msg.contains(QLatin1String("already exists")))
        return DaoError::alreadyExists(msg.section(QLatin1Char(' '), 1, 1));
    if (msg.startsWith(QLatin1String("duplicate column name")))
        return DaoError(3191, QStringLiteral("Cannot define field more than once."));
    if (msg == QLatin1String("Invalid procedure call or argument.")) return DaoError(5, msg);
    if (msg == QLatin1String("Type mismatch."))
        return DaoError(3464, QStringLiteral("Data type mismatch in criteria expression."));
    if (msg == QLatin1String("Overflow.")) return DaoError(6, msg);
    if (msg.contains(QLatin1String("syntax error")) || msg.startsWith(QLatin1String("near")) ||
        msg.contains(QLatin1String("misuse of aggregate")) ||
        msg.contains(QLatin1String("wrong number of arguments")))
        return DaoError::syntax(sql);
    return DaoError(3000,
                    QStringLiteral("Reserved error (%1); there is no message for this error.").arg(msg));
}

ConnectionHold::ConnectionHold(sqlite3* db) : lock_(db ? sqlite3_db_mutex(db) : nullptr) {
    sqlite3_mutex_enter(lock_);
}

ConnectionHold::~ConnectionHold() {
    sqlite3_mutex_leave(lock_);
}

Query::Query(Connection& connection, const QString& sql, const std::vector<QVariant>& params)
    : connection_(connection), sql_(sql) {
    stmt_ = connection_.acquire(sql, cached_);
    const int n = sqlite3_bind_parameter_count(stmt_);
    for (int i = 0; i < n && i < static_cast<int>(params.size()); ++i)
        bindValue(stmt_, i + 1, params[i]);
}

Query::~Query() {
    connection_.release(stmt_, cached_);
}

void Query::bind(int index, const QVariant& value) {
    bindValue(stmt_, index, value);
}

bool Query::next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        ++rowsReadOnThisThread;
        return true;
    }
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(stmt_);
    connection_.fail(rc, sql_);
}

int Query::exec() {
    while (next()) {
    }
    return sqlite3_changes(connection_.handle());
}

int Query::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QVariant Query::value(int column) const {
    return columnValue(stmt_, column);
}

Savepoint::Savepoint(Connection& connection) : connection_(connection) {
    static quint64 counter = 0;
    name_ = QStringLiteral("dao_sp%1").arg(++counter);
    connection_.exec(QStringLiteral("SAVEPOINT ") + name_);
}

Savepoint::~Savepoint() {
    if (done_ || !connection_.isOpen()) return;
    const QByteArray sql = QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(name_).toUtf8();
    sqlite3_exec(connection_.handle(), sql.constData(), nullptr, nullptr, nullptr);
    connection_.dataRolledBack();
}

void Savepoint::commit() {
    connection_.exec(QStringLiteral("RELEASE ") + name_);
    done_ = true;
}

// ---- schema ----

void Connection::schemaChanged() {
    ++generation_;
}

QStringList Connection::tableNames() {
    checkOpen();
    if (tablesGeneration_ != generation_) {
        tables_.clear();
        Query q(*this,
                QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) "
                               "<> 'sqlite_' AND substr(name, 1, 6) <> '__dao_'"));
        while (q.next())
            tables_ << q.value(0).toString();
        std::sort(tables_.begin(), tables_.end(), [](const QString& a, const QString& b) {
            const int c = QString::compare(a, b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
        tablesGeneration_ = generation_;
    }
    return tables_;
}

QString Connection::tableName(const QString& name) {
    for (const QString& t : tableNames())
        if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
    return QString();
}

const std::vector<ColumnInfo>& Connection::columns(const QString& table) {
    checkOpen();
    if (columnsGeneration_ != generation_) {
        columns_.clear();
        columnsGeneration_ = generation_;
    }
    const QString keyName = table.toCaseFolded();
    auto it = columns_.find(keyName);
    if (it != columns_.end()) return *it;

    return *columns_.insert(keyName, readColumns(table, QStringLiteral("main")));
}

std::vector<ColumnInfo> Connection::readColumns(const QString& table, const QString& schema) {
    std::vector<ColumnInfo> cols;
    QString createSql;
    {
        Query q(
            *this,
            QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'table' AND name = ?").arg(schema),
            {table});
        if (q.next()) createSql = q.value(0).toString();
    }
    const bool tableAutoIncrement = createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    {
        Query q(*this,
                QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, JetSql::quoteIdentifier(table)));
        while (q.next()) {
            ColumnInfo c;
            c.ordinal = q.value(0).toInt();
            c.name = q.value(1).toString();
            const QString decl = q.value(2).toString().trimmed().toUpper();
            c.notNull = q.value(3).toInt() != 0;
            const bool pk = q.value(5).toInt() != 0;
            QString base = decl.section(QLatin1Char('('), 0, 0).trimmed();
            const int arg =
                decl.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0).trimmed().toInt();
            if (base == QLatin1String("TEXT") && arg == 0) {
                c.type = dbMemo;
            } else if (!JetSql::typeFromName(base, arg, c.type, c.size)) {
                c.type = base.isEmpty() ? dbLongBinary : dbMemo;
                c.size = 0;
            }
            if (c.type == dbMemo || c.type == dbLongBinary) c.size = 0;
            c.autoIncrement = pk && base == QLatin1String("INTEGER") && tableAutoIncrement;
            c.attributes = fieldAttributes(c.type, c.autoIncrement, false);
            cols.push_back(c);
        }
    }
    if (cols.empty()) return cols;
    // The layer's own record wins over the declared types.
    bool hasMeta = false;
    {
        Query q(*this,
                QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ?")
                    .arg(schema),
                {metaTable()});
        hasMeta = q.next() && q.value(0).toInt() > 0;
    }
    if (hasMeta) {
        Query q(
            *this,
            QStringLiteral("SELECT col, type, size, attrs FROM %1.__dao_columns WHERE tbl = ?").arg(schema),
            {table});
        while (q.next()) {
            const QString col = q.value(0).toString();
            for (auto& c : cols) {
                if (c.name.compare(col, Qt::CaseInsensitive) != 0) continue;
                c.type = q.value(1).toInt();
                c.size = q.value(2).toInt();
                const long attrs = q.value(3).toLongLong();
                c.autoIncrement = (attrs & dbAutoIncrField) != 0;
                c.exact = (attrs & dbExactTextField) != 0;
                c.attributes = fieldAttributes(c.type, c.autoIncrement, c.exact);
            }
        }
    }
    return cols;
}

void Connection::setColumnMeta(const QString& table, const ColumnInfo& c) {
    exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS __dao_columns (tbl TEXT NOT NULL COLLATE NOCASE, col TEXT NOT "
        "NULL COLLATE NOCASE, type INTEGER NOT NULL, size INTEGER NOT NULL, attrs INTEGER NOT NULL, "
        "PRIMARY KEY (tbl, col))"));
    Query q(*this,
            QStringLiteral(
                "INSERT OR REPLACE INTO __dao_columns (tbl, col, type, size, attrs) VALUES (?, ?, ?, ?, ?)"),
            {table, c.name, c.type, c.size,
             static_cast<qlonglong>(fieldAttributes(c.type, c.autoIncrement, c.exact))});
    q.exec();
    schemaChanged();
}

void Connection::removeTableMeta(const QString& table) {
    if (tableName(metaTable()).isEmpty()) {
        Query probeQ(*this,
                     QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '__dao_columns'"));
        if (!probeQ.next() || probeQ.value(0).toInt() == 0) return;
    }
    Query q(*this, QStringLiteral("DELETE FROM __dao_columns WHERE tbl = ?"), {table});
    q.exec();
    schemaChanged();
}

void Connection::refreshSizeTriggers(const QString& table) {
    const QString ins = JetSql::quoteIdentifier(QStringLiteral("__dao_size_%1_ins").arg(table));
    const QString upd = JetSql::quoteIdentifier(QStringLiteral("__dao_size_%1_upd").arg(table));
    exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + ins);
    exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + upd);
    schemaChanged();
    QStringList conditions, names;
    for (const ColumnInfo& c : columns(table)) {
        if (c.type != dbText || c.size <= 0) continue;
        const QString col = JetSql::quoteIdentifier(c.name);
        conditions
            << QStringLiteral("%1(NEW.%2) > %3").arg(QLatin1String(kTextLengthFunction), col).arg(c.size);
        names << col;
    }
    if (conditions.isEmpty()) return;
    // A row the layer has measured already passes at the first test (see CheckedWrite).
    const QString when = QStringLiteral("%1() AND (%2)")
                             .arg(QLatin1String(kUncheckedFunction), conditions.join(QStringLiteral(" OR ")));
    // FAIL, not ABORT: the check runs before its row is written, so a refused row leaves nothing
    // either way; but a statement that may ABORT makes the engine copy every page it changes
    // into a statement journal first (encrypted, in a keyed file), for each row a scan or an
    // edit writes. A statement of many rows is kept whole by the layer (Database::Execute).
    const QString body = QStringLiteral(" BEGIN SELECT RAISE(FAIL, '__dao_3163'); END");
    const QString t = JetSql::quoteIdentifier(table);
    exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN %3").arg(ins, t, when) + body);
    exec(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OF %2 ON %3 WHEN %4")
             .arg(upd, names.join(QStringLiteral(", ")), t, when) +
         body);
    schemaChanged();
}

bool Connection::hasSequenceTable() {
    if (sequenceGeneration_ != generation_) {
        Query q(*this, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'"));
        hasSequence_ = q.next() && q.value(0).toInt() > 0;
        sequenceGeneration_ = generation_;
    }
    return hasSequence_;
}

qint64 Connection::reserveCounter(const QString& table, const QString& counterColumn) {
    // Inside the caller's transaction the two steps below are already all or nothing (and
    // no other writer comes between them); alone they need a transaction of their own.
    std::unique_ptr<Savepoint> sp;
    if (sqlite3_get_autocommit(db_)) sp = std::make_unique<Savepoint>(*this);
    const bool hasSequence = hasSequenceTable();
    qint64 maxId = 0, seq = -1;
    {
        const QString highest =
            QStringLiteral("(SELECT max(%1) FROM %2)")
                .arg(JetSql::quoteIdentifier(counterColumn), JetSql::quoteIdentifier(table));
        Query q(
            *this,
            hasSequence
                ? QStringLiteral("SELECT %1, (SELECT seq FROM sqlite_sequence WHERE name = ?)").arg(highest)
                : QStringLiteral("SELECT ") + highest,
            {table});
        if (q.next()) {
            maxId = q.value(0).toLongLong();
            if (hasSequence && sqlite3_column_type(q.stmt(), 1) != SQLITE_NULL) seq = q.value(1).toLongLong();
        }
    }
    const qint64 next = std::max(maxId, seq) + 1;
    if (hasSequence) {
        Query q(*this,
                seq >= 0 ? QStringLiteral("UPDATE sqlite_sequence SET seq = ?1 WHERE name = ?2")
                         : QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?2, ?1)"),
                {next, table});
        q.exec();
    }
    if (sp) sp->commit();
    return next;
}

namespace {

QString counterColumnOf(Connection& c, const QString& table) {
    for (const ColumnInfo& col : c.columns(table))
        if (col.autoIncrement) return col.name;
    return QString();
}

} // namespace

qint64 Connection::counterPosition(const QString& table) {
    const QString column = counterColumnOf(*this, table);
    if (column.isEmpty()) return 0;
    qint64 position = 0;
    {
        Query q(*this, QStringLiteral("SELECT max(%1) FROM %2")
                           .arg(JetSql::quoteIdentifier(column), JetSql::quoteIdentifier(table)));
        if (q.next()) position = q.value(0).toLongLong();
    }
    if (hasSequenceTable()) {
        Query q(*this, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table});
        if (q.next()) position = std::max(position, q.value(0).toLongLong());
    }
    return std::max<qint64>(position, 0);
}

void Connection::raiseCounterPosition(const QString& table, qint64 position) {
    if (counterColumnOf(*this, table).isEmpty() || !hasSequenceTable())
        throw DaoError(3219, QStringLiteral("Invalid operation."));
    if (position <= counterPosition(table)) return;
    Savepoint sp(*this);
    qint64 changed = 0;
    {
        Query q(*this, QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"),
                {position, table});
        changed = q.exec();
    }
    if (changed == 0) {
        Query q(*this, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                {table, position});
        q.exec();
    }
    sp.commit();
}

// ---- transactions ----

qint64 Connection::dataVersion() const {
    return db_ ? (rollbacks_ << 40) + sqlite3_total_changes(db_) + (static_cast<qint64>(generation_) << 20)
               : -1;
}

bool Connection::transactionLost() const {
    return db_ && transDepth_ > 0 && sqlite3_get_autocommit(db_);
}

void Connection::checkTransaction() const {
    if (!transactionLost()) return;
    // Reported as what cancelled it; a cancel whose cause is unknown counts as a disk error.
    int rc = SQLITE_IOERR;
    switch (lastFailure_ & 0xff) {
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_CORRUPT:
        rc = lastFailure_;
        break;
    default:
        break;
    }
    const DaoError e = error(rc);
    throw DaoError(e.number(), e.description());
}

void Connection::beginTrans(bool durable) {
    checkOpen();
    // The engine takes the sync level only outside a transaction; a commit of the log is then
    // synced, where it is otherwise only written (a power cut may take it back).
    if (durable && transDepth_ == 0 && !readOnly_ && !durable_) {
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        durable_ = true;
    }
    try {
        // Kept prepared: a long run opens and commits one transaction per item.
        Query(*this, QStringLiteral("SAVEPOINT dao_trans%1").arg(transDepth_ + 1)).exec();
    } catch (const DaoError&) {
        endDurable();
        throw;
    }
    ++transDepth_;
}

void Connection::endDurable() {
    if (!durable_ || transDepth_ > 0) return;
    durable_ = false;
    if (db_) sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

void Connection::commitTrans() {
    checkOpen();
    if (transDepth_ == 0) throw DaoError::noTransaction();
    // A level whose transaction the engine cancelled is not committed: the caller rolls it back.
    checkTransaction();
    Query(*this, QStringLiteral("RELEASE dao_trans%1").arg(transDepth_)).exec();
    --transDepth_;
    endDurable();
}

void Connection::flushChangedPages() {
    checkOpen();
    checkTransaction();
    const int rc = sqlite3_db_cacheflush(db_);
    if (rc != SQLITE_OK) fail(rc);
}

void Connection::rollback() {
    checkOpen();
    if (transDepth_ == 0) throw DaoError::noTransaction();
    // Already undone by the engine, every level of it, when the transaction is lost.
    if (!transactionLost()) {
        const QByteArray sql =
            QStringLiteral("ROLLBACK TO dao_trans%1; RELEASE dao_trans%1").arg(transDepth_).toUtf8();
        const int rc = sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr);
        // After a write the disk refused (a flush of changed pages, a spill of the cache) the
        // engine's cache is in a failed state: going back to the level fails as well and the
        // engine drops the whole transaction, or keeps it open with the cache still failed, which
        // would fail every later read of the connection. The level is undone either way: the
        // whole transaction goes, and the outer levels find it lost.
        if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) fail(rc, QString::fromUtf8(sql));
        if (rc != SQLITE_OK) lastFailure_ = rc;
    }
    --transDepth_;
    endDurable();
    dataRolledBack();
    schemaChanged(); // a rolled back CREATE or ALTER
}

// ---- recordsets ----

void Connection::attach(Recordset* rs) {
    recordsets_.push_back(rs);
}

void Connection::detach(Recordset* rs) {
    recordsets_.erase(std::remove(recordsets_.begin(), recordsets_.end(), rs), recordsets_.end());
}

void Connection::closeRecordsets() {
    while (!recordsets_.empty())
        recordsets_.back()->Close(); // Close detaches
}

// ---- copies ----

namespace {

// The engine's progress handler: the caller's step, and never a stop.
int exportStep(void* step) {
    try {
        (*static_cast<const std::function<void()>*>(step))();
    } catch (...) {
    }
    return 0;
}

} // namespace

void Connection::exportTo(const QString& file, const QString& key, const std::function<void()>& step) {
    checkOpen();
    if (step)
        sqlite3_progress_handler(db_, kExportStepInstructions, exportStep,
                                 const_cast<std::function<void()>*>(&step));
    struct Unhook {
        sqlite3* db;
        bool on;
        ~Unhook() {
            if (on) sqlite3_progress_handler(db, 0, nullptr, nullptr);
        }
    } unhook{db_, static_cast<bool>(step)};
    {
        Query q(*this, QStringLiteral("ATTACH DATABASE ? AS dao_export KEY ?"), {file, key});
        q.exec();
    }
    try {
        // A keyed copy is written in the present page form, whatever the form of this file.
        if (!key.isEmpty()) exec(QString::fromLatin1(cipherPagesPragma(kCipherPageSize, "dao_export")));
        Query q(*this, QStringLiteral("SELECT sqlcipher_export('dao_export')"));
        q.exec();
    } catch (...) {
        sqlite3_exec(db_, "DETACH DATABASE dao_export", nullptr, nullptr, nullptr);
        throw;
    }
    exec(QStringLiteral("DETACH DATABASE dao_export"));
}

void Connection::rekey(const QString& newKey) {
    checkOpen();
    if (transDepth_ > 0)
        throw DaoError(3621, QStringLiteral("Cannot change password on a shared open database."));
    const QFileInfo fi(path_);
    // Locked until it has taken the file's name: no clean-up, of this process or another, takes
    // it for a leftover meanwhile.
    std::string made;
    const int fd =
        files::SafeFile::LockedTemporary(QFile::encodeName(fi.absoluteFilePath()).toStdString(), made);
    if (fd < 0) throw DaoError(3043, QStringLiteral("Disk or network error."));
    // Let go of only once the engine has closed the copy, before it opens it under the file's
    // name: closing a descriptor of a file drops every lock the engine's own handles hold on it.
    int held = fd;
    const auto letGo = [&held] {
        if (held >= 0) ::close(held);
        held = -1;
    };
    const QByteArray tmpl = QByteArray::fromStdString(made);
    const QString temp = QFile::decodeName(tmpl);
    auto removeTemp = [&] {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            ::unlink((tmpl + suffix).constData());
        letGo();
    };
    closeRecordsets();
    clearCache();
    try {
        exportTo(temp, newKey);
    } catch (...) {
        removeTemp();
        throw;
    }
    // The copy takes the file's place: it keeps the file's permissions (mkstemp gives 0600).
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) == 0) ::chmod(tmpl.constData(), st.st_mode & 07777);
    // The copy is on the disk before it takes the file's name: a power cut after the rename
    // finds it whole.
    if (!files::SafeFile::SyncPath(tmpl.constData(), O_RDONLY)) {
        removeTemp();
        throw DaoError(3043, QStringLiteral("Disk or network error."));
    }
    // A program that has opened the file meanwhile, even one that has read nothing and so holds no
    // lock, would go on writing to the file replaced: the copy is given up.
    if (files::OpenedByAnotherProcess(QFile::encodeName(path_).toStdString()) != 0) {
        removeTemp();
        throw DaoError::fileInUse(path_);
    }
    const QString oldKey = key_;
    // The copy was read through the engine: what the log still holds is in it, folded or not.
    checkpoint();
    closeHandle(); // the last connection: the engine folds and removes -wal and -shm
    // The lock of the old file is kept until the new one is locked: no other process may open
    // the file in between (nor take the copy for a leftover).
    const int oldLock = lockFd_;
    lockFd_ = -1;
    const bool renamed = ::rename(tmpl.constData(), QFile::encodeName(path_).constData()) == 0;
    letGo();
    if (renamed) {
        files::SafeFile::SyncPath(QFile::encodeName(fi.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
        lockFile(true);
        if (oldLock >= 0) ::close(oldLock);
    } else {
        removeTemp();
        lockFd_ = oldLock;
    }
    openHandle(renamed ? newKey : oldKey, false);
    // Held alone again. Another program that opened the file in the moment between keeps it: the
    // connection stays open unheld (the change is made; the caller lets the connection go next).
    // The refused attempt keeps the engine's pending lock, which shuts out every new reader of the
    // file and which only a close lets go: the handle is opened anew, unheld.
    if (holdAlone() != SQLITE_OK) {
        closeHandle();
        openHandle(key_, false);
    }
    if (!renamed) throw DaoError(3043, QStringLiteral("Disk or network error."));
}

} // namespace dao
