#include "renameplanner.h"

#include "dao/dao.h"
#include "dao/durabletrans.h"
#include "dao/rowupdate.h"
#include "pathhelpers.h"
#include "renameplanrows.h"
#include "rowreads.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <QStringList>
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

QString RenamePlanner::CancelledStatus() {
    return QStringLiteral("Cancelled: not renamed");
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

namespace {

// One look at the disk a file (a million of them in a rename of the whole catalogue).
bool fileThere(const QString& path) {
    struct stat st;
    return !path.contains(QChar(u'\0')) && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
           S_ISREG(st.st_mode);
}

QString pathOf(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name;
}

// Gives the row the FileName and its path key; whether the track has a row.
bool writeRowName(dao::Database& db, qint32 id, const QString& folder, const QString& name) {
    return dao::UpdateRow(db, QStringLiteral("MediaFiles"), QStringLiteral("ID"), id,
                          {{QStringLiteral("FileName"), name},
                           {QStringLiteral("FriendlyFilePathID"), catalogue::TrackPathKey(folder, name)}}) > 0;
}

// The same; "" when written, else why not.
QString writeName(dao::Database& db, qint32 id, const QString& folder, const QString& name) {
    try {
        if (!writeRowName(db, id, folder, name)) return RenamePlanner::NotListedStatus();
    } catch (const dao::DaoError& e) {
        return e.description();
    }
    return {};
}

// The folders' entries on the disk: a rename in them outlives a power cut once this returns.
void syncFolders(const QStringList& folders) {
    for (const QString& folder : folders) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fsync(fd);
        ::close(fd);
    }
}

void rollbackQuietly(dao::Database& db) {
    try {
        db.Rollback();
    } catch (const dao::DaoError&) {
    }
}

} // namespace

std::vector<RenamePlanner::Outcome> RenamePlanner::RenameGroup(dao::Database& db,
                                                               const std::vector<Planned>& group) {
    std::vector<Outcome> out(group.size());
    std::vector<size_t> there;
    std::vector<Planned> plan;
    for (size_t i = 0; i < group.size(); ++i) {
        const Planned& p = group[i];
        if (p.oldName.isEmpty() || !fileThere(pathOf(p.folder, p.oldName))) {
            out[i] = {Outcome::Missing, describe(ENOENT)};
            continue;
        }
        there.push_back(i);
        plan.push_back(p);
    }
    if (there.empty()) return out;
    // The plan first, on the disk: a group stopped anywhere leaves each row naming a file.
    try {
        dao::BeginDurableTrans(db);
        try {
            catalogue::WriteRenamePlan(db, PlanText(plan));
            db.CommitTrans();
        } catch (const dao::DaoError&) {
            rollbackQuietly(db);
            throw;
        }
    } catch (const dao::DaoError& e) {
        for (size_t i : there)
            out[i] = {Outcome::Failed, e.description()};
        return out;
    }
    std::vector<size_t> renamed;
    QStringList folders;
    for (size_t i : there) {
        const Planned& p = group[i];
        if (p.newName != p.oldName) {
            const QString error = RenameNoReplace(pathOf(p.folder, p.oldName), pathOf(p.folder, p.newName));
            if (!error.isEmpty()) {
                out[i] = {Outcome::Failed, error};
                continue;
            }
            if (!folders.contains(p.folder)) folders << p.folder;
        }
        renamed.push_back(i);
    }
    // The renames reach the disk before the next group's plan takes this one's place.
    syncFolders(folders);
    bool namedBack = false;
    // A file whose row keeps its old name gets that name back.
    const auto nameBack = [&](size_t i) {
        const Planned& p = group[i];
        if (p.newName == p.oldName) return;
        RenameNoReplace(pathOf(p.folder, p.newName), pathOf(p.folder, p.oldName));
        namedBack = true;
    };
    bool open = false;
    try {
        db.BeginTrans();
        open = true;
        for (size_t i : renamed) {
            const Planned& p = group[i];
            const QString failure = writeName(db, p.id, p.folder, p.newName);
            if (failure.isEmpty()) {
                out[i] = {Outcome::Renamed, QStringLiteral("Success")};
            } else {
                nameBack(i);
                out[i] = {Outcome::Failed, failure};
            }
        }
        db.CommitTrans();
    } catch (const dao::DaoError& e) {
        if (open) rollbackQuietly(db);
        for (size_t i : renamed) {
            if (out[i].status != Outcome::Renamed) continue;
            nameBack(i);
            out[i] = {Outcome::Failed, e.description()};
        }
    }
    if (namedBack) syncFolders(folders);
    return out;
}

RenamePlanner::Outcome RenamePlanner::RenameTrack(dao::Database& db, qint32 id, const QString& folder,
                                                  const QString& oldName, const QString& newName) {
    Outcome outcome = RenameGroup(db, {{id, folder, oldName, newName}}).front();
    ForgetPlan(db);
    return outcome;
}

void RenamePlanner::ForgetPlan(dao::Database& db) {
    try {
        catalogue::DropRenamePlan(db);
    } catch (const dao::DaoError&) {
        // Left for the next opening, which finds every row naming its file.
    }
}

int RenamePlanner::FinishInterruptedRenames(dao::Database& db) {
    if (!catalogue::HasRenamePlan(db)) return 0;
    const std::vector<Planned> plan = ParsePlan(catalogue::ReadRenamePlan(db));
    int changed = 0;
    dao::BeginDurableTrans(db);
    try {
        for (const Planned& p : plan) {
            const auto row = catalogue::OpenTrackRow(db, p.id, QStringLiteral("FilePath,FileName"));
            if (row->Eof()) continue;
            const QVariant folder = row->Value(QStringLiteral("FilePath"));
            const QVariant name = row->Value(QStringLiteral("FileName"));
            if (folder.isNull() || folder.toString() != p.folder) continue;
            const QString now = name.toString();
            // The row follows its file: to the new name when the file has it, back to the old
            // one when the rename did not reach the disk.
            QString other;
            if (now == p.oldName)
                other = p.newName;
            else if (now == p.newName)
                other = p.oldName;
            else
                continue;
            if (now.isEmpty() || other.isEmpty() || fileThere(pathOf(p.folder, now)) ||
                !fileThere(pathOf(p.folder, other)))
                continue;
            if (writeRowName(db, p.id, p.folder, other)) ++changed;
        }
        catalogue::DropRenamePlan(db);
        db.CommitTrans();
    } catch (const dao::DaoError&) {
        rollbackQuietly(db);
        throw;
    }
    return changed;
}
