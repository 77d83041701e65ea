// WorkPace: the progress window's pace counted in work rather than time. While it lives, every
// look at ProgressRun's clock is `msPerLook` later than the one before, as if each step of a run
// took that long: a run turns the event loop after the same steps on any machine, however fast.
//
//   WorkPace pace;                          // an item a millisecond: a turn every kTurnMs items
//   WorkPace pace(ProgressRun::kTurnMs);    // a step an interval: a turn at every step
#pragma once

#include "progressrun.h"

#include <QtGlobal>

class WorkPace {
public:
    explicit WorkPace(qint64 msPerLook = 1) {
        perLook() = msPerLook;
        ProgressRun::SetClock([] { return now() += perLook(); });
    }
    ~WorkPace() { ProgressRun::SetClock(nullptr); }
    WorkPace(const WorkPace&) = delete;
    WorkPace& operator=(const WorkPace&) = delete;

private:
    static qint64& now() {
        static qint64 ms = 0;
        return ms;
    }
    static qint64& perLook() {
        static qint64 ms = 1;
        return ms;
    }
};
