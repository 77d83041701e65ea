/*
 * Saves byte arrays and copies files for Qt callers, giving success as a bool and a failure as
 * text through an optional pointer. Each save first refuses a name that NameTakenForAnother
 * objects to, then takes a SafeFile through open, write and commit. Returning before commit is
 * enough to give up: the SafeFile's destructor removes the temporary and the target stays.
 */
#include "writefile.h"

#include "safefile.h"

#include <QFile>

namespace files {

QString NameTakenForAnother(const QString& path) {
    // A name read from the disk with bytes that are not valid UTF-8 holds U+FFFD in their place,
    // and would be written back as that character's own bytes: another file.
    if (!path.contains(QChar(QChar::ReplacementCharacter))) return QString();
    return QStringLiteral("The name holds U+FFFD in place of bytes that are not valid text: the file "
                          "would be written under another name.");
}

namespace {

bool writeWhole(const QString& path, const QByteArray& bytes, QString* reason, bool makePrivate) {
    const QString other = NameTakenForAnother(path);
    if (!other.isEmpty()) {
        if (reason) *reason = other;
        return false;
    }
    SafeFile out(QFile::encodeName(path).toStdString());
    if (makePrivate) out.makePrivate();
    // The chain stops at the first step that fails, so error() below still tells about that step.
    if (out.open() && out.write(bytes.constData(), std::size_t(bytes.size())) && out.commit()) return true;
    if (reason) *reason = QString::fromLocal8Bit(out.error());
    return false;
}

} // namespace

bool WriteFile(const QString& path, const QByteArray& bytes, QString* reason) {
    return writeWhole(path, bytes, reason, false);
}

bool WritePrivateFile(const QString& path, const QByteArray& bytes, QString* reason) {
    return writeWhole(path, bytes, reason, true);
}

bool CopyFileWhole(const QString& source, const QString& target, QString* reason,
                   const std::function<void(qint64)>& copied) {
    const QString other = NameTakenForAnother(target);
    if (!other.isEmpty()) {
        if (reason) *reason = other;
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (reason) *reason = in.errorString();
        return false;
    }
    SafeFile out(QFile::encodeName(target).toStdString());
    // Holds `out` by reference, so the text is read when a step fails, not here. It serves
    // failures of the target; the source has its own errorString().
    const auto failed = [&out, reason] {
        if (reason) *reason = QString::fromLocal8Bit(out.error());
        return false;
    };
    if (!out.open()) return failed();
    QByteArray block;
    qint64 done = 0;
    // read() gives an empty block both at the end and on an error, so in.error() must be asked
    // before commit(): otherwise a copy cut short would replace the target.
    while (!(block = in.read(1 << 20)).isEmpty()) {
        if (!out.write(block.constData(), std::size_t(block.size()))) return failed();
        done += block.size();
        if (copied) copied(done);
    }
    if (in.error() != QFileDevice::NoError) {
        if (reason) *reason = in.errorString();
        return false;
    }
    if (!out.commit()) return failed();
    QFile::setPermissions(target, QFile::permissions(source));
    return true;
}

QString WriteFailureText(const QString& path, const QString& reason) {
    QString text = QStringLiteral("The file could not be written:\r") + path;
    if (!reason.isEmpty()) text += QLatin1Char('\r') + reason;
    return text;
}

} // namespace files
