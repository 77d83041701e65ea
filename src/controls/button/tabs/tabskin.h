// The stored pictures of the skinned tab and its strip: for each of the tab's
// three looks a 6 x 24 left end piece, a 1 x 24 centre piece (stretched) and
// the mirrored right end piece; and the strip's grey band behind the tabs.
#pragma once

#include <QImage>
#include <QRgb>

class TabSkin {
public:
    // The looks by their numbers.
    static constexpr int Selected = 1, Normal = 2, Hover = 3;
    static constexpr int PieceWidth = 6, Height = 24;

    static QImage Left(int look);
    static QImage Centre(int look);
    static QImage Right(int look);
    // The strip's 1 x 37 grey gradient, drawn stretched to 1333 x 24 pixels.
    static QImage StripBand();
    // The strip band as it shows: stretched to width by height, nearest row.
    static QImage StripBandStretched(int width, int height);
    // The line along the top of the strip.
    static constexpr QRgb StripLine = 0xFFC0C0C0;
    static constexpr int StripBandWidth = 1333;
    static constexpr int StripLineLength = 1024;
};
