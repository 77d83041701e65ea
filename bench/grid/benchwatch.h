// benchwatch.h: what every measure of grid_bench shares: the runs of a measure, the CPU time
// and peak memory of the process, the longest pause of the event loop and the best of turns.
#pragma once

#include <algorithm>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <sys/resource.h>
#include <utility>

namespace {

// The runs of each measure; CANTORRA_BENCH_RUNS sets another number.
const int kRuns = qEnvironmentVariableIsSet("CANTORRA_BENCH_RUNS")
                      ? qMax(1, qEnvironmentVariableIntValue("CANTORRA_BENCH_RUNS"))
                      : 5;

// The CPU time of the process so far (user and system), in milliseconds.
inline double cpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

inline double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The longest time between two turns of the event loop while it is watched.
class PauseWatch {
public:
    PauseWatch() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    void start() {
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    // Stops watching after one more turn of the loop; the longest pause in ms.
    double stop() {
        QCoreApplication::processEvents();
        timer_.stop();
        return longest_ / 1e6;
    }
    double longest() const { return longest_ / 1e6; }
    // The longest pause so far, the one under way included (for a caller inside a long step).
    double longestSoFar() const { return std::max(longest_, clock_.nsecsElapsed() - last_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// Runs the baseline and the measured work turn about, so that a busy machine slows both
// alike, and keeps the best time of each.
template <typename B, typename M>
std::pair<double, double> bestOfPairs(int runs, B&& baseline, M&& measured) {
    double bestBase = 1e300, bestMeasured = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        baseline();
        bestBase = std::min(bestBase, t.nsecsElapsed() / 1e6);
        t.restart();
        measured();
        bestMeasured = std::min(bestMeasured, t.nsecsElapsed() / 1e6);
    }
    return {bestBase, bestMeasured};
}

} // namespace
