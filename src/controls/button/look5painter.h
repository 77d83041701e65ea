// Look 5 of the push button, the look of nearly every button of the program:
// a light glass-like face of vertical gradients inside a dark blue border
// with shaded corner pixels, orange inner lines while hot, blue ones while
// focused or default, a darker face while pressed and a pale flat face when
// disabled. PaintStyle5 draws it in fixed colours; PaintStyle5Custom the same
// kind of face from BackColor and HighlightColor.
#pragma once

#include "button/faceinput.h"

class GdiCanvas;

class Look5Painter {
public:
    static void PaintStyle5(GdiCanvas& canvas, const FaceInput& in);
    static void PaintStyle5Custom(GdiCanvas& canvas, const FaceInput& in);
};
