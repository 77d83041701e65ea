/*
 * Copies single files and moves files or folders to the trash, reporting failures as text for the
 * user. The copy checks both paths first, leaves the bytes to files::CopyFileWhole and sets the
 * modification time last.
 */
#include "fileoperations.h"

#include "writefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace shell {

namespace {

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

} // namespace

bool CopyFile(const QString& source, const QString& target, bool overwrite, QString* error,
              const std::function<void(qint64)>& copied) {
    const QFileInfo from(source);
    if (!from.exists() || from.isDir()) {
        setError(error, QStringLiteral("The source file does not exist."));
        return false;
    }
    const QFileInfo to(target);
    if (to.exists()) {
        // Canonical paths resolve symbolic links, so a target that links to the source is caught
        // too, even with `overwrite` set.
        if (to.canonicalFilePath() == from.canonicalFilePath()) {
            setError(error, QStringLiteral("The source and the target are the same file."));
            return false;
        }
        if (to.isDir() || !overwrite) {
            setError(error, QStringLiteral("The target already exists."));
            return false;
        }
    }
    // The copy is complete and on disk before it takes the target's name.
    if (!files::CopyFileWhole(source, target, error, copied)) return false;
    QFile copy(target);
    // ReadWrite keeps the content just copied, and ExistingOnly avoids creating an empty file if
    // the target has gone. Failing to set the time does not fail the copy.
    if (copy.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        copy.setFileTime(from.fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime);
    return true;
}

bool MoveToTrash(const QString& path, QString* error, int* errorCode) {
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QFile f(path);
    if (f.moveToTrash()) return true;
    setError(error, f.errorString());
    // The number is a QFileDevice::FileError, set only on failure.
    if (errorCode) *errorCode = static_cast<int>(f.error());
    return false;
}

} // namespace shell
