/*
 * Turns raw pointer input into toolbar events and a hot index. For a move the caller runs Track
 * first, then Move with the classified item; presses, releases and ticks work on the state these
 * leave behind. Events are appended to out in the order they are to be raised.
 */
#include "toolbar/toolbarpointer.h"

bool ToolBarPointer::Track(int x, int y, QVector<ToolBarEvent>& out) {
    // tracked_ keeps a first move to (0, 0) from matching the initial coordinates.
    if (tracked_ && x == lastX_ && y == lastY_) return false;
    tracked_ = true;
    lastX_ = x;
    lastY_ = y;
    timerRunning_ = true;
    hoverTicks_ = 0;
    if (!mouseInside_) {
        mouseInside_ = true;
        out.push_back({ToolBarEvent::MouseEnter});
    }
    return true;
}

bool ToolBarPointer::Move(int newHot, bool keep, int button, int shift, int x, int y,
                          QVector<ToolBarEvent>& out) {
    bool changed = false;
    if (!keep && newHot != hot_) {
        hot_ = newHot;
        changed = true;
        if (hot_ > 0) out.push_back({ToolBarEvent::Hover, hot_});
    }
    if (hot_ > 0) out.push_back({ToolBarEvent::MouseMove, hot_, button, shift, x, y});
    return changed;
}

bool ToolBarPointer::Press(int button, int shift, int x, int y, QVector<ToolBarEvent>& out) {
    // Recorded even when nothing is hot, so an older press cannot pair with the next release.
    if (button == 1) pressedOn_ = hot_;
    if (hot_ == -1) return false;
    mouseDown_ = true;
    if (hot_ > 0) out.push_back({ToolBarEvent::MouseDown, hot_, button, shift, x, y});
    return true;
}

bool ToolBarPointer::Release(int button, int shift, int x, int y, bool clickable,
                             QVector<ToolBarEvent>& out) {
    mouseDown_ = false;
    // Decided before pressedOn_ is cleared. Pressing on 2 and releasing on 3 gives MouseUp for 3
    // and no Click.
    const bool click = button == 1 && pressedOn_ > 0 && pressedOn_ == hot_ && clickable;
    if (button == 1) pressedOn_ = -1;
    if (hot_ == -1) return false;
    if (hot_ > 0) out.push_back({ToolBarEvent::MouseUp, hot_, button, shift, x, y});
    if (click) out.push_back({ToolBarEvent::Click, hot_});
    return true;
}

void ToolBarPointer::DoubleClick(int button, QVector<ToolBarEvent>& out) {
    if (button == 1) pressedOn_ = -1;
    mouseDown_ = true;
    if (hot_ > 0) out.push_back({ToolBarEvent::DblClick, hot_});
}

void ToolBarPointer::Leave(QVector<ToolBarEvent>& out) {
    mouseInside_ = false;
    mouseDown_ = false;
    pressedOn_ = -1;
    hot_ = -1;
    tracked_ = false; // a return to the same spot is an entry again
    out.push_back({ToolBarEvent::MouseLeave});
}

bool ToolBarPointer::Tick() {
    if (!timerRunning_) return false;
    // Four ticks pass quietly; the fifth stops the timer until Track sees a new position.
    if (++hoverTicks_ < TipTicks) return false;
    timerRunning_ = false;
    return mouseInside_;
}
