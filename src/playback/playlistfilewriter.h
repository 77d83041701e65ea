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
//
// The window waits for the writes (at New, Open, Save As and the exit) with its event loop turning:
// the caller's `turn` is called before the wait and every few tens of milliseconds during it, so a
// list of a million entries written meanwhile never holds the window.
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

    // What the waiting thread does while it waits (turns its event loop).
    using Turn = std::function<void()>;

    // Writes the IDs, one a line, to `file`.
    void Write(const QString& file, QList<qint32> ids);
    // Returns once every write asked for has landed, `turn` called meanwhile.
    void Wait(const Turn& turn = {});
    // Writes the IDs to `file` after the writes asked for before, and returns once it has landed,
    // `turn` called meanwhile: whether it was written, and when not the system's reason. Its end
    // is not told to Done (a write asked for meanwhile that takes its place is told here instead).
    bool WriteAndWait(const QString& file, QList<qint32> ids, const Turn& turn, QString* reason);

private:
    struct Job {
        QString file;
        QList<qint32> ids;
        bool told = true; // its end goes to Done; else to the caller of WriteAndWait
        quint64 number = 0;
    };
    void ask(Job job); // with the lock held
    // Turns `turn` and waits until `landed` holds, with the lock.
    template <class Landed>
    void waitTurning(std::unique_lock<std::mutex>& lock, const Turn& turn, Landed landed);
    void run();

    Done done_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_; // asked for, not yet begun
    bool writing_ = false; // a job is under way
    bool ending_ = false;
    quint64 asked_ = 0;  // the number of the last job asked for
    quint64 landed_ = 0; // the number of the last job that landed
    // The end of the last job not told to Done.
    bool waitedWritten_ = false;
    QString waitedReason_;
    std::thread thread_; // started at the first write
};
