/*
 * Paints a button from one input struct and reports back what the caller must store. Render
 * settles the state in its own copy of the face input, so face, icon and caption agree on it while
 * the caller's struct stays unchanged. The caption arrives already placed, but the icon's corner
 * is worked out here from the margin of the look. Each layer is drawn over the one before, and the
 * icon code also reads back pixels of the face, so the face has to come first.
 */
#include "button/buttonrenderer.h"

#include "button/classiclooks.h"
#include "button/iconpainter.h"
#include "button/look10painter.h"
#include "button/look5painter.h"
#include "button/look7painter.h"
#include "button/look8painter.h"
#include "button/look9painter.h"
#include "button/themelook.h"
#include "common/gdicanvas.h"

int ButtonRenderer::SettleState(int state, int style, bool designTime, int buttonType, bool value,
                                bool enabled) {
    // The tests run from weakest to strongest: a set check button that is disabled at design time
    // goes 2, 3, 4 and is drawn disabled.
    if (designTime && style != 5) state = 2;
    if (buttonType == 1 && value) state = 3;
    if (!enabled) state = 4;
    return state;
}

OleColor ButtonRenderer::CaptionColour(const ButtonPaint& in, int state) {
    const SystemColours& sys = in.Face.System;
    // Tested before the custom colours, so a disabled caption is grey even when the button has its
    // own font colours.
    if (state == 4) return sys.GrayText;
    if (!in.Face.UseCustomColors) return sys.ButtonText;
    return sys.Resolve(state == 1 ? in.FontColor : in.FontHighlightColor);
}

ButtonPaintResult ButtonRenderer::Render(GdiCanvas& c, const ButtonPaint& in) {
    ButtonPaintResult out;
    c.Clear();
    FaceInput face = in.Face;
    face.State = SettleState(face.State, in.Style, in.DesignTime, in.ButtonType, in.Value, in.Enabled);
    out.State = face.State;
    if (!in.Enabled) c.SetBackColor(face.System.ButtonFace);

    switch (in.Style) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        ClassicLooks::Paint(in.Style, c, face);
        break;
    case 5:
        if (face.UseCustomColors)
            Look5Painter::PaintStyle5Custom(c, face);
        else
            Look5Painter::PaintStyle5(c, face);
        break;
    case 6: {
        c.SetBackColor(face.System.ButtonFace);
        // Only a resting button with the focus takes the extra state 5; hot, pressed and disabled
        // keep their number.
        const int themeState = (face.State == 1 && face.HasFocus) ? 5 : face.State;
        // A failure is only reported: the icon and caption are still drawn in this paint.
        if (!ThemeLook::DrawThemedBackground(c, in.Theme, themeState, in.Widget)) out.ThemeFailed = true;
        break;
    }
    case 7:
        Look7Painter::PaintStyle7(c, face);
        break;
    case 8:
        Look8Painter::PaintStyle8(c, face);
        break;
    case 9:
        Look9Painter::PaintStyle9(c, face);
        break;
    case 10:
        Look10Painter::PaintStyle10(c, face.State, face.HasFocus);
        break;
    default:
        break;
    }
    out.Margin = CaptionLayout::MarginForStyle(in.Style);

    if (!in.Icon.isNull()) {
        const int S = in.IconSize;
        QPoint at = CaptionLayout::IconPosition(c.Width(), c.Height(), S, in.IconAlign, out.Margin);
        if (face.State == 3) at += QPoint(1, 1);
        IconPainter::Masked masked;
        // The same colour is laid under the icon and then skipped, so the icon's own transparent
        // pixels let the face show through.
        masked.TransparentColor = in.MaskColor & 0xFFFFFF;
        masked.MaskColor = in.MaskColor & 0xFFFFFF;
        if (face.State == 2 && in.Style == 4) {
            // The icon is lifted: a grey silhouette below and to the right.
            if (in.UseMaskColor) {
                // With the icon due at (10, 10), the silhouette goes to (11, 11) and the icon to
                // (9, 9), two pixels apart.
                IconPainter::Masked shadow = masked;
                shadow.ShadowColor = 0x808080;
                IconPainter::DrawPictureMasked(c, at.x() + 1, at.y() + 1, S, S, in.Icon, shadow);
                at -= QPoint(1, 1);
            } else {
                c.DrawImage(at.x(), at.y(), in.Icon, S, S);
                // The face colour is sampled inside the one-pixel frame of look 4. Pixels in the
                // icon's area that differ from it turn grey, and the icon is then drawn again two
                // pixels up and to the left.
                const OleColor face11 = c.Pixel(1, 1);
                for (int y = at.y(); y <= at.y() + S; ++y)
                    for (int x = at.x(); x <= at.x() + S; ++x)
                        if (c.Pixel(x, y) != Gdi::CLR_INVALID && c.Pixel(x, y) != face11)
                            c.SetPixel(x, y, 0x808080);
                at -= QPoint(2, 2);
            }
        }
        if (in.UseMaskColor) {
            masked.GrayScale = !in.Enabled;
            IconPainter::DrawPictureMasked(c, at.x(), at.y(), S, S, in.Icon, masked);
        } else if (in.Enabled) {
            c.DrawImage(at.x(), at.y(), in.Icon, S, S);
        } else {
            // This route keeps the icon's alpha and weighs the colours differently from the masked
            // one.
            IconPainter::PaintIconGrayscale(c, in.Icon, at.x(), at.y(), S, S);
        }
    }

    c.DrawText(in.Caption, in.CaptionAt.Rect, in.CaptionAt.Format, in.Font, CaptionColour(in, face.State));
    return out;
}
