#include "pathrun.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <QFile>
#include <QSet>
#include <QVector>
#include <sys/stat.h>

namespace volume {

namespace {

// How often the caller's turn is let run while a block of paths is worked through.
constexpr qint64 kTurnEveryMs = 20;

// The most folders a run keeps what it learnt of: a run over a million tracks goes folder by
// folder, and one that has learnt of more forgets them all and learns afresh.
constexpr qsizetype kFoldersKept = 4096;

// The most paths one ask of a mount's worker looks at in a row, and how long it goes on before it
// leaves the rest to a later ask: well within the wait for an answer, so that a mount that answers
// each look in turn is never taken for silent for the number of its looks, while the worker and
// the run's caller are each woken once for many paths, not for each.
constexpr int kChunk = 64;
constexpr auto kChunkTime = std::chrono::milliseconds(20);

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What `st` says of the path `at`, which holds no link.
PathState stateOf(const QString& at, const struct stat& st) {
    PathState state;
    state.Exists = true;
    state.IsFolder = S_ISDIR(st.st_mode);
    state.IsFile = S_ISREG(st.st_mode);
    state.Target = at;
    state.Size = qint64(st.st_size);
    return state;
}

QString childOf(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// How a path of a block is answered.
enum class Route {
    Alone,    // asked on its own, as AskPath asks it (a relative path, a name "." or "..")
    InFolder, // looked at in its folder, in the block's run
    NotThere, // its folder is not there, or is no folder
    Silent,   // its folder did not answer
};

// A folder's path as the file system takes it, when it can be looked at name by name from the
// root: "" for one with a name "." or ".." (walked as AskPath walks it, ".." after a link from
// where the link leads).
QString plainFolder(const QString& folder) {
    const QStringList names = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& name : names)
        if (name == QLatin1String(".") || name == QLatin1String("..")) return QString();
    return QLatin1Char('/') + names.join(QLatin1Char('/'));
}

// What the look at a folder found, written on its mount's worker.
struct FolderLook {
    enum Kind { Walk, There, NotThere };
    Kind kind = Walk; // Walk: a link on the way, walked as AskPath walks it
    PathState state;
};

// What the look at a path in its folder found, written on its mount's worker.
struct PathLook {
    bool link = false; // its own name is a link, walked on as AskPath walks it
    PathState state;
};

// Which looks of a run are done, each set on a mount's worker once its look has written what it
// found: the caller's to read from then on, whether or not the ask that held it was answered.
struct Done {
    explicit Done(size_t count) : flags(new std::atomic<bool>[count]) {
        for (size_t i = 0; i < count; ++i)
            flags[i] = false;
    }
    std::unique_ptr<std::atomic<bool>[]> flags;
};

// The mount point of `table` that answers for the path `at` (no link in it).
QString keyOf(const QString& at, const QVector<MountEntry>& table) {
    return MountPointOf(at, table);
}

// The folders that hold a mount point of `table`: a name in them may lie on another mount.
QSet<QString> holdingMounts(const QVector<MountEntry>& table) {
    QSet<QString> holding;
    for (const MountEntry& entry : table) {
        const qsizetype slash = entry.MountPoint.lastIndexOf(QLatin1Char('/'));
        if (entry.MountPoint.size() > 1 && slash >= 0)
            holding.insert(slash == 0 ? QStringLiteral("/") : entry.MountPoint.left(slash));
    }
    return holding;
}

} // namespace

PathRun::PathRun(int waitMs, WaitTurn turn) : waitMs_(waitMs), turn_(std::move(turn)) {
    if (turn_)
        waiting_ = [this] {
            turnedAt_ = nowMs();
            if (!left_ && !turn_()) left_ = true;
            return !left_;
        };
}

bool PathRun::turned() {
    if (left_) return false;
    if (!turn_) return true;
    const qint64 now = nowMs();
    if (now - turnedAt_ < kTurnEveryMs) return true;
    turnedAt_ = now;
    if (!turn_()) left_ = true;
    return !left_;
}

bool PathRun::lookAll(const QStringList& keys, const QStringList& paths, const std::function<void(int)>& look,
                      std::vector<bool>& done) {
    done.assign(size_t(keys.size()), false);
    const auto flags = std::make_shared<Done>(size_t(keys.size()));
    std::vector<int> pending(size_t(keys.size()));
    for (size_t i = 0; i < pending.size(); ++i)
        pending[i] = int(i);
    // The looks a chunk left for lack of time are asked again, as chunks of their own.
    while (!pending.empty()) {
        const auto order = std::make_shared<const std::vector<int>>(std::move(pending));
        pending.clear();
        // Chunks of looks in a row on one mount, each asked of that mount's worker with a path it
        // answers for.
        const auto chunks = std::make_shared<std::vector<std::pair<int, int>>>();
        QStringList asked;
        for (int from = 0; from < int(order->size());) {
            const QString& key = keys[(*order)[size_t(from)]];
            int to = from + 1;
            while (to < int(order->size()) && to - from < kChunk && keys[(*order)[size_t(to)]] == key)
                ++to;
            chunks->emplace_back(from, to);
            asked << paths[(*order)[size_t(from)]];
            from = to;
        }
        WorkRun run(
            asked, std::vector<bool>(size_t(asked.size()), true),
            [flags, order, chunks, look](int c, const PathState&) {
                const std::pair<int, int> chunk = (*chunks)[size_t(c)];
                const auto until = std::chrono::steady_clock::now() + kChunkTime;
                for (int j = chunk.first; j < chunk.second; ++j) {
                    if (j > chunk.first && std::chrono::steady_clock::now() >= until) return;
                    const int i = (*order)[size_t(j)];
                    look(i);
                    flags->flags[size_t(i)].store(true, std::memory_order_release);
                    StillAnswering();
                }
            },
            waitMs_, waiting_);
        for (const std::pair<int, int>& chunk : *chunks) {
            if (!turned()) return false;
            const bool answered = run.Next().has_value();
            if (left_) return false;
            // A look done before its mount fell silent is answered; the rest of a silent chunk
            // is not.
            for (int j = chunk.first; j < chunk.second; ++j) {
                const int i = (*order)[size_t(j)];
                if (flags->flags[size_t(i)].load(std::memory_order_acquire))
                    done[size_t(i)] = true;
                else if (answered)
                    pending.push_back(i);
            }
        }
    }
    return true;
}

bool PathRun::walkFolders(const QStringList& folders) {
    // The folders without a link on their way are looked at name by name on the worker of the
    // mount each lies on, as a run; the others are walked one by one, as AskPath walks them.
    QStringList plain, walked;
    std::vector<int> plainAt;
    for (int i = 0; i < folders.size(); ++i) {
        const QString at = plainFolder(folders[i]);
        if (at.isEmpty()) {
            walked << folders[i];
        } else {
            plain << at;
            plainAt.push_back(i);
        }
    }
    if (!plain.isEmpty()) {
        const QVector<MountEntry> table = ReadMountTable();
        QStringList keys;
        for (const QString& at : plain)
            keys << keyOf(at, table);
        const auto looks = std::make_shared<std::vector<FolderLook>>(size_t(plain.size()));
        const auto asked = std::make_shared<const QStringList>(plain);
        std::vector<bool> done;
        const bool going = lookAll(
            keys, plain,
            [looks, asked](int i) {
                FolderLook& look = (*looks)[size_t(i)];
                QByteArray at = QFile::encodeName((*asked)[i]);
                struct stat st;
                // Each name from the root, the folder's own last; a link on the way is walked.
                for (qsizetype end = 1; end <= at.size(); ++end) {
                    if (end < at.size() && at[end] != '/') continue;
                    const char kept = end < at.size() ? at[end] : '\0';
                    if (end < at.size()) at[end] = '\0';
                    const int looked = ::lstat(at.constData(), &st);
                    StillAnswering();
                    if (end < at.size()) at[end] = kept;
                    if (looked != 0) {
                        look.kind = FolderLook::NotThere;
                        return;
                    }
                    if (S_ISLNK(st.st_mode)) return; // walked
                    if (end < at.size() && !S_ISDIR(st.st_mode)) {
                        look.kind = FolderLook::NotThere; // a file on the way: nothing under it
                        return;
                    }
                }
                look.kind = FolderLook::There;
                look.state = stateOf((*asked)[i], st);
            },
            done);
        if (!going) return false;
        for (size_t k = 0; k < plainAt.size(); ++k) {
            if (!done[k]) continue; // its mount did not answer: asked afresh by a later block
            const FolderLook& look = (*looks)[k];
            const QString& folder = folders[plainAt[k]];
            if (look.kind == FolderLook::There)
                folders_.insert(folder, look.state);
            else if (look.kind == FolderLook::NotThere)
                folders_.insert(folder, PathState());
            else
                walked << folder;
        }
    }
    for (const QString& folder : walked) {
        if (!turned()) return false;
        const std::optional<PathState> state = AskPath(folder, waitMs_, waiting_);
        if (left_) return false;
        if (state) folders_.insert(folder, *state);
    }
    return true;
}

std::vector<std::optional<PathState>> PathRun::Ask(const QStringList& paths, const Work& work) {
    std::vector<std::optional<PathState>> out(size_t(paths.size()));
    if (left_) return out;
    if (folders_.size() > kFoldersKept) folders_.clear();
    // Each path's folder and own name; the folders not walked yet in this run are walked first.
    std::vector<Route> routes(size_t(paths.size()), Route::Alone);
    QStringList names(paths.size()), folders(paths.size()), unwalked;
    QSet<QString> listed;
    for (int i = 0; i < paths.size(); ++i) {
        const QString& path = paths[i];
        if (path.isEmpty()) {
            routes[size_t(i)] = Route::NotThere; // no file has no name
            continue;
        }
        if (!path.startsWith(QLatin1Char('/'))) continue;
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        names[i] = path.mid(slash + 1);
        if (names[i].isEmpty() || names[i] == QLatin1String(".") || names[i] == QLatin1String("..")) continue;
        folders[i] = slash == 0 ? QStringLiteral("/") : path.left(slash);
        routes[size_t(i)] = Route::InFolder;
        if (!folders_.contains(folders[i]) && !listed.contains(folders[i])) {
            listed.insert(folders[i]);
            unwalked << folders[i];
        }
    }
    if (!walkFolders(unwalked)) return out;

    // The paths in folders that are there, with their folders' links read, looked at as runs on
    // their mounts' workers: a path lies on its folder's mount, unless the folder holds a mount
    // point.
    const QVector<MountEntry> table = ReadMountTable();
    const QSet<QString> holding = holdingMounts(table);
    QStringList looked, keys;
    std::vector<int> lookedAt; // each looked-at path's place in `paths`
    QString lastFolder, lastKey;
    for (int i = 0; i < paths.size(); ++i) {
        if (routes[size_t(i)] != Route::InFolder) continue;
        const auto folder = folders_.constFind(folders[i]);
        if (folder == folders_.constEnd()) {
            routes[size_t(i)] = Route::Silent;
        } else if (!folder->Exists || !folder->IsFolder) {
            routes[size_t(i)] = Route::NotThere;
        } else {
            looked << childOf(folder->Target, names[i]);
            lookedAt.push_back(i);
            if (holding.contains(folder->Target)) {
                keys << keyOf(looked.back(), table);
                continue;
            }
            if (folder->Target != lastFolder) {
                lastFolder = folder->Target;
                lastKey = keyOf(lastFolder, table);
            }
            keys << lastKey;
        }
    }
    const auto looks = std::make_shared<std::vector<PathLook>>(size_t(looked.size()));
    const auto asked = std::make_shared<const QStringList>(looked);
    const auto places = std::make_shared<const std::vector<int>>(lookedAt);
    std::vector<bool> done;
    if (!lookAll(
            keys, looked,
            [looks, asked, places, work](int k) {
                PathLook& look = (*looks)[size_t(k)];
                const QString& path = (*asked)[k];
                struct stat st;
                if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return; // not there
                if (S_ISLNK(st.st_mode)) {
                    look.link = true;
                    return;
                }
                look.state = stateOf(path, st);
                if (work) work((*places)[size_t(k)], look.state);
            },
            done))
        return out;
    // A path walked on its own, as AskPath (or, with `work`, AskWork) walks it.
    const auto alone = [&](const QString& path, int i) -> std::optional<PathState> {
        if (!work) return AskPath(path, waitMs_, waiting_);
        return AskWork(
            path,
            [work, i](const PathState& state) {
                if (state.Exists) work(i, state);
            },
            waitMs_, waiting_);
    };
    size_t k = 0;
    for (int i = 0; i < paths.size(); ++i) {
        if (!turned()) break;
        switch (routes[size_t(i)]) {
        case Route::Alone:
            out[size_t(i)] = alone(paths[i], i);
            break;
        case Route::NotThere:
            out[size_t(i)] = PathState();
            break;
        case Route::Silent:
            break;
        case Route::InFolder: {
            const size_t at = k++;
            if (!done[at]) break; // its mount did not answer
            const PathLook& look = (*looks)[at];
            out[size_t(i)] = look.link ? alone(looked.at(qsizetype(at)), i) : look.state;
            break;
        }
        }
        if (left_) {
            out[size_t(i)].reset();
            break;
        }
    }
    return out;
}

} // namespace volume
