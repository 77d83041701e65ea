#include "volumeanswers.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <thread>

namespace volume {

namespace {

// What is asked of a mount point: a volume's state, or whether a path on it is a folder.
enum class Kind { Volume, Folder, Path };

struct Ask {
    QString question; // the root or path asked
    bool done = false;
    bool givenUp = false; // a caller stopped waiting for it
    VolumeState state;
    bool folder = false;
    PathState path;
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
std::map<std::pair<Kind, QString>, std::shared_ptr<Ask>>& asks() {
    static auto* m = new std::map<std::pair<Kind, QString>, std::shared_ptr<Ask>>;
    return *m;
}

// Runs `job` on a thread of its own, its answer written into `ask` when it ends.
void askOnThread(const std::shared_ptr<Ask>& ask, std::function<void(Ask&)> job) {
    std::thread([ask, job = std::move(job)] {
        Ask answer;
        job(answer);
        std::lock_guard<std::mutex> hold(lock());
        ask->state = answer.state;
        ask->folder = answer.folder;
        ask->path = answer.path;
        ask->done = true;
        answered().notify_all();
    }).detach();
}

// Asks `questions[i]` of the mount point `keys[i]` (a thread for each, unless one is under way
// for the same question and still waited for) and waits `waitMs` in all; an entry is null for a
// key that has not answered by then. While an ask of a key is under way, a different question
// of it, or one asked again after a caller gave it up, gets no answer and no thread.
std::vector<std::shared_ptr<Ask>> askAll(Kind kind, const QStringList& keys, const QStringList& questions,
                                         int waitMs, const std::function<void(const QString&, Ask&)>& job) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    std::vector<std::shared_ptr<Ask>> mine(keys.size());
    std::unique_lock<std::mutex> hold(lock());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        std::shared_ptr<Ask>& ask = asks()[{kind, keys[i]}];
        if (ask && !ask->done) {
            // Still asked: no answer, and no second thread on it.
            if (!ask->givenUp && ask->question == questions[i]) mine[i] = ask;
            continue;
        }
        ask = std::make_shared<Ask>();
        ask->question = questions[i];
        mine[i] = ask;
        askOnThread(ask, [job, question = questions[i]](Ask& answer) { job(question, answer); });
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

} // namespace

std::vector<std::optional<VolumeState>> AskVolumes(const QStringList& roots, int waitMs) {
    const std::vector<std::shared_ptr<Ask>> asked =
        askAll(Kind::Volume, roots, roots, waitMs, [](const QString& root, Ask& answer) {
            const QStorageInfo storage(root);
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

std::optional<bool> AskIsFolder(const QString& path, int waitMs) {
    const QString clean = QDir::cleanPath(path);
    const std::vector<std::shared_ptr<Ask>> asked =
        askAll(Kind::Folder, {MountPointOf(clean, ReadMountTable())}, {clean}, waitMs,
               [](const QString& folder, Ask& answer) { answer.folder = QFileInfo(folder).isDir(); });
    if (!asked.front()) return std::nullopt;
    return asked.front()->folder;
}

std::optional<PathState> AskPath(const QString& path, int waitMs) {
    const QString clean = QDir::cleanPath(path);
    const std::vector<std::shared_ptr<Ask>> asked =
        askAll(Kind::Path, {MountPointOf(clean, ReadMountTable())}, {clean}, waitMs,
               [](const QString& at, Ask& answer) {
                   const QFileInfo info(at);
                   answer.path.Exists = info.exists();
                   answer.path.IsFolder = info.isDir();
                   answer.path.IsFile = info.isFile();
                   answer.path.Target = info.canonicalFilePath();
               });
    if (!asked.front()) return std::nullopt;
    return asked.front()->path;
}

} // namespace volume
