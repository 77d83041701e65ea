/*
 * Turns a look number and a size into a window shape; no state is kept, so a resized button needs
 * a fresh region.
 */
#include "button/buttonregions.h"

#include "common/gdiregion.h"

QRegion ButtonRegions::CreateSmallCornerRegion(int W, int H) {
    return GdiRegion::Polygon(
        {{0, 1}, {1, 0}, {W - 1, 0}, {W, 1}, {W, H - 2}, {W - 2, H}, {2, H}, {0, H - 2}});
}

QRegion ButtonRegions::CreateCutCornerRegion(int W, int H) {
    // For W = 100 and H = 30 the top right cut runs from (97, 0) to (100, 3), the bottom left one
    // from (4, 30) to (0, 26).
    return GdiRegion::Polygon(
        {{0, 2}, {2, 0}, {W - 3, 0}, {W, 3}, {W, H - 3}, {W - 3, H}, {4, H}, {0, H - 4}});
}

QRegion ButtonRegions::CreateRoundRegion(int W, int H) {
    return GdiRegion::RoundRect(0, 0, W + 1, H + 1, 18, 18);
}

QRegion ButtonRegions::ForStyle(int style, int W, int H) {
    switch (style) {
    case 5:
    case 7:
        return CreateSmallCornerRegion(W, H);
    case 8:
    case 9:
        return CreateCutCornerRegion(W, H);
    case 10:
        return CreateRoundRegion(W, H);
    default:
        return QRegion(0, 0, W, H);
    }
}
