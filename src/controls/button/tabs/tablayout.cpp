/*
 * Works out from plain numbers where the two end pieces, the centre piece and the caption of one
 * tab go.
 */
#include "button/tabs/tablayout.h"

#include "button/tabs/tabskin.h"
#include "common/rounding.h"

int TabLayout::PixelsFromTwips(int twips, double twipsPerPixel) {
    return int(controls::RoundHalfEven(twips / twipsPerPixel));
}

TabParts TabLayout::Place(int width, int height, QSize caption) {
    TabParts parts;
    const int wL = TabSkin::PieceWidth, wR = TabSkin::PieceWidth;
    parts.Right = QPoint(width - wR, 0);
    parts.CentreWidth = width - wL - wR;
    double left = width / 2.0 - caption.width() / 2.0;
    const double top = height / 2.0 - caption.height() / 2.0;
    // A caption wider than the tab starts just right of the left piece.
    if (left < wL) left = wL;
    // With a height of 24 and a caption 13 high, top is 5.5 and rounds to 6.
    parts.Caption = QPoint(int(controls::RoundHalfEven(left)), int(controls::RoundHalfEven(top)));
    return parts;
}
