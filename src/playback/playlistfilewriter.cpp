/*
 * Hands jobs from the asking thread to one writer thread through jobs_, with mutex_ guarding the
 * queue, the counters and the waited result. ask queues or merges a job and wakes run, which takes
 * jobs from the front, writes without the lock and then moves landed_ up. The waiting calls watch
 * that state through changed_.
 */
#include "playlistfilewriter.h"

#include "playlistfiles.h"
#include "textlines.h"

#include <chrono>
#include <utility>

PlaylistFileWriter::PlaylistFileWriter(Done done) : done_(std::move(done)) {}

PlaylistFileWriter::~PlaylistFileWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    // Joined without the lock, which run needs to finish the queue.
    if (thread_.joinable()) thread_.join();
}

void PlaylistFileWriter::ask(Job job) {
    // Just the last job is compared, so a merge never moves a write ahead of another file's. The
    // merged job keeps its number, which equals asked_, so WriteAndWait still waits for the right
    // one.
    if (!jobs_.empty() && jobs_.back().file == job.file) {
        // Takes the waiting one's place; its end is told where either's was to be.
        jobs_.back().ids = std::move(job.ids);
        jobs_.back().told = jobs_.back().told && job.told;
    } else {
        job.number = ++asked_;
        jobs_.push_back(std::move(job));
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    changed_.notify_all();
}

void PlaylistFileWriter::Write(const QString& file, QList<qint32> ids) {
    std::lock_guard<std::mutex> lock(mutex_);
    ask({file, std::move(ids)});
}

template <class Landed>
void PlaylistFileWriter::waitTurning(std::unique_lock<std::mutex>& lock, const Turn& turn, Landed landed) {
    while (!landed()) {
        if (turn) {
            // The turn may ask for another write, which takes this same mutex.
            lock.unlock();
            turn();
            lock.lock();
            if (landed()) return;
        }
        // A short wait: a turn at least this often keeps the window answering.
        changed_.wait_for(lock, std::chrono::milliseconds(turn ? 20 : 1000), landed);
    }
}

void PlaylistFileWriter::Wait(const Turn& turn) {
    std::unique_lock<std::mutex> lock(mutex_);
    waitTurning(lock, turn, [this] { return jobs_.empty() && !writing_; });
}

bool PlaylistFileWriter::WriteAndWait(const QString& file, QList<qint32> ids, const Turn& turn,
                                      QString* reason) {
    std::unique_lock<std::mutex> lock(mutex_);
    ask({file, std::move(ids), false});
    const quint64 mine = asked_;
    waitTurning(lock, turn, [this, mine] { return landed_ >= mine; });
    if (!waitedWritten_ && reason) *reason = waitedReason_;
    return waitedWritten_;
}

void PlaylistFileWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
        // Asked-for writes land before the end.
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        writing_ = true;
        lock.unlock();
        QString reason;
        const bool written = WriteTextLines(job.file, playlistfiles::PlaylistLines(job.ids), &reason);
        job.ids = {};
        // Called without the lock, so it may call Write, and before the job counts as landed, so
        // Wait returns after it. It must not call Wait itself: writing_ stays true until it
        // returns.
        if (job.told && done_) done_(job.file, written, reason);
        lock.lock();
        if (!job.told) {
            waitedWritten_ = written;
            waitedReason_ = reason;
        }
        landed_ = job.number;
        writing_ = false;
        changed_.notify_all();
    }
}
