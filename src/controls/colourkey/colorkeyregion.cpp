/*
 * Scans the picture row by row, gathers each row's non-key runs as rectangles one pixel high and
 * unites them into one region.
 */
#include "colourkey/colorkeyregion.h"

#include <QVector>

QRegion ColorKeyRegion::Build(const QImage& source, QRgb key, int width, int height) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const QRgb k = key & 0x00FFFFFF;
    const int w = qMin(width, image.width());
    const int h = qMin(height, image.height());
    QRegion region;
    QVector<QRect> runs;
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        runs.clear();
        int x = 0;
        while (x < w) {
            while (x < w && (row[x] & 0x00FFFFFF) == k)
                ++x;
            const int x0 = x;
            while (x < w && (row[x] & 0x00FFFFFF) != k)
                ++x;
            // For a row K A A K with key K, x0 is 1 and x stops at 3, a run 2 wide; the trailing K
            // then leaves x equal to x0 and adds nothing.
            if (x > x0) runs.push_back(QRect(x0, y, x - x0, 1));
        }
        // One row's runs are disjoint and ordered; the union merges equal rows.
        if (!runs.isEmpty()) {
            QRegion rowRegion;
            rowRegion.setRects(runs.constData(), int(runs.size()));
            region += rowRegion;
        }
    }
    return region;
}
