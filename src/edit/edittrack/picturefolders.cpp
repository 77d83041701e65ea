/*
 * Composes a catalogue's two picture folder paths, turns stored names into paths, and copies
 * chosen pictures in. StorePicture tries the file's own name, then counted ones, until one is free
 * or already holds the same picture. The constructor touches no disk; the folder is made when a
 * picture is stored.
 */
#include "picturefolders.h"

#include "fileoperations.h"
#include "pathhelpers.h"
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// True when both are regular files with the same bytes.
bool sameBytes(const QString& a, const QString& b) {
    const QFileInfo ia(a), ib(b);
    // A link at b is refused even when its content matches, since its file may lie elsewhere;
    // unequal sizes settle the answer without reading.
    if (!ia.isFile() || !ib.isFile() || ib.isSymLink() || ia.size() != ib.size()) return false;
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!fa.atEnd()) {
        if (fa.read(kChunk) != fb.read(kChunk)) return false;
    }
    return fb.atEnd();
}

// exists() follows links and is false for a dangling one, so isSymLink() keeps such a name from
// counting as free.
bool taken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

PictureFolders::PictureFolders(const QString& cataloguePath, const QString& programFolder) {
    const QString base = (programFolder.isEmpty() ? ProgramFolder() : programFolder) +
                         QStringLiteral("/Databases/") + GetFileNameFromPath(cataloguePath, true) +
                         QStringLiteral("_files/");
    covers_ = base + QStringLiteral("Covers");
    artists_ = base + QStringLiteral("Artists");
}

bool PictureFolders::IsBareName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

QString PictureFolders::PathIn(const QString& folder, const QString& name) {
    if (!IsBareName(name) || folder.isEmpty()) return {};
    return folder + QLatin1Char('/') + name;
}

QString PictureFolders::StorePicture(const QString& source, const QString& folder, QString* error,
                                     const QString& avoid) {
    const QFileInfo from(source);
    const QString name = from.fileName();
    if (!from.isFile() || !IsBareName(name)) {
        if (error) *error = QStringLiteral("File not found");
        return {};
    }
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("Path not found");
        return {};
    }
    const QString canonicalSource = from.canonicalFilePath();
    for (int n = 1;; ++n) {
        // A counted name may not fit where the name did: the stem gives way.
        const QString candidate =
            n == 1 ? FitFileName(name)
                   : FitFileName(name, QStringLiteral(" (") + QString::number(n) + QLatin1Char(')'));
        // Comes before the reuse cases below, so even a source lying in the folder under the
        // avoided name is copied: avoiding "cover.jpg" moves on to "cover (2).jpg".
        if (!avoid.isEmpty() && candidate == avoid) continue;
        const QString target = folder + QLatin1Char('/') + candidate;
        // A missing target has an empty canonical path and never matches; a link to the source
        // would match, hence the second test.
        if (QFileInfo(target).canonicalFilePath() == canonicalSource && !QFileInfo(target).isSymLink())
            return candidate; // the chosen file lies in the folder already
        if (!taken(target)) {
            QString why;
            if (!shell::CopyFile(source, target, false, &why)) {
                if (error) *error = why.isEmpty() ? QStringLiteral("Permission denied") : why;
                return {};
            }
            return candidate;
        }
        // Choosing the same picture again reuses its earlier copy, counted names included;
        // different bytes go on to the next number.
        if (sameBytes(source, target)) return candidate;
    }
}
