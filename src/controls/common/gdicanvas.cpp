/*
 * Paints lines, fills, borders, gradients, text and pictures into one RGB32 image that the object
 * owns. Frames, edges and gradients are built from Line, which writes through SetPixel and so is
 * clipped pixel by pixel; FillRect clips its bounds once and writes rows directly. Text and
 * pictures go through a QPainter that lives for one call. Later calls paint over earlier ones, and
 * Clear or SetBackColor wipes the whole surface, so the background has to be set before anything
 * is drawn.
 */
#include "common/gdicanvas.h"

#include "common/colourmath.h"

#include <cstdlib>
#include <QFontMetrics>
#include <QPainter>

namespace {

// Qt's text flags for DrawText's format flags. Vertical placement only
// applies to single-line text, as with DrawText.
int QtTextFlags(unsigned format) {
    // When both are given, DT_CENTER wins over DT_RIGHT here, and DT_VCENTER over DT_BOTTOM below.
    int flags = 0;
    if (format & Gdi::DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & Gdi::DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (format & Gdi::DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & Gdi::DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & Gdi::DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & Gdi::DT_WORDBREAK) flags |= Qt::TextWordWrap;
    }
    // Without a mnemonic flag Qt shows '&' as it stands, as DT_NOPREFIX does.
    if (!(format & Gdi::DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
    return flags;
}

// The image is built once; the copy returned shares its pixels, so a call costs little.
QImage TextProbe() {
    // Measuring on the same kind of device the text is drawn on keeps the
    // measured and drawn extents alike.
    static const QImage probe(1, 1, QImage::Format_RGB32);
    return probe;
}

} // namespace

// The mask drops the top byte, so BackColor gives back a plain RGB value. With a zero width or
// height the image is null and Inside refuses every point.
GdiCanvas::GdiCanvas(int width, int height, OleColor backColor)
    : image_(std::max(0, width), std::max(0, height), QImage::Format_RGB32),
      backColor_(backColor & 0xFFFFFF) {
    Clear();
}

// The colour is stored first because Clear reads it; whatever was drawn before is lost.
void GdiCanvas::SetBackColor(OleColor c) {
    backColor_ = c & 0xFFFFFF;
    Clear();
}

void GdiCanvas::Clear() {
    image_.fill(ColourMath::ToQRgb(backColor_));
}

// CLR_INVALID has its top byte set, which a plain RGB value has not, so a caller can tell it from
// white.
OleColor GdiCanvas::Pixel(int x, int y) const {
    if (!Inside(x, y)) return Gdi::CLR_INVALID;
    return ColourMath::FromQRgb(image_.pixel(x, y));
}

void GdiCanvas::SetPixel(int x, int y, OleColor c) {
    if (!Inside(x, y)) return;
    // The cast relies on RGB32 holding one 32-bit QRgb per pixel; another image format would break
    // it here and in FillRect.
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = ColourMath::ToQRgb(c);
}

void GdiCanvas::Line(int x1, int y1, int x2, int y2, OleColor c) {
    // Bresenham from the start towards the end; the end point is left out.
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    int x = x1, y = y1;
    // Steps along the longer axis, so each step paints one pixel without gaps. (0, 0)-(4, 2)
    // starts with err 2 and paints (0, 0), (1, 0), (2, 1), (3, 1). With dx equal to dy, err falls
    // below 0 at every step, which gives the exact diagonal.
    if (dx >= dy) {
        int err = dx / 2;
        for (int i = 0; i < dx; ++i) {
            SetPixel(x, y, c);
            x += sx;
            err -= dy;
            if (err < 0) {
                y += sy;
                err += dx;
            }
        }
    } else {
        // The same with the axes exchanged, for lines steeper than 45 degrees.
        int err = dy / 2;
        for (int i = 0; i < dy; ++i) {
            SetPixel(x, y, c);
            y += sy;
            err -= dx;
            if (err < 0) {
                x += sx;
                err += dy;
            }
        }
    }
}

void GdiCanvas::FillRect(const GdiRect& r, OleColor c) {
    // Clipping first lets the loops write without a test per pixel. A reversed rectangle leaves
    // left >= right or top >= bottom, so nothing is written.
    const int left = std::max(0, r.Left), top = std::max(0, r.Top);
    const int right = std::min(Width(), r.Right), bottom = std::min(Height(), r.Bottom);
    const QRgb p = ColourMath::ToQRgb(c);
    for (int y = top; y < bottom; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = left; x < right; ++x)
            line[x] = p;
    }
}

void GdiCanvas::FillArea(int x, int y, int width, int height, OleColor c) {
    FillRect({x, y, x + width, y + height}, c);
}

// Each side omits its end point, which the next side paints as its start, so the order and
// direction of the four lines close the corners.
void GdiCanvas::Frame(int x, int y, int width, int height, OleColor c) {
    Line(x, y, x + width, y, c);
    Line(x + width, y, x + width, y + height, c);
    Line(x + width, y + height, x, y + height, c);
    Line(x, y + height, x, y, c);
}

void GdiCanvas::Edge(const GdiRect& rect, unsigned edge, unsigned flags, const SystemColours& colours) {
    GdiRect r = rect;
    // One ring per border, the outer one first: top and left in the first
    // colour, then bottom and right over them in the second, so the top-right
    // and bottom-left corners take the second.
    auto ring = [&](OleColor topLeft, OleColor bottomRight) {
        if (flags & Gdi::BF_TOP) Line(r.Left, r.Top, r.Right, r.Top, topLeft);
        if (flags & Gdi::BF_LEFT) Line(r.Left, r.Top, r.Left, r.Bottom, topLeft);
        if (flags & Gdi::BF_BOTTOM) Line(r.Left, r.Bottom - 1, r.Right, r.Bottom - 1, bottomRight);
        if (flags & Gdi::BF_RIGHT) Line(r.Right - 1, r.Top, r.Right - 1, r.Bottom, bottomRight);
        // Only the sides that were drawn move inwards, so the next ring and the middle fill reach
        // the rectangle's border on the others.
        if (flags & Gdi::BF_LEFT) ++r.Left;
        if (flags & Gdi::BF_TOP) ++r.Top;
        if (flags & Gdi::BF_RIGHT) --r.Right;
        if (flags & Gdi::BF_BOTTOM) --r.Bottom;
    };
    // Each of the two tests draws at most one ring, raised before sunken if both bits are set.
    // EDGE_RAISED on 0, 0, 10, 10 with BF_RECT paints rings at 0 and 9, then at 1 and 8, leaving
    // 2..7 for BF_MIDDLE.
    if (edge & Gdi::BDR_RAISEDOUTER)
        ring(colours.Light, colours.DarkShadow);
    else if (edge & Gdi::BDR_SUNKENOUTER)
        ring(colours.ButtonShadow, colours.ButtonHighlight);
    if (edge & Gdi::BDR_RAISEDINNER)
        ring(colours.ButtonHighlight, colours.ButtonShadow);
    else if (edge & Gdi::BDR_SUNKENINNER)
        ring(colours.DarkShadow, colours.Light);
    if (flags & Gdi::BF_MIDDLE) FillRect(r, colours.ButtonFace);
}

void GdiCanvas::VerticalGradient(OleColor start, OleColor end, int x1, int y, int x2, int height) {
    // A count of 0 ends the routine (its step would divide by zero).
    if (height <= 0) return;
    // Black to white with height 2 gives rows of 0, 128 and 255. Column x2 stays unpainted, as
    // Line omits its end.
    for (int i = 0; i <= height; ++i)
        Line(x1, y + i, x2, y + i, ColourMath::GradientColour(start, end, height, i));
}

void GdiCanvas::HorizontalGradient(OleColor start, OleColor end, int x1, int y1, int x2, int y2) {
    const int n = x2 - x1;
    if (n <= 0) return;
    // Here column x2 is painted, but row y2 is not.
    for (int i = 0; i <= n; ++i)
        Line(x1 + i, y1, x1 + i, y2, ColourMath::GradientColour(start, end, n, i));
}

void GdiCanvas::DrawText(const QString& text, const GdiRect& r, unsigned format, const QFont& font,
                         OleColor colour) {
    if (r.Width() <= 0 || r.Height() <= 0 || text.isEmpty()) return;
    QPainter p(&image_);
    p.setFont(font);
    p.setPen(QColor(ColourMath::ToQRgb(colour)));
    if (format & Gdi::DT_RTLREADING) p.setLayoutDirection(Qt::RightToLeft);
    const QRect box(r.Left, r.Top, r.Width(), r.Height());
    // Qt may draw text beyond the box it is given, so the clip is what holds it inside r.
    p.setClipRect(box);
    p.drawText(box, QtTextFlags(format), text);
}

GdiRect GdiCanvas::CalcText(const QString& text, const GdiRect& r, unsigned format, const QFont& font) {
    const QImage probe = TextProbe();
    const QFontMetrics fm(font, &probe);
    // Alignment is dropped because only the size of the text counts; the result is placed at r's
    // left and top.
    int flags = QtTextFlags(format) & ~(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);
    flags |= Qt::AlignLeft | Qt::AlignTop;
    // A width below 1 is raised to 1 for wrapping. Without DT_WORDBREAK r's width plays no part,
    // and its height is not used in either case.
    const int width = (format & Gdi::DT_WORDBREAK) ? std::max(1, r.Width()) : 0x3FFFFFFF;
    if (text.isEmpty()) return {r.Left, r.Top, r.Left, r.Top};
    const QRect box = fm.boundingRect(QRect(r.Left, r.Top, width, 0x3FFFFFFF), flags, text);
    return {r.Left, r.Top, r.Left + box.width(), r.Top + box.height()};
}

void GdiCanvas::DrawImage(int x, int y, const QImage& image, int width, int height) {
    if (image.isNull()) return;
    QPainter p(&image_);
    // Both sizes must be positive to scale: width 0 with height 20 draws the picture in its own
    // size.
    if (width > 0 && height > 0 && (width != image.width() || height != image.height())) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(x, y, width, height), image);
    } else {
        p.drawImage(x, y, image);
    }
}

QImage GdiCanvas::Copy(int x, int y, int width, int height) const {
    QImage out(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    // Filled beforehand so that pixels the loop skips keep the background: Copy(-1, 0, 2, 1) gives
    // one background pixel, then the surface's (0, 0).
    out.fill(ColourMath::ToQRgb(backColor_));
    for (int row = 0; row < out.height(); ++row)
        for (int col = 0; col < out.width(); ++col)
            if (Inside(x + col, y + row)) out.setPixel(col, row, image_.pixel(x + col, y + row));
    return out;
}
