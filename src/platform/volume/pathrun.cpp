#include "pathrun.h"

#include <chrono>
#include <memory>
#include <QFile>
#include <QSet>
#include <sys/stat.h>

namespace volume {

namespace {

// How often the caller's turn is let run while a block of paths is worked through.
constexpr qint64 kTurnEveryMs = 20;

// The most folders a run keeps what it learnt of: a run over a million tracks goes folder by
// folder, and one that has learnt of more forgets them all and learns afresh.
constexpr qsizetype kFoldersKept = 4096;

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
        const auto looks = std::make_shared<std::vector<FolderLook>>(size_t(plain.size()));
        WorkRun run(
            plain, std::vector<bool>(size_t(plain.size()), true),
            [looks](int i, const PathState& named) {
                FolderLook& look = (*looks)[size_t(i)];
                QByteArray at = QFile::encodeName(named.Target);
                struct stat st;
                // Each name from the root, the folder's own last; a link on the way is walked.
                for (qsizetype end = 1; end <= at.size(); ++end) {
                    if (end < at.size() && at[end] != '/') continue;
                    const char kept = end < at.size() ? at[end] : '\0';
                    if (end < at.size()) at[end] = '\0';
                    const int asked = ::lstat(at.constData(), &st);
                    if (end < at.size()) at[end] = kept;
                    if (asked != 0) {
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
                look.state = stateOf(named.Target, st);
            },
            waitMs_, waiting_);
        for (size_t k = 0; k < plainAt.size(); ++k) {
            if (!turned()) return false;
            const std::optional<PathState> named = run.Next();
            if (left_) return false;
            if (!named) continue; // its mount did not answer: asked afresh by a later block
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
        if (names[i].isEmpty() || names[i] == QLatin1String(".") || names[i] == QLatin1String(".."))
            continue;
        folders[i] = slash == 0 ? QStringLiteral("/") : path.left(slash);
        routes[size_t(i)] = Route::InFolder;
        if (!folders_.contains(folders[i]) && !listed.contains(folders[i])) {
            listed.insert(folders[i]);
            unwalked << folders[i];
        }
    }
    if (!walkFolders(unwalked)) return out;

    // The paths in folders that are there, with their folders' links read, looked at as one run.
    QStringList looked;
    std::vector<int> lookedAt; // each looked-at path's place in `paths`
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
        }
    }
    const auto looks = std::make_shared<std::vector<PathLook>>(size_t(looked.size()));
    WorkRun run(
        looked, std::vector<bool>(size_t(looked.size()), true),
        [looks, work, lookedAt](int k, const PathState& named) {
            PathLook& look = (*looks)[size_t(k)];
            struct stat st;
            if (::lstat(QFile::encodeName(named.Target).constData(), &st) != 0) return; // not there
            if (S_ISLNK(st.st_mode)) {
                look.link = true;
                return;
            }
            look.state = stateOf(named.Target, st);
            if (work) work(lookedAt[size_t(k)], look.state);
        },
        waitMs_, waiting_);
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
            if (!run.Next() || left_) break;
            const PathLook& look = (*looks)[at];
            out[size_t(i)] = look.link ? alone(looked[qsizetype(at)], i) : look.state;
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
