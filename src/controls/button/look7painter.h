// Look 7 of the push button: a soft, slightly rounded face in shades of the
// face colour, with highlight lines while hot or (normal) focused.
#pragma once

#include "button/faceinput.h"

class GdiCanvas;

class Look7Painter {
public:
    static void PaintStyle7(GdiCanvas& canvas, const FaceInput& in);
};
