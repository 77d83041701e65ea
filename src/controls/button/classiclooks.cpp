/*
 * Draws the five plain looks straight from the state and colours passed in. Paint first picks a
 * normal and a highlight face, from the custom colours or the system ones, and then each look sets
 * or fills its background before drawing its border, because the border has to lie on top.
 * DrawRoundedFrame serves look 3 alone within Paint.
 */
#include "button/classiclooks.h"

#include "common/colourmath.h"
#include "common/gdicanvas.h"

void ClassicLooks::DrawRoundedFrame(GdiCanvas& c, int x, int y, int width, int height, OleColor outer,
                                    OleColor inner, OleColor corner) {
    c.Frame(x, y, width - 1, height - 1, outer);
    // Drawn second, so the light outline covers the dark one where they cross; those two crossings
    // are recoloured below.
    c.Frame(x + 1, y + 1, width - 1, height - 1, inner);
    // Neither outline reaches these two corners. In a call with width 99 and height 29 at (0, 0)
    // they are (0, 29) and (99, 0), and the mixed crossings are (1, 28) and (98, 1).
    c.SetPixel(x, y + height, corner);
    c.SetPixel(x + width, y, corner);
    const OleColor mix = ColourMath::MixColors(inner, outer);
    c.SetPixel(x + 1, y + height - 1, mix);
    c.SetPixel(x + width - 1, y + 1, mix);
}

void ClassicLooks::Paint(int look, GdiCanvas& c, const FaceInput& in) {
    const int W = c.Width(), H = c.Height();
    const int state = in.State;
    const SystemColours& sys = in.System;
    // Surface background colours accept a system-colour reference; fills and
    // frames take the stored value as RGB.
    const OleColor normalFace = in.UseCustomColors ? in.BackColor : sys.ButtonFace;
    // Without custom colours both faces are the same, so looks 0 to 2 then show hot and pressed by
    // their edges alone.
    const OleColor highlightFace = in.UseCustomColors ? in.HighlightColor : sys.ButtonFace;
    const GdiRect all{0, 0, W, H};
    switch (look) {
    case 0:
        c.SetBackColor(sys.Resolve(state == 1 ? normalFace : highlightFace));
        c.Edge(all, state == 3 ? Gdi::EDGE_SUNKEN : Gdi::EDGE_RAISED, Gdi::BF_RECT, sys);
        // A focused button gets the black frame only with ShowFocus; the default flag counts only
        // while the focus is elsewhere.
        if ((in.HasFocus && in.ShowFocus) || (!in.HasFocus && in.IsDefault)) c.Frame(0, 0, W - 1, H - 1, 0);
        break;
    case 1:
    case 2:
        // Disabled shares the normal face here, whereas look 0 gives it the highlight face.
        c.SetBackColor(sys.Resolve(state == 1 || state == 4 ? normalFace : highlightFace));
        if (state == 2 || (state == 1 && look == 1))
            c.Edge(all, Gdi::BDR_RAISEDINNER, Gdi::BF_RECT, sys);
        else if (state == 3)
            c.Edge(all, Gdi::BDR_SUNKENOUTER, Gdi::BF_RECT, sys);
        else if (state == 1) // look 2 at rest: a frame in the face, no visible border
            c.Frame(0, 0, W - 1, H - 1, normalFace & 0xFFFFFF);
        else
            c.Frame(0, 0, W - 1, H - 1, c.BackColor());
        break;
    case 3: {
        c.SetBackColor(sys.Resolve(normalFace));
        // Rest and disabled keep this fill; hot mixes two colours and pressed takes the stronger
        // one unmixed.
        OleColor fill = normalFace & 0xFFFFFF;
        if (state == 2)
            fill = in.UseCustomColors
                       ? ColourMath::MixColors(in.HighlightColor & 0xFFFFFF, in.BackColor & 0xFFFFFF)
                       : ColourMath::MixColors(sys.ButtonShadow, sys.ButtonFace);
        else if (state == 3)
            fill = in.UseCustomColors ? in.HighlightColor & 0xFFFFFF : sys.ButtonShadow;
        c.FillRect(all, fill);
        // The fill doubles as the corner colour, so the two corners outside the outlines merge
        // with the face.
        DrawRoundedFrame(c, 0, 0, W - 1, H - 1, sys.ButtonShadow, sys.Window, fill);
        break;
    }
    case 4: {
        const OleColor frame = (in.UseCustomColors ? in.HighlightColor : sys.Highlight) & 0xFFFFFF;
        // Hot and pressed share one frame colour and differ only in the blend amount; the other
        // states have no frame.
        if (state == 2 || state == 3) {
            c.FillArea(0, 0, W - 1, H - 1, ColourMath::BlendWithWhite(frame, state == 2 ? 176 : 128));
            c.Frame(0, 0, W - 1, H - 1, frame);
        } else {
            c.FillArea(0, 0, W, H, ColourMath::BlendWithWhite(normalFace & 0xFFFFFF, 32));
        }
        break;
    }
    default:
        break;
    }
}
