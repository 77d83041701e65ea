// DMSlider's arithmetic: pixels per unit of value, the handle's place for a
// value, and the value under the pointer.
#pragma once

#include <optional>

class SliderGeometry {
public:
    // (clientWidth - handleWidth) / maxValue; nothing for a MaxValue of 0.
    static std::optional<double> Step(int clientWidth, int handleWidth, double maxValue);
    // Value * step, rounded half to even.
    static int HandleX(double value, double step);
    // The handle centred vertically (it may start above the control).
    static int HandleY(int clientHeight, int handleHeight);
    // The whole value whose handle starts at x, clamped to 0..maxValue;
    // nothing when step is 0 (a control no wider than its handle).
    static std::optional<double> ValueAt(double x, double step, double maxValue);
    // HandleX for a value set by the pointer, kept inside the control.
    static int ClampedHandleX(double value, double step, int clientWidth, int handleWidth);
};
