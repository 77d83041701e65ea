// The toolbar's drawing helpers: colour blending, gradients drawn as one
// bitmap per rectangle, tiled pictures, grey and shadowed pictures, and
// captions broken into centred lines. They draw on a GdiCanvas so that the
// results can be checked pixel by pixel.
#pragma once

#include "common/gdicanvas.h"
#include "common/systemcolours.h"

#include <functional>
#include <QImage>
#include <QStringList>
#include <QVector>

namespace ToolBarGraphics {

// Per channel round((255 - alpha) * c1 / 255 + alpha * c2 / 255), halves to
// even; system colours are resolved first.
OleColor BlendColors(OleColor c1, OleColor c2, int alpha, const SystemColours& sys);
// The two shades the toolbar draws with: halfway to white and to black.
inline OleColor Light(OleColor c, const SystemColours& sys) {
    return BlendColors(c, 0xFFFFFF, 128, sys);
}
inline OleColor Dark(OleColor c, const SystemColours& sys) {
    return BlendColors(c, 0, 128, sys);
}

// The colour ramp of a gradient of n entries from a to b (RGB values): entry
// i is a + ((b - a) * i) \ (n - 1) per channel; one entry is a \ 2 + b \ 2.
QVector<OleColor> GradientRamp(OleColor a, OleColor b, int n);

// One gradient bitmap of w by h at (x, y): direction 1 runs along x, 3 along
// y, 5 from top-left to bottom-right, 6 from bottom-left to top-right; any
// other direction paints black. Nothing for an empty size.
void FillGradientDib(GdiCanvas& canvas, int x, int y, int w, int h, OleColor a, OleColor b, int direction);

// A gradient from start at its start edge to base at its far edge, in the
// toolbar's six directions (2 and 4 mirrored). Direction 0 draws nothing;
// equal colours give a plain rectangle.
void DrawGradient(GdiCanvas& canvas, int x, int y, int w, int h, OleColor base, OleColor start, int direction,
                  const SystemColours& sys);

// The platform Rectangle: outline in pen from (x1, y1) to (x2 - 1, y2 - 1),
// the inside filled.
void Rectangle(GdiCanvas& canvas, int x1, int y1, int x2, int y2, OleColor pen, OleColor fill);
// The platform RoundRect: Rectangle with corners rounded by an ellipse of
// ew by eh.
void RoundRect(GdiCanvas& canvas, int x1, int y1, int x2, int y2, int ew, int eh, OleColor pen,
               OleColor fill);

// The picture repeated over (x1, y1)-(x2, y2), the first tile at the top-left.
void TilePicture(GdiCanvas& canvas, const QImage& picture, int x1, int y1, int x2, int y2);

// Every pixel becomes (r + g + b) \ 3 in all three channels; alpha is kept.
QImage GreyScale(const QImage& picture);
// The picture's shape (its opaque pixels) in mid grey.
QImage Silhouette(const QImage& picture);

// True unless ch is A-Z, a-z or "_": the characters a caption may break before.
bool IsBreakChar(QChar ch);

// Breaks text into lines narrower than maxWidth as the toolbar's captions
// are broken (a line ends before the last break character that still
// fitted); width measures a string. With removeLineBreaks every CR LF pair
// is deleted first.
QStringList WrapCaption(const QString& text, int maxWidth, bool removeLineBreaks,
                        const std::function<int(const QString&)>& width);

} // namespace ToolBarGraphics
