#include "cataloguecopy.h"

#include "dao/dao.h"
#include "openers.h"
#include "password.h"
#include "safefile.h"
#include "schema.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace catalogue {

namespace {

dao::DaoError accessError(int error) {
    return dao::DaoError(75, QStringLiteral("Path/File access error: ") +
                                 QString::fromLocal8Bit(std::strerror(error)));
}

dao::DaoError accessError(const QString& reason) {
    return dao::DaoError(75, QStringLiteral("Path/File access error: ") + reason);
}

} // namespace

QString CatalogueFileBehind(const QString& path) {
    const QString file = QFileInfo(path).canonicalFilePath();
    if (!file.isEmpty()) return file;
    // A link whose end is missing: followed link by link, as the system would (as many links as
    // it follows at most), to the name the file would have.
    QByteArray at = QFile::encodeName(path);
    for (int links = 0; links < 40; ++links) {
        char target[PATH_MAX];
        const ssize_t size = ::readlink(at.constData(), target, sizeof target);
        if (size < 0 || size >= ssize_t(sizeof target)) return QFile::decodeName(at);
        const QByteArray next(target, int(size));
        at = next.startsWith('/') ? next : at.left(at.lastIndexOf('/') + 1) + next;
    }
    return path; // a loop of links: no file stands behind it
}

CatalogueCopy::CatalogueCopy(QString target, CopyDuties duties)
    : target_(std::move(target)), duties_(std::move(duties)) {
    std::string made;
    lock_ = files::SafeFile::LockedTemporary(QFile::encodeName(target_).toStdString(), made);
    if (lock_ < 0) throw accessError(errno);
    scratch_ = QFile::decodeName(QByteArray::fromStdString(made));
}

CatalogueCopy::~CatalogueCopy() {
    if (!placed_) removeScratch();
}

void CatalogueCopy::removeScratch() {
    const QByteArray scratch = QFile::encodeName(scratch_);
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        ::unlink((scratch + suffix).constData());
    // Removed while still locked, as every clean-up of marked temporaries does.
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
}

void CatalogueCopy::startBytes() {
    if (lock_ < 0) throw accessError(EBADF);
    if (::ftruncate(lock_, 0) != 0) throw accessError(errno);
}

void CatalogueCopy::endBytes(const struct timespec& modified) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
    ::futimens(lock_, times);
    if (::fsync(lock_) != 0) throw accessError(errno);
}

void CatalogueCopy::CopyBytes(const QString& source, const std::function<void(qint64)>& copied) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) throw accessError(in.errorString());
    startBytes();
    QByteArray block;
    qint64 done = 0;
    while (!(block = in.read(1 << 20)).isEmpty()) {
        if (!files::SafeFile::WriteAll(lock_, block.constData(), std::size_t(block.size()))) throw accessError(errno);
        done += block.size();
        if (copied) copied(done);
    }
    if (in.error() != QFileDevice::NoError) throw accessError(in.errorString());
    struct stat st {};
    endBytes(::fstat(in.handle(), &st) == 0 ? st.st_mtim : timespec{0, UTIME_OMIT});
}

void CatalogueCopy::CopyBytes(dao::Database& held, const std::function<void(qint64)>& copied) {
    startBytes();
    qint64 done = 0;
    held.ReadFileBytes([&](const char* data, qint64 size) {
        if (!files::SafeFile::WriteAll(lock_, data, std::size_t(size))) throw accessError(errno);
        done += size;
        if (copied) copied(done);
    });
    // Its time by its name: no handle of it is opened here.
    struct stat st {};
    endBytes(::stat(QFile::encodeName(held.Name()).constData(), &st) == 0 ? st.st_mtim
                                                                          : timespec{0, UTIME_OMIT});
}

void CatalogueCopy::ExportTemplate(const QString& source) {
    // The template held alone while it is read, as a compaction holds its source; whatever a
    // connection still holds in its log goes into the copy too.
    dao::Checkpoint(source);
    auto held = dao::DBEngine::OpenDatabase(source, true);
    try {
        Compact(*held);
    } catch (...) {
        held->Close();
        throw;
    }
    held->Close();
}

void CatalogueCopy::Compact(dao::Database& held, const std::function<void()>& step) {
    if (lock_ < 0) throw accessError(EBADF);
    // Written into the scratch while it is held: a kill leaves a marked temporary that no one
    // holds, which the next start or opening removes with its engine files.
    dao::DBEngine::CompactInto(held, scratch_, QString(), step);
}

std::shared_ptr<dao::Database> CatalogueCopy::Open() {
    if (lock_ < 0) throw accessError(EBADF);
    // The engine's open takes a shared lock of its own on another handle, which the copy's
    // exclusive one would refuse.
    if (::flock(lock_, LOCK_SH | LOCK_NB) != 0) throw accessError(errno);
    return dao::DBEngine::OpenDatabase(scratch_);
}

int CatalogueCopy::PutInPlace(const std::function<void()>& released) {
    const QByteArray scratch = QFile::encodeName(scratch_);
    const QByteArray target = QFile::encodeName(target_);
    // A program that has the file open, even one that has not read it and so holds no lock, keeps
    // writing to it through its descriptor after the copy has taken the name, and its engine then
    // folds into that file a log that holds the commits made to the copy, and deletes it.
    if (files::OpenedByAnotherProcess(target.toStdString()) != 0) throw dao::DaoError::fileInUse(target_);
    // Whatever the setting becomes before the catalogue is next opened, it is found with this.
    if (duties_.recordPassword) RecordPasswordForPath(target_);
    struct stat from {};
    if (!duties_.permissionsOf.isEmpty() &&
        ::stat(QFile::encodeName(duties_.permissionsOf).constData(), &from) == 0)
        ::chmod(scratch.constData(), from.st_mode & 07777);
    // On the disk before it takes the name: a power cut after the rename finds it whole.
    if (!files::SafeFile::SyncPath(scratch.constData(), O_RDONLY)) {
        const int error = errno;
        removeScratch();
        return error;
    }
    if (::rename(scratch.constData(), target.constData()) != 0) {
        const int error = errno;
        removeScratch();
        return error;
    }
    placed_ = true;
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
    files::SafeFile::SyncPath(QFile::encodeName(QFileInfo(target_).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY);
    if (released) released();
    // The engine's files under the name belong to the file replaced: left there, they would be
    // read as part of the copy.
    dao::RemoveLogFiles(target_);
    return 0;
}

int CatalogueCopy::RemoveLeftovers(const QString& folder) {
    return dao::RemoveLeftoverCopies(folder);
}

} // namespace catalogue
