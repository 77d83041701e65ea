// Whole-number rounding as the controls' geometry expects it: halves go to
// the even neighbour (2.5 -> 2, 3.5 -> 4), not away from zero.
#pragma once

#include <cmath>

namespace controls {

inline long RoundHalfEven(double v) {
    // nearbyint follows the current rounding mode, which is round-to-nearest-even
    // unless someone changed it; remainder() gives the same without that caveat.
    double r = v - std::remainder(v, 1.0);
    return static_cast<long>(r);
}

} // namespace controls
