// Look 9 of the push button: face and border in shades of one base colour
// that depends on the state; the geometry is the same in every state.
#pragma once

#include "button/faceinput.h"

class GdiCanvas;

class Look9Painter {
public:
    static void PaintStyle9(GdiCanvas& canvas, const FaceInput& in);
    // H/2 - k, rounded half to even (H/2 taken exactly first).
    static int M(int H, int k);
};
