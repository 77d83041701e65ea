// One user action's waits on the window's thread share one bound.
//
// A play waits on its way in several bounded steps (the sound server's first answer, the output
// check, each command of the file's player), each with a bound of its own that a server or player
// that answers never comes near. On a loaded machine with a slow server their sum went past what
// the window may stand still; while an action's scope is open, each such wait lasts no longer than
// what is left of the action's one bound, counted from its start, and a step whose wait runs out
// takes it as its own bound run out.
#pragma once

#include <QElapsedTimer>

namespace mci {

class ActionWaits {
public:
    // All that one action (a Play, a Next, the play list moving on) may wait on the window's thread.
    static constexpr int kActionMs = 4000;

    // Opens an action's scope on this thread, unless one is open already (the outer action keeps its
    // start); closes it when it goes.
    ActionWaits();
    ~ActionWaits();
    ActionWaits(const ActionWaits&) = delete;
    ActionWaits& operator=(const ActionWaits&) = delete;

    // How long a wait whose own bound is `ms` may last now: `ms` outside an action (or off the thread
    // that opened it), else no more than what the action has left, and 0 once that is spent.
    static int Bounded(int ms);

private:
    bool opened_ = false;
};

} // namespace mci
