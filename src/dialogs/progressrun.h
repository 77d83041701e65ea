// ProgressRun: the progress window (Form14) of a run over many rows that lets the event loop
// turn as it goes. While it lives the window stands with its Cancel over every other window
// (modal: no other command starts, and nothing changes the rows under the run), its bar moves
// by whole hundredths (a paint per hundredth, not per row), and the window answers at a pace of
// its own: a Step turns the event loop once kTurnMs have passed since its last turn, so a run
// calls Step at every item and needs no batch of its own.
//
//   ProgressRun run(QStringLiteral("Check Database"), QStringLiteral("Please wait..."), rows);
//   for (...) if (!run.Step(++done)) break;
//
// The window goes when the run does; a run made while another stands (a part of it) takes the
// window over and leaves it to the other.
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
    // The least time between two turns of the event loop. A turn paints and runs what came
    // meanwhile, which costs far more than an item: at 25 ms the run spends little on it, the
    // bar moves smoothly, and a step that runs several times over still leaves the window
    // answering well within a quarter of a second.
    static constexpr qint64 kTurnMs = 25;

    enum Stop { WithCancel, WithoutCancel };
    ProgressRun(const QString& title, const QString& message, qint64 total, Stop stop = WithCancel);
    ~ProgressRun();
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

    // Another part of the run, over `total` steps from the start of the bar; drawn at once.
    void Restart(const QString& message, qint64 total);
    // The total when the run learns it as it goes; the bar follows at the next Step.
    void SetTotal(qint64 total) { total_ = total; }
    // What the window says under its title, for the part of the run now under way.
    void Say(const QString& message);
    // `done` of the total: the bar follows, without a turn of the event loop.
    void Show(qint64 done);
    // `done` of the total: the bar follows, and the event loop turns when kTurnMs have passed
    // since the last turn (the first Step turns at once). False once Cancel was pressed.
    bool Step(qint64 done);
    bool Cancelled() const;

    // The monotonic clock the pace is read from, in milliseconds; a test sets its own, and
    // nullptr restores the steady one.
    using Clock = qint64 (*)();
    static void SetClock(Clock clock);

private:
    qint64 total_;
    int hundredths_ = -1;
    bool owner_ = true;   // the window is this run's to unload
    bool turnDue_ = true; // the next Step turns the loop whatever the clock says
    qint64 turnedAt_ = 0; // the clock at the last turn
};
