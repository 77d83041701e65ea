#include "dao/dbengine.h"

#include "connection.h"
#include "dao/daoerror.h"

#include "safefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <set>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

namespace {

QString& defaultPassword() {
    static QString password;
    return password;
}

// Makes the empty file a new database goes into, readable by its owner only (it holds the
// catalogue, whatever key it carries). An existing file is never overwritten. Returns what the
// file is (device and inode).
struct stat createEmpty(const QString& name) {
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) throw DaoError(3204, QStringLiteral("Database already exists."));
        throw DaoError(3044, QStringLiteral("'%1' isn't a valid path.").arg(name));
    }
    struct stat st {};
    ::fstat(fd, &st);
    ::close(fd);
    return st;
}

// The record of a compaction's copy: beside the source, under a name only this program makes
// (".<source>.~cantorra-compact~"), it holds what the copy "<source>.NEW" was when recorded: its
// device, inode, size and change time. The copy's name follows from the record's own name alone,
// so a record never names another file; the figures tell the copy from a file of the same name
// that the user made afterwards (which may even reuse the copy's inode).
constexpr char kCompactRecordMark[] = ".~cantorra-compact~";
constexpr char kCompactCopySuffix[] = ".NEW";

QByteArray compactRecordPath(const QFileInfo& source) {
    return QFile::encodeName(source.absolutePath() + QStringLiteral("/.") + source.fileName() +
                             QLatin1String(kCompactRecordMark));
}

QByteArray compactCopyPath(const QFileInfo& source) {
    return QFile::encodeName(source.absoluteFilePath() + QLatin1String(kCompactCopySuffix));
}

CompactRecord recordOf(const struct stat& st) {
    CompactRecord record;
    record.device = quint64(st.st_dev);
    record.inode = quint64(st.st_ino);
    record.size = quint64(st.st_size);
    record.changeSeconds = quint64(st.st_ctim.tv_sec);
    record.changeNanoseconds = quint64(st.st_ctim.tv_nsec);
    record.complete = true;
    return record;
}

// The record's place must hold nothing but a record of ours: a named pipe would hold the writer
// for good, a link would send it elsewhere, another user's file is not ours to replace.
void checkCompactRecordPlace(const QByteArray& record) {
    struct stat st {};
    if (::lstat(record.constData(), &st) != 0) return;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) return;
    const char* what = S_ISLNK(st.st_mode)    ? "a symbolic link"
                       : S_ISFIFO(st.st_mode) ? "a named pipe"
                       : S_ISDIR(st.st_mode)  ? "a folder"
                       : S_ISREG(st.st_mode)  ? "another user's file"
                                              : "not a regular file";
    throw DaoError(3051, QStringLiteral("The compaction cannot record its copy in '%1': it is %2, not a "
                                        "file of yours. Remove it and try again.")
                             .arg(QFile::decodeName(record), QLatin1String(what)));
}

// Writes the record whole in one step: a temporary of ours takes the record's name, which never
// opens what is there. False when it could not be written.
bool writeCompactRecord(const QByteArray& record, const CompactRecord& content) {
    std::string temp;
    const int fd = files::SafeFile::LockedTemporary(record.toStdString(), temp);
    if (fd < 0) return false;
    const QByteArray line = CompactRecordText(content);
    const bool whole = ::write(fd, line.constData(), size_t(line.size())) == line.size() && ::fsync(fd) == 0;
    const bool placed = whole && ::rename(temp.c_str(), record.constData()) == 0;
    if (!placed) ::unlink(temp.c_str());
    ::close(fd);
    return placed;
}

// The user's own file, regular, not a link.
bool ownRegularFile(const QByteArray& path, struct stat& st) {
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

std::optional<CompactRecord> readCompactRecord(const QByteArray& record) {
    const int fd = ::open(record.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    QByteArray text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size <= 4096) {
        text.resize(int(st.st_size));
        if (::pread(fd, text.data(), size_t(text.size()), 0) != st.st_size) text.clear();
    }
    ::close(fd);
    return ReadCompactRecord(text);
}

// Removes the copy a record implies when it is still the very file the compaction made (device,
// inode, size and change time as recorded), with its engine files, and then the record. A record
// of an older build, which named its copy and kept no size or change time, cannot tell its copy
// from a file the user made later under that name: its copy stays. Called only while no one holds
// the source exclusively (no compaction of it runs). The number of copies removed.
int removeRecordedCopy(const QFileInfo& source) {
    const QByteArray record = compactRecordPath(source);
    struct stat rst {};
    if (!ownRegularFile(record, rst)) return 0;
    const std::optional<CompactRecord> read = readCompactRecord(record);
    int removed = 0;
    if (read && read->complete) {
        const QByteArray copy = compactCopyPath(source);
        struct stat st {};
        if (ownRegularFile(copy, st) && recordOf(st) == *read && ::unlink(copy.constData()) == 0) {
            ++removed;
            for (const char* suffix : {"-journal", "-wal", "-shm"}) {
                struct stat cst {};
                if (ownRegularFile(copy + suffix, cst)) ::unlink((copy + suffix).constData());
            }
        }
    }
    ::unlink(record.constData());
    return removed;
}

// Runs `work` while no one holds `path` exclusively (a shared lock of this layer on it, when it
// exists); false, without running it, while someone does.
bool whileNotHeldAlone(const QString& path, const std::function<void()>& work) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) return false;
    if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    work();
    if (fd >= 0) ::close(fd);
    return true;
}

} // namespace

void DBEngine::SetDefaultPassword(const QString& password) {
    defaultPassword() = password;
}

QString DBEngine::DefaultPassword() {
    return defaultPassword();
}

QString passwordFor(const QString& connect) {
    const QString own = passwordOf(connect);
    return own.isEmpty() ? defaultPassword() : own;
}

std::shared_ptr<Database> DBEngine::CreateDatabase(const QString& name, const QString& connect) {
    createEmpty(name);
    try {
        // An empty file takes the key it is opened with: every page is written encrypted.
        return OpenDatabase(name, false, false, connect);
    } catch (...) {
        CloseAllConnections(name);
        QFile::remove(name);
        RemoveLogFiles(name);
        throw;
    }
}

void DBEngine::CompactDatabase(const QString& source, const QString& target, const QString& connect,
                               const std::function<void()>& step) {
    if (!QFileInfo::exists(source)) throw DaoError::fileNotFound(source);
    // The source is held alone before the target exists: a copy beside the catalogue means that
    // no one else can write to it any more, and a catalogue in use is refused with nothing made.
    auto db = OpenDatabase(source, true, false, connect);
    CompactDatabase(*db, target, connect, step);
    db->Close();
    // The copy is whole and the caller's now.
    ForgetCompactCopy(source);
}

void DBEngine::CompactDatabase(Database& held, const QString& target, const QString& connect,
                               const std::function<void()>& step) {
    if (!held.Exclusive()) throw DaoError(3621, QStringLiteral("The database must be opened exclusively."));
    const auto connection = held.connection();
    const QFileInfo source(held.Name());
    // Only the copy "<source>.NEW" beside the source is recorded: the record's name implies it.
    const bool recorded = QFileInfo(target).absoluteFilePath() == QFile::decodeName(compactCopyPath(source));
    const QByteArray record = compactRecordPath(source);
    if (recorded) checkCompactRecordPlace(record);
    // The target is made empty and exclusively here, so an existing file is never overwritten.
    const struct stat made = createEmpty(target);
    const QByteArray copy = QFile::encodeName(QFileInfo(target).absoluteFilePath());
    // Recorded as made, then as finished: a kill midway leaves a copy that matches neither, and
    // stays (never removed on a guess); unrecorded, the copy is left alone too.
    if (recorded) writeCompactRecord(record, recordOf(made));
    try {
        connection->exportTo(QFileInfo(target).absoluteFilePath(), passwordFor(connect), step);
        if (recorded) {
            // The copy is to take the source's place: its permissions now, before the figures
            // are recorded (a change of mode is a change of the file).
            struct stat src {
            }, done{};
            if (::stat(QFile::encodeName(source.absoluteFilePath()).constData(), &src) == 0)
                ::chmod(copy.constData(), src.st_mode & 0777);
            if (ownRegularFile(copy, done) && done.st_ino == made.st_ino && done.st_dev == made.st_dev)
                writeCompactRecord(record, recordOf(done));
        }
    } catch (...) {
        QFile::remove(target);
        RemoveLogFiles(target);
        if (recorded) ::unlink(record.constData());
        throw;
    }
}

void DBEngine::CompactInto(Database& held, const QString& target, const QString& connect,
                           const std::function<void()>& step) {
    if (!held.Exclusive()) throw DaoError(3621, QStringLiteral("The database must be opened exclusively."));
    struct stat st {};
    if (::lstat(QFile::encodeName(target).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0)
        throw DaoError(3204, QStringLiteral("Database already exists."));
    held.connection()->exportTo(QFileInfo(target).absoluteFilePath(), passwordFor(connect), step);
}

QByteArray CompactRecordText(const CompactRecord& record) {
    if (!record.complete)
        return QByteArray::number(record.device) + ' ' + QByteArray::number(record.inode) + ' ' +
               record.copyName;
    return QByteArrayLiteral("v2 ") + QByteArray::number(record.device) + ' ' +
           QByteArray::number(record.inode) + ' ' + QByteArray::number(record.size) + ' ' +
           QByteArray::number(record.changeSeconds) + ' ' + QByteArray::number(record.changeNanoseconds) +
           '\n';
}

namespace {

// A number as CompactRecordText writes it: digits alone, no sign, no leading zero.
bool readNumber(const QByteArray& text, quint64& value) {
    bool read = false;
    value = text.toULongLong(&read);
    return read && QByteArray::number(value) == text;
}

} // namespace

std::optional<CompactRecord> ReadCompactRecord(const QByteArray& text) {
    CompactRecord record;
    if (text.startsWith("v2 ")) {
        if (!text.endsWith('\n')) return std::nullopt;
        const QList<QByteArray> parts = text.mid(3, text.size() - 4).split(' ');
        if (parts.size() != 5 || !readNumber(parts[0], record.device) ||
            !readNumber(parts[1], record.inode) || !readNumber(parts[2], record.size) ||
            !readNumber(parts[3], record.changeSeconds) || !readNumber(parts[4], record.changeNanoseconds) ||
            record.changeNanoseconds >= 1000000000)
            return std::nullopt;
        record.complete = true;
        return record;
    }
    // An older build's record: device, inode and the copy's name, which is the rest of the text
    // whole (a catalogue's name may hold spaces).
    const int first = text.indexOf(' ');
    const int second = first < 0 ? -1 : text.indexOf(' ', first + 1);
    if (second < 0) return std::nullopt;
    const QByteArray name = text.mid(second + 1);
    // A plain name in the folder: no separator, no NUL (which would end the name early), not the
    // folder itself or its parent.
    if (name.isEmpty() || name.size() > 255 || name.contains('/') || name.contains('\0') || name == "." ||
        name == "..")
        return std::nullopt;
    if (!readNumber(text.left(first), record.device) ||
        !readNumber(text.mid(first + 1, second - first - 1), record.inode))
        return std::nullopt;
    record.copyName = name;
    return record;
}

int removeMarkedCopies(const QString& folder, const std::string& name,
                       const std::function<bool(int fd, const struct stat& st)>& accept) {
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir) return 0;
    const int fd = ::dirfd(dir);
    std::vector<std::string> copies, companions;
    while (const dirent* e = ::readdir(dir)) {
        if (files::SafeFile::IsTemporaryName(e->d_name, name)) copies.emplace_back(e->d_name);
        // The engine's files beside a copy: its journal, its log and the log's index.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            if (files::SafeFile::IsTemporaryName(e->d_name, name, suffix)) companions.emplace_back(e->d_name);
    }
    int removed = 0;
    std::vector<std::string> kept;
    // A save of another process still running holds its temporary's lock: it stays.
    for (const std::string& copy : copies) {
        if (files::SafeFile::RemoveLeftover(path.toStdString() + "/" + copy, accept))
            ++removed;
        else
            kept.push_back(copy);
    }
    // An engine file goes with its copy; one whose copy stays, stays too.
    for (const std::string& companion : companions) {
        const bool ofKept = std::any_of(kept.begin(), kept.end(), [&](const std::string& copy) {
            return companion.compare(0, copy.size(), copy) == 0;
        });
        struct stat st {};
        if (!ofKept && ::fstatat(fd, companion.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlinkat(fd, companion.c_str(), 0);
    }
    ::closedir(dir);
    return removed;
}

void removeCompactLeftover(const QString& source) {
    removeRecordedCopy(QFileInfo(source));
}

void ForgetCompactCopy(const QString& source) {
    // Only a record of ours: whatever else stands in its place stays.
    const QByteArray record = compactRecordPath(QFileInfo(source));
    struct stat st {};
    if (ownRegularFile(record, st)) ::unlink(record.constData());
}

int RemoveLeftoverCopies(const QString& folder) {
    const QByteArray encoded = QFile::encodeName(folder);
    DIR* dir = ::opendir(encoded.constData());
    if (!dir) return 0;
    std::vector<std::string> entries;
    while (const dirent* e = ::readdir(dir))
        entries.emplace_back(e->d_name);
    ::closedir(dir);
    const std::string recordMark(kCompactRecordMark);
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    int removed = 0;
    std::set<std::string> catalogues; // whose marked copies were looked at
    for (const std::string& entry : entries) {
        // A compaction's record: ".<source>" followed by the mark.
        if (entry.size() > recordMark.size() + 1 && entry[0] == '.' && endsWith(entry, recordMark)) {
            const QString source = folder + QLatin1Char('/') +
                                   QFile::decodeName(QByteArray::fromStdString(
                                       entry.substr(1, entry.size() - 1 - recordMark.size())));
            whileNotHeldAlone(source, [&] { removed += removeRecordedCopy(QFileInfo(source)); });
            continue;
        }
        // A marked temporary of a catalogue (a Save As copy, a password change's copy) or of a
        // compaction's record (a kill as it was written).
        std::string target = files::SafeFile::TargetOfTemporary(entry);
        // An engine file whose copy is gone (a kill as the copy was being removed) tells its
        // catalogue too.
        bool companion = false;
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            if (target.empty() && endsWith(entry, suffix)) {
                target = files::SafeFile::TargetOfTemporary(entry.substr(0, entry.size() - std::strlen(suffix)));
                companion = true;
            }
        const bool ofRecord =
            target.size() > recordMark.size() + 1 && target[0] == '.' && endsWith(target, recordMark);
        if (ofRecord) {
            if (companion) continue;
            if (files::SafeFile::RemoveLeftover(
                    QFile::encodeName(folder).toStdString() + "/" + entry,
                    [](int, const struct stat& st) { return st.st_size <= 4096; }))
                ++removed;
            continue;
        }
        if (target.size() <= 4 || QFile::decodeName(QByteArray::fromStdString(target))
                                          .endsWith(QLatin1String(".mmf"), Qt::CaseInsensitive) == false)
            continue;
        if (!catalogues.insert(target).second) continue; // its copies are removed already
        const QString path = folder + QLatin1Char('/') + QFile::decodeName(QByteArray::fromStdString(target));
        whileNotHeldAlone(path, [&] { removed += removeMarkedCopies(folder, target); });
    }
    return removed;
}

Workspace& DBEngine::Workspaces(int index) {
    if (index != 0) throw DaoError::itemNotFound();
    static Workspace defaultWorkspace;
    return defaultWorkspace;
}

std::shared_ptr<Workspace> DBEngine::CreateWorkspace(const QString&, const QString&, const QString&) {
    return std::make_shared<Workspace>();
}

void Checkpoint(const QString& path) {
    const auto c = Connection::find(path);
    if (!c) return;
    const int rc = c->checkpoint();
    if (rc == SQLITE_OK) return;
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) throw DaoError::fileInUse(path);
    throw c->error(rc);
}

namespace {

// The engine's lock bytes, as its file format sets them: a connection's shared lock is a read lock
// on the file's SHARED range, its exclusive lock a write lock there; a connection in
// write-ahead-log mode keeps a read lock on the log index's DMS byte for as long as it is open.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;
constexpr off_t kIndexDmsByte = 128;

// Whether another process holds a lock on the bytes (or the system cannot tell).
bool lockedByAnother(int fd, off_t start, off_t length) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = length;
    return ::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
}

} // namespace

std::unique_ptr<FileHold> FileHold::Take(const QString& path) {
    std::unique_ptr<FileHold> hold(new FileHold());
    // A connection of this process: no handle is opened beside it, whose close would drop the
    // connection's engine locks (they are the process's).
    if (IsOpen(path)) throw DaoError::fileInUse(path);
    const QByteArray name = QFile::encodeName(path);
    bool writable = true;
    hold->fd_ = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (hold->fd_ < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        writable = false;
        hold->fd_ = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    // Nothing there, a link (what replaces it replaces the link), or a file this user cannot read,
    // which no connection of the user's opens: nothing to hold.
    if (hold->fd_ < 0) return hold;
    struct stat st {};
    if (::fstat(hold->fd_, &st) != 0 || !S_ISREG(st.st_mode)) return hold;
    // The program's own lock, then the engine's exclusive lock, taken as the engine takes it; a
    // file this user may not write is only asked.
    if (::flock(hold->fd_, LOCK_EX | LOCK_NB) != 0) throw DaoError::fileInUse(path);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kSharedFirst;
    lock.l_len = kSharedSize;
    if (writable ? ::fcntl(hold->fd_, F_SETLK, &lock) != 0
                 : lockedByAnother(hold->fd_, kSharedFirst, kSharedSize))
        throw DaoError::fileInUse(path);
    const int index = ::open((name + "-shm").constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (index >= 0) {
        const bool used = lockedByAnother(index, kIndexDmsByte, 1);
        ::close(index);
        if (used) throw DaoError::fileInUse(path);
    }
    return hold;
}

FileHold::~FileHold() {
    if (fd_ >= 0) ::close(fd_);
}

void BeginLongRun(const QString& path) {
    if (auto c = Connection::find(path)) c->beginLongRun();
}

void EndLongRun(const QString& path) {
    if (auto c = Connection::find(path)) c->endLongRun();
}

void CloseAllConnections(const QString& path) {
    if (auto c = Connection::find(path)) c->forceClose();
}

bool IsOpen(const QString& path) {
    return static_cast<bool>(Connection::find(path));
}

void RemoveLogFiles(const QString& path) {
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace dao
