/*
 * Drives the shared progress window for a long run. The constructor loads or borrows Form14, Step
 * moves the bar and lets the event loop turn at intervals, and the destructor unloads the window
 * if this run loaded it. The other methods test IsLoaded() first, because Instance() would
 * otherwise bring up a new window. The pace clock is one variable for all runs.
 */
#include "progressrun.h"

#include "progressbar/rozadbar.h"
#include "progresswindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

namespace {

qint64 steadyMs() {
    static const QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return since.elapsed();
}

ProgressRun::Clock paceClock = steadyMs;

} // namespace

void ProgressRun::SetClock(Clock c) {
    paceClock = c ? c : steadyMs;
}

// owner_ is settled before the body calls Instance(), which loads the window and would make
// IsLoaded() true for every run.
ProgressRun::ProgressRun(const QString& title, const QString& message, qint64 total, Stop stop)
    : total_(total), owner_(!Form14::IsLoaded()) {
    Form14* window = Form14::Instance();
    window->Label1->setText(title);
    window->Label2->setText(message);
    window->RozadBar1->setMax(100);
    window->RozadBar1->setValue(0);
    if (stop == WithCancel) window->ShowCancel();
    if (window->windowModality() != Qt::ApplicationModal) {
        window->hide(); // a window takes its modality when it is shown
        window->setWindowModality(Qt::ApplicationModal);
    }
    window->show();
    window->raise();
    hundredths_ = 0;
    QCoreApplication::processEvents();
    turnedAt_ = paceClock();
}

ProgressRun::~ProgressRun() {
    if (owner_) Form14::Unload();
}

void ProgressRun::Restart(const QString& message, qint64 total) {
    total_ = total;
    // No bar position equals -1, so the Step(0) below writes the bar even if it already stood at
    // 0.
    hundredths_ = -1;
    if (Form14::IsLoaded()) Form14::Instance()->Label2->setText(message);
    turnDue_ = true;
    Step(0);
}

void ProgressRun::Say(const QString& message) {
    if (Form14::IsLoaded()) Form14::Instance()->Label2->setText(message);
}

void ProgressRun::Show(qint64 done) {
    if (!Form14::IsLoaded()) return;
    // 50 done of 200 gives 50 * 100 / 200 = 25; a count past the total stays at 100, and a total
    // of 0 keeps the bar at 0.
    const int now = total_ > 0 ? int(qBound(qint64(0), done * 100 / total_, qint64(100))) : 0;
    if (now != hundredths_) {
        hundredths_ = now;
        Form14::Instance()->RozadBar1->setValue(now);
    }
}

bool ProgressRun::Step(qint64 done) {
    Show(done);
    if (turnDue_ || paceClock() - turnedAt_ >= kTurnMs) {
        turnDue_ = false;
        QCoreApplication::processEvents();
        // Timed from the turn's end: a long paint still leaves the run its interval of work.
        turnedAt_ = paceClock();
    }
    return !Cancelled();
}

bool ProgressRun::Cancelled() const {
    return Form14::IsLoaded() && Form14::Instance()->Cancelled();
}
