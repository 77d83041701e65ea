#include "renameplanner.h"

#include "dao/dao.h"
#include "dao/durabletrans.h"
#include "dao/rowupdate.h"
#include "pathhelpers.h"
#include "renameplanrows.h"
#include "rowreads.h"
#include "trackpathkey.h"
#include "volumeanswers.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <QDir>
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
    // Each call that returns is a sign of life of the mount that answered it (on a slow share the
    // three take seconds together).
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) return {};
    int error = errno;
    volume::StillAnswering();
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the no-replace rename: a hard link is refused
        // when the name is taken, as the rename should be.
        if (::link(a.constData(), b.constData()) == 0) {
            volume::StillAnswering();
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

QString pathOf(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name;
}

// A name in a folder given with its links read, which may be the root ("/").
QString inFolder(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : pathOf(folder, name);
}

// Where a folder whose path is clean and absolute stands below the mount point `mount` that holds
// it as the mount table has it (`mount` itself a folder the kernel names, with no link in it):
// each name on the way is looked at unfollowed on that mount, `seen` keeping what was found of
// each path already looked at. Plain: a folder there, reached through folders alone, so that it
// lies on that mount, its links read as it is spelt.
enum class Way { Plain, Missing, Linked };

Way wayTo(const QString& folder, const QString& mount, QHash<QString, Way>& seen) {
    const QStringList names =
        QStringView(folder).mid(mount.size()).toString().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString at = mount;
    for (const QString& name : names) {
        at = inFolder(at, name);
        auto known = seen.constFind(at);
        if (known == seen.constEnd()) {
            struct stat st;
            Way way = Way::Plain;
            if (::lstat(QFile::encodeName(at).constData(), &st) != 0 ||
                (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)))
                way = Way::Missing;
            else if (S_ISLNK(st.st_mode))
                way = Way::Linked;
            volume::StillAnswering();
            known = seen.insert(at, way);
        }
        if (*known != Way::Plain) return *known;
    }
    return Way::Plain;
}

// Does `job(i, folder)` for each of `folders` (as rows spell them: the root is "") on the worker
// of the folder's mount, its links read, so that a share that stops answering holds its own worker
// alone, never the caller, who waits kFolderWaitMs at most for each ask, `turn` called meanwhile.
// `folder` is the folder with its links read, or a null string when it is no folder. The folders
// of one mount whose paths hold no link below its mount point (the usual ones) are done in one ask
// of that mount (a group's folders are many, and an ask each cost the rename of a large list twice
// its time); one whose path meets a link, or is not spelt plainly, is walked to the mount it leads
// to, as one volume::WorkRun over those. A job may outlive the call: what it writes it owns.
// Whether each folder answered.
std::vector<bool> inFolders(const QStringList& folders, const std::function<void(int, const QString&)>& job,
                            const RenamePlanner::Turn& turn) {
    std::vector<bool> answered(size_t(folders.size()), false);
    QStringList paths;
    for (const QString& folder : folders)
        paths << (folder.isEmpty() ? QStringLiteral("/") : folder);
    // The plainly spelt folders by the mount point that holds them, in the order they come.
    const QVector<volume::MountEntry> table = volume::ReadMountTable();
    QStringList mounts;
    std::vector<std::vector<int>> onMount;
    std::vector<int> walked;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        const QString mount = volume::MountPointOf(path, table);
        if (mount.isEmpty() || !QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path) {
            walked.push_back(int(i));
            continue;
        }
        qsizetype m = mounts.indexOf(mount);
        if (m < 0) {
            m = mounts.size();
            mounts << mount;
            onMount.emplace_back();
        }
        onMount[size_t(m)].push_back(int(i));
    }
    const auto linked = std::make_shared<std::vector<char>>(size_t(paths.size()), 0);
    for (qsizetype m = 0; m < mounts.size(); ++m) {
        const std::vector<int>& members = onMount[size_t(m)];
        // The mount point holds no link: it is asked of its own mount at once.
        const bool done = volume::AskWork(
                              mounts[m],
                              [job, linked, members, paths, mount = mounts[m]](const volume::PathState&) {
                                  QHash<QString, Way> seen;
                                  for (int i : members) {
                                      const Way way = wayTo(paths[i], mount, seen);
                                      if (way == Way::Linked)
                                          (*linked)[size_t(i)] = 1;
                                      else
                                          job(i, way == Way::Plain ? paths[i] : QString());
                                  }
                              },
                              RenamePlanner::kFolderWaitMs, turn, /*linkFree=*/true)
                              .has_value();
        if (!done) continue;
        for (int i : members) {
            if ((*linked)[size_t(i)])
                walked.push_back(i);
            else
                answered[size_t(i)] = true;
        }
    }
    if (walked.empty()) return answered;
    std::sort(walked.begin(), walked.end());
    QStringList asked;
    for (int i : walked)
        asked << paths[i];
    volume::WorkRun run(
        asked, std::vector<bool>(size_t(asked.size()), false),
        [job, walked](int k, const volume::PathState& state) {
            job(walked[size_t(k)], state.Exists && state.IsFolder ? state.Target : QString());
        },
        RenamePlanner::kFolderWaitMs, turn);
    for (int i : walked)
        answered[size_t(i)] = run.Next().has_value();
    return answered;
}

// The group's entries by folder: the folders in the order they come, and the places in the group
// of each folder's entries, in the group's order.
struct ByFolder {
    QStringList folders;
    std::vector<std::vector<size_t>> members;
    void add(const QString& folder, size_t at) {
        qsizetype f = folders.indexOf(folder);
        if (f < 0) {
            f = folders.size();
            folders << folder;
            members.emplace_back();
        }
        members[size_t(f)].push_back(at);
    }
};

// A name in a folder as the disk has it: its entry, unfollowed.
struct Seen {
    bool there = false;
    bool regular = false; // a regular file; for a link, where it leads
    bool link = false;
    quint64 device = 0, inode = 0; // the entry's, which a rename moves with it
};

// Whether a regular file (or a link to one) stands there.
bool isFile(const Seen& seen) {
    return seen.there && seen.regular;
}

Seen seenAt(const QString& folder, const QString& name) {
    Seen seen;
    if (name.isEmpty() || name.contains(QChar(u'\0'))) return seen;
    struct stat st;
    if (::lstat(QFile::encodeName(inFolder(folder, name)).constData(), &st) != 0) return seen;
    seen.there = true;
    seen.link = S_ISLNK(st.st_mode);
    seen.regular = S_ISREG(st.st_mode);
    seen.device = quint64(st.st_dev);
    seen.inode = quint64(st.st_ino);
    return seen;
}

// Each (folder, name) as the disk has it, one look at the disk a name, the names of a folder
// looked at in one go on its mount (inFolders); where a link among them leads is asked of the
// mount it leads to. Empty for a name whose folder, or link, did not answer.
std::vector<std::optional<Seen>> look(const std::vector<std::pair<QString, QString>>& names,
                                      const RenamePlanner::Turn& turn) {
    ByFolder by;
    for (size_t n = 0; n < names.size(); ++n)
        by.add(names[n].first, n);
    struct Looked {
        QString folder; // with its links read
        std::vector<Seen> seen;
    };
    auto nameLists = std::make_shared<std::vector<QStringList>>(by.members.size());
    for (size_t f = 0; f < by.members.size(); ++f)
        for (size_t n : by.members[f])
            (*nameLists)[f] << names[n].second;
    const auto looked = std::make_shared<std::vector<Looked>>(by.members.size());
    const std::vector<bool> answered = inFolders(
        by.folders,
        [nameLists, looked](int f, const QString& folder) {
            Looked& l = (*looked)[size_t(f)];
            l.folder = folder;
            for (const QString& name : (*nameLists)[size_t(f)]) {
                l.seen.push_back(folder.isNull() ? Seen() : seenAt(folder, name));
                volume::StillAnswering();
            }
        },
        turn);
    std::vector<std::optional<Seen>> out(names.size());
    for (size_t f = 0; f < by.members.size(); ++f) {
        if (!answered[f]) continue;
        const Looked& l = (*looked)[f];
        for (size_t k = 0; k < by.members[f].size(); ++k) {
            const size_t n = by.members[f][k];
            out[n] = l.seen[k];
            if (!l.seen[k].link) continue;
            const std::optional<volume::PathState> leads =
                volume::AskPath(inFolder(l.folder, names[n].second), RenamePlanner::kFolderWaitMs, turn);
            if (!leads)
                out[n].reset();
            else
                out[n]->regular = leads->Exists && leads->IsFile;
        }
    }
    return out;
}

// The renames `from[k]` to `to[k]` of each folder of `by` (a step of a group: its renames, or
// their undoing), each folder's done in order and then synced to the disk, in one go on its mount
// (inFolders). A rename from a name to itself is no step. For each folder that answered, the
// error of each of its renames ("" for none); nothing for one that did not.
std::vector<std::optional<std::vector<QString>>> renameInFolders(const ByFolder& by, const QStringList& from,
                                                                 const QStringList& to,
                                                                 const RenamePlanner::Turn& turn) {
    auto steps = std::make_shared<std::vector<std::vector<std::pair<QString, QString>>>>(by.members.size());
    for (size_t f = 0; f < by.members.size(); ++f)
        for (size_t k : by.members[f])
            (*steps)[f].push_back({from[qsizetype(k)], to[qsizetype(k)]});
    const auto errors = std::make_shared<std::vector<std::vector<QString>>>(by.members.size());
    const std::vector<bool> answered = inFolders(
        by.folders,
        [steps, errors](int f, const QString& folder) {
            std::vector<QString>& said = (*errors)[size_t(f)];
            bool renamed = false;
            for (const auto& [a, b] : (*steps)[size_t(f)]) {
                if (a == b) {
                    said.emplace_back();
                    continue;
                }
                said.push_back(folder.isNull() ? describe(ENOENT)
                                               : RenamePlanner::RenameNoReplace(inFolder(folder, a),
                                                                                inFolder(folder, b)));
                volume::StillAnswering();
                renamed = renamed || said.back().isEmpty();
            }
            // The folder's entries on the disk: its renames outlive a power cut once this returns.
            if (!renamed) return;
            const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) return;
            ::fsync(fd);
            ::close(fd);
        },
        turn);
    std::vector<std::optional<std::vector<QString>>> out(by.members.size());
    for (size_t f = 0; f < by.members.size(); ++f)
        if (answered[f]) out[f] = (*errors)[f];
    return out;
}

// Gives the row the FileName and its path key; whether the track has a row.
bool writeRowName(dao::Database& db, qint32 id, const QString& folder, const QString& name) {
    return dao::UpdateRow(db, QStringLiteral("MediaFiles"), QStringLiteral("ID"), id,
                          {{QStringLiteral("FileName"), name},
                           {QStringLiteral("FriendlyFilePathID"), catalogue::TrackPathKey(folder, name)}}) >
           0;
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

void rollbackQuietly(dao::Database& db) {
    try {
        db.Rollback();
    } catch (const dao::DaoError&) {
    }
}

// Keeps `plan` as the catalogue's plan, on the disk before this returns.
void writePlan(dao::Database& db, const std::vector<RenamePlanner::Planned>& plan) {
    dao::BeginDurableTrans(db);
    try {
        catalogue::WriteRenamePlan(db, RenamePlanner::PlanText(plan));
        db.CommitTrans();
    } catch (const dao::DaoError&) {
        rollbackQuietly(db);
        throw;
    }
}

} // namespace

QString RenamePlanner::NoAnswerStatus() {
    return QStringLiteral("No answer");
}

std::vector<RenamePlanner::Outcome> RenamePlanner::RenameGroup(dao::Database& db,
                                                               const std::vector<Planned>& group,
                                                               std::vector<Planned>& waiting,
                                                               const Turn& turn) {
    std::vector<Outcome> out(group.size());
    const Outcome noAnswer{Outcome::NoAnswer, NoAnswerStatus()};
    // Each file as its folder's mount tells it.
    std::vector<std::pair<QString, QString>> names;
    std::vector<size_t> named;
    for (size_t i = 0; i < group.size(); ++i) {
        if (group[i].oldName.isEmpty()) {
            out[i] = {Outcome::Missing, describe(ENOENT)};
            continue;
        }
        names.push_back({group[i].folder, group[i].oldName});
        named.push_back(i);
    }
    const std::vector<std::optional<Seen>> seen = look(names, turn);
    std::vector<Planned> known(group.size());
    ByFolder there;
    std::vector<Planned> plan = waiting;
    for (size_t k = 0; k < named.size(); ++k) {
        const size_t i = named[k];
        if (!seen[k]) {
            out[i] = noAnswer;
            continue;
        }
        if (!isFile(*seen[k])) {
            out[i] = {Outcome::Missing, describe(ENOENT)};
            continue;
        }
        known[i] = group[i];
        known[i].device = seen[k]->device;
        known[i].inode = seen[k]->inode;
        there.add(group[i].folder, i);
        plan.push_back(known[i]);
    }
    if (there.folders.isEmpty()) return out;
    // The plan first, on the disk: a group stopped anywhere leaves each row naming a file.
    try {
        writePlan(db, plan);
    } catch (const dao::DaoError& e) {
        for (const std::vector<size_t>& members : there.members)
            for (size_t i : members)
                out[i] = {Outcome::Failed, e.description()};
        return out;
    }
    QStringList oldNames, newNames;
    for (const Planned& p : group) {
        oldNames << p.oldName;
        newNames << p.newName;
    }
    // A folder whose mount does not answer keeps its rows as they are; its renames may still be
    // done once it answers, so they stay planned.
    const auto stillPlanned = [&](const std::vector<size_t>& members) {
        for (size_t i : members)
            waiting.push_back(known[i]);
    };
    std::vector<size_t> renamed;
    const auto renames = renameInFolders(there, oldNames, newNames, turn);
    for (size_t f = 0; f < there.members.size(); ++f) {
        const std::vector<size_t>& members = there.members[f];
        if (!renames[f]) {
            for (size_t i : members)
                out[i] = noAnswer;
            stillPlanned(members);
            continue;
        }
        for (size_t k = 0; k < members.size(); ++k) {
            const QString& error = (*renames[f])[k];
            if (error.isEmpty())
                renamed.push_back(members[k]);
            else
                out[members[k]] = {Outcome::Failed, error};
        }
    }
    std::sort(renamed.begin(), renamed.end());
    // The files whose rows keep their old names: they get those names back once the rows are
    // written.
    ByFolder back;
    const auto nameBack = [&](size_t i) {
        if (group[i].newName != group[i].oldName) back.add(group[i].folder, i);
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
    if (back.folders.isEmpty()) return out;
    // From the last rename of each folder back: a file of the group may have taken the name an
    // earlier one gave up, and gives it back first.
    for (std::vector<size_t>& members : back.members) {
        std::sort(members.begin(), members.end());
        std::reverse(members.begin(), members.end());
    }
    const auto backs = renameInFolders(back, newNames, oldNames, turn);
    for (size_t f = 0; f < back.members.size(); ++f)
        if (!backs[f]) stillPlanned(back.members[f]);
    return out;
}

RenamePlanner::Outcome RenamePlanner::RenameTrack(dao::Database& db, qint32 id, const QString& folder,
                                                  const QString& oldName, const QString& newName) {
    std::vector<Planned> waiting;
    Outcome outcome = RenameGroup(db, {{id, folder, oldName, newName}}, waiting).front();
    ForgetPlan(db, waiting);
    return outcome;
}

void RenamePlanner::ForgetPlan(dao::Database& db, const std::vector<Planned>& waiting) {
    try {
        if (waiting.empty())
            catalogue::DropRenamePlan(db);
        else
            writePlan(db, waiting);
    } catch (const dao::DaoError&) {
        // Left for the next opening, which finds every row naming its file.
    }
}

namespace {

// Where each file of a stopped group's plan is now: the name its entry gives it, or a null
// string when the disk does not tell. `seen` holds each entry's new name, then its old one, as
// the disk has them.
std::vector<QString> namesNow(const std::vector<RenamePlanner::Planned>& plan,
                              const std::vector<Seen>& seen) {
    const auto fileThere = [&](size_t i, bool newName) -> const Seen& {
        return seen[2 * i + (newName ? 0 : 1)];
    };
    std::vector<QString> now(plan.size());
    // By the inode where the plan has it: a name may hold another file of the group now. Not by
    // the device as well: a share mounted anew (the opening after a restart) has another device
    // number, its files the inode numbers they had, and the folder and the name place the file.
    std::vector<size_t> unknown;
    for (size_t i = 0; i < plan.size(); ++i) {
        const RenamePlanner::Planned& p = plan[i];
        if (p.inode == 0) {
            unknown.push_back(i);
            continue;
        }
        for (const bool newName : {true, false}) {
            const Seen& s = fileThere(i, newName);
            if (isFile(s) && s.inode == p.inode) {
                now[i] = newName ? p.newName : p.oldName;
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
        if (p.newName != p.oldName && !takenLater.contains(to) && isFile(fileThere(*i, true)) &&
            (fromTaken || !isFile(fileThere(*i, false)))) {
            takenLater.insert(to);
            now[*i] = p.newName;
        } else if (!fromTaken && isFile(fileThere(*i, false))) {
            now[*i] = p.oldName;
        }
    }
    return now;
}

} // namespace

RenamePlanner::Finished RenamePlanner::FinishInterruptedRenames(dao::Database& db, const Turn& turn) {
    Finished finished;
    if (!catalogue::HasRenamePlan(db)) return finished;
    const std::vector<Planned> plan = ParsePlan(catalogue::ReadRenamePlan(db));
    // Both names of each entry, each folder asked on its own mount.
    std::vector<std::pair<QString, QString>> names;
    for (const Planned& p : plan) {
        names.push_back({p.folder, p.newName});
        names.push_back({p.folder, p.oldName});
    }
    const std::vector<std::optional<Seen>> looked = look(names, turn);
    std::vector<Seen> seen;
    QSet<QString> silentFolders;
    for (size_t n = 0; n < looked.size(); ++n) {
        if (looked[n])
            seen.push_back(*looked[n]);
        else
            silentFolders.insert(names[n].first);
    }
    // Not a part of it applied while the rest waits: the whole plan waits for its files.
    if (!silentFolders.isEmpty()) {
        finished.waiting = plan;
        for (const Planned& p : plan)
            if (silentFolders.contains(p.folder)) finished.silent << pathOf(p.folder, p.oldName);
        finished.silent.removeDuplicates();
        return finished;
    }
    const std::vector<QString> now = namesNow(plan, seen);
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
    int& changed = finished.changed;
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
    return finished;
}
