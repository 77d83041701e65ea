/*
 * Turns pointer, mouse and keyboard events into button state and a list of effects for the caller
 * to carry out, in list order. Mouse releases, the space key and the access key share
 * ClickHandling, which flips Value when ButtonType is 1.
 */
#include "button/buttoninput.h"

using Effect = ButtonInput::Effect;

ButtonInput::Effects ButtonInput::PointerMove() {
    // Only the first move after a leave has effects; later ones return an empty list.
    if (pointerInside_) return {};
    pointerInside_ = true;
    state_ = 2;
    return {Effect::Paint, Effect::CreateToolTip, Effect::MouseEnter};
}

ButtonInput::Effects ButtonInput::PointerLeave() {
    pointerInside_ = false;
    state_ = 1;
    return {Effect::RemoveToolTip, Effect::Paint, Effect::MouseLeave};
}

ButtonInput::Effects ButtonInput::MouseDown(int button) {
    if (button != LeftButton) return {};
    state_ = 3;
    return {Effect::Paint};
}

void ButtonInput::ClickHandling(Effects& out) {
    if (lastMouseButton_ != LeftButton) return;
    if (ButtonType == 1) Value = !Value;
    state_ = 2;
    out << Effect::Paint;
}

ButtonInput::Effects ButtonInput::MouseUp(int button, bool overControl) {
    Effects out;
    // Decided before ClickHandling flips Value, so the test below sees the old one: a check button
    // with Value true yields Click and ends up false.
    bool click = false;
    if (button == LeftButton) {
        if (ButtonType == 1 && !Value) {
            state_ = 3; // a check button about to be set stays pressed
        } else {
            state_ = 2;
            click = pointerInside_ && overControl;
        }
        out << Effect::Paint;
    }
    // Stored before ClickHandling, which ignores other buttons; DoubleClick reads it later too.
    lastMouseButton_ = button;
    if (overControl) ClickHandling(out);
    if (click) out << Effect::Click;
    return out;
}

ButtonInput::Effects ButtonInput::DoubleClick() {
    if (lastMouseButton_ != LeftButton) return {};
    return MouseDown(LeftButton);
}

ButtonInput::Effects ButtonInput::KeyDown(int keyCode) {
    switch (keyCode) {
    case CodeSpace:
        // Value waits for KeyUp, so a repeating key does not flip it again and again.
        state_ = 3;
        return {Effect::Paint};
    case CodeRight:
    case CodeDown:
        return {Effect::FocusNext};
    case CodeLeft:
    case CodeUp:
        return {Effect::FocusPrevious};
    case CodeTab:
        return {Effect::MouseLeave};
    default:
        return {};
    }
}

ButtonInput::Effects ButtonInput::KeyUp(int keyCode) {
    if (keyCode != CodeSpace) return {};
    Effects out;
    ClickHandling(out);
    // Replaces the 2 that ClickHandling may have set.
    state_ = 1;
    out << Effect::Paint << Effect::Click;
    return out;
}

ButtonInput::Effects ButtonInput::AccessKey() {
    Effects out;
    // Stands in for a left click, as ClickHandling would otherwise return early after a release of
    // another button.
    lastMouseButton_ = LeftButton;
    ClickHandling(out);
    state_ = 1; // shown at the next paint
    out << Effect::Click;
    return out;
}

ButtonInput::Effects ButtonInput::Focus(bool in) {
    hasFocus_ = in;
    return {Effect::Paint};
}

ButtonInput::Effects ButtonInput::Reset() {
    state_ = 1;
    return {Effect::Paint};
}
