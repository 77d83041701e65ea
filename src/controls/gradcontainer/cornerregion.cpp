#include "gradcontainer/cornerregion.h"

#include "common/gdiregion.h"

#include <algorithm>

namespace {

// A rectangle as CreateRectRgn takes it: reversed coordinates swapped.
QRect Box(qint64 l, qint64 t, qint64 r, qint64 b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (l == r || t == b) return QRect();
    return QRect(QPoint(int(l), int(t)), QPoint(int(r - 1), int(b - 1)));
}

} // namespace

QRegion CornerRegion::Make(int x1, int y1, int x2, int y2, int topLeft, int topRight, int bottomLeft,
                           int bottomRight) {
    const QRect mainBox = Box(x1, y1, x2, y2);
    QRegion main(mainBox);
    if (mainBox.isEmpty()) return main;
    // Beyond this a radius only bends the cut by less than a pixel; keeping
    // it there keeps the corner boxes within integer range.
    constexpr qint64 kLargest = 1 << 28;
    auto cut = [&](qint64 r, qint64 sl, qint64 st, qint64 sr, qint64 sb, qint64 el, qint64 et, qint64 er,
                   qint64 eb) {
        const QRect square = Box(sl, st, sr, sb).intersected(mainBox);
        if (square.isEmpty() || r <= 0) return;
        const QRegion ellipse = GdiRegion::Ellipse(int(el), int(et), int(er), int(eb), square);
        main -= QRegion(square).subtracted(ellipse);
    };
    const qint64 X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
    qint64 r = std::min<qint64>(topLeft, kLargest);
    cut(r, X1, Y1, X1 + r, Y1 + r, X1, Y1, X1 + 2 * r, Y1 + 2 * r);
    r = std::min<qint64>(topRight, kLargest);
    cut(r, X2 - r, Y1, X2, Y1 + r, X2 + 1 - 2 * r, Y1, X2 + 1, Y1 + 2 * r);
    r = std::min<qint64>(bottomLeft, kLargest);
    cut(r, X1, Y2 - r, X1 + r, Y2, X1, Y2 + 1 - 2 * r, X1 + 2 * r, Y2 + 1);
    r = std::min<qint64>(bottomRight, kLargest);
    cut(r, X2 - r, Y2 - r, X2, Y2, X2 + 1 - 2 * r, Y2 + 1 - 2 * r, X2 + 1, Y2 + 1);
    return main;
}
