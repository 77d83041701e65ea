/*
 * Paints a bevelled face, its frame and a shadow from two related colours: C for the face and S
 * for the frame and shadow. Pressing reverses both the gradient and the bevel. The frame stops one
 * pixel short of the right and bottom edges to leave room for the shadow.
 */
#include "button/look8painter.h"

#include "common/colourmath.h"
#include "common/gdicanvas.h"

using ColourMath::OffsetColor;

void Look8Painter::PaintStyle8(GdiCanvas& c, const FaceInput& in) {
    const int W = c.Width(), H = c.Height();
    const bool pressed = in.State == 3;
    const OleColor S = (in.UseCustomColors ? in.BackColor : in.System.ButtonFace) & 0xFFFFFF;
    OleColor C = S;
    if (in.State != 1)
        C = in.UseCustomColors ? (in.HighlightColor & 0xFFFFFF) : OffsetColor(in.System.ButtonFace, 15);
    // The frame follows the face source in every state; focus darkens it except when pressed.
    const OleColor K = OffsetColor(S, (!pressed && in.HasFocus) ? -96 : -48);
    // The shadow shades build on K, so a frame darkened by focus darkens the shadow too.
    const OleColor K2 = OffsetColor(K, 21);
    const OleColor K3 = OffsetColor(K2, 15);
    const OleColor light = OffsetColor(C, 96);

    c.SetBackColor(C);
    if (pressed)
        c.VerticalGradient(OffsetColor(C, -15), OffsetColor(C, 15), 2, 2, W - 3, H - 6);
    else
        c.VerticalGradient(OffsetColor(C, 15), OffsetColor(C, -15), 2, 2, W - 3, H - 6);

    c.Line(2, 1, W - 3, 1, pressed ? C : light);
    c.Line(1, 2, 1, H - 3, pressed ? C : light);
    c.Line(2, H - 3, W - 2, H - 3, pressed ? light : C);
    c.Line(W - 3, 2, W - 3, H - 3, pressed ? light : C);

    c.Line(2, 0, W - 3, 0, K);
    c.Line(0, 2, 0, H - 3, K);
    c.Line(2, H - 2, W - 3, H - 2, K);
    c.Line(W - 2, 2, W - 2, H - 3, K);
    for (auto [x, y] : {std::pair{1, 1}, {1, H - 3}, {W - 3, 1}, {W - 3, H - 3}})
        c.SetPixel(x, y, K);

    c.Line(3, H - 1, W - 4, H - 1, K2);
    c.Line(W - 1, 3, W - 1, H - 4, K2);
    // Both diagonals end outside the canvas because the end point is not painted; this one's last
    // pixel is (W-1, H-4).
    c.Line(W - 4, H - 1, W, H - 5, K2);
    c.Line(W - 3, H - 1, W, H - 4, K3);
}
