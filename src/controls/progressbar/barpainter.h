// RozadBar's picture: the white box, the body in the bar's colour shaded
// lighter towards its long edges (in blocks, continuous, or as three fading
// marquee blocks), the optional text and the grey frame with cut corners.
#pragma once

#include "common/olecolor.h"
#include "progressbar/bargeometry.h"

#include <QFont>
#include <QString>

class GdiCanvas;

struct BarState {
    OleColor Color = 0; // an RGB value, already resolved
    qint32 Min = 0;
    qint32 Max = 100;
    qint32 Value = 0;
    int Orientation = 0; // 0 horizontal, else vertical
    int Scrolling = 0;   // 0 blocks, 2 marquee, else continuous
    bool ShowText = false;
    QFont Font;
};

class BarPainter {
public:
    // Draws the whole bar over the canvas (its size is the client area) and
    // returns the fill it drew.
    static BarFill Paint(GdiCanvas& canvas, const BarState& state);
    // "40 %", "33.3333333333333 %" (15 significant digits), or "Searching.."
    // in marquee mode.
    static QString Text(const BarState& state, const BarFill& fill);
};
