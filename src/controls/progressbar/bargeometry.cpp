/*
 * Turns a value within a range into a fill rectangle whose moving edge is cut to 10-pixel steps,
 * and lists the gaps that belong to that rectangle. The window shape depends on the size alone. No
 * state is kept between calls.
 */
#include "progressbar/bargeometry.h"

#include "common/rounding.h"

BarFill BarGeometry::CalcFillRect(const QRect& client, qint64 min, qint64 max, qint64 value,
                                  int orientation) {
    BarFill f;
    f.FillRect = client;
    // Exclusive right and bottom edges, as the client rectangle of a window.
    const int left = client.left(), top = client.top();
    const int right = client.left() + client.width(), bottom = client.top() + client.height();
    double fraction = 0;
    // An empty or reversed range leaves the fraction at 0, which also avoids dividing by zero.
    if (max - min > 0) fraction = double(value - min) / double(max - min);
    fraction = qBound(0.0, fraction, 1.0);
    f.Fraction = fraction;
    if (orientation == 0) {
        const long x = controls::RoundHalfEven(client.width() * fraction + left);
        // For left 0, width 200 and fraction 0.33, x is 66 and the fill ends at 60.
        long fillRight = x - (x - left) % 10;
        if (fillRight < left) fillRight = left;
        f.FillRect = QRect(QPoint(left, top), QPoint(int(fillRight) - 1, bottom - 1));
    } else {
        // 0.02 lets a full bar reach the top edge after the cut to whole steps.
        const double adjusted = 1.0 - fraction - 0.02;
        const long y = controls::RoundHalfEven(client.height() * adjusted + top);
        // y - bottom is normally negative and % keeps its sign, so the edge moves down towards the
        // bottom. With height 100 and fraction 0.5, y is 48, the remainder is -2 and the fill
        // starts at 50.
        long fillTop = y - (y - bottom) % 10;
        if (fillTop > bottom) fillTop = bottom;
        f.FillRect = QRect(QPoint(left, int(fillTop)), QPoint(right - 1, bottom - 1));
    }
    return f;
}

QVector<int> BarGeometry::GapLefts(const BarFill& fill) {
    QVector<int> gaps;
    const int left = fill.FillRect.left();
    const int right = fill.FillRect.left() + fill.FillRect.width();
    for (int x = left + SegmentWidth; x <= right; x += SegmentWidth + GapWidth)
        gaps.push_back(x + 2);
    return gaps;
}

QRegion BarGeometry::WindowRegion(int w, int h) {
    if (w <= 0 || h <= 0) return QRegion();
    QRegion region(0, 0, w, h);
    const QPoint corners[4][3] = {{{0, 0}, {1, 0}, {0, 1}},
                                  {{w - 1, 0}, {w - 2, 0}, {w - 1, 1}},
                                  {{0, h - 1}, {1, h - 1}, {0, h - 2}},
                                  {{w - 1, h - 1}, {w - 2, h - 1}, {w - 1, h - 2}}};
    for (const auto& corner : corners)
        for (const QPoint& pt : corner)
            region -= QRegion(pt.x(), pt.y(), 1, 1);
    return region;
}
