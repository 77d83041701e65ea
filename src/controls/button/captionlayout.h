// Where the push button puts its caption and icon, without pixels: the
// caption rectangle and DrawText format for CaptionAlign, the icon's corner
// for IconAlign, and the margin each look keeps from the edge.
#pragma once

#include "common/gdicanvas.h"

#include <QPoint>

struct CaptionPlacement {
    GdiRect Rect;
    unsigned Format = 0;
};

class CaptionLayout {
public:
    // Pixels between caption or icon and the edge: 3 for looks 0 to 6, 4 for
    // 7 and 8, 6 for 9, 7 for 10.
    static int MarginForStyle(int style);

    // The caption rectangle for a W by H button whose caption measured
    // `measured` (wrapped inside (4, 4, W-4, H-4), so left and top are 4).
    // Align 0 centre, 1 left, 2 right, 3 top, 4 bottom; any other keeps
    // (4, 4, W-4, H-4) and previousFormat. Fractions are rounded half to
    // even only at the end. Right-to-left adds DT_RTLREADING.
    static CaptionPlacement Place(int W, int H, const GdiRect& measured, int captionAlign, int margin,
                                  bool rtl, unsigned previousFormat);

    // Top-left corner of an S by S icon: align 0 centre, 1 left, 2 right,
    // 3 top, 4 bottom, any other (0, 0).
    static QPoint IconPosition(int W, int H, int S, int iconAlign, int margin);
};
