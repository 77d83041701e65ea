#include "workonthread.h"

#include <chrono>
#include <exception>
#include <QCoreApplication>
#include <thread>

void WorkOnThread::Run(const std::function<void(WorkOnThread&)>& work, const std::function<void()>& show) {
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work(*this);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        changed_.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex_);
    // Once the work has ended the loop does not turn again: what the caller does next follows
    // at once (a file the work let go of is taken again before a command of the window can).
    while (!done_) {
        const bool asked = asked_;
        lock.unlock();
        show();
        QCoreApplication::processEvents();
        ++turns_;
        lock.lock();
        if (asked) {
            asked_ = false;
            changed_.notify_all();
        }
        // A short wait: a turn at least this often keeps the window answering.
        changed_.wait_for(lock, std::chrono::milliseconds(15), [this] { return asked_ || done_; });
    }
    lock.unlock();
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

void WorkOnThread::Reach(qint64 value) {
    reached_ = value;
    // The first value is shown at once, then one at least every kWaitEveryMs.
    if (waited_.isValid() && waited_.elapsed() < kWaitEveryMs) return;
    waited_.start();
    std::unique_lock<std::mutex> lock(mutex_);
    asked_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !asked_; });
}
