// Look 8 of the push button: a bevelled face inside a frame with cut
// corners, casting a one-pixel shadow below and to the right.
#pragma once

#include "button/faceinput.h"

class GdiCanvas;

class Look8Painter {
public:
    static void PaintStyle8(GdiCanvas& canvas, const FaceInput& in);
};
