#include "volumeanswers.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <QStorageInfo>
#include <thread>

namespace volume {

namespace {

struct Ask {
    bool done = false;
    bool givenUp = false; // a caller stopped waiting for it
    VolumeState state;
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
std::map<QString, std::shared_ptr<Ask>>& asks() {
    static auto* m = new std::map<QString, std::shared_ptr<Ask>>;
    return *m;
}

void askOnThread(const QString& root, const std::shared_ptr<Ask>& ask) {
    std::thread([root, ask] {
        VolumeState state;
        const QStorageInfo storage(root);
        state.Ready = storage.isValid() && storage.isReady();
        if (state.Ready) {
            state.BytesTotal = storage.bytesTotal();
            state.BytesFree = storage.bytesFree();
            state.Label = storage.name();
        }
        std::lock_guard<std::mutex> hold(lock());
        ask->state = state;
        ask->done = true;
        answered().notify_all();
    }).detach();
}

} // namespace

std::vector<std::optional<VolumeState>> AskVolumes(const QStringList& roots, int waitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    std::vector<std::shared_ptr<Ask>> mine(roots.size());
    std::unique_lock<std::mutex> hold(lock());
    for (qsizetype i = 0; i < roots.size(); ++i) {
        std::shared_ptr<Ask>& ask = asks()[roots[i]];
        if (ask && !ask->done) {
            // Still asked since a caller gave it up: no answer, and no second thread on it.
            if (!ask->givenUp) mine[i] = ask;
            continue;
        }
        ask = std::make_shared<Ask>();
        mine[i] = ask;
        askOnThread(roots[i], ask);
    }
    std::vector<std::optional<VolumeState>> out(roots.size());
    for (size_t i = 0; i < mine.size(); ++i) {
        const std::shared_ptr<Ask>& ask = mine[i];
        if (!ask) continue;
        if (answered().wait_until(hold, deadline, [&ask] { return ask->done; }))
            out[i] = ask->state;
        else
            ask->givenUp = true;
    }
    return out;
}

} // namespace volume
