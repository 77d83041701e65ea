/*
 * Runs pending events when the timer, restarted after each run, is unset or expired.
 */
#include "combobox/clsdoevents.h"

#include <QCoreApplication>

void clsDoEvents::GetInputState() {
    if (queueUsed_ == 0) return;
    if (sinceYield_.isValid() && sinceYield_.elapsed() < YieldEveryMs) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sinceYield_.start();
}
