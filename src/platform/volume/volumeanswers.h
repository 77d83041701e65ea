// What a mounted volume answers (ready, sizes, label), asked on a thread so that a volume whose
// server stopped answering never holds the caller. Each root has at most one ask under way: an
// ask not answered within the caller's wait is given up, and while it stays unanswered later
// asks of that root are answered "no answer" at once, without a thread or a wait of their own;
// once it ends, the next ask asks afresh. Whether a path is a folder is asked the same way, keyed
// by the mount point the path lies on. A thread left on a silent mount ends with the mount's
// answer or with the process.
#pragma once

#include "mounttable.h"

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

// The wait for a volume that shows in a window: long for a disk, short for the window.
constexpr int kVolumeWaitMs = 500;

// Asks the volumes mounted at `roots` side by side and waits `waitMs` in all; an entry is empty
// for a root that has not answered by then.
std::vector<std::optional<VolumeState>> AskVolumes(const QStringList& roots, int waitMs = kVolumeWaitMs);

// The mount point of `table` that the absolute, clean `path` lies on: the longest that holds it;
// "" when none does.
QString MountPointOf(const QString& path, const QVector<MountEntry>& table);

// Whether the absolute `path` is a folder, asked on a thread keyed by its mount point (one ask
// under way a mount point, as above); empty when the mount has not answered within `waitMs`.
std::optional<bool> AskIsFolder(const QString& path, int waitMs = kVolumeWaitMs);

// What is at a path: there or not, a folder or a file, and where its links lead.
struct PathState {
    bool Exists = false;
    bool IsFolder = false;
    bool IsFile = false;
    QString Target; // the path with its links read; "" when it is not there
};

// The state of the absolute `path`, asked as AskIsFolder asks; empty ("does not answer") when the
// mount that answers for it has not answered within `waitMs`.
std::optional<PathState> AskPath(const QString& path, int waitMs = kVolumeWaitMs);

} // namespace volume
