// FolderCopy: copies files into one folder on a thread of its own, in the order they are added,
// while the caller's thread (the window's) keeps turning its event loop and decides file by file
// what goes. Each file is written to a marked temporary beside its name (files::SafeFile) and
// renamed into place only once all its bytes are written: no part-copied file ever stands under
// its final name, and a Cancel, even inside a large file, removes the temporary. The sources stay
// where they are, so a new copy is not synced on its own: the folder's file system is synced once
// when the run ends. A file that replaces one already there is synced before its rename: it is
// replaced whole or not at all. The folder is listed once per run for what killed copies left,
// not once per file; one buffer serves every file. A link under a file's name in the folder is
// replaced itself, never written through. While a run lasts it keeps a record of the folder and of
// each name it makes a temporary for; a start after a kill removes what the record names
// (RemoveLeftovers).
//
//   shell::FolderCopy copy(folder, recordsFolder);
//   copy.Add(source, name, replace);   // as many as there are
//   copy.Close();
//   while (!copy.Wait(15)) turnTheEventLoop();
//
// A run cancelled while its thread waits on a silent share is let go of (Leave) rather than
// waited for.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <QString>
#include <QtGlobal>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace shell {

class FolderCopy {
public:
    // `records`: the folder where the run keeps its record (a marked temporary of "copy-to-folder"
    // there, locked while the run lives and removed when it ends); empty: no record.
    explicit FolderCopy(const QString& folder, const QString& records = QString());
    // Cancels what is left and waits for the thread.
    ~FolderCopy();
    // Cancels what is left and lets go of the run: a thread held by a call that does not return
    // (a share that stopped answering) is left to end on its own, the copy going with it; its
    // temporary is removed then, or, should the process end first, by the next start through the
    // run's record (RemoveLeftovers). Never waits.
    static void Leave(std::unique_ptr<FolderCopy> copy);
    FolderCopy(const FolderCopy&) = delete;
    FolderCopy& operator=(const FolderCopy&) = delete;

    // Queues `source` to be copied as `name` in the folder, keeping its permissions and modification
    // time. Without `replace` a file of that name that is there by then is kept and the copy fails.
    void Add(const QString& source, const QString& name, bool replace);
    // As Add, the source already opened for reading (`fd`, the run's from now on; CopySources), or
    // not (-1, `openError` the system's reason, which fails its copy as a failed open does).
    void AddOpened(const QString& source, int fd, int openError, const QString& name, bool replace);
    // No more files: once the last one is copied the file system is synced and the run ends.
    void Close();
    // Ends the run at once: the file under way is abandoned (its temporary removed) and the queued
    // ones are not copied. The files already copied stay, and are synced.
    void Cancel();
    // Waits at most `ms` milliseconds for the run to end; true once it has.
    bool Wait(int ms);
    bool Ended() const;

    // The files handled so far (copied or failed) and those copied.
    int Handled() const;
    int Copied() const;
    // The share of the file under way already copied, in thousandths.
    int FileProgress() const;
    // The source of the file under way; "" between files.
    QString Source() const;
    // Whether a file of this name is queued or under way (its name in the folder is not settled).
    bool Pending(const QString& name) const;
    // Whether Cancel stopped the run before every queued file was copied.
    bool Stopped() const;
    // The first failure, for the user (the file, and the system's reason); "" when none. A failure
    // ends the run: the files queued after it are not copied.
    QString Failure() const;

    // Removes what killed runs left, by their records in `records`: in each recorded folder the
    // marked temporaries of the recorded names (files::SafeFile::RemoveLeftover's rule: the user's
    // own regular file, not a link, that no save still running holds), then the record. A running
    // copy's record (locked) stays, and so does one whose folder cannot be listed now (a drive not
    // plugged in), for a later start. It may wait on a slow or silent disk: run it on a thread of
    // its own, never the window's (it holds no Qt object: the program may end meanwhile). The
    // number of temporaries removed. `records` is the folder's path as the system takes it.
    static int RemoveLeftovers(const std::string& records);

private:
    struct Job {
        QString source;
        QString name;
        bool replace;
        int fd = -1;       // the source opened, when it was given so
        int openError = 0; // the open of a source given so failed
    };
    // Closes the sources opened of the jobs still queued (the lock held).
    void dropQueued();
    void run();
    // Copies one file; false when it failed (the failure then set) or was cancelled.
    bool copyOne(const Job& job, std::string& buffer);
    void fail(const QString& text);
    // The run's record: made with its folder, a name added before its temporary is made, removed
    // at the end.
    void beginRecord();
    void record(const std::string& name);
    void endRecord();
    // A member the worker writes, read under the lock.
    template <typename T> T locked(const T& member) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return member;
    }

    QString folder_; // with its closing '/'
    QString records_;
    int record_ = -1;
    std::string recordName_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::unordered_map<std::string, int> pending_; // name -> queued or under way
    std::vector<std::string> leftovers_;           // temporaries killed copies left in the folder
    bool closed_ = false;
    std::atomic<bool> cancelled_{false};
    bool stopped_ = false;
    bool ended_ = false;
    bool left_ = false; // the run is its thread's to delete when it ends
    int handled_ = 0;
    int copied_ = 0;
    std::atomic<qint64> fileDone_{0}, fileSize_{0};
    QString source_; // of the file under way
    QString failure_;
    std::thread worker_;
};

// The sources of a block of files, each opened for reading on the worker of the mount that holds
// it (the work of a volume::PathRun, shared by it and the window), so that the copy's thread
// reads what the window's ask found and never looks a source up on a share itself: one that stops
// answering between the two holds the ask, bounded, not the copy. What is not handed to the copy
// is closed when the block is let go of (Close), an open that ends after that included.
class CopySources {
public:
    explicit CopySources(int count);
    ~CopySources();
    CopySources(const CopySources&) = delete;
    CopySources& operator=(const CopySources&) = delete;

    // Opens the file `path` (there, its links read) as source `i`; called on the mount's worker.
    void Open(int i, const QString& path);
    // Source `i` for FolderCopy::AddOpened: its descriptor, now the caller's, or -1 with the open's
    // `error` (0 when it was never opened).
    int Take(int i, int* error);
    // Closes the sources not taken.
    void Close();

private:
    std::mutex mutex_;
    std::vector<int> fd_, error_;
    bool closed_ = false;
};

} // namespace shell
