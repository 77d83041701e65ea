// GdiCanvas: the drawing surface of the custom-drawn controls.
//
// The controls' pictures are given pixel by pixel in terms of the Windows
// drawing calls they were designed with. This class keeps those calls'
// rules on a QImage, so that a control paints into a canvas in paintEvent
// and the result can be checked pixel by pixel without a screen:
//
//   - Line (MoveToEx + LineTo): one pixel wide, the end point is never
//     painted. (6, 3)-(7, 3) paints the single pixel (6, 3); a line from a
//     point to itself paints nothing; a horizontal line from X1 to X2 paints
//     X1..X2-1, or X1 down to X2+1 when X2 < X1. Horizontal, vertical and
//     45-degree lines are exact; other slopes are stepped by Bresenham.
//   - FillRect: Left..Right-1 by Top..Bottom-1; an empty or reversed
//     rectangle paints nothing. FillArea(x, y, w, h) is FillRect(x, y, x+w, y+h).
//   - Frame(x, y, w, h): the closed path (x,y)-(x+w,y)-(x+w,y+h)-(x,y+h)-(x,y),
//     so every pixel of the perimeter of a (w+1) by (h+1) rectangle.
//   - Edge (DrawEdge): raised and sunken, inner and outer borders on the
//     sides that the BF_ flags name, in the system's 3-D colours.
//   - VerticalGradient / HorizontalGradient: one Line per row (column), the
//     colour of line i from ColourMath::GradientColour; Height+1 rows
//     (n+1 columns); a count of 0 or below paints nothing.
//   - BackColor: setting it repaints the whole surface in that colour, as a
//     control's background-colour property does.
//   - DrawText / CalcText: DrawText's format flags (DT_CENTER, DT_RIGHT,
//     DT_WORDBREAK, DT_SINGLELINE with DT_VCENTER or DT_BOTTOM, DT_NOPREFIX,
//     DT_RTLREADING); the vertical flags apply to single lines only, as there.
//
// Colours are RGB values 0x00BBGGRR (ColourMath); pixels outside the
// surface are clipped. Painting is plain pixel writes: no anti-aliasing.
#pragma once

#include "common/olecolor.h"
#include "common/systemcolours.h"

#include <QFont>
#include <QImage>
#include <QString>

// A rectangle as the Windows calls take it: right and bottom are exclusive.
struct GdiRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const GdiRect& o) const {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
};

namespace Gdi {
// DrawEdge borders and edges.
constexpr unsigned BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8;
constexpr unsigned EDGE_RAISED = 0x5, EDGE_SUNKEN = 0xA, EDGE_ETCHED = 0x6, EDGE_BUMP = 0x9;
// DrawEdge sides and options.
constexpr unsigned BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_RECT = 0xF;
constexpr unsigned BF_MIDDLE = 0x800;
// DrawText format flags.
constexpr unsigned DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10,
                   DT_SINGLELINE = 0x20, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_RTLREADING = 0x20000;
// What GetPixel returns outside the surface.
constexpr OleColor CLR_INVALID = 0xFFFFFFFFu;
} // namespace Gdi

class GdiCanvas {
public:
    // A width by height surface (negative sizes count as 0) in backColor.
    GdiCanvas(int width, int height, OleColor backColor = 0xFFFFFF);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // The pixels, format RGB32; a widget draws this onto itself.
    const QImage& Image() const { return image_; }
    QImage& Image() { return image_; }

    OleColor BackColor() const { return backColor_; }
    // Stores the colour and repaints the whole surface in it.
    void SetBackColor(OleColor c);
    // Repaints the whole surface in the background colour.
    void Clear();

    // GetPixel: the colour at (x, y), CLR_INVALID outside the surface.
    OleColor Pixel(int x, int y) const;
    // SetPixelV; ignored outside the surface.
    void SetPixel(int x, int y, OleColor c);

    void Line(int x1, int y1, int x2, int y2, OleColor c);
    void FillRect(const GdiRect& r, OleColor c);
    void FillArea(int x, int y, int width, int height, OleColor c);
    void Frame(int x, int y, int width, int height, OleColor c);
    // DrawEdge(r, edge, flags) in the 3-D colours of colours.
    void Edge(const GdiRect& r, unsigned edge, unsigned flags, const SystemColours& colours);
    // Height+1 rows y..y+height, each Line(x1, row, x2, row).
    void VerticalGradient(OleColor start, OleColor end, int x1, int y, int x2, int height);
    // x2-x1+1 columns x1..x2, each Line(column, y1, column, y2).
    void HorizontalGradient(OleColor start, OleColor end, int x1, int y1, int x2, int y2);

    // DrawText of text into r with the DT_ format flags; '&' underlines the
    // next character unless DT_NOPREFIX. Clipped to r.
    void DrawText(const QString& text, const GdiRect& r, unsigned format, const QFont& font, OleColor colour);
    // DT_CALCRECT: the rectangle the text needs, from r's left and top; with
    // DT_WORDBREAK the lines are broken at r's width.
    static GdiRect CalcText(const QString& text, const GdiRect& r, unsigned format, const QFont& font);

    // Draws image with its alpha over the surface at (x, y), scaled to
    // width by height when those are given (> 0).
    void DrawImage(int x, int y, const QImage& image, int width = -1, int height = -1);
    // The surface area (x, y, width, height) as an RGB32 image; pixels
    // outside the surface come back in the background colour.
    QImage Copy(int x, int y, int width, int height) const;

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < image_.width() && y < image_.height(); }

    QImage image_;
    OleColor backColor_;
};
