/*
 * Turns slider values into handle positions and pointer positions back into values; it keeps no
 * state, and a result that would need a division by zero comes back empty.
 */
#include "slider/slidergeometry.h"

#include "common/rounding.h"

#include <cmath>

std::optional<double> SliderGeometry::Step(int clientWidth, int handleWidth, double maxValue) {
    if (maxValue == 0) return std::nullopt;
    return double(clientWidth - handleWidth) / maxValue;
}

int SliderGeometry::HandleX(double value, double step) {
    return int(controls::RoundHalfEven(value * step));
}

int SliderGeometry::HandleY(int clientHeight, int handleHeight) {
    return int(controls::RoundHalfEven(clientHeight / 2.0 - handleHeight / 2.0));
}

std::optional<double> SliderGeometry::ValueAt(double x, int clientWidth, double maxValue) {
    if (maxValue == 0 || clientWidth < 2) return std::nullopt;
    // The last pixel is clientWidth - 1, so with width 197 and maximum 10, x = 98 gives 980 / 196
    // = 5, while x = 97 rounds down to 4.
    double v = std::floor(x * maxValue / (clientWidth - 1));
    if (!std::isfinite(v)) return std::nullopt;
    if (v < 0) v = 0;
    if (v > maxValue) v = maxValue;
    return v;
}

int SliderGeometry::ClampedHandleX(double value, double step, int clientWidth, int handleWidth) {
    int x = HandleX(value, step);
    if (x < 0) x = 0;
    if (x + handleWidth > clientWidth) x = clientWidth - handleWidth;
    return x;
}
