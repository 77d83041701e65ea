#include "fileoperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace shell {

namespace {

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

bool copyOver(const QString& source, const QString& target, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, in.errorString());
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        setError(error, out.errorString());
        return false;
    }
    QByteArray block;
    while (!(block = in.read(1 << 20)).isEmpty()) {
        if (out.write(block) != block.size()) {
            setError(error, out.errorString());
            out.cancelWriting();
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        setError(error, in.errorString());
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        setError(error, out.errorString());
        return false;
    }
    QFile::setPermissions(target, QFile::permissions(source));
    return true;
}

} // namespace

bool CopyFile(const QString& source, const QString& target, bool overwrite, QString* error) {
    const QFileInfo from(source);
    if (!from.exists() || from.isDir()) {
        setError(error, QStringLiteral("The source file does not exist."));
        return false;
    }
    const QFileInfo to(target);
    if (to.exists()) {
        if (to.canonicalFilePath() == from.canonicalFilePath()) {
            setError(error, QStringLiteral("The source and the target are the same file."));
            return false;
        }
        if (to.isDir() || !overwrite) {
            setError(error, QStringLiteral("The target already exists."));
            return false;
        }
    }
    bool ok;
    if (to.exists()) {
        ok = copyOver(source, target, error);
    } else {
        QFile f(source);
        ok = f.copy(target);
        if (!ok) setError(error, f.errorString());
    }
    if (!ok) return false;
    QFile copy(target);
    if (copy.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        copy.setFileTime(from.fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime);
    return true;
}

bool MoveToTrash(const QString& path, QString* error, int* errorCode) {
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QFile f(path);
    if (f.moveToTrash()) return true;
    setError(error, f.errorString());
    if (errorCode) *errorCode = static_cast<int>(f.error());
    return false;
}

} // namespace shell
