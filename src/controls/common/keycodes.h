// Windows key codes and shift masks, which the windows' key handlers compare
// against (13 Enter, 40 Down, 46 Delete, ...).
#pragma once

#include <Qt>

namespace KeyCodes {

constexpr int Back = 8, Tab = 9, Return = 13, Escape = 27, Space = 32, Delete = 46;

// The key code for a Qt key; 0 for a key without one.
int FromQtKey(int qtKey);
// 1 Shift, 2 Ctrl, 4 Alt, added together.
int ShiftMask(Qt::KeyboardModifiers modifiers);

} // namespace KeyCodes
