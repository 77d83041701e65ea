/*
 * Builds window shapes as QRegions, either from a polygon's corners or row by row for a rounded
 * rectangle.
 */
#include "common/gdiregion.h"

#include <algorithm>
#include <cmath>
#include <QPolygon>

namespace GdiRegion {

QRegion Polygon(const QVector<QPoint>& points) {
    return QRegion(QPolygon(points), Qt::OddEvenFill);
}

QRegion RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    int ew = std::min(std::abs(ellipseWidth), right - left);
    int eh = std::min(std::abs(ellipseHeight), bottom - top);
    // Corners too small to round give the plain rectangle; past this point b is at least 1, so dy
    // / b is defined.
    if (ew < 2 || eh < 2) return QRegion(left, top, right - left, bottom - top);
    const double a = ew / 2.0, b = eh / 2.0;
    QRegion region;
    for (int y = top; y < bottom; ++y) {
        // Distance of the row's centre from the nearer corner ellipse's centre line.
        const double cy = y + 0.5;
        double dy = 0;
        if (cy < top + b)
            dy = top + b - cy;
        else if (cy > bottom - b)
            dy = cy - (bottom - b);
        // Rows between the corners keep inset 0. For 0, 0, 10, 10 with a 4 by 4 ellipse, row 0 has
        // dy 1.5 and inset 0.68, so it spans 1..8; row 1 rounds to 0 and is full.
        double inset = 0;
        if (dy > 0) {
            const double t = std::min(1.0, dy / b);
            inset = a - a * std::sqrt(1.0 - t * t);
        }
        const int x0 = left + int(std::lround(inset));
        const int x1 = right - int(std::lround(inset));
        if (x1 > x0) region += QRect(x0, y, x1 - x0, 1);
    }
    return region;
}

} // namespace GdiRegion
