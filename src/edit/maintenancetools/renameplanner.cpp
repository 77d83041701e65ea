#include "renameplanner.h"

#include "dao/dao.h"
#include "dao/rowupdate.h"
#include "pathhelpers.h"
#include "rowreads.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Blank as the design's Trim sees it: nothing but spaces.
bool isBlank(const QString& text) {
    for (QChar c : text)
        if (c != QLatin1Char(' ')) return false;
    return true;
}

QString describe(int error) {
    switch (error) {
    case EEXIST:
    case ENOTEMPTY:
        return QStringLiteral("File already exists");
    case ENOENT:
        return QStringLiteral("File not found");
    case EACCES:
    case EPERM:
        return QStringLiteral("Permission denied");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace

QString RenamePlanner::PatternPreview(const Boxes& boxes, const QString& separator) {
    static const char* const kWords[6] = {"ArtistName", "Title", "Album", "Year", "Genre", "TrackNo"};
    QString text;
    for (int i = 0; i < 6; ++i)
        if (boxes[size_t(i)]) text += QLatin1String(kWords[i]) + separator;
    if (!separator.isEmpty() && text.endsWith(separator)) text.chop(separator.size());
    return text;
}

const QString& RenamePlanner::Tags::Part(int box) const {
    const QString* const parts[6] = {&Artist, &Title, &Album, &Year, &Genre, &TrackNo};
    return *parts[box];
}

QString RenamePlanner::NewFileName(const Tags& tags, const Boxes& boxes, const QString& separator,
                                   const QString& currentName, bool* passedOver) {
    const bool audioCd = IsAudioCdFormat(tags.Format);
    if (passedOver) *passedOver = audioCd;
    if (audioCd) return QString();
    auto closePart = [&](QString& name) {
        if (!isBlank(name) && !separator.isEmpty() && !name.endsWith(separator)) name += separator;
    };
    // Made in place: a million names are a million rows of Preview.
    QString name;
    name.reserve(currentName.size() + 64);
    for (int i = 0; i < 6; ++i) {
        if (boxes[size_t(i)] && !isBlank(tags.Part(i))) {
            name += tags.Part(i);
            // The artist is closed below like an empty part; the others bring their separator.
            if (i > 0) name += separator;
        }
        closePart(name);
    }
    while (!separator.isEmpty() && name.endsWith(separator))
        name.chop(separator.size());
    // The extension stays as the file has it on disk (".ogg" and ".OGG" are two names here);
    // a name without one stays without.
    if (isBlank(name)) {
        name = currentName;
    } else {
        const qsizetype dot = currentName.lastIndexOf(QLatin1Char('.'));
        if (dot > 0) name += QStringView(currentName).mid(dot);
    }
    ReplaceInvalidFileNameChars(name);
    return name;
}

bool RenamePlanner::IsAudioCdFormat(const QString& format) {
    return format.compare(QLatin1String("AudioCD"), Qt::CaseInsensitive) == 0;
}

QString RenamePlanner::AudioCdStatus() {
    return QStringLiteral("An AudioCD track has no file to rename");
}

QString RenamePlanner::NotPreviewedStatus() {
    return QStringLiteral("No new name: press Preview first");
}

QString RenamePlanner::NotListedStatus() {
    return QStringLiteral("The track is no longer in the catalogue");
}

QString RenamePlanner::RenameNoReplace(const QString& from, const QString& to) {
    if (to.isEmpty() || to.contains(QChar(u'\0')) || from.contains(QChar(u'\0')))
        return QStringLiteral("Bad file name or number");
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) return {};
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the no-replace rename: a hard link is refused
        // when the name is taken, as the rename should be.
        if (::link(a.constData(), b.constData()) == 0) {
            if (::unlink(a.constData()) == 0) return {};
            error = errno;
            ::unlink(b.constData());
            return describe(error);
        }
        error = errno;
    }
    return describe(error);
}

RenamePlanner::Outcome RenamePlanner::RenameTrack(dao::Database& db, qint32 id, const QString& folder,
                                                  const QString& oldName, const QString& newName) {
    Outcome outcome;
    const QString oldPath = folder + QLatin1Char('/') + oldName;
    // One look at the disk a file (a million of them in a rename of the whole catalogue).
    struct stat old;
    if (oldName.isEmpty() || oldPath.contains(QChar(u'\0')) ||
        ::stat(QFile::encodeName(oldPath).constData(), &old) != 0 ||
        !S_ISREG(old.st_mode)) {
        outcome.status = Outcome::Missing;
        outcome.text = describe(ENOENT);
        return outcome;
    }
    const QString newPath = folder + QLatin1Char('/') + newName;
    if (newName != oldName) {
        const QString error = RenameNoReplace(oldPath, newPath);
        if (!error.isEmpty()) {
            outcome.status = Outcome::Failed;
            outcome.text = error;
            return outcome;
        }
    }
    QString failure;
    try {
        if (dao::UpdateRow(db, QStringLiteral("MediaFiles"), QStringLiteral("ID"), id,
                           {{QStringLiteral("FileName"), newName},
                            {QStringLiteral("FriendlyFilePathID"), catalogue::TrackPathKey(newPath)}}) == 0)
            failure = NotListedStatus();
    } catch (const dao::DaoError& e) {
        failure = e.description();
    }
    if (!failure.isEmpty()) {
        // The row still names the old file: the file keeps that name.
        if (newName != oldName) RenameNoReplace(newPath, oldPath);
        outcome.status = Outcome::Failed;
        outcome.text = failure;
        return outcome;
    }
    outcome.text = QStringLiteral("Success");
    return outcome;
}
