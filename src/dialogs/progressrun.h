// ProgressRun: the progress window (Form14) of a run over many rows that lets the event loop
// turn as it goes. While it lives the window stands with its Cancel over every other window
// (modal: no other command starts, and nothing changes the rows under the run), its bar moves
// by whole hundredths (a paint per hundredth, not per row), and each Step lets window messages
// run once. The window goes when the run does; a run made while another stands (a part of it)
// takes the window over and leaves it to the other.
//
//   ProgressRun run(QStringLiteral("Check Database"), QStringLiteral("Please wait..."), rows);
//   for (...) if (++done % kRowsPerTurn == 0 && !run.Step(done)) break;
#pragma once

#include <QString>
#include <QtGlobal>

class ProgressRun {
public:
    ProgressRun(const QString& title, const QString& message, qint64 total);
    ~ProgressRun();
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

    // Another part of the run, over `total` steps from the start of the bar.
    void Restart(const QString& message, qint64 total);
    // `done` of the total: the bar follows, and the event loop turns once. False once Cancel was
    // pressed.
    bool Step(qint64 done);
    bool Cancelled() const;

private:
    qint64 total_;
    int hundredths_ = -1;
    bool owner_ = true; // the window is this run's to unload
};
