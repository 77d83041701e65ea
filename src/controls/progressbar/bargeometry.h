// The filled part of RozadBar: the fraction of the range and the fill
// rectangle, cut back to whole 10-pixel steps (8-pixel blocks, 2-pixel gaps).
#pragma once

#include <QRect>
#include <QRegion>
#include <QVector>

struct BarFill {
    double Fraction = 0; // the filled share before the vertical adjustment, 0..1
    QRect FillRect;      // the client rectangle with its right (or top) edge moved
};

class BarGeometry {
public:
    static constexpr int SegmentWidth = 8;
    static constexpr int GapWidth = 2;

    // client is the client rectangle; orientation 0 fills from the left, any
    // other value from the bottom.
    static BarFill CalcFillRect(const QRect& client, qint64 min, qint64 max, qint64 value, int orientation);

    // The left edges of the 2-pixel white gaps of a horizontal block bar.
    static QVector<int> GapLefts(const BarFill& fill);

    // The window shape of a w x h bar: the rectangle less three pixels at
    // each corner (top left: (0, 0), (1, 0), (0, 1); the others mirrored).
    static QRegion WindowRegion(int w, int h);
};
