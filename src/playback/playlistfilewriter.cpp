#include "playlistfilewriter.h"

#include "playlistfiles.h"
#include "textlines.h"

#include <utility>

PlaylistFileWriter::PlaylistFileWriter(Done done) : done_(std::move(done)) {}

PlaylistFileWriter::~PlaylistFileWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PlaylistFileWriter::Write(const QString& file, QList<qint32> ids) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!jobs_.empty() && jobs_.back().file == file)
            jobs_.back().ids = std::move(ids);
        else
            jobs_.push_back({file, std::move(ids)});
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void PlaylistFileWriter::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty() && !writing_; });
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
        if (done_) done_(job.file, written, reason);
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}
