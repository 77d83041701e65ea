/*
 * Checks the drawing helpers pixel by pixel with GoogleTest: colour arithmetic, canvas drawing and
 * text, and region shapes. Most canvas tests draw on a small surface with a known background, then
 * either compare the set returned by Painted with the wanted coordinates or read single pixels to
 * check their colours. Colour and region functions are called directly and their results compared.
 * Each test builds its own canvases, so the tests share only constants and the helper and can run
 * in any order.
 */
#include "common/colourmath.h"
#include "common/gdicanvas.h"
#include "common/gdiregion.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels of canvas that are not in the background colour.
Pixels Painted(const GdiCanvas& c) {
    // A set ignores drawing order and repeats, so a pixel painted twice looks the same as one
    // painted once. Ink equal to the current background goes unnoticed.
    Pixels out;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (c.Pixel(x, y) != c.BackColor()) out.insert({x, y});
    return out;
}

// The two colours must differ, or Painted would return an empty set for every shape drawn in kInk.
constexpr OleColor kBack = 0x123456;
constexpr OleColor kInk = 0xABCDEF;

} // namespace

TEST(ColourMath, ChannelArithmetic) {
    // Channels are worked out separately and clamped to 0..255: adding 200 to 0xFF8000 gives 255,
    // 328 cut to 255, and 200, hence 0xFFFFC8. Halves round to even in MixColors: 2 and 3 average
    // 2.5 and give 2, while 1 and 2 average 1.5 and also give 2.
    struct Case {
        OleColor got, want;
    } cases[] = {
        {ColourMath::OffsetColor(0xFF8000, 200), 0xFFFFC8},
        {ColourMath::OffsetColor(0x000000, -128), 0x000000},
        {ColourMath::OffsetColor(0xF0F0F0, -128), 0x707070},
        {ColourMath::OffsetColor(0x80000011, 1), 0x010112}, // a system-colour reference is taken as it stands
        {ColourMath::MixColors(0xFFFFFF, 0x000000), 0x808080},
        {ColourMath::MixColors(0x000002, 0x000003), 0x000002},
        {ColourMath::MixColors(0x000001, 0x000002), 0x000002},
        {ColourMath::BlendWithWhite(0x000000, 128), 0x808080},
        {ColourMath::BlendWithWhite(0x0000FF, 32), 0x2020FF},
        {ColourMath::BlendWithWhite(0x654321, 0), 0x654321},
        {ColourMath::BlendWithWhite(0x654321, 255), 0xFFFFFF},
        // 127.5 rounds to the even 128.
        {ColourMath::GradientColour(0xFFFFFF, 0x000000, 2, 1), 0x808080},
        {ColourMath::GradientColour(0x89D8FD, 0x30B3F8, 18, 0), 0x89D8FD},
        {ColourMath::GradientColour(0x89D8FD, 0x30B3F8, 18, 18), 0x30B3F8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << std::hex << c.want;
}

TEST(GdiCanvas, LinesNeverPaintTheirEndPoint) {
    struct Case {
        int x1, y1, x2, y2;
        Pixels want;
    } cases[] = {
        {6, 3, 7, 3, {{6, 3}}},
        {5, 5, 5, 5, {}},
        {2, 1, 5, 1, {{2, 1}, {3, 1}, {4, 1}}},
        {5, 1, 2, 1, {{5, 1}, {4, 1}, {3, 1}}}, // leftwards: X1 down to X2+1
        {4, 0, 4, 3, {{4, 0}, {4, 1}, {4, 2}}},
        {4, 3, 4, 2, {{4, 3}}},
        {3, 7, 7, 3, {{3, 7}, {4, 6}, {5, 5}, {6, 4}}}, // 45 degrees: one pixel a step
        {-2, 2, 2, 2, {{0, 2}, {1, 2}}},                // clipped at the edge
    };
    // A fresh canvas for each case keeps the pixels of one line out of the next comparison.
    for (const Case& c : cases) {
        GdiCanvas canvas(10, 10, kBack);
        canvas.Line(c.x1, c.y1, c.x2, c.y2, kInk);
        EXPECT_EQ(Painted(canvas), c.want) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST(GdiCanvas, FillsLeaveRightAndBottomEdgesAndFramesCloseThePerimeter) {
    // Right and bottom are exclusive: {2, 3, 5, 5} covers columns 2 to 4 and rows 3 to 4, six
    // pixels in all.
    GdiCanvas fill(10, 10, kBack);
    fill.FillRect({2, 3, 5, 5}, kInk);
    Pixels want;
    for (int y = 3; y < 5; ++y)
        for (int x = 2; x < 5; ++x)
            want.insert({x, y});
    EXPECT_EQ(Painted(fill), want);

    // A rectangle whose right and bottom lie before its left and top paints nothing; its corners
    // are not swapped, unlike those given to GdiRegion::RoundRect.
    GdiCanvas reversed(10, 10, kBack);
    reversed.FillRect({5, 5, 2, 2}, kInk);
    reversed.FillArea(3, 3, 0, 4, kInk);
    EXPECT_TRUE(Painted(reversed).empty());

    // Unlike a fill, a frame reaches x + width and y + height: 4 by 2 touches columns 0 to 4 and
    // rows 0 to 2, which makes 12 perimeter pixels. The inner pixels (1, 1) to (3, 1) stay in the
    // background colour.
    GdiCanvas frame(10, 10, kBack);
    frame.Frame(0, 0, 4, 2, kInk);
    const Pixels perimeter = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1},
                              {4, 2}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    EXPECT_EQ(Painted(frame), perimeter);

    // With no extent, not even the corner pixel is painted.
    GdiCanvas empty(10, 10, kBack);
    empty.Frame(3, 3, 0, 0, kInk);
    EXPECT_TRUE(Painted(empty).empty());
}

TEST(GdiCanvas, GradientsByLine) {
    // A height of 2 paints three rows, 0 to 2, because the end colour gets a row of its own; row 1
    // is the midpoint, 0x808080. Across, the limit is exclusive, so columns 10 and 11 keep the
    // background.
    GdiCanvas v(12, 5, kBack);
    v.VerticalGradient(0xFFFFFF, 0x000000, 0, 0, 10, 2);
    for (int x = 0; x < 12; ++x) {
        const bool inside = x < 10;
        EXPECT_EQ(v.Pixel(x, 0), inside ? 0xFFFFFFu : kBack) << x;
        EXPECT_EQ(v.Pixel(x, 1), inside ? 0x808080u : kBack) << x;
        EXPECT_EQ(v.Pixel(x, 2), inside ? 0x000000u : kBack) << x;
        EXPECT_EQ(v.Pixel(x, 3), kBack) << x;
    }
    // Despite the extra end row, a height of 0 paints no row at all, and neither does a negative
    // one.
    for (int height : {0, -3}) {
        GdiCanvas none(12, 5, kBack);
        none.VerticalGradient(0xFFFFFF, 0x000000, 0, 0, 10, height);
        EXPECT_TRUE(Painted(none).empty()) << height;
    }

    // Equal left and right columns give an empty gradient.
    GdiCanvas same(12, 5, kBack);
    same.HorizontalGradient(0xFFFFFF, 0x000000, 4, 0, 4, 3);
    EXPECT_TRUE(Painted(same).empty());
    // Here the right column is inclusive and the bottom row exclusive: columns 4 and 5 are
    // painted, on row 1 only. The first column has exactly the start colour and the last exactly
    // the end colour.
    GdiCanvas two(12, 5, kBack);
    two.HorizontalGradient(0xFFFFFF, 0x0000FF, 4, 1, 5, 2);
    EXPECT_EQ(Painted(two), Pixels({{4, 1}, {5, 1}}));
    EXPECT_EQ(two.Pixel(4, 1), 0xFFFFFFu);
    EXPECT_EQ(two.Pixel(5, 1), 0x0000FFu);
}

TEST(GdiCanvas, BackColorRepaintsTheWholeSurface) {
    GdiCanvas c(4, 3, kBack);
    c.SetPixel(1, 1, kInk);
    // Setting the background discards what was drawn before, so a caller has to set it ahead of
    // any drawing it wants to keep.
    c.SetBackColor(0x00FF00);
    EXPECT_EQ(c.Pixel(1, 1), 0x00FF00u);
    // Column 4 is the first one outside a canvas 4 wide; reading there yields the invalid marker
    // instead of a colour.
    EXPECT_EQ(c.Pixel(4, 0), Gdi::CLR_INVALID);
    EXPECT_EQ(c.Pixel(-1, 0), Gdi::CLR_INVALID);
}

TEST(GdiCanvas, EdgesInTheSystemsThreeDColours) {
    // Four distinct values let each expectation tell which system colour was used for which side
    // and ring.
    SystemColours sys;
    sys.Light = 0x111111;
    sys.DarkShadow = 0x222222;
    sys.ButtonHighlight = 0x333333;
    sys.ButtonShadow = 0x444444;
    // On the 10 by 6 canvas, (0, 0) and (9, 5) lie on the outer ring, (1, 1) and (8, 4) on the
    // inner ring, and (4, 2) in the untouched middle. The BDR_ cases draw a single ring, so (1, 1)
    // keeps the background there.
    struct Case {
        unsigned edge;
        int x, y;
        OleColor want;
    } cases[] = {
        {Gdi::EDGE_RAISED, 0, 0, 0x111111},
        {Gdi::EDGE_RAISED, 9, 0, 0x222222}, // top right takes the dark side
        {Gdi::EDGE_RAISED, 0, 5, 0x222222},
        {Gdi::EDGE_RAISED, 9, 5, 0x222222},
        {Gdi::EDGE_RAISED, 1, 1, 0x333333},
        {Gdi::EDGE_RAISED, 8, 4, 0x444444},
        {Gdi::EDGE_RAISED, 4, 2, kBack},
        {Gdi::EDGE_SUNKEN, 0, 0, 0x444444},
        {Gdi::EDGE_SUNKEN, 9, 5, 0x333333},
        {Gdi::EDGE_SUNKEN, 1, 1, 0x222222},
        {Gdi::EDGE_SUNKEN, 8, 4, 0x111111},
        {Gdi::BDR_RAISEDINNER, 0, 0, 0x333333},
        {Gdi::BDR_RAISEDINNER, 1, 1, kBack},
        {Gdi::BDR_SUNKENOUTER, 9, 2, 0x333333},
    };
    for (const Case& c : cases) {
        GdiCanvas canvas(10, 6, kBack);
        canvas.Edge({0, 0, 10, 6}, c.edge, Gdi::BF_RECT, sys);
        EXPECT_EQ(canvas.Pixel(c.x, c.y), c.want) << c.edge << " at " << c.x << "," << c.y;
    }
}

TEST(GdiCanvas, TextWrapsInsideItsRectangleAndMeasures) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    // The measured rectangle keeps the left and top it was given. Sizes are compared only with
    // each other, since exact text metrics depend on the installed fonts.
    const GdiRect one = GdiCanvas::CalcText("OK", {4, 4, 200, 100}, Gdi::DT_WORDBREAK, font);
    EXPECT_EQ(one.Left, 4);
    EXPECT_EQ(one.Top, 4);
    EXPECT_GT(one.Width(), 0);
    const GdiRect wrapped =
        GdiCanvas::CalcText("Download Album Cover", {4, 4, 40, 100}, Gdi::DT_WORDBREAK, font);
    EXPECT_GT(wrapped.Height(), one.Height()); // broken into lines at the width
    const GdiRect prefix = GdiCanvas::CalcText("&Save", {0, 0, 200, 100}, Gdi::DT_WORDBREAK, font);
    const GdiRect plain =
        GdiCanvas::CalcText("&Save", {0, 0, 200, 100}, Gdi::DT_WORDBREAK | Gdi::DT_NOPREFIX, font);
    EXPECT_LT(prefix.Width(), plain.Width()); // the ampersand only underlines

    // The string is far wider than the 20-pixel rectangle, so unclipped text would run past column
    // 29.
    GdiCanvas c(60, 20, 0xFFFFFF);
    c.DrawText("MMMMMMMMMMMMMMMM", {10, 5, 30, 15}, Gdi::DT_SINGLELINE, font, 0x000000);
    // Without this flag the test would also pass if no text were drawn at all.
    bool inked = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 5 && y < 15;
            if (c.Pixel(x, y) != 0xFFFFFF) {
                EXPECT_TRUE(inside) << x << "," << y; // clipped to the rectangle
                inked = true;
            }
        }
    EXPECT_TRUE(inked);
}

TEST(GdiRegion, PolygonsAndRoundRectangles) {
    // Small cut corners of a 75 by 23 button.
    const QRegion cut =
        GdiRegion::Polygon({{0, 1}, {1, 0}, {74, 0}, {75, 1}, {75, 21}, {73, 23}, {2, 23}, {0, 21}});
    // Points on the left and top boundaries count as inside, as do column 74 and row 22, the last
    // ones before the right and bottom boundaries.
    for (QPoint in : {QPoint(37, 11), QPoint(10, 0), QPoint(0, 10), QPoint(74, 10), QPoint(37, 22)})
        EXPECT_TRUE(cut.contains(in)) << in.x() << "," << in.y();
    // The first two points fall in the cut bottom corners; the other two lie exactly on the right
    // and bottom boundaries, which are excluded.
    for (QPoint out : {QPoint(0, 22), QPoint(74, 22), QPoint(75, 10), QPoint(37, 23)})
        EXPECT_FALSE(cut.contains(out)) << out.x() << "," << out.y();

    // The region spans columns 0 to 75 and rows 0 to 23, so (75, 12) is inside and (76, 5) is not.
    // Corner ellipses 18 across leave out (1, 1) but still reach the edges at (9, 0) and (0, 9).
    const QRegion round = GdiRegion::RoundRect(0, 0, 76, 24, 18, 18);
    for (QPoint in : {QPoint(37, 11), QPoint(9, 0), QPoint(0, 9), QPoint(75, 12), QPoint(66, 23)})
        EXPECT_TRUE(round.contains(in)) << in.x() << "," << in.y();
    for (QPoint out :
         {QPoint(0, 0), QPoint(1, 1), QPoint(75, 0), QPoint(0, 23), QPoint(75, 23), QPoint(76, 5)})
        EXPECT_FALSE(round.contains(out)) << out.x() << "," << out.y();
    // Reversed corners are swapped; a tiny ellipse gives the rectangle.
    EXPECT_EQ(GdiRegion::RoundRect(10, 8, 0, 0, 18, 18), GdiRegion::RoundRect(0, 0, 10, 8, 18, 18));
    EXPECT_EQ(GdiRegion::RoundRect(0, 0, 10, 8, 1, 1), QRegion(0, 0, 10, 8));
}
