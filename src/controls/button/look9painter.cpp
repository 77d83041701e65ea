/*
 * Builds a rounded, glossy face from many thin gradient strips, each shade an offset from one base
 * colour. State selects just the source colour and its offset; after that a single drawing
 * sequence serves every state. The broad face gradient comes first and the strips, highlights and
 * corner pixels are laid over it, so the order of calls matters.
 */
#include "button/look9painter.h"

#include "common/colourmath.h"
#include "common/gdicanvas.h"
#include "common/rounding.h"

using ColourMath::OffsetColor;

// With an odd H the results step unevenly: for H = 25, k = 3, 4 and 5 give 9.5, 8.5 and 7.5, which
// round to 10, 8 and 8.
int Look9Painter::M(int H, int k) {
    return int(controls::RoundHalfEven(H / 2.0 - k));
}

void Look9Painter::PaintStyle9(GdiCanvas& c, const FaceInput& in) {
    const int W = c.Width(), H = c.Height();
    OleColor source = in.System.ButtonFace;
    int offset = 15;
    switch (in.State) {
    case 1:
        source = in.UseCustomColors ? in.BackColor : in.System.ButtonFace;
        offset = -15;
        break;
    case 2:
        // Without custom colours hot differs from normal by the offset alone, 1 against -15.
        source = in.UseCustomColors ? in.HighlightColor : in.System.ButtonFace;
        offset = 1;
        break;
    case 3:
        source = in.UseCustomColors ? in.HighlightColor : in.System.ButtonFace;
        offset = 24;
        break;
    default:
        source = in.UseCustomColors ? in.BackColor : in.System.ButtonFace;
        break;
    }
    const OleColor B = OffsetColor(source & 0xFFFFFF, offset);
    auto b = [B](int k) { return OffsetColor(B, k); };
    auto m = [H](int k) { return M(H, k); };

    c.SetBackColor(B);
    c.VerticalGradient(b(32), b(-32), 5, 2, W - 5, H - 6);
    c.VerticalGradient(b(128), b(-128), 0, 0, 1, H - 4);
    c.VerticalGradient(B, b(-37), 2, 4, 3, m(7));
    c.VerticalGradient(B, b(-53), 3, 3, 4, m(7));
    c.VerticalGradient(B, b(-37), 4, 2, 5, m(7));
    c.VerticalGradient(b(37), b(5), 5, 2, 6, m(4));
    // The lower halves of the left columns start near mid-height. At H = 24 column 2 has its upper
    // strip at row 4 with height 5 and its lower one at row 10 with height 7.
    c.VerticalGradient(b(-37), b(-32), 2, m(2), 3, m(5));
    c.VerticalGradient(b(-53), b(-32), 3, m(3), 4, m(3));
    c.VerticalGradient(b(-37), b(-32), 4, m(4), 5, m(1));
    c.VerticalGradient(b(5), b(-5), 5, m(4), 6, m(3));
    // Three runs, each starting one row higher and one column further left, round off the bottom
    // left corner.
    c.HorizontalGradient(b(-53), b(-32), 5, H - 5, 12, H - 6);
    c.HorizontalGradient(b(-56), b(-32), 4, H - 6, 7, H - 7);
    c.HorizontalGradient(b(-37), b(-32), 3, H - 7, 5, H - 8);
    c.VerticalGradient(b(128), b(-128), W - 2, 0, W - 1, H - 4);
    c.VerticalGradient(b(128), b(-48), W - 1, 0, W, m(0));
    c.VerticalGradient(b(-64), b(-8), W - 1, m(0), W, m(4));
    c.VerticalGradient(B, b(-37), W - 4, 4, W - 3, m(5));
    c.VerticalGradient(B, b(-48), W - 5, 3, W - 4, m(4));
    c.VerticalGradient(B, b(-37), W - 6, 2, W - 5, m(3));
    c.VerticalGradient(b(37), b(5), W - 7, 2, W - 6, m(4));
    c.VerticalGradient(b(-37), b(-21), W - 4, m(0), W - 3, m(5));
    c.VerticalGradient(b(-48), b(-37), W - 5, m(0), W - 4, m(5));
    c.VerticalGradient(b(-37), b(-53), W - 6, m(0), W - 5, m(4));
    c.VerticalGradient(b(-5), b(-37), W - 7, m(0), W - 6, m(4));
    c.HorizontalGradient(b(-32), b(-53), W - 15, H - 4, W - 7, H - 3);
    c.Line(3, 0, W - 3, 0, b(48));
    c.Line(1, 1, W - 1, 1, b(48));
    // Covers the middle of the light line just drawn, leaving it visible only at x 1 to 4 and W-5
    // to W-2.
    c.Line(5, 1, W - 5, 1, B);
    // Each row is one pixel shorter at both ends than the one above, giving widths of 7, 5 and 3.
    c.HorizontalGradient(b(32), B, W - 11, 2, W - 4, 3);
    c.HorizontalGradient(b(32), B, W - 10, 3, W - 5, 4);
    c.HorizontalGradient(b(32), B, W - 9, 4, W - 6, 5);
    c.Line(6, 3, 7, 3, b(128));
    c.Line(3, H - 1, W - 3, H - 1, b(-16));
    c.Line(2, H - 2, W - 3, H - 2, b(-128));
    c.SetPixel(1, H - 3, b(-112));
    c.SetPixel(W - 3, H - 3, b(-112));
    c.Line(W - 4, H - 1, W - 1, H - 4, b(-21));
}
