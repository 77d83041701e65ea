// The container's gradient: a linear two-colour ramp across a rectangle at
// any angle, optionally mirrored about its middle, computed pixel by pixel
// with the integer arithmetic the panels were designed with, so that every
// pixel is known in advance.
#pragma once

#include "common/olecolor.h"

#include <vector>

class GdiCanvas;

// What the fill computes before it touches a pixel.
struct GradientPlan {
    int Quadrant = 0;              // 0..3: which corner the ramp starts from
    int Angle = 0;                 // degrees within the quadrant, 0..89
    int N = 1;                     // ramp length in pixels (at least 1)
    int S = 0;                     // sine factor, 0..1000
    int C = 1000;                  // cosine factor, 0..1000
    std::vector<OleColor> Ramp;    // the ramp, first colour to second (N entries)
    std::vector<OleColor> Ordered; // the ramp as the pixels take it (mirrored when middle-out)
};

class GradientFill {
public:
    // The ramp for a width x height area; colours are RGB values 0x00BBGGRR.
    // Angles of any size are taken modulo 360; an angle that is not a number
    // counts as 0.
    static GradientPlan Plan(int width, int height, OleColor color1, OleColor color2, float angle,
                             bool middleOut);
    // The ordered-table entry of the pixel in column x, row y (0 at the top)
    // of a width x height area, kept within the table.
    static int IndexAt(const GradientPlan& plan, int height, int x, int y);
    // PaintGradient: fills (x, y, width, height) of canvas; nothing for an
    // empty area. Only the pixels inside the canvas are computed.
    static void Paint(GdiCanvas& canvas, int x, int y, int width, int height, OleColor color1,
                      OleColor color2, float angle, bool middleOut);
};
