// clsDoEvents: lets a long fill of a combo box yield to the user's input.
// QueueUsed names the kinds of input worth yielding for (the combo box asks
// for keys, mouse buttons, painting and hot keys: 165); 0 never yields. The
// event loop is visited at most every YieldEveryMs, so that a fill of
// thousands of records stays a fill and not thousands of event-loop runs.
#pragma once

#include <QElapsedTimer>

class clsDoEvents {
public:
    static constexpr int YieldEveryMs = 40;

    int QueueUsed() const { return queueUsed_; }
    void setQueueUsed(int vData) { queueUsed_ = vData; }

    // Runs the pending events once when input of the kinds asked for may be
    // waiting and the last yield is long enough ago.
    void GetInputState();

private:
    int queueUsed_ = 0;
    QElapsedTimer sinceYield_;
};
