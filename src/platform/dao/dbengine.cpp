#include "dao/dbengine.h"

#include "connection.h"
#include "dao/daoerror.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace dao {

namespace {

QString& defaultPassword() {
    static QString password;
    return password;
}

// Makes the empty file a new database goes into, readable by its owner only (it holds the
// catalogue, whatever key it carries). An existing file is never overwritten.
void createEmpty(const QString& name) {
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) throw DaoError(3204, QStringLiteral("Database already exists."));
        throw DaoError(3044, QStringLiteral("'%1' isn't a valid path.").arg(name));
    }
    ::close(fd);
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
    // The target is made empty and exclusively here, so an existing file is never overwritten.
    createEmpty(target);
    try {
        db->connection()->exportTo(QFileInfo(target).absoluteFilePath(), passwordFor(connect), step);
        db->Close();
    } catch (...) {
        QFile::remove(target);
        RemoveLogFiles(target);
        throw;
    }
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
