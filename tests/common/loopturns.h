// LoopTurns: the turns of the window's event loop counted from a thread of its own, for a test
// run in a process of its own (a child or a probe program), where a loop stuck for good ends it.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Counts the turns of the window's event loop (the ticks of a 50-ms timer on it) from a thread of
// its own, in slices of five seconds from each Begin: a slice without a turn is a stretch in which
// the window answered nothing. A loop that has stood still for half a minute is taken as stuck for
// good: the process ends with a failure, naming where.
class LoopTurns {
public:
    static constexpr int kSliceMs = 5000;

    LoopTurns() : sampler_([this] { sample(); }) {
        QObject::connect(&tick_, &QTimer::timeout, [this] { ++turns_; });
        tick_.start(50);
    }
    ~LoopTurns() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        wake_.notify_all();
        sampler_.join();
    }
    // Counts anew from now, under `what`.
    void Begin(const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex_);
        what_ = what;
        begun_ = std::chrono::steady_clock::now();
        slices_.clear();
        stillMs_ = 0;
    }
    // How long the loop stood still since Begin, in milliseconds, all its stretches without a turn
    // summed (each seen to a tenth of a second): what one action held the window in all, however
    // its waits were split by turns between them.
    long StillMs() {
        std::lock_guard<std::mutex> lock(mutex_);
        return stillMs_;
    }
    // The slices since Begin in which the loop did not turn ("what: slice n of m"); empty when it
    // turned in each. A slice still running counts once it has turned.
    QString StillSlices() {
        std::lock_guard<std::mutex> lock(mutex_);
        QStringList still;
        for (size_t i = 0; i < slices_.size(); ++i)
            if (slices_[i].first == slices_[i].second && i + 1 < slices_.size())
                still << QStringLiteral("%1: slice %2 of %3")
                             .arg(QString::fromStdString(what_))
                             .arg(i + 1)
                             .arg(slices_.size());
        return still.join(QStringLiteral("; "));
    }

private:
    void sample() {
        using namespace std::chrono;
        std::unique_lock<std::mutex> lock(mutex_);
        long last = turns_;
        auto lastMoved = steady_clock::now();
        auto sampled = lastMoved;
        while (!wake_.wait_for(lock, milliseconds(100), [this] { return finished_; })) {
            const long now = turns_;
            const auto at = steady_clock::now();
            if (now != last) {
                last = now;
                lastMoved = at;
            } else if (at > begun_) {
                stillMs_ += long(duration_cast<milliseconds>(at - std::max(sampled, begun_)).count());
            }
            sampled = at;
            if (at - lastMoved > seconds(30)) {
                std::fprintf(stderr, "the window stood still for 30 s: %s\n", what_.c_str());
                std::_Exit(6);
            }
            // [turns at the slice's start, turns at its last sample]
            const size_t slice = size_t(duration_cast<milliseconds>(at - begun_).count() / kSliceMs);
            while (slices_.size() <= slice)
                slices_.emplace_back(now, now);
            slices_[slice].second = now;
        }
    }

    QTimer tick_;
    std::atomic<long> turns_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool finished_ = false;
    std::string what_ = "start";
    std::chrono::steady_clock::time_point begun_ = std::chrono::steady_clock::now();
    std::vector<std::pair<long, long>> slices_;
    long stillMs_ = 0;
    std::thread sampler_;
};
