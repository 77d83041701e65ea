// The push button's input state machine, without widgets: the drawing state
// (1 normal, 2 hot, 3 pressed, 4 disabled), whether the pointer is inside,
// the last mouse button released, the focus flag and a check button's Value.
// Each notification returns what the widget must do, in order: repaint,
// create or remove the tool tip, move the focus, and last the events to
// raise, so that a handler of an event sees the button's new state.
#pragma once

#include <QVector>

class ButtonInput {
public:
    enum class Effect {
        Paint,
        CreateToolTip,
        RemoveToolTip,
        FocusNext,
        FocusPrevious,
        MouseEnter,
        MouseLeave,
        Click
    };
    using Effects = QVector<Effect>;

    // Mouse button codes and the key codes the button reacts to.
    static constexpr int LeftButton = 1, RightButton = 2, MiddleButton = 4;
    static constexpr int CodeTab = 9, CodeSpace = 32, CodeLeft = 37, CodeUp = 38, CodeRight = 39,
                         CodeDown = 40;

    int State() const { return state_; }
    // Painting settles the state it draws (pressed for a set check button,
    // disabled, ...) and writes it back here.
    void SetState(int state) { state_ = state; }
    bool PointerInside() const { return pointerInside_; }
    int LastMouseButton() const { return lastMouseButton_; }
    bool HasFocus() const { return hasFocus_; }

    // 0 push button, 1 check button (a click toggles Value).
    int ButtonType = 0;
    bool Value = false;

    // The pointer moved over the button: the first move after it came in
    // makes it hot, creates the tool tip and raises MouseEnter.
    Effects PointerMove();
    // The pointer left: normal again, tip removed, MouseLeave.
    Effects PointerLeave();
    Effects MouseDown(int button);
    // A release; overControl when it happened over the button, which makes
    // it a click of the button as well (a check button toggles). Click is
    // raised for a left release while the pointer is inside, except by a
    // check button that the release is about to set.
    Effects MouseUp(int button, bool overControl);
    // The second press of a double click.
    Effects DoubleClick();
    Effects KeyDown(int keyCode);
    Effects KeyUp(int keyCode);
    // The holder reported the button's access key.
    Effects AccessKey();
    Effects Focus(bool in);
    // Enabled was set (either way); also the state after reading the record.
    Effects Reset();

private:
    // The click of the button: a check button toggles after a left release.
    void ClickHandling(Effects& out);

    int state_ = 1;
    bool pointerInside_ = false;
    int lastMouseButton_ = 0;
    bool hasFocus_ = false;
};
