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
    // The whole value under the pointer at x: the control's whole width is the
    // range, its first pixel 0 and its last maxValue; clamped to 0..maxValue.
    // Nothing for a maxValue of 0 or a control of less than two pixels.
    static std::optional<double> ValueAt(double x, int clientWidth, double maxValue);
    // HandleX for a value set by the pointer, kept inside the control.
    static int ClampedHandleX(double value, double step, int clientWidth, int handleWidth);
};
