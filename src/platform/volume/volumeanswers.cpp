#include "volumeanswers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace volume {

namespace {

using Clock = std::chrono::steady_clock;

// Where a walk along a path stands: `at` is a folder path with no link in it, `rest` the names
// still to walk from there, `links` the links read so far.
struct Walk {
    QString at = QStringLiteral("/");
    QStringList rest;
    int links = 0;
};

// A walk follows at most as many links as the kernel does before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

struct Ask {
    QString question; // what was asked of the mount, the same text for the same question
    bool done = false;
    bool givenUp = false; // a caller stopped waiting for it
    // The answers, written by the asking thread before `done`.
    VolumeState state;
    bool walked = false; // the walk ended here; else `next` goes on on another mount
    PathState path;
    Walk next;
    QVector<FolderEntry> entries;
    bool listed = false;
};

// One lock for the asks under way and their answers: held only to read or write them.
std::mutex& lock() {
    static std::mutex* m = new std::mutex; // outlives every thread left on a silent mount
    return *m;
}
std::condition_variable& answered() {
    static auto* c = new std::condition_variable;
    return *c;
}
// The asks under way by the mount point they ask, the ended ones dropped as a mount is asked.
std::map<QString, std::vector<std::shared_ptr<Ask>>>& asks() {
    static auto* m = new std::map<QString, std::vector<std::shared_ptr<Ask>>>;
    return *m;
}

// Runs `job` on a thread of its own, its answers written into `ask` when it ends.
void askOnThread(const std::shared_ptr<Ask>& ask, std::function<void(Ask&)> job) {
    std::thread([ask, job = std::move(job)] {
        Ask answer;
        job(answer);
        std::lock_guard<std::mutex> hold(lock());
        const QString question = ask->question;
        const bool givenUp = ask->givenUp;
        *ask = answer;
        ask->question = question;
        ask->givenUp = givenUp;
        ask->done = true;
        answered().notify_all();
    }).detach();
}

// Asks `questions[i]` of the mount point `keys[i]` side by side and waits until `deadline`; an
// entry is null for a key that has not answered by then. A mount with an ask given up and still
// unanswered is silent: it gets no thread and no wait. The same question under way and still
// waited for is waited for again, not asked twice.
std::vector<std::shared_ptr<Ask>> askAll(const QStringList& keys, const QStringList& questions,
                                         Clock::time_point deadline,
                                         const std::function<void(int, Ask&)>& job) {
    std::vector<std::shared_ptr<Ask>> mine(keys.size());
    std::unique_lock<std::mutex> hold(lock());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        std::vector<std::shared_ptr<Ask>>& under = asks()[keys[i]];
        under.erase(
            std::remove_if(under.begin(), under.end(), [](const std::shared_ptr<Ask>& a) { return a->done; }),
            under.end());
        bool silent = false;
        for (const std::shared_ptr<Ask>& a : under) {
            silent = silent || a->givenUp;
            if (!a->givenUp && a->question == questions[i]) mine[i] = a;
        }
        if (silent) {
            mine[i].reset();
            continue;
        }
        if (mine[i]) continue;
        auto ask = std::make_shared<Ask>();
        ask->question = questions[i];
        under.push_back(ask);
        mine[i] = ask;
        askOnThread(ask, [job, i = int(i)](Ask& answer) { job(i, answer); });
    }
    for (std::shared_ptr<Ask>& ask : mine) {
        if (!ask) continue;
        if (!answered().wait_until(hold, deadline, [&ask] { return ask->done; })) {
            ask->givenUp = true;
            ask.reset();
        }
    }
    return mine;
}

std::shared_ptr<Ask> askOne(const QString& key, const QString& question, Clock::time_point deadline,
                            const std::function<void(Ask&)>& job) {
    return askAll({key}, {question}, deadline, [&job](int, Ask& answer) { job(answer); }).front();
}

QString childOf(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Takes the walk's leading "." and ".." names, which need no file system (`at` has no link).
void settle(Walk& walk) {
    while (!walk.rest.isEmpty() &&
           (walk.rest.front() == QLatin1String(".") || walk.rest.front() == QLatin1String(".."))) {
        if (walk.rest.takeFirst() == QLatin1String("..") && walk.at != QLatin1String("/")) {
            walk.at.truncate(walk.at.lastIndexOf(QLatin1Char('/')));
            if (walk.at.isEmpty()) walk.at = QStringLiteral("/");
        }
    }
}

// What the walk touches next: the next name under `at`, or `at` itself at the end.
QString nextTouched(const Walk& walk) {
    return walk.rest.isEmpty() ? walk.at : childOf(walk.at, walk.rest.front());
}

// Walks on as far as the walk stays on the mount `key` (run on that mount's thread): each name
// is looked at without following it, a link's text is read and put in its place. Ends the walk
// (`walked`) or leaves in `next` where another mount takes it on.
void walkOn(Walk walk, const QString& key, const QVector<MountEntry>& table, Ask& answer) {
    for (;;) {
        settle(walk);
        const QString touched = nextTouched(walk);
        if (MountPointOf(touched, table) != key) {
            answer.next = walk;
            return;
        }
        answer.walked = true;
        struct stat st;
        if (::lstat(QFile::encodeName(touched).constData(), &st) != 0) return; // not there
        if (walk.rest.isEmpty()) {
            answer.path.Exists = true;
            answer.path.IsFolder = S_ISDIR(st.st_mode);
            answer.path.IsFile = S_ISREG(st.st_mode);
            answer.path.Target = touched;
            return;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++walk.links > kMaxLinks) return;
            QByteArray text(st.st_size > 0 ? qsizetype(st.st_size) + 1 : 4096, '\0');
            const ssize_t n =
                ::readlink(QFile::encodeName(touched).constData(), text.data(), size_t(text.size()));
            if (n <= 0) return;
            text.truncate(qsizetype(n));
            const QString target = QFile::decodeName(text);
            walk.rest.removeFirst();
            walk.rest = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + walk.rest;
            if (target.startsWith(QLatin1Char('/'))) walk.at = QStringLiteral("/");
        } else if (walk.rest.size() > 1 && !S_ISDIR(st.st_mode)) {
            return; // a file on the way: nothing under it
        } else {
            walk.at = touched;
            walk.rest.removeFirst();
            if (walk.rest.isEmpty()) {
                answer.path.Exists = true;
                answer.path.IsFolder = S_ISDIR(st.st_mode);
                answer.path.IsFile = S_ISREG(st.st_mode);
                answer.path.Target = touched;
                return;
            }
        }
        answer.walked = false;
    }
}

// The walk of `path` mount by mount, each part asked of its own mount by `deadline`.
std::optional<PathState> walkPath(const QString& path, Clock::time_point deadline,
                                  const QVector<MountEntry>& table) {
    Walk walk;
    // Not cleaned first: ".." after a link leads from where the link leads, as the kernel has it.
    walk.rest = (QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path)
                    .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (;;) {
        settle(walk);
        const QString key = MountPointOf(nextTouched(walk), table);
        const QString question =
            QStringLiteral("path\n%1\n%2\n%3").arg(walk.at, walk.rest.join(QLatin1Char('/'))).arg(walk.links);
        const std::shared_ptr<Ask> asked = askOne(
            key, question, deadline, [walk, key, table](Ask& answer) { walkOn(walk, key, table, answer); });
        if (!asked) return std::nullopt;
        if (asked->walked) return asked->path;
        walk = asked->next;
    }
}

} // namespace

std::vector<std::optional<VolumeState>> AskVolumes(const QStringList& roots, int waitMs) {
    QStringList questions;
    for (const QString& root : roots)
        questions << QStringLiteral("volume\n") + root;
    const std::vector<std::shared_ptr<Ask>> asked = askAll(
        roots, questions, Clock::now() + std::chrono::milliseconds(waitMs), [roots](int i, Ask& answer) {
            const QStorageInfo storage(roots[i]);
            answer.state.Ready = storage.isValid() && storage.isReady();
            if (answer.state.Ready) {
                answer.state.BytesTotal = storage.bytesTotal();
                answer.state.BytesFree = storage.bytesFree();
                answer.state.Label = storage.name();
            }
        });
    std::vector<std::optional<VolumeState>> out(roots.size());
    for (size_t i = 0; i < asked.size(); ++i)
        if (asked[i]) out[i] = asked[i]->state;
    return out;
}

QString MountPointOf(const QString& path, const QVector<MountEntry>& table) {
    QString at;
    for (const MountEntry& entry : table) {
        const QString& point = entry.MountPoint;
        const bool holds =
            point == QLatin1String("/")
                ? path.startsWith(QLatin1Char('/'))
                : path == point || (path.startsWith(point) && path.at(point.size()) == QLatin1Char('/'));
        if (holds && point.size() > at.size()) at = point;
    }
    return at;
}

std::optional<PathState> AskPath(const QString& path, int waitMs) {
    return walkPath(path, Clock::now() + std::chrono::milliseconds(waitMs), ReadMountTable());
}

std::optional<bool> AskIsFolder(const QString& path, int waitMs) {
    const std::optional<PathState> state = AskPath(path, waitMs);
    if (!state) return std::nullopt;
    return state->IsFolder;
}

std::optional<QVector<FolderEntry>> AskFolder(const QString& path, int waitMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    const QVector<MountEntry> table = ReadMountTable();
    const std::optional<PathState> folder = walkPath(path, deadline, table);
    if (!folder) return std::nullopt;
    if (!folder->IsFolder) return QVector<FolderEntry>();
    const QString at = folder->Target;
    const QString key = MountPointOf(at, table);
    const std::shared_ptr<Ask> asked =
        askOne(key, QStringLiteral("folder\n") + at, deadline, [at, key, table](Ask& answer) {
            DIR* dir = ::opendir(QFile::encodeName(at).constData());
            if (!dir) return;
            const int fd = ::dirfd(dir);
            while (const dirent* e = ::readdir(dir)) {
                const QString name = QFile::decodeName(e->d_name);
                if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
                FolderEntry entry;
                entry.Name = name;
                unsigned char type = e->d_type;
                // A mount point in the folder is told by the folder's own entry: its own file
                // system is not asked here.
                if (type == DT_UNKNOWN && MountPointOf(childOf(at, name), table) == key) {
                    struct stat st;
                    if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                        type = S_ISDIR(st.st_mode)   ? DT_DIR
                               : S_ISREG(st.st_mode) ? DT_REG
                               : S_ISLNK(st.st_mode) ? DT_LNK
                                                     : DT_UNKNOWN;
                }
                entry.IsLink = type == DT_LNK;
                entry.IsFolder = type == DT_DIR;
                entry.IsFile = type == DT_REG;
                answer.entries << entry;
            }
            ::closedir(dir);
            answer.listed = true;
        });
    if (!asked) return std::nullopt;
    QVector<FolderEntry> entries = asked->entries;
    // Each link is asked of the mount it leads to, with a wait of its own, so that one link to
    // a silent share leaves the others their answers.
    for (FolderEntry& entry : entries) {
        if (!entry.IsLink) continue;
        const std::optional<PathState> target =
            walkPath(childOf(at, entry.Name), Clock::now() + std::chrono::milliseconds(waitMs), table);
        entry.Answered = target.has_value();
        if (!target) continue;
        entry.IsFolder = target->IsFolder;
        entry.IsFile = target->IsFile;
    }
    return entries;
}

} // namespace volume
