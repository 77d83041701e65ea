/*
 * Takes a colour apart into its channels, works on each as an int and packs the results again; no
 * state is kept between calls.
 */
#include "common/colourmath.h"

#include "common/rounding.h"

#include <algorithm>

namespace ColourMath {

namespace {

int ClampOffset(int channel, int offset) {
    int v = channel + offset;
    if (v > 255) v = 255;
    if (v < 0) v = 0;
    return v;
}

// From 0 to 255 in 2 steps, row 1 is 127.5 and rounds to 128.
int GradientChannel(int start, int end, int count, int i) {
    // The step is a single-precision value, as the painters were written.
    const float step = float(double(end - start) / double(count));
    return int(controls::RoundHalfEven(double(start) + double(step) * double(i)));
}

} // namespace

OleColor OffsetColor(OleColor c, int offset) {
    return OleColors::Rgb(ClampOffset(Red(c), offset), ClampOffset(Green(c), offset),
                          ClampOffset(Blue(c), offset));
}

OleColor MixColors(OleColor a, OleColor b) {
    auto mix = [](int x, int y) { return int(controls::RoundHalfEven((x + y) / 2.0)); };
    return OleColors::Rgb(mix(Red(a), Red(b)), mix(Green(a), Green(b)), mix(Blue(a), Blue(b)));
}

OleColor BlendWithWhite(OleColor c, int alpha) {
    // The division truncates before alpha is added: channel 100 with alpha 128 gives 12700 / 255 =
    // 49, then 177.
    auto blend = [alpha](int ch) { return std::min(255, ch * (255 - alpha) / 255 + alpha); };
    return OleColors::Rgb(blend(Red(c)), blend(Green(c)), blend(Blue(c)));
}

OleColor GradientColour(OleColor start, OleColor end, int count, int i) {
    // Avoids the division by zero in GradientChannel.
    if (count == 0) return start;
    // An i beyond count runs past end: 0 to 200 in 2 steps gives 300 at i = 3, held at 255.
    return OleColors::Rgb(std::clamp(GradientChannel(Red(start), Red(end), count, i), 0, 255),
                          std::clamp(GradientChannel(Green(start), Green(end), count, i), 0, 255),
                          std::clamp(GradientChannel(Blue(start), Blue(end), count, i), 0, 255));
}

} // namespace ColourMath
