// The scan run: walks a folder (and, on request, its subfolders) for the scan
// patterns and hands each file found to the record writer; or writes a given
// list of files (the ticked files of the Add Music Files window). It runs on
// the calling thread and turns the event loop through the Yield event, so the
// window that drives it stays responsive and its Cancel button works. The
// folders and files themselves are listed and read only through the bounded ask
// (volumeanswers.h), on the worker of their mount, the window turning while the
// run waits: a share that falls silent holds that worker alone, and what the
// run meets of it is listed as not saved, its share not answering.
//
//   scan::MediaRecordWriter writer(db);
//   scan::ScanRun run(writer);
//   run.SetPatterns(FilesTypesForScan);
//   run.SetEvents({...});                  // counters, path line, results list, yield
//   if (run.Start(folder, subFolders) != scan::ScanRun::Result::AlreadyRunning && run.ChangedRows())
//       ...;                               // the list and tree are read again
//
// A window that closes while a run is going on calls Cancel(), refuses the
// close for now and closes once Start/AddFiles has returned: the run keeps
// references to the writer and the events, which must outlive the call. A
// cancelled run stops after the file in hand; every file finished before it
// stays in the catalogue, the one in hand is either whole or absent.
//
// Files are committed in groups (1,000 files or 100 ms, whichever comes
// first); a file is all or nothing inside its group (its row is one statement,
// and a file that writes more than its row has a savepoint of its own), so
// that a file the catalogue refuses rolls back alone. A file counts as added or updated, and FileDone
// reports it, once its group has committed; a group whose commit fails counts
// its files as failed, with the commit's error for their reason, and the look-ups
// learnt during the run are forgotten (their rows may be gone with it). A failed
// file is counted and reported as the others are. A crash loses at most the last group, which
// the next scan adds again by its key.
//
// A name that is not valid UTF-8 cannot be stored as it is: decoded, two such
// names could become one text and one file would pass for the other. Such a
// file (or folder) is refused and reported, never handed to the writer.
//
// Walk order: a folder's own files before its subfolders, subfolders depth
// first; within a folder, pattern by pattern, names in the order of a name
// sort without letter case. Folders whose name begins with "." are not
// entered; a folder reached twice (through a symbolic link) is walked once.
// Only regular files are handed over ("*.*" never hands over ".", ".." or a
// folder).
#pragma once

#include "mediarecordwriter.h"
#include "scanpattern.h"
#include "volumeanswers.h"

#include <functional>
#include <memory>
#include <QString>
#include <QStringList>
#include <set>
#include <utility>
#include <vector>

namespace scan {

struct ScanEvents {
    // The counters changed: show them and the progress panel (UpdateScanForm
    // without its yield; the run calls Yield right after).
    std::function<void()> UpdateScanForm;
    // One turn of the event loop (DoEvents); the Cancel button is served there.
    std::function<void()> Yield;
    // The folder being walked, for the one-line path display; an empty text
    // when the run ends.
    std::function<void(const QString& path)> ShowPath;
    // One file was handed to the writer and its group committed: its folder &
    // "/" & name, what became of it, whether the readers could read nothing of it
    // (MediaRecordWriter::LastFileUnreadable), and for a Failed one the catalogue's error
    // ("3218 Could not update; currently locked."). The results list shows all but the
    // Skipped ones (WriteActionText gives their caption).
    std::function<void(const QString& file, WriteAction action, bool unreadable, const QString& reason)>
        FileDone;
};

class ScanRun {
public:
    // How long a folder or file of the scan may go without a sign of life from its share (an entry
    // read, a file begun or done) before the share is told as not answering: longer than a window's
    // ask, as the window turns while the scan waits (a slow share reading a large tag is not a
    // silent one).
    static constexpr int kScanWaitMs = volume::kRunWaitMs;

    enum class Result {
        Finished,       // everything was visited
        Cancelled,      // Cancel() stopped it
        AlreadyRunning, // another run is going on: nothing was done, nothing was reset
    };

    explicit ScanRun(MediaRecordWriter& writer);
    ~ScanRun();
    ScanRun(const ScanRun&) = delete;
    ScanRun& operator=(const ScanRun&) = delete;

    // The scan patterns (FilesTypesForScan), tried in this order in every folder.
    void SetPatterns(const QStringList& patterns);
    QStringList Patterns() const;
    void SetEvents(ScanEvents events) { events_ = std::move(events); }

    // The "Add Folder" button: the folder, with or without its subfolders.
    Result Start(const QString& folder, bool includeSubfolders);
    // The "Add Selected Files" button: the named files of one folder, in the
    // given order; found files are not counted.
    Result AddFiles(const QString& folder, const QStringList& names);

    // CancelScan: the run stops at its next test of the flag.
    void Cancel();
    // Files are committed once `files` are written or `milliseconds` have passed since the
    // group's first one (SetGroupLimits(1, 0): a commit per file). The default is 1,000 and 100.
    void SetGroupLimits(int files, int milliseconds);
    // Commits the files written so far and reports them, as a full group does. Called from a
    // yield (before the window asks whether to cancel, say); nothing happens outside a run.
    void CommitGroup();
    bool CancelScan() const { return cancel_; }
    bool IsRunning() const { return running_; }

    qint32 ScanFilesFound() const { return found_; }
    qint32 ScanFilesAdded() const { return added_; }
    qint32 ScanFilesUpdated() const { return updated_; }
    // Files whose row could not be saved (the catalogue refused it, or its group's commit failed).
    qint32 ScanFilesFailed() const { return failed_; }
    // Files (and folders) refused for a name that is not valid UTF-8.
    qint32 ScanFilesRefused() const { return refused_; }
    // Files added or updated although the readers could read nothing of them.
    qint32 ScanFilesUnreadable() const { return unreadable_; }
    // The last run added or updated at least one row (the window then tells its
    // opener so).
    bool ChangedRows() const { return changed_; }

    // The walk, as the buttons use it; `sFolder` ends with "/".
    void ScanFolderRecursive(const QString& sFolder);
    void ScanFolderFiles(const QString& sFolder);

private:
    struct Listing;
    class RunGuard;
    struct Outcome {
        QString file;
        WriteAction action;
        bool unreadable = false;
        QString reason; // of a Failed one
    };
    bool list(const QString& folder, Listing& out, bool wantFolders, QString* target = nullptr,
              volume::WorkRun* ahead = nullptr);
    // The run's wait on the bounded ask: the window turns meanwhile, Cancel ends it.
    volume::WaitTurn turn();
    // Writes the folder's files; `subFolders`, when given, receives its sub-folders' listings, asked
    // ahead behind the files.
    void scanFiles(const QString& folder, const Listing& listing, bool canonical,
                   std::unique_ptr<volume::WorkRun>* subFolders = nullptr);
    void removeAsfLeftovers(const QString& folder, const Listing& listing);
    // `ahead`: the run of folders that lists it ahead, when one does.
    void walk(const QString& folder, bool canonical, volume::WorkRun* ahead = nullptr);
    struct Reads;
    void writeOne(const QString& path, bool canonical);
    // Writes the next file of `reads` once it is read.
    void writeOne(Reads& reads);
    void updateScanForm();
    void yield();
    void refuse(const QString& path);
    // A folder or link whose share does not answer: listed as not saved, with the reason.
    void unanswered(const QString& path);
    void openGroup();
    void commitIfDue();
    void finishGroup(bool report);
    void begin();
    Result end(bool report = true);

    MediaRecordWriter& writer_;
    std::vector<ScanPattern> patterns_;
    ScanEvents events_;
    bool running_ = false;
    bool cancel_ = false;
    bool changed_ = false;
    qint32 found_ = 0;
    qint32 added_ = 0;
    qint32 updated_ = 0;
    qint32 failed_ = 0;
    qint32 refused_ = 0;
    qint32 unreadable_ = 0;
    int groupLimit_ = 1000;
    qint64 groupMilliseconds_ = 100;
    std::shared_ptr<dao::Database> group_; // the catalogue whose transaction holds the group
    int groupFiles_ = 0;                   // files handed to the writer in the group
    qint64 groupStart_ = 0;                // monotonic clock, ms
    std::vector<Outcome> pending_;         // reported when the group commits
    bool rootCanonical_ = false;
    QString longRun_;           // the catalogue whose engine was told of the run
    std::set<QString> visited_; // walked folders, their links read
};

} // namespace scan
