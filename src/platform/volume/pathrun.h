// PathRun: what each of many paths is (Update Tracks' Check over every track's file, a copy's
// sources and targets), answered as AskPath answers it, but asked as runs on the mounts' workers
// (WorkRun) in place of one ask waited for in turn per path.
//
// A run walks each folder once: a folder is looked at name by name on the worker of the mount it
// lies on, and one that holds a link on its way is walked as AskPath walks it, each link read on
// the mount that holds it. Each path is then looked at in its folder (links read) on the worker of
// the mount that holds it, a few ahead of the one taken; a path whose own name is a link is walked
// on from there as AskPath walks it. Each answer is waited for as AskPath waits, the wait beginning
// when it is taken; the paths of a mount that falls silent answer "no answer" at once, as the rest
// of that mount, and another mount's answer as before. What a run learnt of a folder holds for the
// run (its last few thousand folders): a folder whose links change meanwhile is looked for where
// they led when it was first asked.
//
//   volume::PathRun run(volume::kRunWaitMs, turn);
//   for (each block of paths) {
//       const auto answers = run.Ask(block);   // one entry a path, in order
//       if (run.Left()) break;
//   }
#pragma once

#include "volumeanswers.h"

#include <functional>
#include <optional>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace volume {

class PathRun {
public:
    // Done with each path that is there, on the worker of the mount that holds it (for a link, the
    // mount it leads to), told the path's place among those asked and what it is. It may outlive
    // the ask: what it writes it owns.
    using Work = std::function<void(int, const PathState&)>;

    // `turn` is called every few tens of milliseconds while the run waits or works through a
    // block of paths; false stops the run (Left).
    explicit PathRun(int waitMs = kVolumeWaitMs, WaitTurn turn = {});
    PathRun(const PathRun&) = delete;
    PathRun& operator=(const PathRun&) = delete;

    // What each of `paths` is, in their order: empty where its mount (or one its links pass
    // through) did not answer, and for every path once the turn asked to stop. `work`, when given,
    // is done with each path that is there.
    std::vector<std::optional<PathState>> Ask(const QStringList& paths, const Work& work = {});

    // Whether the turn asked to stop: the paths not yet answered then stay empty.
    bool Left() const { return left_; }

private:
    bool turned();
    // Does `look(i)` for each of `keys` on the worker of the mount point keys[i] (`paths[i]` a path
    // it answers for), as runs of asks, each of a few looks in a row of one mount; `done` tells
    // each look done. False once the turn asked to stop.
    bool lookAll(const QStringList& keys, const QStringList& paths, const std::function<void(int)>& look,
                 std::vector<bool>& done);
    // Walks the `folders` the run has not walked yet; false once it was left.
    bool walkFolders(const QStringList& folders);

    int waitMs_;
    WaitTurn turn_;
    WaitTurn waiting_; // turn_, noting when it asks to stop
    bool left_ = false;
    qint64 turnedAt_ = 0;
    QHash<QString, PathState> folders_; // what each folder asked in this run is, by its path as asked
};

} // namespace volume
