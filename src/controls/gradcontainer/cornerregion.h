// The container's outline: a rectangle whose corners are each cut to a
// quarter ellipse of their own radius (0 keeps a corner square). The window
// region and both edges of the border ring are built with it.
#pragma once

#include <QRegion>

class CornerRegion {
public:
    // The rectangle x1..x2-1 by y1..y2-1 with the corners top-left,
    // top-right, bottom-left, bottom-right cut. The right-hand corners' ellipse
    // boxes end at x2 + 1 and the bottom ones' at y2 + 1, one pixel past the
    // rectangle, as the panels were drawn. A radius of 0 or below leaves its
    // corner square.
    static QRegion Make(int x1, int y1, int x2, int y2, int topLeft, int topRight, int bottomLeft,
                        int bottomRight);
};
