/*
 * Paints a push button face in layers, either in colours fixed here or in shades of one base
 * colour from the caller. Each entry point switches on State, lays down gradients, then border and
 * corner pixels, and draws the inner highlight lines last, so later steps cover pixels of earlier
 * ones. Coordinates are worked out from the canvas size at each call, and a State outside 1 to 4
 * draws no face.
 */
#include "button/look5painter.h"

#include "common/colourmath.h"
#include "common/gdicanvas.h"

namespace {

using ColourMath::OffsetColor;

// The border and the twenty corner pixels shared by the normal, hot and
// pressed faces of the fixed-colour look.
void BorderAndCorners(GdiCanvas& c, int W, int H) {
    // Colours are written 0xBBGGRR, so this is blue 0x74, green 0x3C and no red.
    const OleColor border = 0x743C00;
    // The end point is not painted, as with GDI lines, so this covers x from 1 to W-2 and the four
    // lines leave the outermost corner pixels alone.
    c.Line(1, 0, W - 1, 0, border);
    c.Line(0, 1, 0, H - 1, border);
    c.Line(W - 1, 1, W - 1, H - 1, border);
    c.Line(1, H - 1, W - 1, H - 1, border);
    for (auto [x, y] : {std::pair{1, 1}, {1, H - 2}, {W - 2, 1}, {W - 2, H - 2}})
        c.SetPixel(x, y, 0x906E48);
    // These sit on the ends of the border lines, (1, 0) being the first pixel of the top one, so
    // they have to be set after the lines.
    for (auto [x, y] : {std::pair{0, 1},
                        {1, 0},
                        {1, H - 1},
                        {0, H - 2},
                        {W - 1, H - 2},
                        {W - 2, H - 1},
                        {W - 2, 0},
                        {W - 1, 1}})
        c.SetPixel(x, y, 0xA28B6A);
    for (auto [x, y] : {std::pair{1, 2},
                        {2, 1},
                        {2, H - 2},
                        {1, H - 3},
                        {W - 2, H - 3},
                        {W - 3, H - 2},
                        {W - 3, 1},
                        {W - 2, 2}})
        c.SetPixel(x, y, 0xCAC7BF);
}

// The twelve corner pixels of the disabled faces.
void DisabledCorners(GdiCanvas& c, int W, int H, OleColor colour) {
    // Three pixels per corner, two on the edges and one diagonally inside. The edge ones replace
    // frame pixels, so callers draw the frame first.
    for (auto [x, y] : {std::pair{0, 1},
                        {1, 1},
                        {1, 0},
                        {0, H - 2},
                        {1, H - 2},
                        {1, H - 1},
                        {W - 1, 1},
                        {W - 2, 1},
                        {W - 2, 0},
                        {W - 1, H - 2},
                        {W - 2, H - 2},
                        {W - 2, H - 1}})
        c.SetPixel(x, y, colour);
}

// Four lines along the top and bottom and the two side gradients: the hot,
// focus and highlight lines all have this shape. The lines do not overlap
// one another, so their order does not matter; the gradients go over them.
void InnerLines(GdiCanvas& c, int W, int H, OleColor top, OleColor second, OleColor secondLast,
                OleColor bottom) {
    c.Line(2, 1, W - 2, 1, top);
    c.Line(2, 2, W - 2, 2, second);
    c.Line(2, H - 3, W - 2, H - 3, secondLast);
    c.Line(2, H - 2, W - 2, H - 2, bottom);
    c.VerticalGradient(second, secondLast, 1, 2, 3, H - 5);
    c.VerticalGradient(second, secondLast, W - 3, 2, W - 1, H - 5);
}

} // namespace

void Look5Painter::PaintStyle5(GdiCanvas& c, const FaceInput& in) {
    const int W = c.Width(), H = c.Height();
    c.SetBackColor(in.System.ButtonFace);
    switch (in.State) {
    case 1:
    case 2:
        // The bands chain by start row and height: 4 plus H-8 gives H-4, where the last begins. At
        // H = 24 they start at rows 1, 4 and 20, and the middle one has a height only when H
        // exceeds 8.
        c.VerticalGradient(0xFBFCFC, 0xF0F0F0, 1, 1, W - 2, 4);
        c.VerticalGradient(0xF9FAFA, 0xEAF0F0, 1, 4, W - 2, H - 8);
        c.VerticalGradient(0xE6EBEB, 0xC5D0D6, 1, H - 4, W - 2, 3);
        c.VerticalGradient(0xFAFBFB, 0xDAE2E4, W - 3, 3, W - 2, H - 5);
        // The bands stop short of column W-2, so this gradient supplies it from row 3 down;
        // BorderAndCorners fills its rows 1 and 2.
        c.VerticalGradient(0xF2F4F5, 0xCDD7DB, W - 2, 3, W - 1, H - 5);
        BorderAndCorners(c, W, H);
        // Hot is tested first, so it wins over focus and default.
        if (in.State == 2) {
            InnerLines(c, W, H, 0xCFF0FF, 0x89D8FD, 0x30B3F8, 0x1097E5);
        } else if (in.HasFocus || in.IsDefault) {
            InnerLines(c, W, H, 0xFFE7CE, 0xF6D4BC, 0xE4AD89, 0xEE8269);
        }
        break;
    case 3:
        // Pressed mirrors the raised face: the edge shading moves to the left columns 1 and 2, and
        // focus adds no lines.
        c.VerticalGradient(0xC1CCD1, 0xDCE3E4, 2, 1, W - 1, 4);
        c.VerticalGradient(0xDCE3E4, 0xDBE2E3, 2, 4, W - 1, H - 8);
        c.VerticalGradient(0xDBE2E3, 0xEEF1F2, 3, H - 4, W - 1, 3);
        c.VerticalGradient(0xCED8DA, 0xDBE2E3, 1, 3, 2, H - 5);
        c.VerticalGradient(0xCED8DA, 0xDBE2E3, 2, 4, 3, H - 7);
        BorderAndCorners(c, W, H);
        break;
    case 4:
        c.SetBackColor(0xEAF4F5);
        c.Frame(0, 0, W - 1, H - 1, 0xBAC7C9);
        DisabledCorners(c, W, H, 0xC7D5D8);
        break;
    default:
        break;
    }
}

void Look5Painter::PaintStyle5Custom(GdiCanvas& c, const FaceInput& in) {
    const int W = c.Width(), H = c.Height();
    const OleColor B = in.BackColor & 0xFFFFFF;
    // Each shade is a single offset from B, so clamping in one does not shift another.
    auto b = [B](int k) { return OffsetColor(B, k); };
    switch (in.State) {
    case 1:
    case 2: {
        c.SetBackColor(in.System.Resolve(in.BackColor));
        c.VerticalGradient(B, b(-15), 1, 1, W - 2, H - 3);
        c.VerticalGradient(b(21), b(-21), 1, 2, 2, H - 5);
        c.VerticalGradient(b(-5), b(-32), W - 2, 2, W - 3, H - 5);
        c.Line(2, 1, W - 2, 1, b(5));
        c.Line(1, 2, W - 1, 2, b(2));
        c.Line(2, H - 4, W - 2, H - 4, b(-16));
        c.Line(2, H - 3, W - 2, H - 3, b(-24));
        c.Line(2, H - 2, W - 2, H - 2, b(-37));
        c.Line(2, 0, W - 2, 0, b(-128));
        c.Line(0, 2, 0, H - 2, b(-128));
        c.Line(2, H - 1, W - 2, H - 1, b(-128));
        // This line runs the full height, so the pixels at (W-1, 1) and (W-1, H-2) must be
        // lightened after it.
        c.Line(W - 1, 0, W - 1, H, b(-128));
        for (auto [x, y] : {std::pair{1, 1}, {1, H - 2}, {W - 2, 1}, {W - 2, H - 2}})
            c.SetPixel(x, y, b(-128));
        for (auto [x, y] : {std::pair{1, 0},
                            {W - 2, 0},
                            {0, 1},
                            {0, H - 2},
                            {1, H - 1},
                            {W - 2, H - 1},
                            {W - 1, 1},
                            {W - 1, H - 2}})
            c.SetPixel(x, y, b(-21));
        // Unlike in PaintStyle5, focus needs ShowFocus here and IsDefault has no effect.
        const bool lines = in.State == 2 || (in.HasFocus && in.ShowFocus);
        if (lines) {
            const OleColor F = (in.State == 2 ? in.HighlightColor : in.System.Highlight) & 0xFFFFFF;
            InnerLines(c, W, H, OffsetColor(F, 85), OffsetColor(F, 69), OffsetColor(F, 16), F);
        }
        break;
    }
    case 3:
        // The background colour is left as the last paint set it.
        c.VerticalGradient(b(-37), b(-21), 2, 1, W - 1, 4);
        // Each band begins with the offset the previous one ended on, -21 and then -5, so no step
        // shows between them.
        c.VerticalGradient(b(-21), b(-5), 2, 4, W - 1, H - 8);
        c.VerticalGradient(b(-5), b(5), 3, H - 4, W - 1, 3);
        c.VerticalGradient(b(-32), b(-22), 1, 3, 2, H - 5);
        c.VerticalGradient(b(-24), b(-15), 2, 4, 3, H - 7);
        // The same eight positions as the palest group in BorderAndCorners, shaded one by one:
        // dark along the top, lighter towards the bottom right.
        c.SetPixel(1, 2, b(-48));
        c.SetPixel(2, 1, b(-48));
        c.SetPixel(2, H - 2, b(-5));
        c.SetPixel(1, H - 3, b(-16));
        c.SetPixel(W - 2, H - 3, b(18));
        c.SetPixel(W - 3, H - 2, b(8));
        c.SetPixel(W - 3, 1, b(-48));
        c.SetPixel(W - 2, 2, b(-37));
        c.Line(1, 0, W - 1, 0, b(-128));
        c.Line(0, 1, 0, H - 1, b(-128));
        c.Line(W - 1, 1, W - 1, H - 1, b(-128));
        c.Line(1, H - 1, W - 1, H - 1, b(-128));
        for (auto [x, y] : {std::pair{1, 1}, {1, H - 2}, {W - 2, 1}, {W - 2, H - 2}})
            c.SetPixel(x, y, b(-96));
        break;
    case 4:
        c.SetBackColor(in.System.Resolve(in.BackColor));
        c.Frame(0, 0, W - 1, H - 1, b(-64));
        DisabledCorners(c, W, H, b(-53));
        break;
    default:
        break;
    }
}
