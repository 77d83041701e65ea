/*
 * Plain arithmetic on the button size, the measured text and a margin that the caller passes in.
 * Both placements are computed in doubles, and R turns each finished coordinate into a pixel, so
 * halves from centring are not lost midway.
 */
#include "button/captionlayout.h"

#include "common/rounding.h"

namespace {

// Halves go to the even neighbour: 7.5 gives 8, but 4.5 gives 4.
int R(double v) {
    return int(controls::RoundHalfEven(v));
}

} // namespace

int CaptionLayout::MarginForStyle(int style) {
    switch (style) {
    case 7:
    case 8:
        return 4;
    case 9:
        return 6;
    case 10:
        return 7;
    default:
        return 3;
    }
}

CaptionPlacement CaptionLayout::Place(int W, int H, const GdiRect& measured, int captionAlign, int margin,
                                      bool rtl, unsigned previousFormat) {
    const double l = measured.Left, t = measured.Top, r = measured.Right, b = measured.Bottom;
    const double w = W, h = H, m = margin;
    CaptionPlacement out{{4, 4, W - 4, H - 4}, previousFormat};
    switch (captionAlign) {
    case 0:
        // For a 100 by 30 button and text measured (4, 4, 54, 17) this gives left 21, top 7.5
        // rounded to 8, right 75 and bottom 21.5 rounded to 22.
        out = {{R((w - r - l) / 2), R((h - b - t) / 2 + 3), R((w + r - l) / 2), R((h + b - t) / 2)}, 0x15};
        break;
    case 1:
        out = {{R(m), R((h - b - t) / 2 + 3), R(r + m), R((h + b - t) / 2)}, 0x14};
        break;
    case 2:
        out = {{R(w - r - l - m), R((h - b - t) / 2 + 3), R(w - l - m), R((h + b - t) / 2)}, 0x16};
        break;
    case 3:
        // Captions at the top or bottom keep half the margin from the edge, while icons there keep
        // all of it.
        out = {{R((w - r - l) / 2), R(m / 2), R((w + r - l) / 2), R((b - t) + m / 2)}, 0x11};
        break;
    case 4:
        out = {{R((w - r - l) / 2), R(h - (b - t) - m / 2), R((w + r - l) / 2), R(h - m / 2)}, 0x19};
        break;
    default:
        break;
    }
    // Added after the switch, so a kept previousFormat gets the flag too.
    if (rtl) out.Format |= Gdi::DT_RTLREADING;
    return out;
}

QPoint CaptionLayout::IconPosition(int W, int H, int S, int iconAlign, int margin) {
    const double w = W, h = H, s = S, m = margin;
    switch (iconAlign) {
    case 0:
        return {R((w - s) / 2), R((h - s) / 2)};
    case 1:
        return {R(m), R((h - s) / 2)};
    case 2:
        return {R(w - s - m), R((h - s) / 2)};
    case 3:
        return {R((w - s) / 2), R(m)};
    case 4:
        return {R((w - s) / 2), R(h - s - m)};
    default:
        return {0, 0};
    }
}
