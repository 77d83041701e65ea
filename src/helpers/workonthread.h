// Long file work that cannot yield (the catalogue commands' compaction and copy) runs on a
// thread of its own while the window's thread turns its event loop: the window repaints and the
// progress window moves. Qt Core only, so that any layer above may use it. The work touches no
// window; it says how far it is, and at least once each progress interval it waits for the
// window's thread to have turned since, so that the progress window is shown at that pace however
// busy the machine is.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <QElapsedTimer>
#include <QtGlobal>

class WorkOnThread {
public:
    // Runs `work` on its own thread and returns when it has ended, throwing what it threw.
    // Meanwhile this thread turns its event loop and calls `show` before each turn; no turn
    // comes between the work's end and the return.
    void Run(const std::function<void(WorkOnThread&)>& work, const std::function<void()>& show);

    // Called by the work on its thread: how far it is, in a measure of its own (read with
    // Reached). When the progress interval has passed, waits until the window's thread has
    // turned its loop since.
    void Reach(qint64 value);
    qint64 Reached() const { return reached_; }

    // The turns of the event loop that Run made.
    int Turns() const { return turns_; }

private:
    std::atomic<qint64> reached_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool asked_ = false; // the work waits for a turn
    bool done_ = false;  // the work has ended
    int turns_ = 0;
    // How often the work waits for a turn: the window's progress moves at this pace at least.
    static constexpr qint64 kWaitEveryMs = 100;
    QElapsedTimer waited_; // the work's, on its thread
};
