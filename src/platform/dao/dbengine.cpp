#include "dao/dbengine.h"

#include "connection.h"
#include "dao/daoerror.h"

#include "safefile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <optional>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The record of a compaction's copy: beside the source, under a name only this program makes,
// it holds the copy's device, inode and file name. Nothing else tells the copy from a file of
// the same name that the user made.
constexpr char kCompactRecordMark[] = ".~cantorra-compact~";

QByteArray compactRecordPath(const QFileInfo& source) {
    return QFile::encodeName(source.absolutePath() + QStringLiteral("/.") + source.fileName() +
                             QLatin1String(kCompactRecordMark));
}

void writeCompactRecord(const QFileInfo& source, const QFileInfo& copy, const struct stat& st) {
    // Only a copy in the source's own folder is recorded: that is where the cleaning looks.
    if (source.absolutePath() != copy.absolutePath()) return;
    const QByteArray record = compactRecordPath(source);
    const int fd = ::open(record.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return; // unrecorded, the copy is left alone: never removed on a guess
    const QByteArray line =
        CompactRecordText({quint64(st.st_dev), quint64(st.st_ino), QFile::encodeName(copy.fileName())});
    const bool whole = ::write(fd, line.constData(), size_t(line.size())) == line.size();
    ::close(fd);
    if (!whole) ::unlink(record.constData());
}

// The user's own file, regular, not a link.
bool ownRegularFile(const QByteArray& path, struct stat& st) {
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Removes the copy a record names when it is still the very file the compaction made, with its
// engine files, and then the record. Called only while no one holds the source exclusively (no
// compaction of it runs). The number of copies removed.
int removeRecordedCopy(const QFileInfo& source) {
    const QByteArray record = compactRecordPath(source);
    struct stat rst {};
    if (!ownRegularFile(record, rst) || rst.st_size > 4096) return 0;
    QFile file(QFile::decodeName(record));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const std::optional<CompactRecord> read = ReadCompactRecord(file.readAll());
    file.close();
    int removed = 0;
    // Never the catalogue itself, whatever the record says.
    if (read && read->copyName != QFile::encodeName(source.fileName())) {
        const QByteArray copy = QFile::encodeName(source.absolutePath()) + '/' + read->copyName;
        struct stat st {};
        if (ownRegularFile(copy, st) && quint64(st.st_dev) == read->device && quint64(st.st_ino) == read->inode &&
            ::unlink(copy.constData()) == 0) {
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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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
    // The target is made empty and exclusively here, so an existing file is never overwritten.
    const struct stat made = createEmpty(target);
    writeCompactRecord(source, QFileInfo(target), made);
    try {
        connection->exportTo(QFileInfo(target).absoluteFilePath(), passwordFor(connect), step);
    } catch (...) {
        QFile::remove(target);
        RemoveLogFiles(target);
        ::unlink(compactRecordPath(source).constData());
        throw;
    }
}

QByteArray CompactRecordText(const CompactRecord& record) {
    return QByteArray::number(record.device) + ' ' + QByteArray::number(record.inode) + ' ' + record.copyName;
}

std::optional<CompactRecord> ReadCompactRecord(const QByteArray& text) {
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() != 3) return std::nullopt;
    const QByteArray& name = parts[2];
    // A plain name in the folder: no separator, no NUL (which would end the name early), not the
    // folder itself or its parent.
    if (name.isEmpty() || name.size() > 255 || name.contains('/') || name.contains('\0') || name == "." ||
        name == "..")
        return std::nullopt;
    CompactRecord record;
    bool deviceRead = false, inodeRead = false;
    record.device = parts[0].toULongLong(&deviceRead);
    record.inode = parts[1].toULongLong(&inodeRead);
    // Written by CompactRecordText only: digits alone.
    if (!deviceRead || !inodeRead || QByteArray::number(record.device) != parts[0] ||
        QByteArray::number(record.inode) != parts[1])
        return std::nullopt;
    record.copyName = name;
    return record;
}

void removeCompactLeftover(const QString& source) {
    removeRecordedCopy(QFileInfo(source));
}

void ForgetCompactCopy(const QString& source) {
    ::unlink(compactRecordPath(QFileInfo(source)).constData());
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
    int removed = 0;
    for (const std::string& entry : entries) {
        // A compaction's record: ".<source>" followed by the mark.
        if (entry.size() > recordMark.size() + 1 && entry[0] == '.' &&
            entry.compare(entry.size() - recordMark.size(), recordMark.size(), recordMark) == 0) {
            const QString source =
                folder + QLatin1Char('/') +
                QFile::decodeName(QByteArray::fromStdString(entry.substr(1, entry.size() - 1 - recordMark.size())));
            whileNotHeldAlone(source, [&] { removed += removeRecordedCopy(QFileInfo(source)); });
            continue;
        }
        // A marked temporary of a catalogue (a Save As copy, a password change's copy).
        const std::string target = files::SafeFile::TargetOfTemporary(entry);
        if (target.size() <= 4 || QFile::decodeName(QByteArray::fromStdString(target))
                                          .endsWith(QLatin1String(".mmf"), Qt::CaseInsensitive) == false)
            continue;
        const QString path = folder + QLatin1Char('/') + QFile::decodeName(QByteArray::fromStdString(target));
        whileNotHeldAlone(path, [&] {
            removed += files::SafeFile::RemoveLeftovers(QFile::encodeName(path).toStdString(), UINT64_MAX,
                                                        std::string());
        });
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
    if (auto c = Connection::find(path)) c->checkpoint();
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
