// The window shapes of the push button's looks: small cut corners (looks 5
// and 7), larger cut corners (8 and 9), a round rectangle (10) and the plain
// rectangle (all others).
#pragma once

#include <QRegion>

class ButtonRegions {
public:
    // (0,1) (1,0) (W-1,0) (W,1) (W,H-2) (W-2,H) (2,H) (0,H-2).
    static QRegion CreateSmallCornerRegion(int W, int H);
    // (0,2) (2,0) (W-3,0) (W,3) (W,H-3) (W-3,H) (4,H) (0,H-4).
    static QRegion CreateCutCornerRegion(int W, int H);
    // Round rectangle (0, 0, W+1, H+1) with an 18 by 18 corner ellipse.
    static QRegion CreateRoundRegion(int W, int H);
    static QRegion ForStyle(int style, int W, int H);
};
