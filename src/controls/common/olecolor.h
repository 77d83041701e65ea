// OLE colour values as the skin files, the saved settings and the windows
// pass them: 0x00BBGGRR (red in the low byte), or, with the high bit set,
// the index of a system colour (0x8000000F is the button face).
#pragma once

#include <QColor>
#include <QtGlobal>

using OleColor = quint32;

namespace OleColors {

constexpr OleColor ButtonFace = 0x8000000Fu;
constexpr OleColor Highlight = 0x8000000Du;
constexpr OleColor ButtonText = 0x80000012u;
constexpr OleColor Menu = 0x80000004u;
constexpr OleColor InfoBack = 0x80000018u;
constexpr OleColor InfoText = 0x80000017u;
constexpr OleColor GrayText = 0x80000011u;

inline bool IsSystemColor(OleColor c) {
    return (c & 0x80000000u) != 0;
}

// The RGB value (0x00BBGGRR) of a colour; system colours are looked up in the
// application's palette. Bits 24..30 of a plain colour are dropped.
OleColor Translate(OleColor c);

QColor ToQColor(OleColor c);
OleColor FromQColor(const QColor& c);

inline OleColor Rgb(int r, int g, int b) {
    return OleColor(r & 0xFF) | (OleColor(g & 0xFF) << 8) | (OleColor(b & 0xFF) << 16);
}

// Each channel moved towards white: (ch * (255 - alpha)) / 255 + alpha, capped
// at 255; alpha 0 keeps the colour, 255 gives white.
OleColor BlendWithWhite(OleColor c, int alpha);

} // namespace OleColors
