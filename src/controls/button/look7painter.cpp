/*
 * Paints a face whose shades derive from one source colour, shifted first by an amount that
 * depends on the state. The gradient goes down first, then the edge columns, the frame with its
 * corner pixels, and finally the lines just inside the top and bottom, where highlight lines have
 * the last word.
 */
#include "button/look7painter.h"

#include "common/colourmath.h"
#include "common/gdicanvas.h"

using ColourMath::OffsetColor;

void Look7Painter::PaintStyle7(GdiCanvas& c, const FaceInput& in) {
    const int W = c.Width(), H = c.Height();
    const int state = in.State;
    const OleColor S = (in.UseCustomColors ? in.BackColor : in.System.ButtonFace) & 0xFFFFFF;
    const OleColor L = (in.UseCustomColors ? in.HighlightColor : in.System.Highlight) & 0xFFFFFF;
    // Every shade of F is an offset of the clamped F, so clamping carries into them.
    int faceOffset = 18;
    if (state == 1) faceOffset = 8;
    if (state == 2) faceOffset = 24;
    if (state == 3) faceOffset = -9;
    // The shift is clamped before the shades are taken: a channel of 250 in state 2 becomes 255,
    // so f(-16) gives 239, not 250 + 24 - 16.
    const OleColor F = OffsetColor(S, faceOffset);
    auto f = [F](int k) { return OffsetColor(F, k); };
    auto s = [S](int k) { return OffsetColor(S, k); };

    if (state != 3) c.SetBackColor(F);

    // Face gradient; one row taller when pressed.
    if (state == 2)
        c.VerticalGradient(f(16), f(-16), 1, 1, W - 2, H - 3);
    else if (state == 3)
        c.VerticalGradient(f(-15), F, 1, 1, W - 2, H - 2);
    else
        c.VerticalGradient(f(15), f(-15), 1, 1, W - 2, H - 3);

    // Edge columns; the right one's lines run leftwards and paint only their start.
    if (state == 3) {
        // Pressed turns the right column round to run from dark to light, while the left one
        // starts darker than in the raised face.
        c.VerticalGradient(f(-32), f(-5), 1, 2, 2, H - 5);
        c.VerticalGradient(f(-21), f(21), W - 2, 2, W - 3, H - 5);
    } else {
        c.VerticalGradient(f(21), f(-21), 1, 2, 2, H - 5);
        c.VerticalGradient(f(-5), f(-32), W - 2, 2, W - 3, H - 5);
    }

    const OleColor frame = f(-96);
    c.Line(2, 0, W - 2, 0, frame);
    c.Line(0, 2, 0, H - 2, frame);
    c.Line(2, H - 1, W - 2, H - 1, frame);
    c.Line(W - 1, 0, W - 1, H, frame);
    for (auto [x, y] : {std::pair{1, 1}, {1, H - 2}, {W - 2, 1}, {W - 2, H - 2}})
        c.SetPixel(x, y, frame);

    // Taken from S rather than F, so these pixels look the same in states 1 to 3 although the face
    // shifts.
    const OleColor outer = state == 4 ? s(5) : s(-21);
    for (auto [x, y] : {std::pair{1, 0},
                        {W - 2, 0},
                        {0, 1},
                        {0, H - 2},
                        {1, H - 1},
                        {W - 2, H - 1},
                        {W - 1, 1},
                        {W - 1, H - 2}})
        c.SetPixel(x, y, outer);

    // State 2 is left out because the highlight lines below cover the same rows, 1 and H-2.
    if (state == 3) {
        c.Line(2, H - 2, W - 2, H - 2, s(8));
        c.Line(2, 1, W - 2, 1, s(-21));
    } else if (state != 2) {
        c.Line(2, 1, W - 2, 1, s(21));
        c.Line(2, H - 2, W - 2, H - 2, s(-37));
    }

    // Focus counts only in state 1. These lines must come last, since they replace the two drawn
    // just above for that state.
    if (state == 2 || (state == 1 && in.HasFocus)) {
        c.Line(2, 1, W - 2, 1, OffsetColor(L, 21));
        c.Line(1, 2, W - 1, 2, OffsetColor(L, 21));
        c.Line(1, H - 3, W - 1, H - 3, OffsetColor(L, -5));
        c.Line(2, H - 2, W - 2, H - 2, OffsetColor(L, -21));
    }
}
