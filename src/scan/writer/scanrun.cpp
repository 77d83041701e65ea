#include "scanrun.h"

#include "asfheaderwriter.h"
#include "dao/dao.h"
#include "pathhelpers.h"
#include "safefile.h"
#include "volumeanswers.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace scan {

struct ScanRun::Listing {
    struct Entry {
        QString name;
        bool plain = true; // a real entry of the folder, not a symbolic link
        bool valid = true; // the name is valid UTF-8: its text names this entry and no other
    };
    std::vector<Entry> files;
    std::vector<Entry> folders;
};

namespace {

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString beforeNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

qint64 now() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

} // namespace

ScanRun::ScanRun(MediaRecordWriter& writer) : writer_(writer) {}

ScanRun::~ScanRun() = default;

void ScanRun::SetPatterns(const QStringList& patterns) {
    patterns_.clear();
    for (const QString& p : patterns)
        patterns_.emplace_back(p);
}

QStringList ScanRun::Patterns() const {
    QStringList out;
    for (const ScanPattern& p : patterns_)
        out << p.Pattern();
    return out;
}

void ScanRun::Cancel() {
    cancel_ = true;
}

void ScanRun::SetGroupLimits(int files, int milliseconds) {
    groupLimit_ = std::max(1, files);
    groupMilliseconds_ = std::max(0, milliseconds);
}

void ScanRun::CommitGroup() {
    if (running_) finishGroup(true);
}

void ScanRun::updateScanForm() {
    commitIfDue();
    if (events_.UpdateScanForm) events_.UpdateScanForm();
    yield();
}

// ---- groups

void ScanRun::openGroup() {
    if (group_) return;
    auto db = writer_.Database();
    if (!db) return;
    try {
        db->BeginTrans();
    } catch (const dao::DaoError&) {
        return; // the files then commit one by one
    }
    group_ = std::move(db);
    groupFiles_ = 0;
    groupStart_ = now();
}

void ScanRun::commitIfDue() {
    if (group_ && (groupFiles_ >= groupLimit_ || now() - groupStart_ >= groupMilliseconds_))
        finishGroup(true);
}

// Commits the group and reports its files. Everything is taken off the run first: the events
// may yield, and a yield may end up here again.
void ScanRun::finishGroup(bool report) {
    bool committed = true;
    QString failure;
    if (const std::shared_ptr<dao::Database> db = std::exchange(group_, nullptr)) {
        try {
            db->CommitTrans();
        } catch (const dao::DaoError& e) {
            committed = false;
            failure = QString::fromStdString(e.what());
            try {
                db->Rollback();
            } catch (const dao::DaoError&) {
            }
        }
        // Look-ups answered from memory would name rows that went with the group.
        if (!committed) writer_.Lookups().SetMemo(writer_.Lookups().Memo());
    }
    groupFiles_ = 0;
    std::vector<Outcome> done;
    done.swap(pending_);
    for (Outcome& outcome : done) {
        if (!committed && (outcome.action == WriteAction::Added || outcome.action == WriteAction::Updated)) {
            outcome.action = WriteAction::Failed;
            outcome.reason = failure;
        }
        switch (outcome.action) {
        case WriteAction::Added:
            ++added_;
            unreadable_ += outcome.unreadable ? 1 : 0;
            break;
        case WriteAction::Updated:
            ++updated_;
            unreadable_ += outcome.unreadable ? 1 : 0;
            break;
        case WriteAction::Failed:
            ++failed_;
            break;
        case WriteAction::Refused:
            ++refused_;
            break;
        case WriteAction::Skipped:
            break;
        }
    }
    if (!report) return;
    for (const Outcome& outcome : done)
        if (events_.FileDone)
            events_.FileDone(outcome.file, outcome.action, outcome.unreadable, outcome.reason);
    if (!done.empty()) updateScanForm();
}

void ScanRun::yield() {
    if (events_.Yield) events_.Yield();
}

void ScanRun::begin() {
    running_ = true;
    cancel_ = false;
    changed_ = false;
    found_ = added_ = updated_ = failed_ = refused_ = unreadable_ = 0;
    visited_.clear();
    pending_.clear();
    // Look-ups repeat from file to file; nothing else writes the lookup tables during a run.
    writer_.Lookups().SetMemo(true);
    // Many commits: the engine folds its log into the file rarely until the run ends.
    if (auto db = writer_.Database()) {
        longRun_ = db->Name();
        dao::BeginLongRun(longRun_);
    }
}

ScanRun::Result ScanRun::end(bool report) {
    // Every file finished stays: the last group is committed, also after a cancel.
    finishGroup(report);
    writer_.Lookups().SetMemo(false);
    visited_.clear();
    running_ = false;
    if (added_ > 0 || updated_ > 0) changed_ = true;
    if (!longRun_.isEmpty()) dao::EndLongRun(longRun_);
    longRun_.clear();
    return cancel_ ? Result::Cancelled : Result::Finished;
}

// Ends the run also when an event handler throws (its last group is committed without events).
class ScanRun::RunGuard {
public:
    explicit RunGuard(ScanRun& run) : run_(run) { run_.begin(); }
    ~RunGuard() {
        if (run_.running_) run_.end(false);
    }

private:
    ScanRun& run_;
};

ScanRun::Result ScanRun::Start(const QString& folder, bool includeSubfolders) {
    if (running_) return Result::AlreadyRunning;
    RunGuard guard(*this);
    updateScanForm();
    const QString root = withSlash(beforeNul(folder));
    // Paths built under a canonical folder from plain entries are canonical already. The folder is
    // asked through the bounded ask: its share may have stopped answering.
    const std::optional<volume::PathState> there = volume::AskPath(root, kScanWaitMs, turn());
    if (!there) {
        if (!cancel_) unanswered(root);
        return end();
    }
    rootCanonical_ = there->Exists && withSlash(there->Target) == root;
    if (includeSubfolders)
        ScanFolderRecursive(root);
    else
        ScanFolderFiles(root);
    if (events_.ShowPath) events_.ShowPath(QString());
    return end();
}

ScanRun::Result ScanRun::AddFiles(const QString& folder, const QStringList& names) {
    if (running_) return Result::AlreadyRunning;
    RunGuard guard(*this);
    const QString root = withSlash(folder);
    if (events_.ShowPath) events_.ShowPath(root);
    updateScanForm();
    for (const QString& name : names) {
        const QString path = root + name;
        if (events_.ShowPath) events_.ShowPath(path);
        yield();
        writeOne(path, false);
        if (cancel_) break;
    }
    return end();
}

volume::WaitTurn ScanRun::turn() {
    return [this] {
        yield();
        return !cancel_;
    };
}

// What a folder holds, asked through the bounded ask with the window turning meanwhile; false
// when it does not answer (told as not saved, unless the run was cancelled meanwhile) or is no
// folder. `target` receives the folder with its links read; `ahead`, when given, is the run of
// folders that asked it ahead.
bool ScanRun::list(const QString& folder, Listing& out, bool wantFolders, QString* target,
                   volume::WorkRun* ahead) {
    volume::PathState there;
    const std::optional<QVector<volume::FolderEntry>> entries =
        ahead ? ahead->NextFolder(&there)
              : volume::AskFolder(folder, kScanWaitMs, false, false, turn(), &there);
    if (!entries) {
        if (!cancel_) unanswered(folder);
        return false;
    }
    if (!there.IsFolder) return false;
    if (target) *target = there.Target;
    for (const volume::FolderEntry& e : *entries) {
        // A link whose share does not answer: told, never taken for a broken link.
        if (!e.Answered) {
            if (!cancel_) unanswered(folder + e.Name);
            continue;
        }
        if (e.IsFile)
            out.files.push_back({e.Name, !e.IsLink, e.NameIsText});
        else if (e.IsFolder && wantFolders && !e.Name.startsWith(QLatin1Char('.')))
            out.folders.push_back({e.Name, !e.IsLink, e.NameIsText});
    }
    // The order of a directory listing on the system the program was made for: by name without case.
    const auto byName = [](const Listing::Entry& a, const Listing::Entry& b) {
        const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    };
    std::sort(out.files.begin(), out.files.end(), byName);
    std::sort(out.folders.begin(), out.folders.end(), byName);
    return true;
}

void ScanRun::ScanFolderRecursive(const QString& sFolder) {
    walk(sFolder, rootCanonical_);
}

void ScanRun::walk(const QString& sFolder, bool canonical, volume::WorkRun* ahead) {
    Listing listing;
    QString target;
    const bool listed = list(sFolder, listing, true, &target, ahead);
    // A folder reached a second time through a link is not walked again (a link to a parent
    // would never end).
    if (listed && !visited_.insert(target).second) return;
    updateScanForm();
    if (cancel_) return;
    // The sub-folders are listed ahead, behind the folder's own files.
    std::unique_ptr<volume::WorkRun> subFolders;
    if (listed) {
        scanFiles(sFolder, listing, canonical, &subFolders); // the folder's own files, pattern by pattern
        yield();
    }
    for (const Listing::Entry& sub : listing.folders) {
        if (cancel_) return;
        if (!sub.valid) {
            refuse(sFolder + sub.name + QLatin1Char('/'));
            continue;
        }
        const QString child = sFolder + beforeNul(sub.name) + QLatin1Char('/');
        if (events_.ShowPath) events_.ShowPath(child);
        updateScanForm();
        walk(child, canonical && sub.plain, subFolders.get());
    }
}

void ScanRun::ScanFolderFiles(const QString& sFolder) {
    Listing listing;
    if (!list(sFolder, listing, false)) return;
    scanFiles(sFolder, listing, rootCanonical_);
}

// A tag save killed before its rename leaves a hidden copy of the file beside it, named as
// the safe writer names its temporaries; the scan that meets one beside its ASF file removes it.
void ScanRun::removeAsfLeftovers(const QString& folder, const Listing& listing) {
    if (cancel_) return;
    QSet<QString> names, done;
    for (const Listing::Entry& file : listing.files)
        if (file.valid) names.insert(file.name);
    for (const Listing::Entry& file : listing.files) {
        if (!file.valid || !file.plain || !file.name.startsWith(QLatin1Char('.'))) continue;
        const QString base = QFile::decodeName(
            files::SafeFile::TargetOfTemporary(QFile::encodeName(file.name).toStdString()).c_str());
        if (base.isEmpty() || !IsAsfName(base) || !names.contains(base) || done.contains(base)) continue;
        done.insert(base);
        // On the worker of the file's mount, as its reading is.
        volume::AskWork(
            beforeNul(folder + base),
            [](const volume::PathState& file) {
                if (file.Exists)
                    AsfHeaderWriter::RemoveLeftovers(QFile::encodeName(file.Target).toStdString());
            },
            kScanWaitMs, turn());
    }
}

// A run of files read on the workers of their mounts, a few ahead of the one written, the window
// turning while the run waits: a share that stops answering holds its worker alone, and its files
// are told as not saved.
struct ScanRun::Reads {
    Reads(ScanRun& run, const QStringList& paths, const std::vector<bool>& linkFree)
        : paths(paths), linkFree(linkFree),
          read(std::make_shared<std::vector<std::shared_ptr<MediaRecordWriter::Reading>>>(paths.size())),
          files(
              paths, linkFree,
              [read = read, paths](int i, const volume::PathState& file) {
                  (*read)[size_t(i)] = MediaRecordWriter::ReadFile(file.Exists ? file.Target : paths[i]);
              },
              kScanWaitMs, run.turn()) {}
    const QStringList paths;
    const std::vector<bool> linkFree;
    // Each file's reading, written by its worker before its answer is taken.
    const std::shared_ptr<std::vector<std::shared_ptr<MediaRecordWriter::Reading>>> read;
    volume::WorkRun files;
    int taken = 0;
};

void ScanRun::scanFiles(const QString& folder, const Listing& listing, bool canonical,
                        std::unique_ptr<volume::WorkRun>* subFolders) {
    removeAsfLeftovers(folder, listing);
    // The files in the order they are written, pattern by pattern; those that name a file are read
    // as a run, ahead of their writes.
    std::vector<const Listing::Entry*> order;
    QStringList paths;
    std::vector<bool> linkFree;
    for (const ScanPattern& pattern : patterns_)
        for (const Listing::Entry& file : listing.files) {
            if (!pattern.Matches(file.name)) continue;
            order.push_back(&file);
            if (!file.valid) continue;
            paths << beforeNul(folder + file.name);
            linkFree.push_back(canonical && file.plain);
        }
    Reads reads(*this, paths, linkFree);
    if (subFolders) {
        QStringList folders;
        for (const Listing::Entry& sub : listing.folders)
            if (sub.valid) folders << folder + beforeNul(sub.name) + QLatin1Char('/');
        *subFolders = std::make_unique<volume::WorkRun>(folders, kScanWaitMs, turn());
    }
    for (const Listing::Entry* file : order) {
        if (cancel_) return;
        ++found_;
        updateScanForm();
        if (file->valid)
            writeOne(reads);
        else
            refuse(folder + file->name);
        yield();
    }
}

void ScanRun::unanswered(const QString& path) {
    pending_.push_back({path, WriteAction::Failed, false,
                        QStringLiteral("its share does not answer, so nothing of it was read.")});
    if (!group_) finishGroup(true);
}

void ScanRun::refuse(const QString& path) {
    pending_.push_back({path, WriteAction::Refused, false, QString()});
    if (!group_) finishGroup(true);
}

void ScanRun::writeOne(const QString& path, bool canonical) {
    Reads reads(*this, {path}, {canonical});
    writeOne(reads);
}

void ScanRun::writeOne(Reads& reads) {
    const int i = reads.taken++;
    const QString& path = reads.paths[i];
    const bool canonical = reads.linkFree[size_t(i)];
    const std::optional<volume::PathState> there = reads.files.Next();
    if (!there) {
        if (!cancel_) unanswered(path);
        return;
    }
    openGroup();
    WriteAction action = WriteAction::Failed;
    QString file = path;
    QString reason;
    try {
        // The canonical path: the walk's own, or the one its links lead to.
        if (!canonical && there->Exists) file = there->Target;
        action = writer_.WriteReading(file, *(*reads.read)[size_t(i)]);
        file = writer_.LastFilePath();
        if (action == WriteAction::Failed) reason = writer_.LastFailure();
    } catch (const std::exception& e) {
        action = WriteAction::Failed; // the writer's savepoint was rolled back
        reason = QString::fromStdString(e.what());
    }
    ++groupFiles_;
    // Skipped files are neither counted nor listed.
    if (action != WriteAction::Skipped)
        pending_.push_back({file, action, writer_.LastFileUnreadable(), std::move(reason)});
    if (group_)
        commitIfDue();
    else
        finishGroup(true); // no group (no catalogue, or it could not begin one): reported now
}

} // namespace scan
