#include "common/gdicanvas.h"
#include "common/propertyrecord.h"
#include "gradcontainer/cornerregion.h"
#include "gradcontainer/gradientfill.h"
#include "gradcontainer/ucgradcontainer.h"
#include "paintcounter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <QTest>
#include <vector>

namespace {

constexpr OleColor kBlack = 0x000000, kWhite = 0xFFFFFF;

OleColor Grey(int v) {
    return OleColors::Rgb(v, v, v);
}

// The column of pixels at x, from the top row down.
std::vector<OleColor> Column(const GdiCanvas& c, int x) {
    std::vector<OleColor> out;
    for (int y = 0; y < c.Height(); ++y)
        out.push_back(c.Pixel(x, y));
    return out;
}

std::vector<OleColor> Row(const GdiCanvas& c, int y) {
    std::vector<OleColor> out;
    for (int x = 0; x < c.Width(); ++x)
        out.push_back(c.Pixel(x, y));
    return out;
}

// The first pixel of row y that region holds, or -1.
int FirstIn(const QRegion& region, int y, int width) {
    for (int x = 0; x < width; ++x)
        if (region.contains(QPoint(x, y))) return x;
    return -1;
}

int LastIn(const QRegion& region, int y, int width) {
    for (int x = width - 1; x >= 0; --x)
        if (region.contains(QPoint(x, y))) return x;
    return -1;
}

} // namespace

TEST(GradientFill, WorkedCases) {
    struct Case {
        const char* what;
        int width, height;
        OleColor c1, c2;
        float angle;
        bool middleOut;
        bool byColumn; // pixels read down the first column, else along the first row
        std::vector<OleColor> want;
    } cases[] = {
        {"angle 90, top to bottom", 1, 3, kBlack, kWhite, 90, false, true, {kWhite, Grey(127), kBlack}},
        {"middle-out, odd ramp (top row 63, not 0)",
         1,
         5,
         kBlack,
         kWhite,
         90,
         true,
         true,
         {Grey(63), Grey(191), Grey(255), Grey(127), Grey(0)}},
        {"middle-out, even ramp",
         1,
         4,
         kBlack,
         kWhite,
         90,
         true,
         true,
         {Grey(85), Grey(255), Grey(170), Grey(0)}},
        {"angle 0: color1 at the left",
         4,
         1,
         kBlack,
         kWhite,
         0,
         false,
         false,
         {Grey(0), Grey(85), Grey(170), Grey(255)}},
        {"angle 180: the reverse",
         4,
         1,
         kBlack,
         kWhite,
         180,
         false,
         false,
         {Grey(255), Grey(170), Grey(85), Grey(0)}},
        {"angle 270: color1 at the top",
         1,
         4,
         kBlack,
         kWhite,
         270,
         false,
         true,
         {Grey(0), Grey(85), Grey(170), Grey(255)}},
        {"an angle past 360 runs as its remainder",
         4,
         1,
         kBlack,
         kWhite,
         720,
         false,
         false,
         {Grey(0), Grey(85), Grey(170), Grey(255)}},
        // Each channel halved, then summed.
        {"a band one pixel high",
         3,
         1,
         0xEDC5A7,
         0xF7E0D3,
         90,
         true,
         false,
         {OleColors::Rgb(188, 210, 241), OleColors::Rgb(188, 210, 241), OleColors::Rgb(188, 210, 241)}},
    };
    for (const Case& c : cases) {
        GdiCanvas canvas(c.width, c.height, 0x123456);
        GradientFill::Paint(canvas, 0, 0, c.width, c.height, c.c1, c.c2, c.angle, c.middleOut);
        EXPECT_EQ(c.byColumn ? Column(canvas, 0) : Row(canvas, 0), c.want) << c.what;
    }
    EXPECT_EQ(GradientFill::Plan(1, 3, kBlack, kWhite, 90, false).N, 3);
    EXPECT_EQ(GradientFill::Plan(100, 1, 0xEDC5A7, 0xF7E0D3, 90, true).N, 1);
}

TEST(GradientFill, EmptyAreaLeavesTheSurfaceAlone) {
    GdiCanvas canvas(4, 4, 0x123456);
    GradientFill::Paint(canvas, 0, 0, 0, 4, kBlack, kWhite, 90, false);
    GradientFill::Paint(canvas, 0, 0, 4, -5, kBlack, kWhite, 90, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(canvas.Pixel(x, y), 0x123456u);
}

TEST(GradientFill, DiagonalFactorsAndIndex) {
    const GradientPlan p = GradientFill::Plan(100, 100, kBlack, kWhite, 45, false);
    EXPECT_EQ(p.S, 707);
    EXPECT_EQ(p.C, 707);
    EXPECT_EQ(p.N, 141);
    EXPECT_EQ(GradientFill::IndexAt(p, 100, 0, 99), 0);   // bottom-left
    EXPECT_EQ(GradientFill::IndexAt(p, 100, 99, 0), 139); // top-right
}

TEST(GradientFill, MiddleOutKeepsColor1OutsideForEveryAngle) {
    const OleColor c1 = 0x102030, c2 = 0xF0E0D0;
    for (int angle = 0; angle <= 360; ++angle) {
        const GradientPlan p = GradientFill::Plan(37, 23, c1, c2, float(angle), true);
        ASSERT_EQ(p.Ordered.size(), size_t(p.N));
        EXPECT_EQ(p.Ordered.front(), c1) << angle;
        EXPECT_EQ(p.Ordered[size_t(p.N / 2)], c2) << angle;
    }
}

TEST(GradientFill, IndexOfALargeAreaStaysInTheTable) {
    // At 6 degrees on 2000 x 1200 the rounded factors carry the top-right
    // pixel one past the end of the ramp.
    const GradientPlan p = GradientFill::Plan(2000, 1200, kBlack, kWhite, 6, false);
    ASSERT_EQ(p.N, 2114);
    ASSERT_EQ((1999LL * p.S + 1199LL * p.C) / 1000, 2114);
    EXPECT_EQ(GradientFill::IndexAt(p, 1200, 1999, 0), 2113);
    GdiCanvas canvas(2000, 1200);
    GradientFill::Paint(canvas, 0, 0, 2000, 1200, kBlack, kWhite, 6, false);
    EXPECT_EQ(canvas.Pixel(1999, 0), kWhite);
}

TEST(GradientFill, AnglesOfAnySizeAreSafe) {
    const float odd[] = {1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    for (float a : odd) {
        GdiCanvas canvas(5, 5);
        GradientFill::Paint(canvas, 0, 0, 5, 5, kBlack, kWhite, a, true);
        const GradientPlan p = GradientFill::Plan(5, 5, kBlack, kWhite, a, true);
        EXPECT_GE(p.Quadrant, 0);
        EXPECT_LE(p.Quadrant, 3);
    }
    // Not a number counts as 0: color1 at the left.
    GdiCanvas canvas(4, 1);
    GradientFill::Paint(canvas, 0, 0, 4, 1, kBlack, kWhite, std::numeric_limits<float>::quiet_NaN(), false);
    EXPECT_EQ(canvas.Pixel(0, 0), kBlack);
    EXPECT_EQ(canvas.Pixel(3, 0), kWhite);
}

TEST(CornerRegion, SquareCornersGiveTheRectangle) {
    EXPECT_EQ(CornerRegion::Make(0, 0, 100, 60, 0, 0, 0, 0), QRegion(0, 0, 100, 60));
    EXPECT_EQ(CornerRegion::Make(0, 0, 100, 60, -4, -4, -4, -4), QRegion(0, 0, 100, 60));
}

TEST(CornerRegion, QuarterEllipseCorners) {
    // Top-left radius 10 on 100 x 60: the first pixel kept on each row.
    const QRegion tl = CornerRegion::Make(0, 0, 100, 60, 10, 0, 0, 0);
    const int firstKept[] = {7, 5, 3, 2, 2, 1, 1, 0, 0, 0, 0};
    for (int y = 0; y < 11; ++y)
        EXPECT_EQ(FirstIn(tl, y, 100), firstKept[y]) << "row " << y;
    // The other corners stay square.
    EXPECT_TRUE(tl.contains(QPoint(99, 0)));
    EXPECT_TRUE(tl.contains(QPoint(0, 59)));
    EXPECT_TRUE(tl.contains(QPoint(99, 59)));

    // The right-hand ellipse ends one pixel past the edge: the cut there is
    // a pixel narrower than on the left.
    const QRegion tr = CornerRegion::Make(0, 0, 100, 60, 0, 10, 0, 0);
    EXPECT_EQ(LastIn(tr, 0, 100), 93);
    EXPECT_EQ(FirstIn(tr, 0, 100), 0);
    const QRegion br = CornerRegion::Make(0, 0, 100, 60, 0, 0, 0, 10);
    EXPECT_EQ(LastIn(br, 59, 100), 95);
    const QRegion bl = CornerRegion::Make(0, 0, 100, 60, 0, 0, 10, 0);
    EXPECT_EQ(FirstIn(bl, 59, 100), 5); // the bottom box also ends a pixel lower
    EXPECT_EQ(FirstIn(bl, 50, 100), 0);

    // A radius far past the control costs no more than the control: the
    // whole rectangle lies outside its quarter ellipse and is cut away.
    EXPECT_TRUE(CornerRegion::Make(0, 0, 100, 60, 2000000000, 0, 0, 0).isEmpty());
    // A radius of half the height still leaves the far corners.
    const QRegion half = CornerRegion::Make(0, 0, 100, 60, 30, 0, 0, 0);
    EXPECT_FALSE(half.contains(QPoint(0, 0)));
    EXPECT_TRUE(half.contains(QPoint(0, 30)));
    EXPECT_TRUE(half.contains(QPoint(99, 59)));
}

TEST(ucGradContainer, PanelPaintsBackgroundHeaderAndRing) {
    // The program's usual panel: dark along the top and bottom edges, light
    // through the middle, a header band of one pixel under a 1-pixel ring.
    ucGradContainer panel;
    panel.resize(100, 60);
    panel.setCaption(QString());
    panel.setHeaderHeight(1);
    panel.setBackColor1(0x404040);
    panel.setBackColor2(0xE0E0E0);
    GdiCanvas want(100, 60);
    GradientFill::Paint(want, 0, 0, 100, 60, 0x404040, 0xE0E0E0, 90, true);
    GradientFill::Paint(want, 0, 0, 100, 1, 0xEDC5A7, 0xF7E0D3, 90, true);
    const QImage shot = panel.Render();
    for (int y = 1; y < 59; ++y)
        EXPECT_EQ(shot.pixel(50, y), want.Image().pixel(50, y)) << "row " << y;
    EXPECT_EQ(shot.pixelColor(0, 30), QColor(0xAD, 0xC1, 0xDC)); // the border ring
    EXPECT_EQ(shot.pixelColor(99, 30), QColor(0xAD, 0xC1, 0xDC));
    EXPECT_EQ(shot.pixelColor(50, 59), QColor(0xAD, 0xC1, 0xDC));
    EXPECT_EQ(shot.pixel(1, 1), want.Image().pixel(1, 1)); // the header band, inside the ring
    EXPECT_EQ(panel.WindowRegion(), QRegion(0, 0, 100, 60));

    // Without a ring the background reaches the edge; without a header the top rows are background.
    panel.setBorderWidth(0);
    panel.setHeaderVisible(false);
    GdiCanvas background(100, 60);
    GradientFill::Paint(background, 0, 0, 100, 60, 0x404040, 0xE0E0E0, 90, true);
    const QImage bare = panel.Render();
    EXPECT_EQ(bare.pixel(0, 30), background.Image().pixel(0, 30));
    EXPECT_EQ(bare.pixel(50, 0), background.Image().pixel(50, 0));
    EXPECT_NE(bare.pixel(50, 0), want.Image().pixel(50, 0)); // the band is gone
}

TEST(ucGradContainer, RingAndShapeFollowTheCurves) {
    ucGradContainer panel;
    panel.resize(100, 60);
    QWidget child(&panel);
    child.setGeometry(0, 0, 30, 30);
    panel.setBorderWidth(3);
    panel.setCurveTopLeft(10);
    const QRegion shape = CornerRegion::Make(0, 0, 100, 60, 10, 0, 0, 0);
    EXPECT_EQ(panel.WindowRegion(), shape);
    EXPECT_EQ(panel.mask(), shape); // the panel and what it holds are clipped alike
    const QImage shot = panel.Render();
    const QColor ring(0xAD, 0xC1, 0xDC);
    EXPECT_EQ(shot.pixelColor(7, 0), ring);  // first pixel on row 0
    EXPECT_EQ(shot.pixelColor(2, 8), ring);  // along the curve
    EXPECT_NE(shot.pixelColor(3, 30), ring); // inside the 3-pixel ring
    EXPECT_EQ(shot.pixelColor(2, 30), ring);
}

TEST(ucGradContainer, CaptionPlacement) {
    ucGradContainer panel;
    panel.resize(200, 60);
    panel.setHeaderHeight(25);
    panel.setBorderWidth(0);
    panel.setCaption(QStringLiteral("WWW"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    panel.setCaptionFont(font);
    panel.setCaptionColor(0x000000);
    const GdiRect text =
        GdiCanvas::CalcText(QStringLiteral("WWW"), {0, 0, 0, 0}, Gdi::DT_SINGLELINE | Gdi::DT_NOPREFIX, font);
    const GdiRect letter =
        GdiCanvas::CalcText(QStringLiteral("A"), {0, 0, 0, 0}, Gdi::DT_SINGLELINE | Gdi::DT_NOPREFIX, font);
    // The leftmost dark pixel of the header for each alignment.
    auto leftmostInk = [&panel] {
        const QImage shot = panel.Render();
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < 25; ++y)
                if (qRed(shot.pixel(x, y)) < 0x80) return x;
        return -1;
    };
    struct Case {
        int alignment;
        int boxLeft;
    } cases[] = {
        {0, letter.Width()},
        {1, 200 - text.Width() - letter.Width()},
        {5, 200 - text.Width() - letter.Width()}, // any other value places it as right
        {2, (200 - text.Width()) / 2},
    };
    for (const Case& c : cases) {
        panel.setCaptionAlignment(c.alignment);
        const int ink = leftmostInk();
        EXPECT_GE(ink, c.boxLeft) << c.alignment;
        EXPECT_LE(ink, c.boxLeft + 3) << c.alignment;
    }
    // No caption font: no band and no text, though the header is visible.
    panel.clearCaptionFont();
    EXPECT_EQ(leftmostInk(), -1);
}

TEST(ucGradContainer, PropertyRecord) {
    ucGradContainer panel;
    panel.setHeaderAngle(400);
    EXPECT_EQ(panel.HeaderAngle(), 360.0f);
    panel.setHeaderAngle(-10);
    EXPECT_EQ(panel.HeaderAngle(), 0.0f);
    panel.setHeaderAngle(180.5f);
    EXPECT_EQ(panel.HeaderAngle(), 180.5f);

    // A newly placed control writes its icon size and caption font only.
    PropertyRecord rec;
    ucGradContainer fresh;
    fresh.setIconSize(0);
    fresh.WriteProperties(rec);
    EXPECT_EQ(rec.Keys(), QStringList({"IconSize", "CaptionFont"}));

    // A record with only a caption reads every other key at its default.
    ucGradContainer rules;
    rules.ReadProperties(PropertyRecord::FromText("Caption=Rules\n"));
    EXPECT_EQ(rules.Caption(), "Rules");
    EXPECT_EQ(rules.IconSize(), 1);
    EXPECT_EQ(rules.HeaderHeight(), 25);
    EXPECT_EQ(rules.BackColor1(), 0xFAE8DCu);
    EXPECT_TRUE(rules.BackMiddleOut());
    EXPECT_FALSE(rules.Enabled());

    // Angles from a record are held to 0..360 as the lets hold them.
    struct Case {
        const char* text;
        float want;
    } angles[] = {{"720", 360}, {"-45", 0}, {"1e30", 360}, {"nan", 90}, {"135.5", 135.5f}};
    for (const Case& c : angles) {
        ucGradContainer p;
        p.ReadProperties(
            PropertyRecord::FromText(QByteArray("HeaderAngle=") + c.text + "\nBackAngle=" + c.text));
        EXPECT_EQ(p.HeaderAngle(), c.want) << c.text;
        EXPECT_EQ(p.BackAngle(), c.want) << c.text;
    }

    // Round trip of the Rename Files window's Frame1.
    ucGradContainer frame;
    frame.setIconSize(0);
    frame.setCaption(QStringLiteral("Rules"));
    frame.setHeaderHeight(15);
    frame.setHeaderColor1(0x404040);
    frame.setHeaderColor2(0xE0E0E0);
    frame.setBackColor1(0x404040);
    frame.setBackColor2(0xE0E0E0);
    frame.setEnabledValue(true);
    frame.setCurveBottomRight(6);
    QPixmap icon(16, 16);
    icon.fill(QColor(1, 2, 3));
    frame.setHeaderIcon(QIcon(icon));
    PropertyRecord saved;
    frame.WriteProperties(saved);
    ucGradContainer back;
    back.ReadProperties(saved);
    EXPECT_EQ(back.Caption(), "Rules");
    EXPECT_EQ(back.HeaderHeight(), 15);
    EXPECT_EQ(back.HeaderColor1(), 0x404040u);
    EXPECT_EQ(back.BackColor2(), 0xE0E0E0u);
    EXPECT_EQ(back.IconSize(), 0);
    EXPECT_TRUE(back.Enabled());
    EXPECT_TRUE(back.isEnabled()); // the saved value does not disable the panel
    EXPECT_EQ(back.CurveBottomRight(), 6);
    ASSERT_FALSE(back.HeaderIcon().isNull());
    EXPECT_EQ(back.HeaderIcon().pixmap(QSize(16, 16)).toImage().pixelColor(8, 8), QColor(1, 2, 3));
}

TEST(ucGradContainer, EveryLetRepaintsButEnabled) {
    ucGradContainer panel;
    panel.resize(100, 60);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QTest::qWait(20);
    PaintCounter counter;
    panel.installEventFilter(&counter);
    panel.setEnabledValue(true);
    QTest::qWait(50);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_TRUE(panel.isEnabled());
    panel.setBackColor1(panel.BackColor1()); // the same value still repaints
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints >= 1; }));
}
