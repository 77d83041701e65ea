// The one way the window asks a file system that may not answer: what a mounted volume answers
// (ready, sizes, label), what a path is (there, a folder, a file, where its links lead) and what
// a folder holds, each asked on a thread so that a share whose server stopped answering never
// holds the caller. Every ask is keyed by the mount point that answers it: a path's by the mount
// it lies on once its links are read, each link in the chain read on a thread of the mount that
// holds it. The caller's wait is a bound on silence, not on size: an ask is given up once its
// mount has shown no sign of life for the caller's wait, counted from the latest of the caller's
// start, the ask's start and each step its thread got an answer to (a name looked at, an entry
// read, a file opened, a run's file done), so a mount that answers, however slowly or however
// much, is waited for, and one that answers nothing is given up after the wait. A sign of life
// comes between two calls: a single call longer than the wait (a look on a share over a slow link
// against the window's half second) is given up as silence. An ask given up marks its mount silent
// for as long as the mount shows no sign of life: a later ask of that mount is answered "no answer"
// at once, without a wait of its own, by a caller who would wait no longer than that silence has
// lasted, or by any caller once it has lasted several times the mount's pace (the longest a call
// of it was seen to take and answer: a thread held in one call that long is stuck, not slow);
// else it is asked (a run after the window's ask on a share over a slow link). Any call of the
// mount's threads that returns, in either lane, ends the silence: a slow mount whose threads go on
// getting answers is never silent for a run. A caller that turns its window while it waits holds
// nothing, and waits through a run's silence (kRunWaitMs) if that is longer than its own.
// Other mounts answer as before, and once the ask given up ends, the next ask asks afresh.
//
// A mount is asked by threads of its own in two lanes. An ask of the window's (AskVolumes,
// AskPath, AskIsFolder, AskMakeFolder, AskFolder) begins at once on a thread of its own, one kept
// from an ask before or a new one: it never waits for another ask or for a run's work, and what it
// may cost before its thread begins it is the machine's start or wake of that thread (not counted
// against the mount; five seconds at most before it is told "no answer"). The work of runs
// (WorkRun, AskWork: a scan's reads, a copy's or a check's files) is done in turn by one thread of
// the mount, so a run of files starts no thread per file; a piece of work queued behind another
// waits for it, through the same bound on its silence. Threads are kept while asks come; one left
// on a silent mount ends with the mount's answer or with the process, and holds no other mount's
// asks.
#pragma once

#include "mounttable.h"

#include <functional>
#include <memory>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace volume {

struct VolumeState {
    bool Ready = false; // the volume could be asked its sizes
    qint64 BytesTotal = 0;
    qint64 BytesFree = 0;
    QString Label; // "" when it has none
};

// The silence a window waits through: long for a disk, short for the window.
constexpr int kVolumeWaitMs = 500;
// The silence a run waits through (a check, copy or trash of many files, its window turning): a
// share over a slow link takes a second or two for one call (a look, a rename), which is no
// silence.
constexpr int kRunWaitMs = 5000;

// What a caller does while it waits for an answer (a scan or a large folder turns the window's
// event loop): called every few tens of milliseconds with nothing held. False stops the wait: the
// ask is then left to end on its own (a listing ends at its next entry), and its mount is not
// taken for silent by it until its thread has shown no sign of life for longer than a later caller
// would wait (that caller's ask, and those after it, are then told at once).
using WaitTurn = std::function<bool()>;

// Told by work done on a mount's thread (AskWork, WorkRun) between steps that each got their
// answer (a piece of a large file copied): the mount is answering, and the wait for the work runs
// from now. Nothing outside such work.
void StillAnswering();

// Asks the volumes mounted at `roots` side by side, each waited for through `waitMs` of silence;
// an entry is empty for a root that has not answered.
// With `turn` (called while it waits, the window turning) it waits as a run does: a share over a
// slow link is waited for.
std::vector<std::optional<VolumeState>> AskVolumes(const QStringList& roots, int waitMs = kVolumeWaitMs,
                                                   const WaitTurn& turn = {});

// The mount point of `table` that the absolute, clean `path` lies on: the longest that holds it;
// "" when none does.
QString MountPointOf(const QString& path, const QVector<MountEntry>& table);

struct PathState {
    bool Exists = false; // after its links are followed
    bool IsFolder = false;
    bool IsFile = false; // a regular file
    QString Target;      // the path with its links read, when it exists
    qint64 Size = 0;     // a file's size in bytes
    bool IsLink = false; // the path's own name is a link (the rest tell where it leads, if anywhere)
};

// What the absolute `path` is, asked on a thread keyed by the mount point that answers for it
// once its links are read; empty ("does not answer") when that mount, or one its links pass
// through, has been silent for `waitMs`. A relative path is taken from the current folder.
std::optional<PathState> AskPath(const QString& path, int waitMs = kVolumeWaitMs);
// As above, `turn` called while the caller waits.
std::optional<PathState> AskPath(const QString& path, int waitMs, const WaitTurn& turn);

// Whether `path` is a folder, asked as AskPath asks; empty when it does not answer.
std::optional<bool> AskIsFolder(const QString& path, int waitMs = kVolumeWaitMs);

// Makes the folder `path` and the folders missing on its way, on the mount of the nearest folder
// there (its links read), asked as AskPath asks: true once the folder is there, false when it
// cannot be made, empty when a mount on the way has been silent for `waitMs`.
std::optional<bool> AskMakeFolder(const QString& path, int waitMs = kVolumeWaitMs);
// As above, `turn` called while the caller waits.
std::optional<bool> AskMakeFolder(const QString& path, int waitMs, const WaitTurn& turn);

struct FolderEntry {
    QString Name;
    bool IsLink = false;   // a link, told by where it leads when it answers
    bool Answered = true;  // false for a link whose mount has not answered
    bool IsFolder = false; // after a link is followed; a mount point in the folder is one
    bool IsFile = false;   // a regular file, after a link is followed
    // Asked with `lookInside`: whether a folder holds a sub-folder (true for a mount point, a link
    // to another mount, or a folder holding a link, which are asked only when opened).
    bool HasSubFolders = false;
    // Asked `withSizes`: a file's size in bytes; 0 for one that cannot be opened for reading.
    qint64 Size = 0;
    // The name's text stands for its bytes and no others (a name that is not UTF-8 does not).
    bool NameIsText = true;
};

// The entries of the folder `path` ("." and ".." left out) in the order the file system lists
// them, asked as AskPath asks; empty when it does not answer, and no entry when it is no folder.
// The folder is listed, and each link in it followed as far as its mount goes, on one thread; a
// link that leads to another mount is asked there with a wait of its own; a mount point among
// them is not asked. Each entry read is a sign of life: a folder of any size on a mount that
// answers is listed whole; a caller that may meet a large one turns its window meanwhile (below).
std::optional<QVector<FolderEntry>> AskFolder(const QString& path, int waitMs = kVolumeWaitMs,
                                              bool lookInside = false, bool withSizes = false);
// As above, `turn` called while the caller waits, and `folder`, when given, told what the folder
// itself is (its Target the folder with its links read).
std::optional<QVector<FolderEntry>> AskFolder(const QString& path, int waitMs, bool lookInside,
                                              bool withSizes, const WaitTurn& turn,
                                              PathState* folder = nullptr);

// Does `work` with the file `path` on the run thread of the mount that holds it once its links are
// read (given what AskPath answers of it), so that a read held by a share that stopped answering
// holds that thread alone; asked and waited for as AskPath asks, `turn` called meanwhile. Empty
// when it has not answered. `work` may outlive the call: what it writes it owns. A `path` known to
// hold no link (`linkFree`: a scan builds it from a folder whose links are read and a plain entry)
// is not walked: the work is asked of its mount at once and told only the path (Target).
std::optional<PathState> AskWork(const QString& path, const std::function<void(const PathState&)>& work,
                                 int waitMs = kVolumeWaitMs, const WaitTurn& turn = {},
                                 bool linkFree = false);

// AskWork over a run of files (a folder's files as a scan reads them), `work` told each file's
// place in the run; or AskFolder over a run of folders (a folder's sub-folders as a scan walks
// them). The files that hold no link, and the folders, are asked of their mounts' run threads a
// few ahead of the one taken, so that a thread works on through the run while its caller handles
// the one before, and neither waits on, or wakes, the other for each. The answers are taken in the
// run's order, each waited for as AskWork or AskFolder waits, the wait beginning when it is taken
// (and renewed by each file done before it); one of a mount that falls silent is told at once, as
// the rest of that mount. A run let go of drops the asks it did not take that are not begun.
class WorkRun {
public:
    using Work = std::function<void(int, const PathState&)>;
    WorkRun(QStringList paths, std::vector<bool> linkFree, Work work, int waitMs = kVolumeWaitMs,
            WaitTurn turn = {});
    // A run of folders, each listed as AskFolder lists it (neither looking inside nor sized).
    WorkRun(QStringList folders, int waitMs = kVolumeWaitMs, WaitTurn turn = {});
    ~WorkRun();
    WorkRun(const WorkRun&) = delete;
    WorkRun& operator=(const WorkRun&) = delete;

    // The answer of the next file of a run of files, as AskWork answers it.
    std::optional<PathState> Next();
    // The answer of the next folder of a run of folders, as AskFolder answers it.
    std::optional<QVector<FolderEntry>> NextFolder(PathState* folder = nullptr);

private:
    struct Ahead;
    WorkRun(QStringList paths, std::vector<bool> linkFree, Work work, bool list, int waitMs, WaitTurn turn);
    void askAhead();
    std::unique_ptr<Ahead> take(int& i);
    QStringList paths_;
    std::vector<bool> linkFree_;
    Work work_;
    bool list_;
    int waitMs_;
    WaitTurn turn_;
    QVector<MountEntry> table_;
    int next_ = 0;                              // the next one taken
    int queued_ = 0;                            // the ones before it have been looked at for asking ahead
    std::vector<std::unique_ptr<Ahead>> ahead_; // by place in the run; empty when not asked ahead
};

// What the asks so far have cost, for a test that counts work rather than time: the asks queued on
// mounts' workers, and of those the ones asked alone, their caller waiting for each in turn (the
// rest were asked ahead by a run).
struct AskCount {
    quint64 Queued = 0;
    quint64 Alone = 0;
};
AskCount CountAsks();

} // namespace volume
