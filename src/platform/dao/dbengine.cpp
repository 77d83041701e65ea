#include "dao/dbengine.h"

#include "connection.h"
#include "dao/daoerror.h"

#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace dao {

std::shared_ptr<Database> DBEngine::CreateDatabase(const QString& name, const QString& connect) {
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) throw DaoError(3204, QStringLiteral("Database already exists."));
        throw DaoError(3044, QStringLiteral("'%1' isn't a valid path.").arg(name));
    }
    ::close(fd);
    try {
        auto db = OpenDatabase(name, false, false, QString());
        const QString password = passwordOf(connect);
        if (password.isEmpty()) return db;
        db->Close();
        auto ex = OpenDatabase(name, true, false, QString());
        ex->NewPassword(QString(), password);
        ex->Close();
        return OpenDatabase(name, false, false, connect);
    } catch (...) {
        CloseAllConnections(name);
        QFile::remove(name);
        RemoveLogFiles(name);
        throw;
    }
}

void DBEngine::CompactDatabase(const QString& source, const QString& target, const QString& connect) {
    if (!QFileInfo::exists(source)) throw DaoError::fileNotFound(source);
    // The target is made empty and exclusively here, so an existing file is never overwritten.
    const int fd =
        ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) throw DaoError(3204, QStringLiteral("Database already exists."));
        throw DaoError(3044, QStringLiteral("'%1' isn't a valid path.").arg(target));
    }
    ::close(fd);
    try {
        auto db = OpenDatabase(source, false, false, connect);
        db->connection()->exportTo(QFileInfo(target).absoluteFilePath(), db->connection()->key());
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
