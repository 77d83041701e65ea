/*
 * Paints the toolbar or its chevron pop-up from a state snapshot and the places the layout pass
 * stored in the items. DrawToolBar draws the outer frame, then sends each item to DrawSeparator or
 * DrawToolBarButton, which picks a face by ButtonsMode and places icon and caption by
 * IconAlignment. The painter holds references to the state and the system colours, so both must
 * outlive it. Items must be laid out and Faces must be as long as Items before a pass, since both
 * are read with the same index.
 */
#include "toolbar/toolbarpainter.h"

#include "common/rounding.h"
#include "toolbar/toolbargraphics.h"

#include <QFontMetrics>

using namespace ToolBarGraphics;

namespace {

int Round(double v) {
    return int(controls::RoundHalfEven(v));
}

} // namespace

void ToolBarPainter::DrawBackground(GdiCanvas& c) const {
    c.SetBackColor(sys_.Resolve(s_.BackColor));
    // A gradient takes precedence: the picture is tiled only while BackGradient is 0.
    if (!s_.BackGround.isNull() && s_.BackGradient == 0)
        TilePicture(c, s_.BackGround, 0, 0, c.Width(), c.Height());
    else if (s_.BackGradient != 0)
        DrawGradient(c, 0, 0, c.Width(), c.Height(), s_.BackColor, s_.BackGradientCol, s_.BackGradient, sys_);
}

void ToolBarPainter::DrawToolBar(GdiCanvas& c, bool popup) const {
    const int w = c.Width(), h = c.Height();
    if (popup || s_.Metrics.BorderStyle == 1)
        Draw3DFrame(c, s_.BackColor, 0, 0, w, h, false, 0);
    else if (s_.Metrics.BorderStyle == 2)
        Draw3DFrame(c, s_.BackColor, 0, 0, w, h, true, 0);

    auto button = [&](int i) {
        const ToolBarFace& f = s_.Faces[i - 1];
        // A face marked Pressed stays down whatever the mouse does; otherwise the hot item follows
        // the mouse button, and the rest are up.
        const bool down = (i == s_.ButtonIndex && !f.Pressed) ? s_.MouseDown : f.Pressed;
        DrawToolBarButton(c, i, f.Icon, f.Caption, down, s_.Items[i - 1].Enabled);
    };
    if (popup) {
        for (int i : s_.ChevronItems)
            if (i >= 1 && i <= s_.Items.size()) button(i);
        return;
    }
    for (int i = 1; i <= s_.Items.size(); ++i) {
        const ToolBarItem& r = s_.Items[i - 1];
        // An item moved to the chevron holds pop-up coordinates in Left and Top, so drawing it
        // here would put it over the bar's own buttons.
        if (r.InChevron) continue;
        if (r.Type != 0)
            DrawSeparator(c, i);
        else
            button(i);
    }
    // Index 0 stands for the chevron, matching the hot index 0. It is drawn last and so lies on
    // top of any button it overlaps.
    if (!s_.ChevronItems.isEmpty())
        DrawToolBarButton(c, 0, QImage(), QString(QChar(0xBB)), s_.ButtonIndex == 0 && s_.MouseDown, true);
}

void ToolBarPainter::DrawToolBarButton(GdiCanvas& c, int index, const QImage& icon, const QString& caption,
                                       bool down, bool enabled) const {
    const ToolBarMetrics& m = s_.Metrics;
    // A disabled toolbar greys every button, whatever the item's own flag says.
    if (!s_.Enabled) enabled = false;
    int x, y, w, alignment;
    if (index >= 1) {
        const ToolBarItem& r = s_.Items[index - 1];
        x = r.Left;
        y = r.Top;
        w = m.ButtonsWidth;
        alignment = s_.Faces[index - 1].IconAlignment;
    } else {
        // The chevron has no item record, so its box is worked out from the canvas: 10 pixels wide
        // in the bottom right corner, raised 2 pixels when there is a border.
        x = c.Width() - 12;
        y = c.Height() - m.ButtonsHeight - (m.BorderStyle == 0 ? 0 : 2);
        w = 10;
        alignment = 0;
    }
    const bool hot = index == s_.ButtonIndex;
    const bool hasIcon = !icon.isNull();
    // The icon's band is 5 pixels wider on each side: a 16 pixel icon takes 26, and the caption
    // gets what is left of the button.
    const int iconW = hasIcon ? icon.width() + 10 : 0;
    const int iconH = hasIcon ? icon.height() + 10 : 0;

    int h = m.ButtonsHeight;
    int shift = 0, lift = 0;
    // Each mode draws its face and sets how the icon reacts: shift moves it 1 pixel right and down
    // while pressed, lift raises it over a shadow while hot. Modes 4 to 6 then shrink w and h by
    // 1, so the content is centred in the slightly smaller box.
    switch (s_.ButtonsMode) {
    case 0:
        if (hot || down) Draw3DFrame(c, s_.ButtonsBackColor, x, y, w, h, down, 0);
        shift = down ? 1 : 0;
        break;
    case 1:
    case 2:
    case 3:
        Draw3DFrame(c, s_.ButtonsBackColor, x, y, w, h, down, s_.ButtonsMode - 1);
        shift = down ? 1 : 0;
        break;
    case 4:
        if (hot || down) {
            DrawHoverBox(c, s_.HoverColor, x + 1, y + 1, w - 2, h - 2, down);
            lift = down ? 0 : 1;
        }
        w -= 1;
        h -= 1;
        break;
    case 5:
        DrawRoundButton(c, s_.ButtonsBackColor, x, y, w - 1, h - 1, hot, down);
        lift = hot && !down ? 1 : 0;
        w -= 1;
        h -= 1;
        break;
    case 6:
        DrawRoundButtonAlt(c, x, y, w - 1, h - 1, hot, down);
        shift = down ? 1 : 0;
        w -= 1;
        h -= 1;
        break;
    default:
        h = 0;
        break;
    }

    const int s = shift;
    // Alignment puts the icon at the top (0), bottom (1), left (2), right (3) or centred behind
    // the caption (4). Only the icon takes the pressed shift; the caption keeps its place.
    switch (alignment) {
    case 0:
        if (hasIcon) DrawButtonIcon(c, icon, x + s, y + s, w, iconH, enabled, lift);
        DrawButtonCaption(c, caption, x, y + iconH, w, h - iconH, enabled, 1);
        break;
    case 1:
        if (hasIcon) DrawButtonIcon(c, icon, x + s, y + s + h - iconH, w, iconH, enabled, lift);
        DrawButtonCaption(c, caption, x, y, w, h - iconH, enabled, -1);
        break;
    case 2:
        if (hasIcon) DrawButtonIcon(c, icon, x + s, y + s, iconW, h, enabled, lift);
        DrawButtonCaption(c, caption + QLatin1Char(' '), x + iconW, y, w - iconW, h, enabled, 0);
        break;
    case 3:
        if (hasIcon) DrawButtonIcon(c, icon, x + s + w - iconW, y + s, iconW, h, enabled, lift);
        DrawButtonCaption(c, QLatin1Char(' ') + caption, x, y, w - iconW, h, enabled, 0);
        break;
    case 4:
        if (hasIcon) DrawButtonIcon(c, icon, x + s, y + s, w, h, enabled, lift);
        DrawButtonCaption(c, caption, x, y, w, h, enabled, 0);
        break;
    default:
        break;
    }
    // The chevron pressed opens the pop-up: the widget does that on the press
    // itself, never from inside a paint.
}

// Draws a groove from a dark and a light line side by side. With width 10 and height 32 they stand
// at Left + 5 and Left + 6, from Top + 2 to Top + 28. When separators are hidden the gap remains,
// because the layout still reserves their width.
void ToolBarPainter::DrawSeparator(GdiCanvas& c, int index) const {
    if (!s_.ShowSeperator) return;
    const ToolBarItem& r = s_.Items[index - 1];
    const int xm = r.Left + Round(s_.Metrics.ButtonsSeperatorWidth / 2.0);
    const int yt = r.Top + 2;
    const int yb = yt + s_.Metrics.ButtonsHeight - 6;
    c.Line(xm, yt, xm, yb, Dark(s_.BackColor, sys_));
    c.Line(xm + 1, yt, xm + 1, yb, Light(s_.BackColor, sys_));
}

void ToolBarPainter::Draw3DFrame(GdiCanvas& c, OleColor color, int x, int y, int w, int h, bool sunken,
                                 int frameMode) const {
    const int w1 = w - 1, h1 = h - 1;
    const OleColor light = Light(color, sys_), dark = Dark(color, sys_);
    const OleColor tl = sunken ? dark : light, br = sunken ? light : dark;
    // Any mode but 0 gets a single ring of light and dark edges. Mode 0 gets two rings: an outer
    // one in the plain colour and black, and an inner one in the light and dark shades. Sunken
    // swaps the sides in both cases.
    if (frameMode != 0) {
        c.Line(x, y, x + w1, y, tl);
        c.Line(x, y, x, y + h1, tl);
        c.Line(x + w1, y, x + w1, y + h1 + 1, br);
        c.Line(x, y + h1, x + w1 + 1, y + h1, br);
    } else {
        const OleColor plain = sys_.Resolve(color);
        const OleColor outerTl = sunken ? 0 : plain, outerBr = sunken ? plain : 0;
        c.Line(x, y, x + w1, y, outerTl);
        c.Line(x, y, x, y + h1, outerTl);
        c.Line(x + w1, y, x + w1, y + h1 + 1, outerBr);
        c.Line(x, y + h1, x + w1 + 1, y + h1, outerBr);
        c.Line(x + 1, y + 1, x + w1 - 1, y + 1, tl);
        c.Line(x + 1, y + 1, x + 1, y + h1 - 1, tl);
        c.Line(x + w1 - 1, y + 1, x + w1 - 1, y + h1, br);
        c.Line(x + 1, y + h1 - 1, x + w1, y + h1 - 1, br);
    }
    // A frame at the left or top edge of the canvas is not filled. The bar's own frame starts at
    // (0, 0), so the background inside it survives.
    if (x != 0 && y != 0) {
        const int inset = frameMode == 0 ? 1 : 2;
        DrawGradient(c, x + inset, y + inset, w1 - inset, h1 - inset - 1, s_.ButtonsBackColor,
                     s_.ButtonsGradientCol, s_.ButtonsGradient, sys_);
    }
}

// The pressed box uses the plain colour where the raised one uses its light shade.
void ToolBarPainter::DrawHoverBox(GdiCanvas& c, OleColor color, int x, int y, int w, int h, bool down) const {
    Rectangle(c, x, y, x + w - 1, y + h - 1, Dark(color, sys_),
              down ? sys_.Resolve(color) : Light(color, sys_));
}

void ToolBarPainter::DrawRoundButton(GdiCanvas& c, OleColor color, int x, int y, int w, int h, bool hot,
                                     bool down) const {
    const bool lit = hot && !down;
    // The lit button insets its gradient by 3 instead of 2, which leaves a wider rim of HoverColor
    // showing around it.
    const int inset = lit ? 3 : 2;
    RoundRect(c, x, y, x + w, y + h, 6, 6, Dark(color, sys_),
              sys_.Resolve(lit ? s_.HoverColor : s_.ButtonsBackColor));
    // While pressed, both ends of the gradient are the same colour, so the face turns flat.
    DrawGradient(c, x + inset, y + inset, w - 2 * inset, h - 2 * inset, s_.ButtonsBackColor,
                 down ? s_.ButtonsBackColor : s_.ButtonsGradientCol, s_.ButtonsGradient, sys_);
}

void ToolBarPainter::DrawRoundButtonAlt(GdiCanvas& c, int x, int y, int w, int h, bool hot, bool down) const {
    const OleColor color = s_.ButtonsBackColor;
    const bool lit = hot && !down;
    const int inset = lit ? 3 : 2;
    RoundRect(c, x, y, x + w, y + h, 6, 6, Dark(color, sys_),
              sys_.Resolve(lit ? s_.HoverColor : s_.ButtonsBackColor));
    // Unlike DrawRoundButton, the gradient here runs to within 1 pixel of the sides, so the hover
    // rim shows mainly above and below. When hot, both ends take the gradient colour.
    if (!down)
        DrawGradient(c, x + 1, y + inset, w - 2, h - 2 * inset,
                     hot ? s_.ButtonsGradientCol : s_.ButtonsBackColor, s_.ButtonsGradientCol,
                     s_.ButtonsGradient, sys_);
    else
        DrawGradient(c, x + inset, y + inset, w - 2 * inset, h - 2 * inset, s_.ButtonsBackColor,
                     s_.ButtonsBackColor, s_.ButtonsGradient, sys_);
}

void ToolBarPainter::DrawButtonIcon(GdiCanvas& c, const QImage& icon, int x, int y, int w, int h,
                                    bool enabled, int lift) const {
    const int iw = icon.width(), ih = icon.height();
    const int px = Round((w - iw) / 2.0 + x), py = Round((h - ih) / 2.0 + y);
    // Disabled is tested before lift, so a greyed icon stays flat even under the pointer.
    if (!enabled) {
        c.DrawImage(px, py, GreyScale(icon));
    } else if (lift != 0) {
        // The shadow goes first, so the icon covers it. With lift 1 the two are 2 pixels apart in
        // each direction.
        c.DrawImage(px + lift, py + lift, Silhouette(icon));
        c.DrawImage(px - lift, py - lift, icon);
    } else {
        c.DrawImage(px, py, icon);
    }
}

void ToolBarPainter::DrawButtonCaption(GdiCanvas& c, const QString& caption, int x, int y, int w, int h,
                                       bool enabled, int lineShift) const {
    if (caption.isEmpty()) return;
    const QFontMetrics fm(s_.Font);
    const int th = fm.height();
    const QStringList lines =
        WrapCaption(caption, w - 5, true, [&fm](const QString& t) { return fm.horizontalAdvance(t); });
    int top = Round((h - (lineShift + int(lines.size())) * th) / 2.0 + y);
    const OleColor colour = enabled ? sys_.Resolve(s_.ForeColor) : sys_.GrayText;
    for (const QString& line : lines) {
        // The text rectangle reaches down to the canvas bottom, not the button's, so a tall
        // caption is not limited to its box.
        c.DrawText(line, {x, top, x + w, c.Height()}, Gdi::DT_CENTER, s_.Font, colour);
        top += th;
    }
}
