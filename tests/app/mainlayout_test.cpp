// The main window's bands and panels at several window sizes, as relations
// between the elements (in the window's client coordinates).
#include "mainlayout.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

constexpr int kMainTop = 520; // the main area's top: grid, tree and album cover are inside it

struct Size {
    int clientWidth;
    int clientHeight;
};

// Three client areas: the design's size, a large screen, a small window.
const Size kSizes[] = {{15120, 9930}, {28680, 15420}, {9000, 8200}};

MainLayout laidOut(const Size& s, MainLayout::Visibility v, int splitLeft = 3400) {
    MainLayout layout;
    layout.setVisibility(v);
    layout.Resize(s.clientWidth, s.clientHeight);
    layout.Arrange(splitLeft);
    return layout;
}

int gridBottom(const MainLayout::Geometry& g) {
    return kMainTop + g.RozadGrid1.bottom();
}

TEST(MainLayout, AllPanelsShownStackFromTheBottom) {
    for (const Size& s : kSizes) {
        SCOPED_TRACE(s.clientWidth);
        const auto g = laidOut(s, {true, true, false}).geometry();
        const int W = MainLayout::OuterWidth(s.clientWidth);
        EXPECT_EQ(g.StatusBar1.top, s.clientHeight - 375);
        EXPECT_EQ(g.StatusBar1.width, s.clientWidth);
        // Play panel: full window width, directly on the status bar.
        EXPECT_EQ(g.Picture1.bottom(), g.StatusBar1.top);
        EXPECT_EQ(g.Picture1.width, W);
        // Play list panel: on the play panel, from the grid's left edge, grid wide.
        EXPECT_EQ(g.Picture10.bottom(), g.Picture1.top);
        EXPECT_EQ(g.Picture10.left, g.RozadGrid1.left);
        EXPECT_EQ(g.Picture10.width, g.RozadGrid1.width);
        // The grid ends 100 above the play list panel and 120 short of the client's right edge.
        EXPECT_EQ(gridBottom(g), g.Picture10.top - 100);
        EXPECT_EQ(g.RozadGrid1.right(), s.clientWidth - 120);
        // Search bar over the grid, as wide as the grid.
        EXPECT_EQ(g.Picture8.left, g.RozadGrid1.left);
        EXPECT_EQ(g.Picture8.bottom(), g.RozadGrid1.top);
        EXPECT_EQ(g.Picture8.right(), g.RozadGrid1.right());
        EXPECT_EQ(g.Picture9.right(), g.Picture8.width - 120);
        // The tree column reaches down beside the play list panel.
        EXPECT_EQ(kMainTop + g.vbalTreeView1.bottom(), g.Picture10.bottom() - 40);
        // Play list contents follow the panel's width.
        EXPECT_EQ(g.ListView1.width, g.Picture10.width - 960);
        EXPECT_EQ(g.Image9.right(), g.Picture10.width);
        EXPECT_EQ(g.deletetrack.left, g.Frame8.right() + 90);
        // The four play-list buttons lie apart, right of the scroll bar, inside the panel and
        // below its close picture.
        const TwipRect buttons[] = {g.deletetrack, g.Newpl, g.savepl, g.loadpl};
        for (const TwipRect& a : buttons) {
            EXPECT_GE(a.left, g.Frame8.right());
            EXPECT_LE(a.right(), g.Picture10.width);
            EXPECT_GE(a.top, g.Image9.bottom());
            EXPECT_LE(a.bottom(), g.Picture10.height);
            for (const TwipRect& b : buttons) {
                if (&a == &b) continue;
                EXPECT_TRUE(a.right() <= b.left || b.right() <= a.left || a.bottom() <= b.top ||
                            b.bottom() <= a.top);
            }
        }
        EXPECT_EQ(g.Image12.right(), g.Picture1.width - 160);
        EXPECT_EQ(g.Frame3.right(), g.Picture1.width);
    }
}

TEST(MainLayout, HiddenPlayPanelGivesItsHeightToTheGrid) {
    for (const Size& s : kSizes) {
        SCOPED_TRACE(s.clientWidth);
        const auto shown = laidOut(s, {true, true, true}).geometry();
        const auto hidden = laidOut(s, {false, true, true}).geometry();
        EXPECT_EQ(hidden.RozadGrid1.height, shown.RozadGrid1.height + 1800);
        EXPECT_EQ(hidden.Picture10.bottom(), hidden.StatusBar1.top);
        // The album cover panel's bottom meets the status bar.
        EXPECT_EQ(kMainTop + hidden.Picture4.bottom(), hidden.StatusBar1.top);
        // With the play panel shown it ends beside the play list panel, on the play panel's top.
        EXPECT_EQ(kMainTop + shown.Picture4.bottom(), shown.Picture1.top);
    }
}

TEST(MainLayout, HiddenPlayListIsNotCountedAndTheTreeFollowsTheGrid) {
    for (const Size& s : kSizes) {
        SCOPED_TRACE(s.clientWidth);
        const auto g = laidOut(s, {true, false, false}).geometry();
        EXPECT_EQ(gridBottom(g), g.Picture1.top - 100);
        EXPECT_EQ(g.vbalTreeView1.bottom(), g.RozadGrid1.bottom() + 60);
        const auto withCover = laidOut(s, {true, false, true}).geometry();
        EXPECT_EQ(withCover.vbalTreeView1.bottom(), withCover.Picture4.top - 40);
    }
}

TEST(MainLayout, ArtistAreaCaptionsAndBoxesLieApart) {
    // Caption widths as the window measures them: short, and as long as a translation may make them;
    // boxes as low as the design drew them, and as high as a 10-point face with accents needs.
    for (const int captionWidth : {600, 1500})
        for (const int boxHeight : {225, 360})
            for (const Size& s : kSizes) {
                if (&s == &kSizes[2]) continue; // too narrow for the area at its design place
                SCOPED_TRACE(::testing::Message()
                             << captionWidth << " " << boxHeight << " " << s.clientWidth);
                MainLayout layout;
                layout.geometry().Label30_0.width = captionWidth;
                layout.geometry().Label30_4.width = captionWidth;
                layout.geometry().Label30_7.width = captionWidth;
                layout.setArtistBoxHeight(boxHeight);
                layout.setVisibility({true, true, true});
                layout.Resize(s.clientWidth, s.clientHeight);
                const auto& g = layout.geometry();
                // Each box as high as its font needs, its caption beside it as high.
                for (const TwipRect* r : {&g.Text30_0, &g.Text30_4, &g.Label30_0, &g.Label30_4})
                    EXPECT_EQ(r->height, std::max(boxHeight, MainLayout::kCaptionHeight));
                const TwipRect fields[] = {g.Image5,   g.Label30_0, g.Text30_0, g.Label30_4,
                                           g.Text30_4, g.Label30_7, g.Text30_7};
                for (const TwipRect& a : fields) {
                    for (const TwipRect& b : fields) {
                        if (&a == &b) continue;
                        const bool apart = a.right() <= b.left || b.right() <= a.left ||
                                           a.bottom() <= b.top || b.bottom() <= a.top;
                        EXPECT_TRUE(apart) << a.left << "," << a.top << " " << b.left << "," << b.top;
                    }
                }
                // The two boxes are equally wide and wide enough to read: on one row where it leaves
                // them that wide (the large window), else one under the other.
                EXPECT_EQ(g.Text30_4.width, g.Text30_0.width);
                EXPECT_GE(g.Text30_0.width, MainLayout::kNarrowestBox);
                EXPECT_EQ(g.Text30_4.top == g.Text30_0.top, &s == &kSizes[1]);
                EXPECT_GE(g.Text30_7.height, 600);
                EXPECT_EQ(g.Text30_4.right(), g.Frame3.width - 240);
                EXPECT_EQ(g.Text30_7.right(), g.Frame3.width - 240);
                // Everything shows inside the play panel below the artist area's top.
                EXPECT_LE(g.Frame3.top + g.Text30_7.bottom(), g.Picture1.height);
            }
}

TEST(MainLayout, AlbumCoverPanelTakesTheTreeColumnAndCentresItsFrame) {
    const auto g = laidOut(kSizes[0], {true, true, true}).geometry();
    EXPECT_EQ(g.Picture4.left, g.vbalTreeView1.left);
    EXPECT_EQ(g.Picture4.width, g.vbalTreeView1.width);
    EXPECT_EQ(g.vbalTreeView1.bottom(), g.Picture4.top - 40);
    EXPECT_EQ(g.Image2.right(), g.Picture4.width);
    EXPECT_EQ(g.Picture6.left, 732); // (3280 - 1815) / 2 = 732.5 goes to the even neighbour
    // Between the header strip (225) and the captions (1380): 247.5 goes to the even neighbour.
    EXPECT_EQ(g.Picture6.top, 248);
    EXPECT_LE(g.Picture6.bottom(), MainLayout::kCoverCaptionsTop);
    EXPECT_GE(g.Picture6.top, g.Image15.bottom());
}

TEST(MainLayout, DefaultSplitterPlacesTreeGridAndPanels) {
    const auto g = laidOut(kSizes[0], {true, true, true}).geometry();
    EXPECT_EQ(g.Picture3.left, 3400);
    EXPECT_EQ(g.Combo1.width, 3280);
    EXPECT_EQ(g.vbalTreeView1.width, 3280);
    EXPECT_EQ(g.RozadGrid1.left, 3460);
    EXPECT_EQ(g.Picture2.left, 3460);
    EXPECT_EQ(g.Picture8.left, 3460);
    // The bar spans far beyond the window in both directions.
    const int H = MainLayout::OuterHeight(kSizes[0].clientHeight);
    EXPECT_EQ(g.Picture3.top, -2 * H);
    EXPECT_EQ(g.Picture3.height, 5 * H);
    EXPECT_EQ(g.Line1_1.x1, 80);
    EXPECT_EQ(g.Line1_1.y2, 5 * H);
}

TEST(MainLayout, TooNarrowWindowKeepsTheGridsLastWidth) {
    MainLayout layout;
    layout.setVisibility({true, true, false});
    layout.Resize(15120, 9930);
    layout.Arrange(3400);
    const int before = layout.geometry().RozadGrid1.width;
    layout.Resize(3000, 9930); // narrower than the grid's left edge + 240
    const auto& g = layout.geometry();
    EXPECT_EQ(g.RozadGrid1.width, before);
    EXPECT_EQ(g.Picture8.width, before + 120);
    EXPECT_EQ(g.Picture10.width, before);
}

TEST(MainLayout, MinimiseAndRestoreGiveTheSameLayout) {
    MainLayout layout;
    layout.setVisibility({true, true, true});
    layout.Resize(15120, 9930);
    layout.Arrange(4000);
    const MainLayout::Geometry before = layout.geometry();
    layout.Resize(0, 0);
    layout.Resize(15120, 9930);
    const MainLayout::Geometry& after = layout.geometry();
    EXPECT_EQ(after.RozadGrid1, before.RozadGrid1);
    EXPECT_EQ(after.vbalTreeView1, before.vbalTreeView1);
    EXPECT_EQ(after.Picture4, before.Picture4);
    EXPECT_EQ(after.Picture10, before.Picture10);
    EXPECT_EQ(after.Picture1, before.Picture1);
    EXPECT_EQ(after.Picture8, before.Picture8);
}

TEST(MainLayout, SplitterIsHeldWhereTreeListAndGridKeepAWidth) {
    EXPECT_EQ(MainLayout::ClampSplitLeft(50, 15120), 120);
    EXPECT_EQ(MainLayout::ClampSplitLeft(3400, 15120), 3400);
    EXPECT_EQ(MainLayout::ClampSplitLeft(20000, 15120), 15120 + 120 - 300);
    // A far-right splitter leaves the grid at its last width while the tree widens.
    MainLayout layout;
    layout.Resize(15120, 9930);
    layout.Arrange(3400);
    const int grid = layout.geometry().RozadGrid1.width;
    layout.Arrange(16000);
    EXPECT_EQ(layout.geometry().RozadGrid1.width, grid);
    EXPECT_EQ(layout.geometry().vbalTreeView1.width, 16000 - 120);
}

TEST(StartupWindowSize, FollowsTheScreen) {
    struct Case {
        int screenW, screenH, width, height;
    } cases[] = {{19200, 12000, 15300, 10200},
                 {12000, 12000, 11000, 10200},
                 {16300, 12000, 15300, 10200},
                 {16299, 12000, 15299, 10200}};
    for (const Case& c : cases) {
        const StartupSize s = StartupWindowSize(c.screenW, c.screenH);
        EXPECT_EQ(s.width, c.width) << c.screenW << "x" << c.screenH;
        EXPECT_EQ(s.height, c.height) << c.screenW << "x" << c.screenH;
    }
}

} // namespace
