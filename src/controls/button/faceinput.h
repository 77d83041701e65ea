// What the painters of the push button's looks read: the settled drawing
// state, the focus and default-button flags, the colour properties and the
// system colours of this paint. The painters draw the face from it onto a
// GdiCanvas and keep nothing.
#pragma once

#include "common/olecolor.h"
#include "common/systemcolours.h"

struct FaceInput {
    // 1 normal, 2 hot, 3 pressed, 4 disabled (the themed look also takes 5).
    int State = 1;
    bool HasFocus = false;
    // The holder's default-button flag (DisplayAsDefault).
    bool IsDefault = false;
    bool UseCustomColors = false;
    bool ShowFocus = false;
    // As stored: the painters take the low three bytes as RGB, a
    // system-colour reference is not translated.
    OleColor BackColor = 0xF0F0F0;
    OleColor HighlightColor = 0xD77800;
    SystemColours System;
};
