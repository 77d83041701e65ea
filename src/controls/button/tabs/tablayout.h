// Where the parts of a skinned tab go, without widgets: the left end piece at
// (0, 0), the right one at the right end, the centre piece stretched between
// them, and the caption centred, never starting left of the left piece.
#pragma once

#include <QPoint>
#include <QSize>

struct TabParts {
    QPoint Right;
    // Width of the stretched centre piece; below zero is not applied (the
    // piece keeps its last width).
    int CentreWidth = 0;
    QPoint Caption;
};

class TabLayout {
public:
    // Pixels from twips, rounded half to even.
    static int PixelsFromTwips(int twips, double twipsPerPixel);
    // A tab width by height pixels whose caption measures caption.
    static TabParts Place(int width, int height, QSize caption);
};
