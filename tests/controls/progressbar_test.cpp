/*
 * Checks the bar in three layers: pure geometry that turns a range and a value into a fill
 * rectangle and a window region, the painter drawing a BarState on an off-screen canvas whose
 * pixels are read back, and the shown widget with its mask and repaints. The painter tests start
 * from one light grey state, change single fields of it and compare the rectangle Paint returns
 * with what it drew. The widget test depends on the event loop, since it waits for exposure and
 * for late paints.
 */
#include "common/colourmath.h"
#include "common/gdicanvas.h"
#include "common/propertyrecord.h"
#include "paintcounter.h"
#include "progressbar/bargeometry.h"
#include "progressbar/barpainter.h"
#include "progressbar/rozadbar.h"

#include <gtest/gtest.h>
#include <limits>
#include <QTest>
#include <vector>

namespace {

// Equal channels read the same in either byte order, so these values can be compared with Pixel
// directly: Grey(192) is 0xC0C0C0.
OleColor Grey(int v) {
    return OleColors::Rgb(v, v, v);
}

// The progress window's bar: 329 x 17 in light grey.
BarState ProgressWindowBar(qint32 max, qint32 value) {
    BarState s;
    s.Color = 0xC0C0C0;
    s.Max = max;
    s.Value = value;
    return s;
}

} // namespace

TEST(BarPainter, HundredOfTwoHundredFiftyFillsToOneThirty) {
    GdiCanvas canvas(329, 17);
    const BarFill fill = BarPainter::Paint(canvas, ProgressWindowBar(250, 100));
    // The exact share is 100 / 250 * 329 = 131.6 pixels; the fill moves in steps of 10, so it is
    // cut to 130.
    EXPECT_EQ(fill.FillRect.left() + fill.FillRect.width(), 130);
    // Along the solid middle row: frame, blocks 2-10, 12-20, ..., 122-130, then white.
    for (int x = 0; x < 329; ++x) {
        // A step of 10 starts with two gap pixels, then eight coloured ones: 10 and 11 are white,
        // 12 to 19 grey. The frame is tested first because x 0 and 1 have the gap's remainders
        // too.
        OleColor want = 0xFFFFFF;
        if (x == 0 || x == 328)
            want = 0x686868;
        else if (x == 1 || x == 327)
            want = 0xEFEFEF;
        else if (x < 130 && (x % 10) >= 2)
            want = 0xC0C0C0;
        EXPECT_EQ(canvas.Pixel(x, 8), want) << "x " << x;
    }
    // Down a block: the frame, a band lightening towards the top edge, the
    // solid row, a band lightening towards the bottom, the frame.
    const std::vector<OleColor> column = {0x686868,  0xBEBEBE,  0xEFEFEF,  Grey(229), Grey(222), Grey(216),
                                          Grey(210), Grey(204), Grey(192), Grey(192), Grey(198), Grey(204),
                                          Grey(210), Grey(216), Grey(222), 0xEFEFEF,  0x686868};
    for (int y = 0; y < 17; ++y)
        EXPECT_EQ(canvas.Pixel(5, y), column[size_t(y)]) << "y " << y;
    // The corners of the frame.
    EXPECT_EQ(canvas.Pixel(1, 1), 0x686868u);
    EXPECT_EQ(canvas.Pixel(327, 15), 0x686868u);
}

// The fill is (value - min) / (max - min) of the width, cut down to a multiple of 10: 1 of 10 on
// 289 pixels is 28.9 and gives 20. A value below the minimum and a range of zero both give 0.
TEST(BarPainter, FillsInWholeSteps) {
    struct Case {
        int width;
        qint32 min, max, value;
        int fillRight;
    } cases[] = {
        {329, 0, 250, 100, 130},
        {329, 0, 10, 10, 320}, // full: the last whole step
        {329, 0, 10, 0, 0},
        {329, 5, 10, 2, 0},
        {329, 7, 7, 7, 0}, // no range: empty
        {289, 0, 10, 1, 20},
        // The differences do not fit 32 bits; the bar still draws the half.
        {329, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), 0, 160},
    };
    for (const Case& c : cases) {
        GdiCanvas canvas(c.width, 17);
        BarState s = ProgressWindowBar(c.max, c.value);
        s.Min = c.min;
        const BarFill fill = BarPainter::Paint(canvas, s);
        EXPECT_EQ(fill.FillRect.left() + fill.FillRect.width(), c.fillRight) << c.value << "/" << c.max;
        // The last block ends two pixels before the fill's right edge... or nothing is filled.
        if (c.fillRight > 0) {
            // The right edge is exclusive: for 130, pixel 129 is the last grey one and 130 is
            // already white.
            EXPECT_EQ(canvas.Pixel(c.fillRight - 1, 8), 0xC0C0C0u);
            EXPECT_EQ(canvas.Pixel(c.fillRight, 8), 0xFFFFFFu);
        } else {
            EXPECT_EQ(canvas.Pixel(5, 8), 0xFFFFFFu);
        }
    }
}

TEST(BarPainter, ContinuousAndMarquee) {
    GdiCanvas canvas(329, 17);
    BarState s = ProgressWindowBar(250, 100);
    s.Scrolling = 1; // no gaps
    BarPainter::Paint(canvas, s);
    // x 10 is a gap in the stepped bar, so grey here shows that the blocks have merged.
    EXPECT_EQ(canvas.Pixel(10, 8), 0xC0C0C0u);
    EXPECT_EQ(canvas.Pixel(129, 8), 0xC0C0C0u);

    // Three blocks from the value's place, lightest first, 2 pixels apart.
    s.Scrolling = 2;
    s.Value = 0;
    // The canvas is not cleared between the two paints, so the white expected at x 10 also proves
    // that Paint covers what was there before.
    BarPainter::Paint(canvas, s);
    EXPECT_EQ(canvas.Pixel(5, 8), ColourMath::BlendWithWhite(0xC0C0C0, 200));
    EXPECT_EQ(canvas.Pixel(10, 8), 0xFFFFFFu);
    EXPECT_EQ(canvas.Pixel(17, 8), ColourMath::BlendWithWhite(0xC0C0C0, 160));
    EXPECT_EQ(canvas.Pixel(29, 8), ColourMath::BlendWithWhite(0xC0C0C0, 120));
    EXPECT_EQ(canvas.Pixel(34, 8), 0xFFFFFFu);
    EXPECT_EQ(canvas.Pixel(17, 3), ColourMath::BlendWithWhite(0xC0C0C0, 180)); // top band starts lighter
    EXPECT_EQ(BarPainter::Text(s, BarFill()), "Searching..");
}

TEST(BarPainter, VerticalFillsFromTheBottom) {
    GdiCanvas canvas(17, 100);
    BarState s = ProgressWindowBar(10, 5);
    s.Orientation = 1;
    const BarFill fill = BarPainter::Paint(canvas, s);
    // Half of 100 pixels, and y grows downwards, so the fill begins at row 50. The gap closes each
    // step of 10 here: rows 50 to 57 are grey, 58 and 59 white.
    EXPECT_EQ(fill.FillRect.top(), 50);
    EXPECT_EQ(canvas.Pixel(8, 49), 0xFFFFFFu); // above the fill
    EXPECT_EQ(canvas.Pixel(8, 60), 0xC0C0C0u);
    for (int gap : {58, 59, 68, 69, 78, 79, 88, 89})
        EXPECT_EQ(canvas.Pixel(8, gap), 0xFFFFFFu) << gap;
}

TEST(BarPainter, Text) {
    struct Case {
        qint32 max, value;
        const char* want;
    } cases[] = {{10, 5, "50 %"}, {3, 1, "33.3333333333333 %"}, {0, 0, "0 %"}, {250, 100, "40 %"}};
    for (const Case& c : cases) {
        const BarState s = ProgressWindowBar(c.max, c.value);
        // The fill is computed without painting. One third must print with 15 significant digits,
        // and the range 0 to 0 must give 0 % instead of dividing by zero.
        const BarFill fill = BarGeometry::CalcFillRect(QRect(0, 0, 329, 17), s.Min, s.Max, s.Value, 0);
        EXPECT_EQ(BarPainter::Text(s, fill), c.want);
    }
}

TEST(BarGeometry, WindowRegionCutsThreePixelsAtEachCorner) {
    const QRegion r = BarGeometry::WindowRegion(329, 17);
    const QPoint cut[] = {{0, 0},  {1, 0},  {0, 1},  {328, 0},  {327, 0},  {328, 1},
                          {0, 16}, {1, 16}, {0, 15}, {328, 16}, {327, 16}, {328, 15}};
    for (const QPoint& p : cut)
        EXPECT_FALSE(r.contains(p)) << p.x() << "," << p.y();
    for (const QPoint& p : {QPoint(2, 0), QPoint(1, 1), QPoint(326, 0), QPoint(327, 15)})
        EXPECT_TRUE(r.contains(p)) << p.x() << "," << p.y();
    // The rectangles of a QRegion do not overlap, so their areas add up: 5593 - 12 = 5581. This
    // catches a pixel cut anywhere else, which the point checks would miss.
    int area = 0;
    for (const QRect& rect : r)
        area += rect.width() * rect.height();
    EXPECT_EQ(area, 329 * 17 - 12);
}

TEST(RozadBar, ShapeIsSetWithTheSizeNotAtEveryPaint) {
    RozadBar bar;
    bar.setColor(0xC0C0C0);
    bar.resize(329, 17);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_EQ(bar.mask(), BarGeometry::WindowRegion(329, 17));
    // Lets the paints of the first showing finish before the counter is attached.
    QTest::qWait(50);
    PaintCounter counter;
    bar.installEventFilter(&counter);
    bar.setMax(250);
    bar.setValue(100); // painted at once
    // Read before the event loop runs again, so a paint that setValue had merely queued would not
    // be counted.
    const int afterValue = counter.paints;
    EXPECT_GE(afterValue, 1);
    QTest::qWait(100); // a paint that reshaped the window would ask for the next one
    EXPECT_EQ(counter.paints, afterValue);
    EXPECT_EQ(bar.mask(), BarGeometry::WindowRegion(329, 17));
    bar.resize(200, 17);
    EXPECT_EQ(bar.mask(), BarGeometry::WindowRegion(200, 17));

    const QImage shot = bar.Render();
    // At 200 pixels the fill is 100 / 250 * 200 = 80: x 5 lies in the first block, x 11 in the gap
    // after it.
    EXPECT_EQ(shot.pixelColor(5, 8), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(shot.pixelColor(11, 8), QColor(Qt::white));
}
