#include "common/gdicanvas.h"
#include "toolbar/toolbargraphics.h"
#include "toolbar/toolbarpainter.h"

#include <gtest/gtest.h>

using namespace ToolBarGraphics;

namespace {

SystemColours Fixed() {
    return SystemColours(); // fixed values, not the desktop's
}

constexpr OleColor Back = 0x00FF00; // a colour nothing draws with

struct Px {
    int x, y;
    OleColor colour;
};

void ExpectPixels(const GdiCanvas& c, std::initializer_list<Px> pixels, const char* what) {
    for (const Px& p : pixels)
        EXPECT_EQ(c.Pixel(p.x, p.y), p.colour) << what << " at " << p.x << "," << p.y;
}

ToolBarPaintState OneButton(int mode) {
    ToolBarPaintState s;
    s.Items.resize(1);
    s.Items[0].Left = 2;
    s.Items[0].Top = 5;
    s.Faces.resize(1);
    s.Faces[0].Caption.clear();
    s.Metrics.ButtonsWidth = 30;
    s.Metrics.ButtonsHeight = 28;
    s.Metrics.BorderStyle = 1;
    s.ButtonsMode = mode;
    s.BackColor = 0x808080;
    s.ButtonsBackColor = 0x808080;
    s.HoverColor = 0xC0FFC0;
    return s;
}

} // namespace

TEST(ToolBarGraphics, BlendsHalfwayWithRoundingToEven) {
    const SystemColours sys = Fixed();
    EXPECT_EQ(BlendColors(0, 0xFFFFFF, 128, sys), 0x808080u);
    EXPECT_EQ(BlendColors(0xFFFFFF, 0, 128, sys), 0x7F7F7Fu);
    EXPECT_EQ(Light(0xC0FFC0, sys), 0xE0FFE0u);
    EXPECT_EQ(Dark(0xC0FFC0, sys), 0x607F60u);
    // A system colour is resolved before the arithmetic.
    EXPECT_EQ(Dark(0x8000000F, sys), Dark(sys.ButtonFace, sys));
}

TEST(ToolBarGraphics, GradientBitmaps) {
    // Direction 3 over four rows from black to white: 0, 85, 170, 255.
    GdiCanvas c(3, 4, Back);
    FillGradientDib(c, 0, 0, 3, 4, 0x000000, 0xFFFFFF, 3);
    const OleColor rows[] = {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(c.Pixel(x, y), rows[y]) << x << "," << y;

    // One pixel: the halves of both colours added (0x7F + 0x00 per channel).
    GdiCanvas one(1, 1, Back);
    FillGradientDib(one, 0, 0, 1, 1, 0xFFFFFF, 0x010101, 1);
    EXPECT_EQ(one.Pixel(0, 0), 0x7F7F7Fu);

    // Direction 5 over 3 x 2: a ramp of four entries, row 1 one entry on.
    GdiCanvas diag(3, 2, Back);
    FillGradientDib(diag, 0, 0, 3, 2, 0x000000, 0x030303, 5);
    EXPECT_EQ(diag.Pixel(0, 0), 0x000000u);
    EXPECT_EQ(diag.Pixel(2, 0), 0x020202u);
    EXPECT_EQ(diag.Pixel(0, 1), 0x010101u);
    EXPECT_EQ(diag.Pixel(2, 1), 0x030303u);
    // Direction 6: bottom-left is the start.
    FillGradientDib(diag, 0, 0, 3, 2, 0x000000, 0x030303, 6);
    EXPECT_EQ(diag.Pixel(0, 1), 0x000000u);
    EXPECT_EQ(diag.Pixel(2, 0), 0x030303u);
    // An empty size draws nothing.
    GdiCanvas none(2, 2, Back);
    FillGradientDib(none, 0, 0, 0, 2, 0, 0xFFFFFF, 1);
    EXPECT_EQ(none.Pixel(0, 0), Back);
}

TEST(ToolBarGraphics, GradientDirectionsAndPlainCases) {
    const SystemColours sys = Fixed();
    struct Case {
        int direction;
        OleColor base, start;
        Px probe;
    } cases[] = {
        {0, 0xFFFFFF, 0x000000, {1, 1, Back}},     // no gradient at all
        {9, 0x123456, 0x123456, {1, 1, 0x123456}}, // equal colours: plain, any direction
        {9, 0xFFFFFF, 0x000000, {1, 1, 0x000000}}, // an unknown direction: black
        {1, 0xFFFFFF, 0x000000, {0, 1, 0x000000}}, // start at the left edge
        {1, 0xFFFFFF, 0x000000, {3, 1, 0xFFFFFF}}, // base at the right edge
        {2, 0xFFFFFF, 0x000000, {0, 1, 0x000000}}, // mirrored: both sides start
        {2, 0xFFFFFF, 0x000000, {2, 1, 0x000000}}, // (the second half starts a pixel early)
        {4, 0xFFFFFF, 0x000000, {1, 0, 0x000000}}, // mirrored top and bottom
        {4, 0xFFFFFF, 0x000000, {1, 3, 0x000000}},
    };
    for (const Case& k : cases) {
        GdiCanvas c(4, 4, Back);
        DrawGradient(c, 0, 0, 4, 4, k.base, k.start, k.direction, sys);
        EXPECT_EQ(c.Pixel(k.probe.x, k.probe.y), k.probe.colour) << "direction " << k.direction;
    }
}

TEST(ToolBarGraphics, GreyKeepsShapeAndUsesTheChannelMean) {
    QImage pic(2, 1, QImage::Format_ARGB32);
    pic.setPixel(0, 0, qRgba(30, 60, 90, 255));
    pic.setPixel(1, 0, qRgba(255, 0, 0, 0));
    const QImage g = GreyScale(pic);
    EXPECT_EQ(g.pixel(0, 0), qRgba(60, 60, 60, 255));
    EXPECT_EQ(qAlpha(g.pixel(1, 0)), 0);
    const QImage s = Silhouette(pic);
    EXPECT_EQ(s.pixel(0, 0), qRgba(128, 128, 128, 255));
    EXPECT_EQ(qAlpha(s.pixel(1, 0)), 0);
}

TEST(ToolBarGraphics, CaptionsBreakBeforeTheLastBreakCharacterThatFitted) {
    // Every character 5 pixels wide; a 30-pixel box leaves 25.
    auto width = [](const QString& t) { return int(t.size()) * 5; };
    struct Case {
        QString text;
        int maxWidth;
        QStringList lines;
    } cases[] = {
        {"", 25, {}},
        {"  abc", 26, {"abc"}}, // narrower than the limit: leading blanks go
        {"ab c", 25, {"ab c"}}, // a blank before a final character stays
        {"one two six", 25, {"one", "two", "six"}},
        {"ab cd ef", 35, {"ab cd", "ef"}},
        {"abcdefgh", 25, {"abcd", "efgh"}}, // a word longer than the width is cut
        {"ab\r\ncd", 100, {"abcd"}},        // CR LF pairs are removed
        {"abcde", 25, {"abcde"}},           // only the last character overflows: one line
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapCaption(c.text, c.maxWidth, true, width), c.lines) << c.text.toStdString();
    EXPECT_TRUE(IsBreakChar(' '));
    EXPECT_TRUE(IsBreakChar('7'));
    EXPECT_FALSE(IsBreakChar('_'));
    EXPECT_FALSE(IsBreakChar('Q'));
}

TEST(ToolBarPainter, DoubleFrameRaisedAndSunken) {
    ToolBarPaintState s = OneButton(1);
    const SystemColours sys = Fixed();
    const ToolBarPainter painter(s, sys);
    GdiCanvas c(40, 40, Back);
    painter.Draw3DFrame(c, 0x808080, 2, 5, 30, 28, false, 0);
    const OleColor light = 0xC0C0C0, dark = 0x404040;
    ExpectPixels(c,
                 {{2, 5, 0x808080},
                  {30, 5, 0x808080},
                  {2, 31, 0x808080},
                  {31, 5, 0},
                  {31, 32, 0},
                  {2, 32, 0},
                  {3, 6, light},
                  {29, 6, light},
                  {3, 30, light},
                  {30, 6, dark},
                  {3, 31, dark},
                  {30, 31, dark},
                  {4, 7, Back},
                  {32, 5, Back}},
                 "raised");
    GdiCanvas sunk(40, 40, Back);
    painter.Draw3DFrame(sunk, 0x808080, 2, 5, 30, 28, true, 0);
    ExpectPixels(sunk, {{2, 5, 0}, {31, 5, 0x808080}, {3, 6, dark}, {30, 6, light}, {3, 31, light}},
                 "sunken");
    GdiCanvas single(40, 40, Back);
    painter.Draw3DFrame(single, 0x808080, 2, 5, 30, 28, false, 1);
    ExpectPixels(single, {{2, 5, light}, {31, 5, dark}, {2, 32, dark}, {3, 6, Back}}, "single");
}

TEST(ToolBarPainter, FrameFaceOnlyAwayFromTheEdges) {
    ToolBarPaintState s = OneButton(1);
    s.ButtonsGradient = 3;
    s.ButtonsGradientCol = 0xFF0000;
    s.ButtonsBackColor = 0x0000FF;
    const SystemColours sys = Fixed();
    const ToolBarPainter painter(s, sys);
    GdiCanvas c(40, 40, Back);
    painter.Draw3DFrame(c, 0x808080, 2, 5, 30, 28, false, 0);
    // The face (3, 6) to (30, 30) runs from the start colour at the top to
    // the base at the bottom, over the inner frame's top and left lines.
    EXPECT_EQ(c.Pixel(4, 6), 0xFF0000u);
    EXPECT_EQ(c.Pixel(4, 30), 0x0000FFu);
    EXPECT_EQ(c.Pixel(4, 31), 0x404040u);
    GdiCanvas edge(40, 40, Back);
    painter.Draw3DFrame(edge, 0x808080, 0, 5, 30, 28, false, 0);
    EXPECT_EQ(edge.Pixel(4, 10), Back);
}

TEST(ToolBarPainter, HoverBoxAndSeparator) {
    ToolBarPaintState s = OneButton(4);
    const SystemColours sys = Fixed();
    const ToolBarPainter painter(s, sys);
    GdiCanvas c(40, 40, Back);
    painter.DrawHoverBox(c, 0xC0FFC0, 3, 6, 28, 26, false);
    // Covers (3, 6) to (29, 30): outline dark, inside light.
    ExpectPixels(c,
                 {{3, 6, 0x607F60},
                  {29, 30, 0x607F60},
                  {3, 30, 0x607F60},
                  {4, 7, 0xE0FFE0},
                  {28, 29, 0xE0FFE0},
                  {30, 10, Back},
                  {10, 31, Back}},
                 "hover");
    painter.DrawHoverBox(c, 0xC0FFC0, 3, 6, 28, 26, true);
    EXPECT_EQ(c.Pixel(4, 7), 0xC0FFC0u); // pressed: the hover colour itself

    ToolBarPaintState sep = OneButton(4);
    sep.Items[0].Type = 1;
    sep.Items[0].Left = 62;
    sep.Metrics.ButtonsSeperatorWidth = 10;
    const ToolBarPainter sp(sep, sys);
    GdiCanvas line(80, 40, Back);
    sp.DrawSeparator(line, 1);
    ExpectPixels(line,
                 {{67, 7, 0x404040}, {67, 28, 0x404040}, {68, 7, 0xC0C0C0}, {67, 29, Back}, {67, 6, Back}},
                 "separator");
    sep.ShowSeperator = false;
    GdiCanvas hidden(80, 40, Back);
    ToolBarPainter(sep, sys).DrawSeparator(hidden, 1);
    EXPECT_EQ(hidden.Pixel(67, 10), Back);
}

TEST(ToolBarPainter, StatesOfAButtonInTheHoverLook) {
    const SystemColours sys = Fixed();
    struct Case {
        int hot;
        bool mouseDown, pressed;
        OleColor inside; // a pixel inside the hover box
    } cases[] = {
        {-1, false, false, Back},    // neither hot nor down: the background shows
        {1, false, false, 0xE0FFE0}, // hot: the light box
        {1, true, false, 0xC0FFC0},  // hot and held: the hover colour
        {-1, false, true, 0xC0FFC0}, // latched down though not hot
    };
    for (const Case& k : cases) {
        ToolBarPaintState s = OneButton(4);
        s.BackColor = Back;
        s.Metrics.BorderStyle = 0;
        s.ButtonIndex = k.hot;
        s.MouseDown = k.mouseDown;
        s.Faces[0].Pressed = k.pressed;
        GdiCanvas c(40, 40, Back);
        ToolBarPainter(s, sys).DrawToolBar(c, false);
        EXPECT_EQ(c.Pixel(5, 8), k.inside)
            << "hot " << k.hot << " down " << k.mouseDown << " pressed " << k.pressed;
    }
}

TEST(ToolBarPainter, BorderChevronAndUnknownLook) {
    const SystemColours sys = Fixed();
    ToolBarPaintState s = OneButton(4);
    s.BackColor = 0x808080;
    GdiCanvas c(60, 35, 0x808080);
    ToolBarPainter(s, sys).DrawToolBar(c, false);
    EXPECT_EQ(c.Pixel(59, 34), 0u);      // raised double border: outer bottom-right black
    EXPECT_EQ(c.Pixel(1, 1), 0xC0C0C0u); // inner top-left light

    // The chevron is drawn only while buttons sit in the pop-up; pressed, it
    // gets the hover box at the bottom right.
    s.ChevronItems = {1};
    s.Items[0].InChevron = true;
    s.ButtonIndex = 0;
    s.MouseDown = true;
    GdiCanvas chev(60, 35, 0x808080);
    ToolBarPainter(s, sys).DrawToolBar(chev, false);
    EXPECT_EQ(chev.Pixel(49, 6), 0x607F60u); // box of the 10-wide chevron at x = 48, y = 5
    s.ChevronItems.clear();
    GdiCanvas plain(60, 35, 0x808080);
    ToolBarPainter(s, sys).DrawToolBar(plain, false);
    EXPECT_EQ(plain.Pixel(49, 6), 0x808080u);

    // A look outside 0 to 6 draws no frame.
    ToolBarPaintState odd = OneButton(9);
    odd.Metrics.BorderStyle = 0;
    odd.ButtonIndex = 1;
    GdiCanvas none(40, 40, Back);
    ToolBarPainter(odd, sys).DrawToolBar(none, false);
    EXPECT_EQ(none.Pixel(2, 5), Back);
}

TEST(ToolBarPainter, DisabledIconIsGreyAndHotIconIsLifted) {
    const SystemColours sys = Fixed();
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(qRgba(255, 0, 0, 255));
    ToolBarPaintState s = OneButton(4);
    s.BackColor = Back;
    s.Metrics.BorderStyle = 0;
    s.Items[0].Left = 0;
    s.Items[0].Top = 0;
    s.Faces[0].Icon = icon;
    GdiCanvas c(40, 40, Back);
    ToolBarPainter(s, sys).DrawToolBar(c, false);
    // Centred in the 29 x 27 content box: round(12.5) = 12, round(11.5) = 12.
    EXPECT_EQ(c.Pixel(12, 12), 0x0000FFu);
    s.Enabled = false;
    GdiCanvas grey(40, 40, Back);
    ToolBarPainter(s, sys).DrawToolBar(grey, false);
    EXPECT_EQ(grey.Pixel(12, 12), 0x555555u);
    s.Enabled = true;
    s.ButtonIndex = 1;
    GdiCanvas lifted(40, 40, Back);
    ToolBarPainter(s, sys).DrawToolBar(lifted, false);
    EXPECT_EQ(lifted.Pixel(11, 11), 0x0000FFu); // one up-left
    EXPECT_EQ(lifted.Pixel(15, 15), 0x808080u); // the shadow one down-right
}

TEST(ToolBarPainter, RoundLooksLightTheHotButton) {
    const SystemColours sys = Fixed();
    struct Case {
        int mode;
        int hot;
        Px probe;
    } cases[] = {
        {5, 1, {4, 15, 0xC0FFC0}},  // look 5 hot: a ring of the hover colour round the face
        {5, -1, {4, 15, 0x808080}}, // at rest the face reaches one pixel further
        {6, 1, {6, 28, 0x0000FF}},  // look 6 hot: a plain ButtonsGradientCol face
        {6, -1, {6, 29, 0x808080}}, // at rest the gradient ends in the button colour
    };
    for (const Case& k : cases) {
        ToolBarPaintState s = OneButton(k.mode);
        s.ButtonsGradient = 3;
        s.ButtonsGradientCol = k.mode == 5 ? s.ButtonsBackColor : 0x0000FF;
        s.ButtonIndex = k.hot;
        GdiCanvas c(40, 40, Back);
        ToolBarPainter(s, sys).DrawToolBar(c, false);
        EXPECT_EQ(c.Pixel(k.probe.x, k.probe.y), k.probe.colour) << "mode " << k.mode << " hot " << k.hot;
    }
}
