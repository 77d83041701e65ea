/*
 * Converts between OLE colour values and QColor, and lightens colours. Translate is the common
 * step: ToQColor and BlendWithWhite pass their input through it, so they take system colours and
 * plain ones alike. System colours are looked up in the palette anew at each call, so the results
 * follow a change of theme.
 */
#include "common/olecolor.h"

#include <QApplication>
#include <QPalette>

namespace OleColors {

namespace {

QColor SystemColor(unsigned index) {
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 4:  // menu
    case 15: // button face
        return pal.color(QPalette::Button);
    case 5: // window background
        return pal.color(QPalette::Base);
    case 8: // window text
    case 7: // menu text
        return pal.color(QPalette::Text);
    case 13: // highlight
        return pal.color(QPalette::Highlight);
    case 14: // highlighted text
        return pal.color(QPalette::HighlightedText);
    case 16: // button shadow
        return pal.color(QPalette::Dark);
    case 17: // grey text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return pal.color(QPalette::ButtonText);
    case 20: // button highlight
        return pal.color(QPalette::Light);
    case 21: // dark 3-D shadow
        return pal.color(QPalette::Shadow);
    case 22: // light 3-D edge
        return pal.color(QPalette::Midlight);
    case 23: // tool-tip text
        return pal.color(QPalette::ToolTipText);
    case 24: // tool-tip background
        return pal.color(QPalette::ToolTipBase);
    // An index without a case above gets the window background colour.
    default:
        return pal.color(QPalette::Window);
    }
}

} // namespace

OleColor Translate(OleColor c) {
    if (!IsSystemColor(c)) return c & 0x00FFFFFFu;
    // The low byte is the index: 0x8000000F & 0xFF is 15, the button face. The palette colour
    // comes back as a plain value with its high bit clear.
    return FromQColor(SystemColor(c & 0xFFu));
}

QColor ToQColor(OleColor c) {
    const OleColor rgb = Translate(c);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

OleColor FromQColor(const QColor& c) {
    return Rgb(c.red(), c.green(), c.blue());
}

OleColor BlendWithWhite(OleColor c, int alpha) {
    const OleColor rgb = Translate(c);
    alpha = qBound(0, alpha, 255);
    OleColor out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int ch = int((rgb >> shift) & 0xFF);
        // Integer division rounds down: channel 100 with alpha 128 gives 100 * 127 / 255 = 49,
        // plus 128 = 177.
        ch = qMin(255, ch * (255 - alpha) / 255 + alpha);
        out |= OleColor(ch) << shift;
    }
    return out;
}

} // namespace OleColors
