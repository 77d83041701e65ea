// The push button's pictures: what each look draws in each state, and
// pictures checked pixel by pixel, rebuilt from the runs of pixels each step
// paints (inclusive ranges, a gradient running over its rows or columns) and
// compared with what the painter drew.
#include "button/buttonregions.h"
#include "button/buttonrenderer.h"
#include "button/captionlayout.h"
#include "button/classiclooks.h"
#include "button/iconpainter.h"
#include "button/look10painter.h"
#include "button/look5painter.h"
#include "button/look7painter.h"
#include "button/look8painter.h"
#include "button/look9painter.h"
#include "common/colourmath.h"
#include "common/gdicanvas.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <vector>

namespace {

using ColourMath::GradientColour;

// A run of pixels x0..x1 by y0..y1 (inclusive) from start to end: over the
// rows, or over the columns when across is set.
struct PixelRun {
    int x0, x1, y0, y1;
    OleColor start;
    OleColor end;
    // Defaults to false, so a run written with six values is a gradient over its rows; the row
    // helper of look 9 passes true as a seventh.
    bool across = false;
};

// With the same colour at both ends the direction of the run has no bearing, so across keeps its
// default.
PixelRun Solid(int x0, int x1, int y0, int y1, OleColor c) {
    return {x0, x1, y0, y1, c, c};
}
PixelRun Dot(int x, int y, OleColor c) {
    return {x, x, y, y, c, c};
}

// Builds the expected picture on a canvas filled with back. Runs are painted in list order and a
// later one overwrites an earlier one, so the order of a list is part of the expectation. Pixels
// that no run covers stay in back. A run whose last coordinate is below its first paints nothing.
GdiCanvas Reference(int W, int H, OleColor back, const std::vector<PixelRun>& runs) {
    GdiCanvas c(W, H, back);
    for (const PixelRun& r : runs)
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) {
                // The number of steps, one less than the number of pixels, because both ends
                // belong to the run. Rows 2 to 20 give 18 steps: row 2 is step 0 and row 20 is
                // step 18, which makes the last row the end colour.
                const int count = r.across ? r.x1 - r.x0 : r.y1 - r.y0;
                const int i = r.across ? x - r.x0 : y - r.y0;
                // A run one pixel long has no steps to divide by, so it takes start without asking
                // for a gradient.
                c.SetPixel(x, y, count == 0 ? r.start : GradientColour(r.start, r.end, count, i));
            }
    return c;
}

// Every pixel equal; the first few differences are reported.
::testing::AssertionResult SamePicture(const GdiCanvas& got, const GdiCanvas& want) {
    // Walks the width and height of want, so got must be at least that large; the callers build
    // both pictures with the same size. The result works in EXPECT_FALSE too, which is how two
    // states are shown to differ.
    int wrong = 0;
    std::string where;
    for (int y = 0; y < want.Height(); ++y)
        for (int x = 0; x < want.Width(); ++x)
            if (got.Pixel(x, y) != want.Pixel(x, y)) {
                // Counting goes on after the fifth difference so that the message gives the true
                // total, while the listed positions stay short enough to read.
                if (++wrong <= 5) {
                    char buf[80];
                    std::snprintf(buf, sizeof buf, " (%d,%d) %06X want %06X", x, y, got.Pixel(x, y),
                                  want.Pixel(x, y));
                    where += buf;
                }
            }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ:" << where;
}

// Grey 240 leaves room on both sides: small positive offsets stay below 255, and the larger ones
// show clamping. Colours hold red in the lowest byte, so the highlight 0xD77800 is blue 215, green
// 120, red 0. The other system colours keep their defaults, and a test that depends on one sets it
// itself.
SystemColours Grey240() {
    SystemColours s;
    s.ButtonFace = 0xF0F0F0;
    s.Highlight = 0xD77800;
    return s;
}

// The states are 1 at rest, 2 hot, 3 pressed and 4 disabled. Focus, default and custom colours
// keep their defaults until a test sets them.
FaceInput Face(int state) {
    FaceInput in;
    in.State = state;
    in.System = Grey240();
    return in;
}

// How light a colour looks (0 to 255000).
int Lightness(OleColor c) {
    // The weights for red, green and blue add up to 1000, so grey 240 gives 240000. Red is taken
    // from the lowest byte; reading the colour as RGB would swap the weights of red and blue.
    return 299 * int(c & 0xFF) + 587 * int((c >> 8) & 0xFF) + 114 * int((c >> 16) & 0xFF);
}

// Every pixel of the rows and columns of the border but its two end pixels at each end, in `colour`.
::testing::AssertionResult StraightBorder(const GdiCanvas& c, OleColor colour) {
    // The skipped end pixels are where rounded corners are softened. A 75 x 23 button is checked
    // in columns 2 to 72 and rows 2 to 20. The loops run from 2 to the size minus 3, so a side
    // shorter than five pixels has nothing to check.
    const int W = c.Width(), H = c.Height();
    for (int x = 2; x <= W - 3; ++x)
        for (int y : {0, H - 1})
            if (c.Pixel(x, y) != colour)
                return ::testing::AssertionFailure()
                       << "(" << x << "," << y << ") " << std::hex << c.Pixel(x, y);
    for (int y = 2; y <= H - 3; ++y)
        for (int x : {0, W - 1})
            if (c.Pixel(x, y) != colour)
                return ::testing::AssertionFailure()
                       << "(" << x << "," << y << ") " << std::hex << c.Pixel(x, y);
    return ::testing::AssertionSuccess();
}

} // namespace

// What the look's steps make of each state at each size: a border with rounded corners round a
// face painted edge to edge, lightest at the top at rest and darkest at the top when pressed;
// hot lights the inside of the same border; focus and default draw the same lines, at rest
// only; a disabled button is a flat face in a grey border.
TEST(Look5, EveryStateIsAFaceInItsBorder) {
    // The canvas starts in a colour that no state is expected to produce, so a pixel still holding
    // it was never painted.
    constexpr OleColor unpainted = 0x010203;
    for (QSize size : {QSize(75, 23), QSize(90, 30), QSize(20, 20)}) {
        const int W = size.width(), H = size.height();
        SCOPED_TRACE(testing::Message() << W << "x" << H);
        // Every call paints on a new canvas, so no picture can inherit pixels from the one before.
        // That is what makes the later comparisons between states meaningful.
        const auto paint = [&](int state, bool focus = false, bool isDefault = false) {
            FaceInput in = Face(state);
            in.HasFocus = focus;
            in.IsDefault = isDefault;
            GdiCanvas c(W, H, unpainted);
            Look5Painter::PaintStyle5(c, in);
            return c;
        };
        const GdiCanvas rest = paint(1), hot = paint(2), pressed = paint(3), disabled = paint(4);
        for (const GdiCanvas* c : {&rest, &hot, &pressed, &disabled})
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    ASSERT_NE(c->Pixel(x, y), unpainted) << x << "," << y;

        // Disabled is left out here because its border has another colour; it is checked at the
        // end of the loop.
        for (const GdiCanvas* c : {&rest, &hot, &pressed}) {
            EXPECT_TRUE(StraightBorder(*c, 0x743C00));
            for (auto [x, y] : {std::pair{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}})
                EXPECT_EQ(c->Pixel(x, y), 0xF0F0F0u) << x << "," << y; // the corners are the back's
        }
        // The middle column stays clear of the rounded corners and the side shading, so it shows
        // the vertical gradient alone. Rows 1 and H-2 are the first and last inside the border.
        const int mid = W / 2;
        EXPECT_GT(Lightness(rest.Pixel(mid, 1)), Lightness(rest.Pixel(mid, H - 2)));
        // Pressed is compared with the middle row and not with the bottom one: what is asked is
        // that the top is darker than the body of the face.
        EXPECT_LT(Lightness(pressed.Pixel(mid, 1)), Lightness(pressed.Pixel(mid, H / 2)));
        // Without these two checks, a painter that ignored the state could still pass the border
        // and corner tests.
        EXPECT_FALSE(SamePicture(hot, rest));
        EXPECT_FALSE(SamePicture(pressed, rest));

        // The focused picture must differ from the resting one before it serves as the reference
        // for the default button; otherwise two missing sets of lines would compare equal.
        const GdiCanvas focused = paint(1, true);
        EXPECT_FALSE(SamePicture(focused, rest));
        EXPECT_TRUE(SamePicture(paint(1, false, true), focused));
        // Hot and pressed take precedence over focus: adding the focus flag must not change a
        // single pixel of either.
        EXPECT_TRUE(SamePicture(paint(2, true), hot));
        EXPECT_TRUE(SamePicture(paint(3, true), pressed));

        EXPECT_TRUE(StraightBorder(disabled, 0xBAC7C9));
        // The inside is compared with its own pixel (2,2), so this checks flatness without fixing
        // the colour. The next test names the value for 75 x 23.
        for (int y = 2; y <= H - 3; ++y)
            for (int x = 2; x <= W - 3; ++x)
                ASSERT_EQ(disabled.Pixel(x, y), disabled.Pixel(2, 2)) << x << "," << y;
    }
}

TEST(Look5, PixelsNamedForA75By23Button) {
    GdiCanvas normal(75, 23);
    Look5Painter::PaintStyle5(normal, Face(1));
    // The pixels beside a corner are softened: (1,0) and (0,1) share one mixed colour, as does
    // (73,0), which is W-2 on the right. The full border colour starts at column 2.
    EXPECT_EQ(normal.Pixel(1, 1), 0x906E48u);
    EXPECT_EQ(normal.Pixel(0, 1), 0xA28B6Au);
    EXPECT_EQ(normal.Pixel(2, 1), 0xCAC7BFu);
    EXPECT_EQ(normal.Pixel(1, 0), 0xA28B6Au);
    EXPECT_EQ(normal.Pixel(73, 0), 0xA28B6Au);
    for (int x = 2; x <= 72; ++x)
        EXPECT_EQ(normal.Pixel(x, 0), 0x743C00u) << x;
    // Row 4 of the resting face is one colour from column 1 to column 71. Columns 72 and 73, next
    // to the right border, are not part of this check.
    for (int x = 1; x <= 71; ++x)
        EXPECT_EQ(normal.Pixel(x, 4), 0xF9FAFAu) << x;

    GdiCanvas hot(75, 23);
    Look5Painter::PaintStyle5(hot, Face(2));
    // The hot light starts in row 1, right under the border. The pixels at (1,2) and (2,20) sample
    // it at the left side and near the bottom, where it is a deeper colour.
    for (int x = 2; x <= 72; ++x)
        EXPECT_EQ(hot.Pixel(x, 1), 0xCFF0FFu) << x;
    EXPECT_EQ(hot.Pixel(1, 2), 0x89D8FDu);
    EXPECT_EQ(hot.Pixel(2, 20), 0x30B3F8u);

    FaceInput focused = Face(1);
    focused.HasFocus = true;
    GdiCanvas focus(75, 23);
    Look5Painter::PaintStyle5(focus, focused);
    // Row 21 is H-2, the last row inside the border, where the lower focus line lies.
    for (int x = 2; x <= 72; ++x)
        EXPECT_EQ(focus.Pixel(x, 21), 0xEE8269u) << x;

    GdiCanvas disabled(75, 23);
    Look5Painter::PaintStyle5(disabled, Face(4));
    EXPECT_EQ(disabled.Pixel(37, 11), 0xEAF4F5u);
    EXPECT_EQ(disabled.Pixel(37, 0), 0xBAC7C9u);
    // The bottom right corner has the border colour here, whereas in the other three states the
    // corners show the colour behind the button.
    EXPECT_EQ(disabled.Pixel(74, 22), 0xBAC7C9u);
}

TEST(Look5, CustomColoursDeriveFromTheBackColour) {
    const int W = 75, H = 23;
    FaceInput in = Face(1);
    in.UseCustomColors = true;
    // From a back colour of 240 the values below follow by offsets: 245 is +5 for the top line,
    // 203 is -37 for the bottom line, 112 is -128 for the border and 219 is -21 for the softened
    // border pixels.
    in.BackColor = 0xF0F0F0;
    in.HighlightColor = 0x00A0FF;
    GdiCanvas c(W, H);
    Look5Painter::PaintStyle5Custom(c, in);
    for (int x = 2; x <= W - 3; ++x) {
        EXPECT_EQ(c.Pixel(x, 1), 0xF5F5F5u) << x;
        EXPECT_EQ(c.Pixel(x, H - 2), 0xCBCBCBu) << x;
        EXPECT_EQ(c.Pixel(x, 0), 0x707070u) << x;
    }
    // The face runs from 240 to 225 and row y has step y-1 of H-3, so row 3 is step 2 of 20. The
    // gradient does not start from zero at the first row it is seen in.
    EXPECT_EQ(c.Pixel(10, 3), GradientColour(0xF0F0F0, 0xE1E1E1, H - 3, 2));
    // Down the right column the softened pixels are rows 1 and H-2. The corners themselves, rows 0
    // and H-1, have the full border colour.
    for (int y = 0; y < H; ++y)
        EXPECT_EQ(c.Pixel(W - 1, y), (y == 1 || y == H - 2) ? 0xDBDBDBu : 0x707070u) << y;

    // The focus lines need ShowFocus as well; then they come from the system highlight.
    in.HasFocus = true;
    // HasFocus alone leaves the top line at 245, the value it had before the focus was set.
    GdiCanvas noShow(W, H);
    Look5Painter::PaintStyle5Custom(noShow, in);
    EXPECT_EQ(noShow.Pixel(10, 1), 0xF5F5F5u);
    in.ShowFocus = true;
    GdiCanvas shown(W, H);
    Look5Painter::PaintStyle5Custom(shown, in);
    // Offsets are applied per channel and clamped: blue 215+85 stops at 255, green becomes 205 and
    // red 85, which is 0xFFCD55.
    EXPECT_EQ(shown.Pixel(10, 1), ColourMath::OffsetColor(0xD77800, 85));
    EXPECT_EQ(shown.Pixel(10, H - 2), 0xD77800u);
    // Hot: from HighlightColor.
    in.State = 2;
    // The same input still has HasFocus and ShowFocus set, so this also shows that the hot lines
    // win over the focus lines.
    GdiCanvas hot(W, H);
    Look5Painter::PaintStyle5Custom(hot, in);
    EXPECT_EQ(hot.Pixel(10, H - 2), 0x00A0FFu);
    // Row 2 is the highlight moved by 69: red stays clamped at 255, green 160 becomes 229 and blue
    // 0 becomes 69.
    EXPECT_EQ(hot.Pixel(10, 2), ColourMath::OffsetColor(0x00A0FF, 69));

    // Pressed keeps the background colour: only the four corners show it.
    in.State = 3;
    // The canvas starts in a colour unlike the button's own. Counting the pixels that still have
    // it afterwards shows how much the painter left alone, which a sample of single pixels could
    // not.
    GdiCanvas pressed(W, H, 0x010203);
    Look5Painter::PaintStyle5Custom(pressed, in);
    int background = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            background += pressed.Pixel(x, y) == 0x010203;
    EXPECT_EQ(background, 4);
    EXPECT_EQ(pressed.Pixel(0, 0), 0x010203u);
}

TEST(Look7, NormalPictureRowByRow) {
    // The small square size guards against positions that only fit the usual 75 x 23 button; the
    // expected runs are written in terms of W and H for that reason.
    for (QSize size : {QSize(75, 23), QSize(20, 20)}) {
        const int W = size.width(), H = size.height();
        GdiCanvas got(W, H);
        Look7Painter::PaintStyle7(got, Face(1));
        // Two bases are needed because the look shades some parts from S and others from F. The
        // frame is F-96, which is 152, and the softened corner pixels are S-21, which is 219;
        // taking both from one base would be wrong by 8.
        const OleColor S = 0xF0F0F0, F = 0xF8F8F8; // F = S+8
        auto s = [S](int k) { return ColourMath::OffsetColor(S, k); };
        auto f = [F](int k) { return ColourMath::OffsetColor(F, k); };
        std::vector<PixelRun> runs = {
            // rows 2 to H-3
            Solid(0, 0, 2, H - 3, f(-96)),
            {1, 1, 2, H - 3, f(21), f(-21)},
            {W - 2, W - 2, 2, H - 3, f(-5), f(-32)},
            Solid(W - 1, W - 1, 2, H - 3, f(-96)),
            // rows 0, 1, H-2, H-1
            Dot(1, 0, s(-21)),
            Solid(2, W - 3, 0, 0, f(-96)),
            Dot(W - 2, 0, s(-21)),
            Dot(W - 1, 0, f(-96)),
            Dot(0, 1, s(-21)),
            Dot(1, 1, f(-96)),
            Solid(2, W - 3, 1, 1, s(21)),
            Dot(W - 2, 1, f(-96)),
            Dot(W - 1, 1, s(-21)),
            Dot(0, H - 2, s(-21)),
            Dot(1, H - 2, f(-96)),
            Solid(2, W - 3, H - 2, H - 2, s(-37)),
            Dot(W - 2, H - 2, f(-96)),
            Dot(W - 1, H - 2, s(-21)),
            Dot(1, H - 1, s(-21)),
            Solid(2, W - 3, H - 1, H - 1, f(-96)),
            Dot(W - 2, H - 1, s(-21)),
            Dot(W - 1, H - 1, f(-96)),
        };
        // The face gradient's rows 2 to H-3: row y has step y-1 of H-3.
        for (int y = 2; y <= H - 3; ++y)
            runs.push_back(Solid(2, W - 3, y, y, GradientColour(f(15), f(-15), H - 3, y - 1)));
        // The canvas behind the runs is F because the two left corners, (0,0) and (0,H-1), are
        // covered by no run and must come out as F. The two right corners are painted in the frame
        // colour.
        EXPECT_TRUE(SamePicture(got, Reference(W, H, F, runs))) << W << "x" << H;
        // The values the table names for a face of 240.
        EXPECT_EQ(got.Pixel(W / 2, 1), 0xFFFFFFu);
        EXPECT_EQ(got.Pixel(2, 0), 0x989898u);     // 152
        EXPECT_EQ(got.Pixel(1, 0), 0xDBDBDBu);     // 219
        EXPECT_EQ(got.Pixel(5, H - 2), 0xCBCBCBu); // 203
    }
    // The edge columns run 255..227 and 243..216.
    GdiCanvas c(75, 23);
    // With F at 248 the left column goes from 248+21, clamped to 255, down to 248-21 = 227. The
    // right one goes from 248-5 = 243 down to 248-32 = 216. Both span rows 2 to 20.
    Look7Painter::PaintStyle7(c, Face(1));
    EXPECT_EQ(c.Pixel(1, 2), 0xFFFFFFu);
    EXPECT_EQ(c.Pixel(1, 20), 0xE3E3E3u);
    EXPECT_EQ(c.Pixel(73, 2), 0xF3F3F3u);
    EXPECT_EQ(c.Pixel(73, 20), 0xD8D8D8u);
}

TEST(Look7, StatesFocusAndClamping) {
    const int W = 75, H = 23;
    // Hot: F clamps at 255 and its shades follow the clamped value; highlight lines.
    GdiCanvas hot(W, H);
    Look7Painter::PaintStyle7(hot, Face(2));
    EXPECT_EQ(hot.Pixel(2, 0), 0x9F9F9Fu); // 255-96
    // Row 5 is step 4 of 20, by the same rule of step y-1 as in the normal state.
    EXPECT_EQ(hot.Pixel(10, 5), GradientColour(0xFFFFFF, 0xEFEFEF, H - 3, 4));
    const OleColor L = 0xD77800;
    // The lines have four shades: top and upper left L+21, right end L-5, bottom L-21. L has blue
    // 215, green 120 and red 0, so L+21 is 0xEC8D15, while L-21 is 0xC26300 with red clamped at 0.
    EXPECT_EQ(hot.Pixel(10, 1), ColourMath::OffsetColor(L, 21));
    EXPECT_EQ(hot.Pixel(1, 2), ColourMath::OffsetColor(L, 21));
    EXPECT_EQ(hot.Pixel(W - 2, H - 3), ColourMath::OffsetColor(L, -5));
    EXPECT_EQ(hot.Pixel(10, H - 2), ColourMath::OffsetColor(L, -21));

    // Focus adds the lines only in the normal state.
    struct Case {
        int state;
        // Whether highlight lines are expected. Hot has them without any focus, while pressed and
        // disabled go without them even when focused.
        bool focus, lines;
    } cases[] = {{1, false, false}, {1, true, true}, {2, false, true}, {3, true, false}, {4, true, false}};
    for (const Case& c : cases) {
        FaceInput in = Face(c.state);
        in.HasFocus = c.focus;
        GdiCanvas g(W, H);
        Look7Painter::PaintStyle7(g, in);
        // Row H-3 tells the cases apart: with lines it holds L-5, a blue, and without them it
        // holds a shade of the grey face, which can never equal it.
        EXPECT_EQ(g.Pixel(10, H - 3) == ColourMath::OffsetColor(L, -5), c.lines) << c.state << " " << c.focus;
    }

    // Pressed leaves the background colour as it was; disabled is lighter with S+5 corners.
    GdiCanvas pressed(W, H, 0x010203);
    Look7Painter::PaintStyle7(pressed, Face(3));
    EXPECT_EQ(pressed.Pixel(0, 0), 0x010203u);
    // Pressed turns the bevel round: the top line is dark, 240-21 = 219, and the bottom line
    // light, 240+8 = 248. In the normal state the top line is 255 and the bottom one 203.
    EXPECT_EQ(pressed.Pixel(10, 1), ColourMath::OffsetColor(0xF0F0F0, -21));
    EXPECT_EQ(pressed.Pixel(10, H - 2), ColourMath::OffsetColor(0xF0F0F0, 8));
    GdiCanvas disabled(W, H);
    Look7Painter::PaintStyle7(disabled, Face(4));
    EXPECT_EQ(disabled.Pixel(0, 0), 0xFFFFFFu); // F = 258 clamped
    EXPECT_EQ(disabled.Pixel(1, 0), 0xF5F5F5u); // S+5
    EXPECT_EQ(disabled.Pixel(2, 0), 0x9F9F9Fu); // frame follows F

    // F is clamped before its shades: a channel of 250 gives F 255 and F-15 240.
    FaceInput bright = Face(1);
    bright.UseCustomColors = true;
    // With custom colours the face comes from BackColor. Here 250+8 = 258 is cut to 255 and the
    // lower end of the gradient is 255-15 = 240. Clamping after both offsets would give 258-15 =
    // 243 instead.
    bright.BackColor = 0xFAFAFA;
    GdiCanvas b(W, H);
    Look7Painter::PaintStyle7(b, bright);
    // Row H-3 is the last row of the face, step 19 of 20, where a wrong lower end of the gradient
    // shows most.
    EXPECT_EQ(b.Pixel(10, H - 3), GradientColour(0xFFFFFF, 0xF0F0F0, H - 3, H - 4));
}

TEST(Look8, PictureWithAndWithoutFocus) {
    const int W = 75, H = 23;
    struct Case {
        bool focus;
        // K is the frame, K2 and K3 the two lighter steps of the shadow outside it. For a face of
        // 240, K is 240-48 = 192, or 240-96 = 144 with focus. K2 is K+21 and K3 is K+36 in both
        // cases, so focus darkens frame and shadow together.
        OleColor K, K2, K3;
    } cases[] = {{false, 0xC0C0C0, 0xD5D5D5, 0xE4E4E4}, {true, 0x909090, 0xA5A5A5, 0xB4B4B4}};
    for (const Case& c : cases) {
        FaceInput in = Face(1);
        in.HasFocus = c.focus;
        GdiCanvas got(W, H);
        Look8Painter::PaintStyle8(got, in);
        const OleColor C = 0xF0F0F0;
        // The frame ends at column W-2 and row H-2; the last column and row belong to the shadow.
        // The order matters at (W-3,H-3), where the frame's corner dot must come after the bevel
        // line in C. Pixels outside the rounded outline keep the canvas colour C.
        const std::vector<PixelRun> runs = {
            {2, W - 4, 2, H - 4, 0xFFFFFF, 0xE1E1E1},
            Solid(2, W - 4, 1, 1, 0xFFFFFF),
            Solid(1, 1, 2, H - 4, 0xFFFFFF),
            Solid(2, W - 3, H - 3, H - 3, C),
            Solid(W - 3, W - 3, 2, H - 4, C),
            Solid(2, W - 4, 0, 0, c.K),
            Solid(0, 0, 2, H - 4, c.K),
            Solid(2, W - 4, H - 2, H - 2, c.K),
            Solid(W - 2, W - 2, 2, H - 4, c.K),
            Dot(1, 1, c.K),
            Dot(1, H - 3, c.K),
            Dot(W - 3, 1, c.K),
            Dot(W - 3, H - 3, c.K),
            Solid(3, W - 5, H - 1, H - 1, c.K2),
            Solid(W - 1, W - 1, 3, H - 5, c.K2),
            Dot(W - 4, H - 1, c.K2),
            Dot(W - 3, H - 2, c.K2),
            Dot(W - 2, H - 3, c.K2),
            Dot(W - 1, H - 4, c.K2),
            Dot(W - 3, H - 1, c.K3),
            Dot(W - 2, H - 2, c.K3),
            Dot(W - 1, H - 3, c.K3),
        };
        EXPECT_TRUE(SamePicture(got, Reference(W, H, C, runs))) << "focus " << c.focus;
    }
    // Hot and disabled paint the same picture; pressed reverses the gradient and
    // bevel and ignores the focus.
    FaceInput hot = Face(2), disabled = Face(4), pressed = Face(3);
    // All three get the focus, so the checks below also show what it does in these states: the
    // pressed frame keeps 0xC0C0C0, the colour of an unfocused one.
    hot.HasFocus = disabled.HasFocus = pressed.HasFocus = true;
    GdiCanvas h(W, H), d(W, H), p(W, H);
    Look8Painter::PaintStyle8(h, hot);
    Look8Painter::PaintStyle8(d, disabled);
    Look8Painter::PaintStyle8(p, pressed);
    EXPECT_TRUE(SamePicture(h, d));
    EXPECT_EQ(h.Pixel(10, 2), 0xFFFFFFu);
    // The hot gradient ends at 240, while the resting one goes on down to 225. Pressed has the
    // same two ends swapped.
    EXPECT_EQ(h.Pixel(10, H - 4), 0xF0F0F0u);
    EXPECT_EQ(p.Pixel(10, 2), 0xF0F0F0u);
    EXPECT_EQ(p.Pixel(10, H - 4), 0xFFFFFFu);
    EXPECT_EQ(p.Pixel(10, 1), 0xFFFFFFu); // C when pressed: C is face + 15
    EXPECT_EQ(p.Pixel(10, H - 3), 0xFFFFFFu);
    EXPECT_EQ(p.Pixel(10, 0), 0xC0C0C0u);
    // With custom colours the face comes from HighlightColor, the frame from BackColor.
    FaceInput custom = Face(2);
    custom.UseCustomColors = true;
    custom.BackColor = 0x808080;
    custom.HighlightColor = 0x4080C0;
    GdiCanvas cc(W, H);
    Look8Painter::PaintStyle8(cc, custom);
    // Column W-3 is the bevel line, which is painted in C and so shows the custom face colour
    // unshaded. The frame in row 0 is 128-48 = 80, or 0x50, in each channel.
    EXPECT_EQ(cc.Pixel(W - 3, 5), 0x4080C0u);
    EXPECT_EQ(cc.Pixel(10, 0), 0x505050u);
}

namespace {

// Lists what look 9 paints over a canvas of base colour B, in painting order. All shades are
// offsets from B, so one list serves every state. Several runs overlap, and changing their order
// changes the picture.
std::vector<PixelRun> Look9Runs(int W, int H, OleColor B) {
    auto b = [B](int k) { return ColourMath::OffsetColor(B, k); };
    // Gives half the height less k, with halves going to the even neighbour. The side columns are
    // split into an upper and a lower run around these rows, so the split moves with the height.
    auto m = [H](int k) { return Look9Painter::M(H, k); };
    auto col = [](int x, int y0, int y1, OleColor s, OleColor e) { return PixelRun{x, x, y0, y1, s, e}; };
    auto row = [](int y, int x0, int x1, OleColor s, OleColor e) {
        return PixelRun{x0, x1, y, y, s, e, true};
    };
    // An overlap at height 23: in column 5 the first run covers rows 2 to 10 and the second rows 8
    // to 16, so rows 8 to 10 take the second run's colours. In row 1 the line in b(48) is laid
    // down first and its middle part then covered with B.
    return {
        {5, W - 6, 2, H - 4, b(32), b(-32)},
        col(0, 0, H - 4, b(128), b(-128)),
        col(2, 4, 4 + m(7), B, b(-37)),
        col(3, 3, 3 + m(7), B, b(-53)),
        col(4, 2, 2 + m(7), B, b(-37)),
        col(5, 2, 2 + m(4), b(37), b(5)),
        col(2, m(2), m(2) + m(5), b(-37), b(-32)),
        col(3, m(3), m(3) + m(3), b(-53), b(-32)),
        col(4, m(4), m(4) + m(1), b(-37), b(-32)),
        col(5, m(4), m(4) + m(3), b(5), b(-5)),
        row(H - 5, 5, 12, b(-53), b(-32)),
        row(H - 6, 4, 7, b(-56), b(-32)),
        row(H - 7, 3, 5, b(-37), b(-32)),
        col(W - 2, 0, H - 4, b(128), b(-128)),
        col(W - 1, 0, m(0), b(128), b(-48)),
        col(W - 1, m(0), m(0) + m(4), b(-64), b(-8)),
        col(W - 4, 4, 4 + m(5), B, b(-37)),
        col(W - 5, 3, 3 + m(4), B, b(-48)),
        col(W - 6, 2, 2 + m(3), B, b(-37)),
        col(W - 7, 2, 2 + m(4), b(37), b(5)),
        col(W - 4, m(0), m(0) + m(5), b(-37), b(-21)),
        col(W - 5, m(0), m(0) + m(5), b(-48), b(-37)),
        col(W - 6, m(0), m(0) + m(4), b(-37), b(-53)),
        col(W - 7, m(0), m(0) + m(4), b(-5), b(-37)),
        row(H - 4, W - 15, W - 7, b(-32), b(-53)),
        Solid(3, W - 4, 0, 0, b(48)),
        Solid(1, W - 2, 1, 1, b(48)),
        Solid(5, W - 6, 1, 1, B),
        row(2, W - 11, W - 4, b(32), B),
        row(3, W - 10, W - 5, b(32), B),
        row(4, W - 9, W - 6, b(32), B),
        Dot(6, 3, b(128)),
        Solid(3, W - 4, H - 1, H - 1, b(-16)),
        Solid(2, W - 4, H - 2, H - 2, b(-128)),
        Dot(1, H - 3, b(-112)),
        Dot(W - 3, H - 3, b(-112)),
        Dot(W - 4, H - 1, b(-21)),
        Dot(W - 3, H - 2, b(-21)),
        Dot(W - 2, H - 3, b(-21)),
    };
}

} // namespace

TEST(Look9, SameGeometryInEveryStateOnlyTheBaseDiffers) {
    // B by state for a system face of 240: -15, +1, +24 (clamped), +15.
    const OleColor bases[] = {0xE1E1E1, 0xF1F1F1, 0xFFFFFF, 0xFFFFFF};
    // Heights 23 and 21 have a half to round and go through both directions of it; 24 and 20
    // divide evenly. The smallest size brings the left and right runs close together.
    for (QSize size : {QSize(75, 23), QSize(75, 21), QSize(80, 24), QSize(20, 20)}) {
        for (int state = 1; state <= 4; ++state) {
            FaceInput in = Face(state);
            in.HasFocus = state == 1; // ignored by this look
            GdiCanvas got(size.width(), size.height());
            Look9Painter::PaintStyle9(got, in);
            const OleColor B = bases[state - 1];
            // The canvas is filled with B because the runs leave gaps, such as most of column 1,
            // where the base colour must show.
            EXPECT_TRUE(SamePicture(
                got, Reference(size.width(), size.height(), B, Look9Runs(size.width(), size.height(), B))))
                << size.width() << "x" << size.height() << " state " << state;
        }
    }
    GdiCanvas c(75, 23);
    Look9Painter::PaintStyle9(c, Face(1));
    // The base is 225, so the top row of the face, 225+32 = 257, is clamped to 255. The same
    // happens at the top of column 0, where 225+128 is far above the limit.
    EXPECT_EQ(c.Pixel(20, 2), 0xFFFFFFu);
    EXPECT_EQ(c.Pixel(20, 19), 0xC1C1C1u); // 193
    EXPECT_EQ(c.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(c.Pixel(0, 19), 0x616161u); // 97
    EXPECT_EQ(c.Pixel(1, 10), 0xE1E1E1u); // column 1 keeps the background
}

TEST(Look9, HalfHeightsRoundToEvenAndChannelsClamp) {
    // Half the height less k: for 23, k = 0 gives 11.5 and so 12, k = 1 gives 10.5 and so 10, k =
    // 2 gives 9.5 and so 10. Rounding halves up would give 11 for k = 1. The entry for k = 6 is a
    // filler that the loop skips.
    const int m23[] = {12, 10, 10, 8, 8, 6, 0, 4};
    const int m21[] = {10, 10, 8, 8, 6, 6, 0, 4};
    for (int k : {0, 1, 2, 3, 4, 5, 7}) {
        EXPECT_EQ(Look9Painter::M(23, k), m23[k]) << k;
        EXPECT_EQ(Look9Painter::M(21, k), m21[k]) << k;
    }
    // An even height leaves no half: 10-7 is exactly 3.
    EXPECT_EQ(Look9Painter::M(20, 7), 3);

    FaceInput red = Face(1);
    red.UseCustomColors = true;
    // Pure red tests both limits. At rest the base is 15 lower: red 240, with green and blue held
    // at 0. Adding 32 then gives red 272, clamped to 255, and 32 in the other two.
    red.BackColor = 0x0000FF;
    GdiCanvas c(75, 23);
    Look9Painter::PaintStyle9(c, red);
    EXPECT_EQ(c.Pixel(20, 1), 0x0000F0u); // B
    EXPECT_EQ(c.Pixel(20, 2), 0x2020FFu); // B+32, per channel
}

TEST(Look10, FaceChoice) {
    using F = Look10Painter::Face;
    struct Case {
        int state;
        bool focus;
        F want;
    } cases[] = {{2, false, F::Hot},     {2, true, F::Hot},     {1, true, F::Hot},
                 {1, false, F::Normal},  {4, true, F::Hot},     {4, false, F::Normal},
                 {3, false, F::Pressed}, {3, true, F::Pressed}, {7, false, F::Pressed}};
    // This look has three faces for four states. Focus turns rest and disabled into Hot but does
    // not change Pressed, and a disabled button without focus looks like one at rest. State 7
    // shows that a number outside the known ones falls to Pressed.
    for (const Case& c : cases)
        EXPECT_EQ(Look10Painter::Choose(c.state, c.focus), c.want) << c.state << " " << c.focus;
}

TEST(Look10, BandsAndNamedCapRows) {
    using F = Look10Painter::Face;
    const int W = 75, H = 30;
    struct Case {
        F face;
        // Sample points on the straight parts and on the cap: fill is at (30,15), side1 and sideW3
        // at columns 1 and W-3, top0, top5 and bottomH2 at column 30, and the last is column 9 of
        // row 0, inside the left cap.
        OleColor fill, side1, sideW3, top0, top5, bottomH2, capRow0Col9;
    } cases[] = {
        {F::Normal, 0xEAE7E8, 0xA0A0A0, 0xA3A3A3, 0x67696A, 0xEBE8EA, 0x545454, 0x7A7A7A},
        {F::Hot, 0xE2A66A, 0xB0A09E, 0x7C3514, 0x450608, 0xE3B48E, 0x635D40, 0x6C5E5E},
        {F::Pressed, 0xCC9B6A, 0xA99D9B, 0x6D3319, 0x3C090A, 0xCFA88A, 0x5A563E, 0x675C5C},
    };
    for (const Case& c : cases) {
        GdiCanvas g(W, H, 0x010203);
        Look10Painter::Paint(g, c.face);
        // Column 30 lies between the left cap's 18 columns and the right cap's 17, which start at
        // column 58 here, so these samples show the bands and the fill, not a corner.
        EXPECT_EQ(g.Pixel(30, 15), c.fill);
        EXPECT_EQ(g.Pixel(1, 15), c.side1);
        EXPECT_EQ(g.Pixel(W - 3, 15), c.sideW3);
        // The outermost columns and the bottom row have the same colour in every face, so they are
        // written here and not in the table.
        EXPECT_EQ(g.Pixel(0, 15), 0xF7F7F7u);
        EXPECT_EQ(g.Pixel(W - 1, 15), 0xF6F6F6u);
        EXPECT_EQ(g.Pixel(30, 0), c.top0);
        EXPECT_EQ(g.Pixel(30, 5), c.top5);
        EXPECT_EQ(g.Pixel(30, H - 2), c.bottomH2);
        EXPECT_EQ(g.Pixel(30, H - 1), 0xC5C5C5u);
        EXPECT_EQ(g.Pixel(9, 0), c.capRow0Col9);
        EXPECT_EQ(g.Pixel(6, 0), 0xFEFEFEu);
        // Outside the rounded outline nothing is painted.
        for (int x = 0; x <= 5; ++x)
            EXPECT_EQ(g.Pixel(x, 0), 0x010203u) << x;
        // The right side leaves seven columns of row 0 unpainted where the left leaves six. The
        // caps are not mirror images, which is also why the shadow row below has slightly
        // different values on each side.
        for (int x = W - 7; x < W; ++x)
            EXPECT_EQ(g.Pixel(x, 0), 0x010203u) << x;
        // The shadow row under the lower corners.
        EXPECT_EQ(g.Pixel(5, H - 1), 0xFCFCFCu);
        EXPECT_EQ(g.Pixel(9, H - 1), 0xD6D6D6u);
        EXPECT_EQ(g.Pixel(W - 6, H - 1), 0xFDFDFDu);
        EXPECT_EQ(g.Pixel(W - 10, H - 1), 0xD7D7D7u);
        // On the bottom row the left shadow starts at column 5, one column further out than the
        // top row, which starts at 6.
        EXPECT_EQ(g.Pixel(4, H - 1), 0x010203u);
    }
}

TEST(Look10, CapsMeetTheBandsAndKeepTheirGaps) {
    using F = Look10Painter::Face;
    for (F face : {F::Normal, F::Hot, F::Pressed}) {
        const auto& d = Look10Painter::FaceData(face);
        const bool normal = face == F::Normal;
        // The cap cells are optional, and the count takes in those that hold a colour. A cell lost
        // from or added to the tables changes the total even where no other check looks at it.
        int positions = 0;
        for (const auto& row : d.TopLeft)
            for (const auto& cell : row)
                positions += cell.has_value();
        for (const auto& row : d.TopRight)
            for (const auto& cell : row)
                positions += cell.has_value();
        for (const auto& row : d.BottomLeft)
            for (const auto& cell : row)
                positions += cell.has_value();
        for (const auto& row : d.BottomRight)
            for (const auto& cell : row)
                positions += cell.has_value();
        EXPECT_EQ(positions, normal ? 715 : 728);
        // Row 10 of the top caps repeats the side band; the inner column meets the bands.
        for (int x = 0; x < 18; ++x)
            EXPECT_EQ(*d.TopLeft[10][x], d.SideBand[size_t(x)]) << x;
        for (int j = 0; j < 17; ++j)
            EXPECT_EQ(*d.TopRight[10][j], d.SideBand[size_t(18 + j)]) << j;
        // The inner column is 17 in the left cap and 0 in the right one. Both must match the top
        // band row by row, or a vertical seam would appear where the band starts.
        for (int r = 0; r < d.TopRows && r <= 11; ++r) {
            EXPECT_EQ(*d.TopLeft[r][17], d.TopBand[size_t(r)]) << r;
            EXPECT_EQ(*d.TopRight[r][0], d.TopBand[size_t(r)]) << r;
        }
        // The bottom caps and the bottom band are stored in opposite directions: cap row 0 matches
        // band entry 10 and cap row 10 matches entry 0.
        for (int v = 0; v < d.BottomRows && v <= 10; ++v) {
            // The inner column of a bottom cap may be empty, so the cell is tested before it is
            // read; reading an optional without a value is undefined.
            if (d.BottomLeft[v][17]) {
                EXPECT_EQ(*d.BottomLeft[v][17], d.BottomBand[size_t(10 - v)]) << v;
            }
            if (d.BottomRight[v][0]) {
                EXPECT_EQ(*d.BottomRight[v][0], d.BottomBand[size_t(10 - v)]) << v;
            }
        }
        // Top and bottom caps share a row, but at different places: row 12 above and row 9 below
        // for the normal face, row 10 above and row 11 below for the other two.
        if (normal) {
            EXPECT_EQ(d.TopLeft[12], d.BottomLeft[9]);
        } else {
            EXPECT_EQ(d.BottomLeft[11], d.TopLeft[10]);
            EXPECT_EQ(d.BottomRight[11], d.TopRight[10]);
        }
    }

    // The normal face leaves twelve positions in the lower corners to the background.
    const int W = 60, H = 26;
    // Four of the positions are on the left and eight on the right, in the rows H-6 to H-4. They
    // are given from the right and bottom edges because the caps move with the size of the button.
    const QPoint gaps[] = {{11, H - 6},     {13, H - 6},     {15, H - 6},     {9, H - 5},
                           {W - 17, H - 6}, {W - 15, H - 6}, {W - 14, H - 6}, {W - 13, H - 6},
                           {W - 10, H - 6}, {W - 12, H - 5}, {W - 10, H - 5}, {W - 13, H - 4}};
    GdiCanvas normal(W, H, 0x010203), hot(W, H, 0x010203);
    Look10Painter::Paint(normal, F::Normal);
    Look10Painter::Paint(hot, F::Hot);
    for (QPoint p : gaps) {
        EXPECT_EQ(normal.Pixel(p.x(), p.y()), 0x010203u) << p.x() << "," << p.y();
        // The hot face fills the same positions, so the gaps belong to the normal face's tables
        // and not to the way a face is painted.
        EXPECT_NE(hot.Pixel(p.x(), p.y()), 0x010203u) << p.x() << "," << p.y();
    }
}

TEST(Look10, SmallSizesOverlapWithoutClamping) {
    using F = Look10Painter::Face;
    // At W = 35 the bands are one column wide and no fill shows.
    GdiCanvas narrow(35, 30);
    Look10Painter::Paint(narrow, F::Normal);
    // The left cap has 18 columns and the right cap 17, so a width of 35 leaves no room between
    // them. Column 17 still has the top band's first colour.
    EXPECT_EQ(narrow.Pixel(17, 0), 0x67696Au);
    EXPECT_EQ(narrow.Pixel(17, 15), 0xEAE7E8u); // side band column 17
    // H = 21: the side-band lines paint nothing; H = 20: only row 11.
    GdiCanvas h21(60, 21, 0x010203), h20(60, 20, 0x010203);
    Look10Painter::Paint(h21, F::Hot);
    Look10Painter::Paint(h20, F::Hot);
    // The shorter button is the one with this pixel. Cutting the side band off at zero length for
    // small heights would treat both alike and lose row 11 here.
    EXPECT_EQ(h20.Pixel(3, 11), 0xBD5F14u);
    EXPECT_NE(h21.Pixel(3, 11), 0xBD5F14u);
}

TEST(ClassicLooks, FramesFillsAndEdges) {
    const int W = 40, H = 20;
    SystemColours sys = Grey240();
    // The shadow and window colours are set here because look 3 draws its dark and light outlines
    // from them and the shared grey scheme leaves them alone.
    sys.ButtonShadow = 0xA0A0A0;
    sys.Window = 0xFFFFFF;
    // Look 3: dark outline over the light one, far corners in the fill, junctions mixed.
    FaceInput normal = Face(1);
    normal.System = sys;
    GdiCanvas three(W, H);
    ClassicLooks::Paint(3, three, normal);
    EXPECT_EQ(three.Pixel(5, 0), 0xA0A0A0u);
    EXPECT_EQ(three.Pixel(W - 1, 5), 0xFFFFFFu);
    EXPECT_EQ(three.Pixel(0, H - 1), 0xF0F0F0u);
    EXPECT_EQ(three.Pixel(W - 1, 0), 0xF0F0F0u);
    // The junction is halfway between the two outlines: (160+255)/2 = 207.5, rounded to 208, which
    // is 0xD0.
    EXPECT_EQ(three.Pixel(1, H - 2), 0xD0D0D0u);
    EXPECT_EQ(three.Pixel(W - 2, 1), 0xD0D0D0u);
    EXPECT_EQ(three.Pixel(10, 10), 0xF0F0F0u);
    FaceInput pressed = normal;
    pressed.State = 3;
    GdiCanvas threeDown(W, H);
    ClassicLooks::Paint(3, threeDown, pressed);
    // The pressed fill has the value of the shadow colour, so the inside changes and not just the
    // outline.
    EXPECT_EQ(threeDown.Pixel(10, 10), 0xA0A0A0u);

    // Look 4: the face lightened towards white; hot and pressed framed in the highlight.
    GdiCanvas four(W, H);
    ClassicLooks::Paint(4, four, normal);
    // The far corner is sampled to show that look 4 at rest covers the canvas to its last pixel
    // and has no frame there.
    EXPECT_EQ(four.Pixel(W - 1, H - 1), ColourMath::BlendWithWhite(0xF0F0F0, 32));
    FaceInput hot = normal;
    hot.State = 2;
    GdiCanvas fourHot(W, H);
    ClassicLooks::Paint(4, fourHot, hot);
    EXPECT_EQ(fourHot.Pixel(0, 0), 0xD77800u);
    EXPECT_EQ(fourHot.Pixel(W - 1, H - 1), 0xD77800u);
    // Both hot corners hold the plain highlight, while the inside holds the same highlight mixed
    // with white.
    EXPECT_EQ(fourHot.Pixel(5, 5), ColourMath::BlendWithWhite(0xD77800, 176));

    // Look 0: a black frame for the focused button with ShowFocus, or the default one without focus.
    struct Case {
        // The rule behind the four cases: a focused button follows ShowFocus and an unfocused one
        // follows IsDefault. The last case shows that being the default does not bring the frame
        // back when the focus is there but not shown.
        bool focus, showFocus, isDefault, frame;
    } cases[] = {{true, true, false, true},
                 {true, false, false, false},
                 {false, false, true, true},
                 {true, false, true, false}};
    for (const Case& c : cases) {
        FaceInput in = normal;
        in.HasFocus = c.focus;
        in.ShowFocus = c.showFocus;
        in.IsDefault = c.isDefault;
        GdiCanvas zero(W, H);
        ClassicLooks::Paint(0, zero, in);
        EXPECT_EQ(zero.Pixel(0, 0) == 0, c.frame) << c.focus << c.showFocus << c.isDefault;
    }
    // Look 2 at rest shows no border: every pixel the face.
    GdiCanvas flat(W, H, 0x010203);
    // The canvas starts in a colour other than the face, so a border or gap left unpainted would
    // stop the loop at its position.
    ClassicLooks::Paint(2, flat, normal);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(flat.Pixel(x, y), 0xF0F0F0u) << x << "," << y;
}

TEST(IconPainter, GreyLevelsAndComposition) {
    struct Grey {
        OleColor in, want;
    } greys[] = {{0x0000FF, 0x545454}, {0xFAFAFA, 0xFFFFFF}, {0x909090, 0x949494},
                 {0x808080, 0x808080}, {0xA0A0A0, 0xA0A0A0}, {0x000000, 0x000000}};
    // Greys are not all passed through: 0x90 becomes 0x94 and 0xFA becomes white, while 0x80 and
    // 0xA0 keep their values. Pure red gives 84 in each channel.
    for (const Grey& g : greys)
        EXPECT_EQ(IconPainter::GrayPixel(g.in), g.want) << std::hex << g.in;

    IconPainter::Masked grey;
    grey.GrayScale = true;
    IconPainter::Masked blend;
    blend.Blend = true;
    IconPainter::Masked shadow;
    shadow.ShadowColor = 0x808080;
    // Starts as a copy of shadow, so the two differ in DarkOnly alone and the cases below show the
    // effect of that one flag.
    IconPainter::Masked dark = shadow;
    dark.DarkOnly = true;
    struct Compose {
        OleColor pic, bg;
        // A reference, so the cases share the settings made above. The last case binds it to a
        // temporary, which lives as long as the array because the array is initialised with
        // braces.
        const IconPainter::Masked& how;
        OleColor want;
    } composes[] = {
        {0x0000FF, 0x123456, grey, 0x4C4C4C},   {0xFFFFFF, 0x000000, blend, 0xAAAAAA},
        {0xFFFFFF, 0x123456, shadow, 0x808080}, {0xFFFFFF, 0x123456, dark, 0x123456},
        {0x101010, 0x123456, dark, 0x808080},   {0x0000FF, 0x123456, IconPainter::Masked(), 0x0000FF},
    };
    // Red under GrayScale gives 76 here, not the 84 of GrayPixel, so the two greys must not be
    // exchanged. Blending white over black leaves 170, two thirds of 255. A shadow replaces the
    // picture's colour; with DarkOnly a white pixel leaves the background and a dark one gets the
    // shadow.
    for (const Compose& c : composes)
        EXPECT_EQ(IconPainter::ComposePixel(c.pic, c.bg, c.how), c.want) << std::hex << c.want;
}

TEST(IconPainter, MaskColourStaysTransparent) {
    // A 4 x 4 picture: red with a transparent corner and one pixel in the mask colour.
    QImage picture(4, 4, QImage::Format_ARGB32);
    // QImage takes red, green and blue in that order, while the canvas holds red in the lowest
    // byte, so this red is expected as 0x0000FF on the canvas.
    picture.fill(qRgb(255, 0, 0));
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    picture.setPixel(3, 3, qRgb(0xC0, 0xC0, 0xC0));
    IconPainter::Masked how;
    how.TransparentColor = 0xC0C0C0;
    GdiCanvas c(8, 8, 0x00FF00);
    // Drawn unscaled at (2,2), so picture pixel (0,0) lands on (2,2), (1,1) on (3,3) and (3,3) on
    // (5,5). The checks below use one point for each kind of pixel.
    IconPainter::DrawPictureMasked(c, 2, 2, 4, 4, picture, how);
    EXPECT_EQ(c.Pixel(2, 2), 0x00FF00u); // the icon's own transparency
    EXPECT_EQ(c.Pixel(5, 5), 0x00FF00u); // the mask colour
    EXPECT_EQ(c.Pixel(3, 3), 0x0000FFu);

    // Without UseMaskColor nothing is transparent: the icon's background shows in the mask colour.
    how.TransparentColor = -1;
    // A value of -1 stands for no mask colour. The icon's transparent corner then no longer lets
    // the green through.
    GdiCanvas opaque(8, 8, 0x00FF00);
    IconPainter::DrawPictureMasked(opaque, 2, 2, 4, 4, picture, how);
    EXPECT_EQ(opaque.Pixel(2, 2), 0xC0C0C0u);

    GdiCanvas none(8, 8, 0x00FF00);
    // A width of zero draws nothing at all, so a pixel that the full-size picture would cover
    // keeps the background.
    IconPainter::DrawPictureMasked(none, 2, 2, 0, 4, picture, how);
    EXPECT_EQ(none.Pixel(3, 3), 0x00FF00u);

    GdiCanvas greyed(8, 8, 0x00FF00);
    EXPECT_TRUE(IconPainter::PaintIconGrayscale(greyed, picture, 2, 2, 4, 4));
    EXPECT_EQ(greyed.Pixel(3, 3), 0x545454u);
    EXPECT_EQ(greyed.Pixel(2, 2), 0x00FF00u); // the mask is kept
    // An empty image is reported by the return value, so the caller can tell that no icon was
    // drawn.
    EXPECT_FALSE(IconPainter::PaintIconGrayscale(greyed, QImage(), 2, 2, 4, 4));
}

TEST(CaptionLayout, RectanglesByAlignmentAndIconPlaces) {
    // "OK" measured w by h in a 100 x 30 button.
    const int w = 15, h = 13;
    // The measured text starts at (4,4), so its right and bottom edges are 19 and 17, not 15 and
    // 13. The placed rectangles for the left, right and centred cases build on these edges.
    const GdiRect measured{4, 4, 4 + w, 4 + h};
    struct Case {
        int align, margin;
        GdiRect want;
        // The GDI text flags: 0x10 breaks words, 0x04 centres vertically, 0x08 aligns to the
        // bottom, 0x01 centres and 0x02 aligns right. So 0x15 is centred both ways and 0x19 is
        // centred at the bottom.
        unsigned format;
    } cases[] = {
        {0, 3, {38, 8, 58, 22}, 0x15}, // 38.5, 7.5, 57.5 and 21.5 each to the even neighbour
        {1, 3, {3, 8, 22, 22}, 0x14},
        {2, 3, {74, 8, 93, 22}, 0x16},
        {3, 3, {38, 2, 58, 14}, 0x11}, // m/2 = 1.5 rounds to 2
        {4, 3, {38, 16, 58, 28}, 0x19},
        {9, 3, {4, 4, 96, 26}, 0x99}, // unknown: the default rectangle, the format kept
    };
    for (const Case& c : cases) {
        // The given format 0x99 fits none of the known alignments, which shows that those replace
        // it, while an unknown alignment hands it back.
        const CaptionPlacement p = CaptionLayout::Place(100, 30, measured, c.align, c.margin, false, 0x99);
        EXPECT_EQ(p.Rect, c.want) << c.align << ": " << p.Rect.Left << "," << p.Rect.Top << ","
                                  << p.Rect.Right << "," << p.Rect.Bottom;
        EXPECT_EQ(p.Format, c.format) << c.align;
    }
    // Right-to-left reading adds its flag to the centred format and leaves the alignment bits as
    // they are.
    EXPECT_EQ(CaptionLayout::Place(100, 30, measured, 0, 3, true, 0).Format, 0x15u | Gdi::DT_RTLREADING);

    struct Icon {
        int align;
        QPoint want;
    } icons[] = {{0, {42, 7}}, {1, {6, 7}}, {2, {78, 7}}, {3, {42, 6}}, {4, {42, 8}}, {5, {0, 0}}};
    // For a 16-pixel icon in 100 x 30 the centre is (84/2, 14/2) = (42,7). The right place is
    // 100-16-6 = 78 and the bottom one 30-16-6 = 8. An unknown alignment gives the origin.
    for (const Icon& i : icons)
        EXPECT_EQ(CaptionLayout::IconPosition(100, 30, 16, i.align, 6), i.want) << i.align;
    EXPECT_EQ(CaptionLayout::IconPosition(75, 23, 16, 0, 3), QPoint(30, 4)); // 29.5 and 3.5 to even
    // Indexed by the look's number: looks 0 to 6 share a margin of 3, and it grows for the looks
    // with wider edges.
    const int margins[] = {3, 3, 3, 3, 3, 3, 3, 4, 4, 6, 7};
    for (int style = 0; style <= 10; ++style)
        EXPECT_EQ(CaptionLayout::MarginForStyle(style), margins[style]) << style;
}

TEST(ButtonRegions, ShapesByLook) {
    const int W = 75, H = 23;
    EXPECT_EQ(ButtonRegions::ForStyle(3, W, H), QRegion(0, 0, W, H));
    // Looks 5 and 7 are sampled at their lower corners and the centre; the upper corners are not
    // stated here.
    for (int style : {5, 7}) {
        const QRegion r = ButtonRegions::ForStyle(style, W, H);
        EXPECT_FALSE(r.contains(QPoint(0, H - 1)));
        EXPECT_FALSE(r.contains(QPoint(W - 1, H - 1)));
        EXPECT_TRUE(r.contains(QPoint(37, 11)));
    }
    for (int style : {8, 9}) {
        const QRegion r = ButtonRegions::ForStyle(style, W, H);
        for (QPoint out : {QPoint(0, 0), QPoint(W - 1, 0), QPoint(W - 2, 0), QPoint(0, H - 1),
                           QPoint(2, H - 1), QPoint(W - 1, H - 1)})
            EXPECT_FALSE(r.contains(out)) << style << " " << out.x() << "," << out.y();
        // Column 2 is inside in the top row but outside in the bottom one. This fits the pictures
        // of looks 8 and 9, whose top line starts further left than the line in their last row.
        EXPECT_TRUE(r.contains(QPoint(2, 0)));
    }
    const QRegion round = ButtonRegions::ForStyle(10, W, H);
    EXPECT_FALSE(round.contains(QPoint(0, 0)));
    // Column 9 of row 0 is a painted cap pixel of look 10, so cutting it away would take a piece
    // out of the outline.
    EXPECT_TRUE(round.contains(QPoint(9, 0)));
    EXPECT_TRUE(round.contains(QPoint(0, 11)));
}

TEST(ButtonRenderer, SettlesTheStateAndPaintsIconAndCaption) {
    struct Case {
        int state, style;
        bool design;
        int type;
        bool value, enabled;
        int want;
    } cases[] = {
        {1, 3, true, 0, false, true, 2},  {1, 5, true, 0, false, true, 1},  {2, 5, false, 1, true, true, 3},
        {2, 5, false, 1, true, false, 4}, {3, 0, false, 0, false, true, 3},
    };
    // What the cases say: with design set, look 3 turns state 1 into 2 while look 5 leaves it;
    // type 1 with its value set counts as pressed even when hot; disabled overrides that; and a
    // plain pressed state passes through.
    for (const Case& c : cases)
        EXPECT_EQ(ButtonRenderer::SettleState(c.state, c.style, c.design, c.type, c.value, c.enabled),
                  c.want);

    // A disabled look-5 button: face of the disabled look, icon greyed.
    ButtonPaint in;
    in.Style = 5;
    // The face asks for state 1 although the button is disabled; the renderer has to settle on 4
    // by itself and report it in the result.
    in.Face = Face(1);
    in.Enabled = false;
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    in.Icon = red;
    in.IconAlign = 1;
    in.Caption = QString();
    GdiCanvas c(75, 23, 0x010203);
    const ButtonPaintResult out = ButtonRenderer::Render(c, in);
    EXPECT_EQ(out.State, 4);
    EXPECT_EQ(out.Margin, 3);
    EXPECT_EQ(c.Pixel(3, 4), 0x545454u); // icon at (3, 4): margin 3, (23-16)/2 = 3.5 -> 4
    // The icon covers columns 3 to 18, so this point shows the face alone, in the same colour as
    // the disabled look 5 painted directly.
    EXPECT_EQ(c.Pixel(40, 11), 0xEAF4F5u);

    // Pressed moves the icon a pixel right and down.
    in.Enabled = true;
    // The same input is used again, so the icon and its alignment stay as they were and only the
    // shift can move it. It is now drawn in its own red, not greyed.
    in.Face.State = 3;
    GdiCanvas down(75, 23);
    ButtonRenderer::Render(down, in);
    EXPECT_EQ(down.Pixel(4, 5), 0x0000FFu);
    EXPECT_NE(down.Pixel(3, 4), 0x0000FFu);

    // Caption colours.
    ButtonPaint colours;
    colours.Face = Face(1);
    colours.Face.System.GrayText = 0x6D6D6D;
    colours.Face.System.ButtonText = 0x000000;
    colours.FontColor = 0x0000FF;
    colours.FontHighlightColor = 0x00FF00;
    // Without custom colours the font colours are ignored, even in the hot state, and the system's
    // button text is used.
    EXPECT_EQ(ButtonRenderer::CaptionColour(colours, 2), 0x000000u);
    EXPECT_EQ(ButtonRenderer::CaptionColour(colours, 4), 0x6D6D6Du);
    colours.Face.UseCustomColors = true;
    EXPECT_EQ(ButtonRenderer::CaptionColour(colours, 1), 0x0000FFu);
    EXPECT_EQ(ButtonRenderer::CaptionColour(colours, 3), 0x00FF00u);
    // The disabled caption stays in the system's grey whether or not custom colours are on.
    EXPECT_EQ(ButtonRenderer::CaptionColour(colours, 4), 0x6D6D6Du);

    // The themed look: drawn by the desktop style, or reported as not drawn without one.
    ButtonPaint themed;
    themed.Style = 6;
    themed.Face = Face(1);
    GdiCanvas none(75, 23, 0x010203);
    // No style has been set yet, so the look cannot be drawn; the flag lets the caller know that
    // only a background is there.
    EXPECT_TRUE(ButtonRenderer::Render(none, themed).ThemeFailed);
    EXPECT_EQ(none.Pixel(37, 11), 0xF0F0F0u); // no face: the button face colour only
    // The application owns this style; the button merely borrows the pointer and nothing here
    // deletes it.
    themed.Theme = QApplication::style();
    GdiCanvas styled(75, 23, 0x010203);
    // Only the flag is checked, because the picture depends on the desktop style the test runs
    // under.
    EXPECT_FALSE(ButtonRenderer::Render(styled, themed).ThemeFailed);
}
