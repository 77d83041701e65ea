// PlaylistFileWriter: writes the catalogue's play-list file (<name>.dat) on a thread of its own,
// so that saving a list of a million entries while the program runs never holds the window. The
// window hands over only the entries' IDs; the lines are made and written on the thread, through
// the program's one writer (WriteTextLines): a write cut short by a kill or a power cut leaves the
// file as it was.
//
// Writes land in the order they were asked for, each under the file it names, so a list always
// lands under the catalogue it belonged to when it was handed over. A write asked for while an
// earlier one of the same file still waits its turn takes that one's place: many changes in a row
// cost one write.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <QList>
#include <QString>
#include <thread>

class PlaylistFileWriter {
public:
    // Hears each write's end, on the writer's thread: the file, whether it was written and, when
    // not, the system's reason.
    using Done = std::function<void(const QString& file, bool written, const QString& reason)>;

    explicit PlaylistFileWriter(Done done);
    // Waits for the writes asked for.
    ~PlaylistFileWriter();
    PlaylistFileWriter(const PlaylistFileWriter&) = delete;
    PlaylistFileWriter& operator=(const PlaylistFileWriter&) = delete;

    // Writes the IDs, one a line, to `file`.
    void Write(const QString& file, QList<qint32> ids);
    // Returns once every write asked for has landed.
    void Wait();

private:
    struct Job {
        QString file;
        QList<qint32> ids;
    };
    void run();

    Done done_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_; // asked for, not yet begun
    bool writing_ = false; // a job is under way
    bool ending_ = false;
    std::thread thread_; // started at the first write
};
