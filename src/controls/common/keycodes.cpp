/*
 * Maps Qt's key values and modifier flags to the numbers the key handlers compare against: keys by
 * ranges first and then by a table of single keys, modifiers bit by bit.
 */
#include "common/keycodes.h"

namespace KeyCodes {

int FromQtKey(int k) {
    // Qt gives letters and digits the values of their upper-case ASCII characters, so they pass
    // through unchanged.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k; // 'A'..'Z'
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k; // '0'..'9'
    // The function keys are consecutive on both sides: F1 gives 112, F5 gives 112 + 4 = 116, F24
    // gives 135.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace:
        return Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Return;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return Escape;
    case Qt::Key_Space:
        return Space;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return Delete;
    case Qt::Key_Minus:
        return 189;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return 187;
    case Qt::Key_Comma:
        return 188;
    case Qt::Key_Period:
        return 190;
    default:
        return 0;
    }
}

// Other modifiers, such as the keypad flag, are left out of the mask; Shift with Alt gives 1 + 4 =
// 5.
int ShiftMask(Qt::KeyboardModifiers m) {
    int mask = 0;
    if (m & Qt::ShiftModifier) mask |= 1;
    if (m & Qt::ControlModifier) mask |= 2;
    if (m & Qt::AltModifier) mask |= 4;
    return mask;
}

} // namespace KeyCodes
