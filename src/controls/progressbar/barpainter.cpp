/*
 * Paints the bar in layers: white ground, body, gaps, text, frame. Each layer goes over the ones
 * before it, so the order matters: the gaps cut a continuous body into blocks, and the text stays
 * whole across them. The fill is computed once in Paint, shared by the steps and returned, so a
 * caller can later ask Text for the same percentage.
 */
#include "progressbar/barpainter.h"

#include "common/colourmath.h"
#include "common/gdicanvas.h"

namespace {

constexpr OleColor kWhite = 0xFFFFFF;

void DrawBody(GdiCanvas& canvas, const BarState& s, const BarFill& fill) {
    const int W = canvas.Width(), H = canvas.Height();
    const OleColor body = s.Color;
    auto light = [&s](int a) { return ColourMath::BlendWithWhite(s.Color, a); };
    const QRect& f = fill.FillRect;
    const int fillRight = f.left() + f.width(), fillTop = f.top();
    const bool horizontal = s.Orientation == 0;
    if (s.Scrolling == 2) {
        // Marquee mode uses only the moving edge of the fill, as the place of the first block.
        // With fillRight at 60 the 10-pixel blocks start at 60, 72 and 84.
        for (int i = 0; i < 3; ++i) {
            const OleColor edge = light(220 - 40 * i), mid = light(200 - 40 * i);
            if (horizontal) {
                const int x = fillRight + 12 * i;
                canvas.GradientRect(x, 3, 10, 6, edge, mid, true);
                canvas.FillRect({x, 8, x + 10, H - 6}, mid);
                canvas.GradientRect(x, H - 8, 10, 6, mid, edge, true);
            } else {
                const int y = fillTop + 12 * i;
                canvas.GradientRect(2, y, 6, 10, edge, mid, true);
                canvas.GradientRect(W - 8, y, 6, 10, mid, edge, true);
                canvas.FillRect({8, y, W - 8, y + 10}, mid);
            }
        }
        return;
    }
    // The shaded strips overlap the solid middle, so no unpainted line shows between them: the
    // upper strip covers rows 3 to 8 and the middle starts at row 8.
    if (horizontal) {
        canvas.GradientRect(2, 3, fillRight - 2, 6, light(150), body, true);
        canvas.FillRect({2, 8, fillRight, H - 6}, body);
        canvas.GradientRect(2, H - 8, fillRight - 2, 6, body, light(150), true);
    } else {
        canvas.GradientRect(2, fillTop, 6, H, light(150), body, false);
        canvas.FillRect({7, fillTop, W - 8, H}, body);
        canvas.GradientRect(W - 8, fillTop, 6, H, body, light(150), false);
    }
}

// Horizontal gaps follow each 8-pixel block: a fill from 0 to 60 gets gaps at 10, 20 and so on up
// to 60. Vertical ones count upwards from the bottom, so a fill from 50 to 100 has its gaps at 98,
// 88, 78, 68 and 58.
void DrawGaps(GdiCanvas& canvas, const BarState& s, const BarFill& fill) {
    const QRect& f = fill.FillRect;
    const int W = canvas.Width(), H = canvas.Height();
    if (s.Orientation == 0) {
        const int fillRight = f.left() + f.width();
        for (int x = f.left() + BarGeometry::SegmentWidth; x <= fillRight;
             x += BarGeometry::SegmentWidth + BarGeometry::GapWidth)
            canvas.FillRect({x + 2, 0, x + 4, H}, kWhite);
    } else {
        const int fillBottom = f.top() + f.height();
        for (int y = fillBottom; y >= f.top() + BarGeometry::SegmentWidth;
             y -= BarGeometry::SegmentWidth + BarGeometry::GapWidth)
            canvas.FillRect({0, y - 2, W, y}, kWhite);
    }
}

void DrawFrame(GdiCanvas& canvas) {
    const int W = canvas.Width(), H = canvas.Height();
    canvas.FrameRect({1, 1, W, H}, 0xBEBEBE);
    canvas.FrameRect({1, 2, W - 1, H - 1}, 0xEFEFEF);
    canvas.FrameRect({0, 0, W, H}, 0x686868);
    // WindowRegion cuts three pixels from each corner; these four dark pixels lie diagonally
    // inside the cuts and close the outline there.
    canvas.SetPixel(1, 1, 0x686868);
    canvas.SetPixel(W - 2, 1, 0x686868);
    canvas.SetPixel(1, H - 2, 0x686868);
    canvas.SetPixel(W - 2, H - 2, 0x686868);
}

} // namespace

QString BarPainter::Text(const BarState& state, const BarFill& fill) {
    if (state.Scrolling == 2) return QStringLiteral("Searching..");
    // Fraction is the share before the cut to steps, so the text can read 33 % while the fill
    // covers 60 of 200 pixels.
    return QString::number(fill.Fraction * 100, 'g', 15) + QStringLiteral(" %");
}

BarFill BarPainter::Paint(GdiCanvas& canvas, const BarState& state) {
    const QRect client(0, 0, canvas.Width(), canvas.Height());
    canvas.FillRect({0, 0, client.width(), client.height()}, kWhite);
    const BarFill fill =
        BarGeometry::CalcFillRect(client, state.Min, state.Max, state.Value, state.Orientation);
    DrawBody(canvas, state, fill);
    if (state.Scrolling == 0) DrawGaps(canvas, state, fill);
    if (state.ShowText)
        canvas.DrawText(Text(state, fill), {0, 0, client.width(), client.height()},
                        Gdi::DT_CENTER | Gdi::DT_VCENTER | Gdi::DT_SINGLELINE, state.Font, 0x000000);
    DrawFrame(canvas);
    return fill;
}
