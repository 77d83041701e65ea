/*
 * Fills a rectangle by table lookup. Plan reduces the angle to a quadrant and a remainder, sizes a
 * colour table to the area's extent along the ramp and derives two integer factors. IndexAt
 * combines those factors with a pixel's position into a table index. Paint runs Plan once, then
 * IndexAt for each pixel inside the canvas.
 */
#include "gradcontainer/gradientfill.h"

#include "common/colourmath.h"
#include "common/gdicanvas.h"
#include "common/rounding.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// 90 - angle, in single precision and rounded, brought into 0..359.
int Direction(float angle) {
    if (!std::isfinite(angle)) angle = 0;
    const float f = 90.0f - angle;
    // Beyond 2^24 a float is already whole; fmod keeps it exact and in range.
    const double whole = std::fabs(f) >= 16777216.0f ? std::fmod(double(f), 360.0)
                                                     : double(controls::RoundHalfEven(double(f)));
    int d = int(std::fmod(whole, 360.0));
    // The remainder keeps its sign, so angle 135 gives -45 and then 315, which Plan splits into
    // quadrant 3 and 45 degrees.
    if (d < 0) d += 360;
    return d;
}

// Division truncates toward zero: from 10 to 0 over 4 entries, entry 1 is 10 + (-10 / 3) = 7. A
// single entry takes the midpoint, as n - 1 would divide by zero.
OleColor RampEntry(OleColor c1, OleColor c2, int n, int i) {
    auto channel = [n, i](int a, int b) {
        if (n == 1) return a / 2 + b / 2;
        return a + ((b - a) * i) / (n - 1);
    };
    return OleColors::Rgb(channel(ColourMath::Red(c1), ColourMath::Red(c2)),
                          channel(ColourMath::Green(c1), ColourMath::Green(c2)),
                          channel(ColourMath::Blue(c1), ColourMath::Blue(c2)));
}

} // namespace

GradientPlan GradientFill::Plan(int width, int height, OleColor color1, OleColor color2, float angle,
                                bool middleOut) {
    GradientPlan p;
    if (width <= 0 || height <= 0) return p;
    // Mirrored ramps swap their colours for the leftward half of the circle;
    // the quadrant swap below cancels it, so both edges keep color1.
    if (middleOut && angle >= 91 && angle <= 270) std::swap(color1, color2);
    const int d = Direction(angle);
    p.Quadrant = d / 90;
    p.Angle = d % 90;
    if (p.Quadrant >= 2) std::swap(color1, color2);
    const bool even = p.Quadrant % 2 == 0;

    // N is the area's extent along the ramp: a 30 by 40 area in quadrant 0 at angle 0 has diagonal
    // 50 and phi near 36.87, so N = 50 * 0.8 = 40, its height.
    const double ratio = even ? double(width) / double(height) : double(height) / double(width);
    const float phi = float(std::atan(ratio) * 57.2957763671875);
    const float inner = float(90.0f - std::fabs(float(p.Angle) - phi));
    const float t = float(double(inner) * 0.01745329238474369);
    const double diagonal = std::sqrt(double(qint64(width) * width + qint64(height) * height));
    p.N = int(std::max<long>(1, controls::RoundHalfEven(diagonal * std::sin(double(t)))));

    p.Ramp.resize(size_t(p.N));
    for (int i = 0; i < p.N; ++i)
        p.Ramp[size_t(i)] = RampEntry(color1, color2, p.N, i);
    if (!middleOut) {
        p.Ordered = p.Ramp;
    } else {
        // Even entries go up and odd ones come back down, each used once: N = 5 gives 0, 2, 4, 3,
        // 1 and N = 4 gives 0, 2, 3, 1.
        p.Ordered.reserve(p.Ramp.size());
        for (int i = 0; i < p.N; i += 2)
            p.Ordered.push_back(p.Ramp[size_t(i)]);
        for (int i = (p.N - 1) % 2 == 1 ? p.N - 1 : p.N - 2; i >= 1; i -= 2)
            p.Ordered.push_back(p.Ramp[size_t(i)]);
    }

    const float aRad = float(double(p.Angle) * 0.01745329238474369);
    // Odd quadrants take the complement: quadrant 1 at angle 0 gives S = 1000 and C = 0, so the
    // index follows x alone.
    const double r = even ? double(aRad) : double(float(1.5707963705062866 - double(aRad)));
    p.S = int(controls::RoundHalfEven(std::sin(r) * 1000));
    p.C = int(controls::RoundHalfEven(std::cos(r) * 1000));
    return p;
}

int GradientFill::IndexAt(const GradientPlan& plan, int height, int x, int y) {
    const qint64 v = plan.Quadrant % 2 == 0 ? qint64(height) - 1 - y : qint64(y);
    const qint64 index = (qint64(x) * plan.S + v * plan.C) / 1000;
    // The rounded factors can carry the index of a large area past the end.
    return int(std::clamp<qint64>(index, 0, plan.N - 1));
}

void GradientFill::Paint(GdiCanvas& canvas, int x, int y, int width, int height, OleColor color1,
                         OleColor color2, float angle, bool middleOut) {
    if (width <= 0 || height <= 0) return;
    const GradientPlan plan = Plan(width, height, color1, color2, angle, middleOut);
    std::vector<QRgb> table(plan.Ordered.size());
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = ColourMath::ToQRgb(plan.Ordered[i]);
    // Clipping limits only the loops; the index stays relative to the full rectangle, so a partly
    // visible fill keeps its pattern. The image must hold 32-bit pixels.
    QImage& image = canvas.Image();
    const int top = std::max(0, y), bottom = int(std::min<qint64>(image.height(), qint64(y) + height));
    const int left = std::max(0, x), right = int(std::min<qint64>(image.width(), qint64(x) + width));
    for (int row = top; row < bottom; ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int col = left; col < right; ++col)
            line[col] = table[size_t(IndexAt(plan, height, col - x, row - y))];
    }
}
