// ProgressRun: the progress window (Form14) of a run over many rows that lets the event loop
// turn as it goes. While it lives the window stands with its Cancel over every other window
// (modal: no other command starts, and nothing changes the rows under the run), its bar moves
// by whole hundredths (a paint per hundredth, not per row), and each Step lets window messages
// run once. The window goes when the run does; a run made while another stands (a part of it)
// takes the window over and leaves it to the other.
//
//   ProgressRun run(QStringLiteral("Check Database"), QStringLiteral("Please wait..."), rows);
//   for (...) if (++done % kRowsPerTurn == 0 && !run.Step(done)) break;
//
// The long runs over rows or files show their progress this way; the main list's own fill, a
// scan, the web look-ups and an upgrade before the main window shows have windows of their own.
// A run that cannot stop between two whole items (one transaction over every item, committed at
// its end, or a file copied on a thread) is made WithoutCancel: the window then has no Cancel,
// and Step always goes on. A run whose work is on a thread while the window's thread turns the
// loop elsewhere moves the bar with Show.
#pragma once

#include <QString>
#include <QtGlobal>

class ProgressRun {
public:
    enum Stop { WithCancel, WithoutCancel };
    ProgressRun(const QString& title, const QString& message, qint64 total, Stop stop = WithCancel);
    ~ProgressRun();
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

    // Another part of the run, over `total` steps from the start of the bar.
    void Restart(const QString& message, qint64 total);
    // The total when the run learns it as it goes; the bar follows at the next Step.
    void SetTotal(qint64 total) { total_ = total; }
    // What the window says under its title, for the part of the run now under way.
    void Say(const QString& message);
    // `done` of the total: the bar follows, without a turn of the event loop.
    void Show(qint64 done);
    // `done` of the total: the bar follows, and the event loop turns once. False once Cancel was
    // pressed.
    bool Step(qint64 done);
    bool Cancelled() const;

private:
    qint64 total_;
    int hundredths_ = -1;
    bool owner_ = true; // the window is this run's to unload
};
