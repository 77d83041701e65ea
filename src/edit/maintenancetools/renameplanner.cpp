#include "renameplanner.h"

#include "dao/dao.h"
#include "dao/durabletrans.h"
#include "dao/rowupdate.h"
#include "pathhelpers.h"
#include "renameplanrows.h"
#include "rowreads.h"
#include "trackpathkey.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <QHash>
#include <QSet>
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

// Whether a regular file (or a link to one) stands at the path, and the device and inode of its
// entry, which a rename moves with it. One look at the disk a file, as a rule (a million of them
// in a rename of the whole catalogue).
bool fileThere(const QString& path, quint64* device = nullptr, quint64* inode = nullptr) {
    if (path.contains(QChar(u'\0'))) return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0) return false;
    if (device) *device = quint64(st.st_dev);
    if (inode) *inode = quint64(st.st_ino);
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0) return false;
    return S_ISREG(st.st_mode);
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
        Planned known = p;
        if (p.oldName.isEmpty() || !fileThere(pathOf(p.folder, p.oldName), &known.device, &known.inode)) {
            out[i] = {Outcome::Missing, describe(ENOENT)};
            continue;
        }
        there.push_back(i);
        plan.push_back(std::move(known));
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
    // The files whose rows keep their old names: they get those names back once the rows are
    // written.
    std::vector<size_t> back;
    const auto nameBack = [&](size_t i) {
        if (group[i].newName != group[i].oldName) back.push_back(i);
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
    // From the last rename back: a file of the group may have taken the name an earlier one gave
    // up, and gives it back first.
    std::sort(back.begin(), back.end());
    for (auto i = back.rbegin(); i != back.rend(); ++i) {
        const Planned& p = group[*i];
        RenameNoReplace(pathOf(p.folder, p.newName), pathOf(p.folder, p.oldName));
    }
    if (!back.empty()) syncFolders(folders);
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

namespace {

// Where each file of a stopped group's plan is now: the name its entry gives it, or a null
// string when the disk does not tell.
std::vector<QString> namesNow(const std::vector<RenamePlanner::Planned>& plan) {
    std::vector<QString> now(plan.size());
    // By the inode where the plan has it: a name may hold another file of the group now.
    std::vector<size_t> unknown;
    for (size_t i = 0; i < plan.size(); ++i) {
        const RenamePlanner::Planned& p = plan[i];
        if (p.inode == 0) {
            unknown.push_back(i);
            continue;
        }
        for (const QString& name : {p.newName, p.oldName}) {
            quint64 device = 0, inode = 0;
            if (!name.isEmpty() && fileThere(pathOf(p.folder, name), &device, &inode) && device == p.device &&
                inode == p.inode) {
                now[i] = name;
                break;
            }
        }
    }
    // Without it, back from the last rename of the group, which ran in the plan's order and never
    // replaced a file: a rename happened when its new name is there and its old one is not, or
    // was taken by a later rename that happened.
    QSet<QString> takenLater;
    for (auto i = unknown.rbegin(); i != unknown.rend(); ++i) {
        const RenamePlanner::Planned& p = plan[*i];
        if (p.oldName.isEmpty() || p.newName.isEmpty()) continue;
        const QString from = pathOf(p.folder, p.oldName), to = pathOf(p.folder, p.newName);
        const bool fromTaken = takenLater.contains(from);
        if (p.newName != p.oldName && !takenLater.contains(to) && fileThere(to) &&
            (fromTaken || !fileThere(from))) {
            takenLater.insert(to);
            now[*i] = p.newName;
        } else if (!fromTaken && fileThere(from)) {
            now[*i] = p.oldName;
        }
    }
    return now;
}

} // namespace

int RenamePlanner::FinishInterruptedRenames(dao::Database& db) {
    if (!catalogue::HasRenamePlan(db)) return 0;
    const std::vector<Planned> plan = ParsePlan(catalogue::ReadRenamePlan(db));
    const std::vector<QString> now = namesNow(plan);
    // A track's names in the plan, and the name its file has now: that of its last entry the disk
    // tells of.
    struct Track {
        QString folder, there;
        QStringList names;
    };
    std::vector<qint32> order;
    QHash<qint32, Track> tracks;
    for (size_t i = 0; i < plan.size(); ++i) {
        const Planned& p = plan[i];
        auto at = tracks.find(p.id);
        if (at == tracks.end()) {
            at = tracks.insert(p.id, {p.folder, QString(), {}});
            order.push_back(p.id);
        }
        if (at->folder != p.folder) continue;
        at->names << p.oldName << p.newName;
        if (!now[i].isNull()) at->there = now[i];
    }
    int changed = 0;
    dao::BeginDurableTrans(db);
    try {
        for (qint32 id : order) {
            const Track& t = *tracks.constFind(id);
            if (t.there.isEmpty()) continue;
            const auto row = catalogue::OpenTrackRow(db, id, QStringLiteral("FilePath,FileName"));
            if (row->Eof()) continue;
            const QVariant folder = row->Value(QStringLiteral("FilePath"));
            if (folder.isNull() || folder.toString() != t.folder) continue;
            const QString name = row->Value(QStringLiteral("FileName")).toString();
            // A row renamed since to a third name is left as it is.
            if (name == t.there || !t.names.contains(name)) continue;
            if (writeRowName(db, id, t.folder, t.there)) ++changed;
        }
        catalogue::DropRenamePlan(db);
        db.CommitTrans();
    } catch (const dao::DaoError&) {
        rollbackQuietly(db);
        throw;
    }
    return changed;
}
