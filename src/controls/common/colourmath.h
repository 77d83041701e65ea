// Colour arithmetic of the custom-drawn controls, on plain RGB values
// 0x00BBGGRR (red in the low byte), the form in which their colour tables are
// written. Only the low three bytes of a value are used: a system-colour
// reference is not translated here (OleColors::Translate does that).
//
// Wherever a fraction becomes a whole number it is rounded to the nearest
// integer, halves to the even neighbour, so that every shade comes out as the
// tables give it.
#pragma once

#include "common/olecolor.h"

#include <QRgb>

namespace ColourMath {

inline int Red(OleColor c) {
    return int(c & 0xFF);
}
inline int Green(OleColor c) {
    return int((c >> 8) & 0xFF);
}
inline int Blue(OleColor c) {
    return int((c >> 16) & 0xFF);
}

// Each channel plus offset, capped at 255 and then raised to 0 if negative.
OleColor OffsetColor(OleColor c, int offset);
// Per-channel average, rounded half to even (1 and 2 give 2, 2 and 3 give 2).
OleColor MixColors(OleColor a, OleColor b);
// Per channel (c * (255 - alpha)) / 255 + alpha, truncating, capped at 255:
// alpha 0 keeps the colour, 255 gives white.
OleColor BlendWithWhite(OleColor c, int alpha);

// Row or column i (0..count) of a gradient from start to end in count steps,
// as the gradient routines compute it: per channel the step (end - start) /
// count held in single precision, start + step * i formed in double precision
// and rounded half to even. Row 0 is start and row count is end.
OleColor GradientColour(OleColor start, OleColor end, int count, int i);

// Conversions to and from Qt's 0xAARRGGBB pixels (opaque).
inline QRgb ToQRgb(OleColor c) {
    return qRgb(Red(c), Green(c), Blue(c));
}
inline OleColor FromQRgb(QRgb p) {
    return OleColors::Rgb(qRed(p), qGreen(p), qBlue(p));
}

} // namespace ColourMath
