#include "mainlayout.h"

#include <algorithm>
#include <cmath>

namespace {

// A size the window system would refuse is not applied.
void setWidth(TwipRect& r, int w) {
    if (w >= 0) r.width = w;
}
void setHeight(TwipRect& r, int h) {
    if (h >= 0) r.height = h;
}

// VB rounds a Single to the even neighbour on a half.
int roundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

MainLayout::MainLayout() = default;

int MainLayout::ClampSplitLeft(int splitLeft, int clientWidth) {
    // The grid's width is W - (SL + 60) - 240; keep it at zero or more.
    const int most = OuterWidth(clientWidth) - 300;
    if (splitLeft > most) splitLeft = most;
    if (splitLeft < 120) splitLeft = 120;
    return splitLeft;
}

void MainLayout::Resize(int clientWidth, int clientHeight) {
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    const int W = OuterWidth(clientWidth);
    const int H = OuterHeight(clientHeight);
    const int SBH = statusBarHeight_;
    Geometry& g = g_;
    TwipRect& grid = g.RozadGrid1;
    TwipRect& play = g.Picture1;
    TwipRect& list = g.Picture10;
    TwipRect& cover = g.Picture4;
    TwipRect& tree = g.vbalTreeView1;
    const int PPH = play.height;

    // The status bar stays docked to the bottom of the client area.
    auto dockStatusBar = [&] {
        g.StatusBar1.top = clientHeight - SBH;
        g.StatusBar1.left = 0;
        setWidth(g.StatusBar1, clientWidth);
        setHeight(g.StatusBar1, SBH);
    };

    dockStatusBar();                   // 1
    play.top = g.StatusBar1.top - PPH; // 2
    setWidth(play, W);
    setWidth(g.Image14, play.width); // 3
    setWidth(g.Image13, g.Image14.width);
    setWidth(g.Picture5, W - 120); // 4
    setHeight(g.Picture5, H - g.Picture5.top - SBH - 120);
    setWidth(grid, W - grid.left - 360); // 5
    setHeight(grid,
              H - grid.top - 860 - SBH - g.Picture5.top - PPH - (visible_.playList ? list.height : 0)); // 6
    if (!visible_.playPanel) setHeight(grid, grid.height + PPH);                                        // 7
    g.Picture8.left = grid.left;                                                                        // 8
    setWidth(g.Picture8, grid.width + 120);
    g.Picture9.left = g.Picture8.width - g.Picture9.width - 120;
    setWidth(grid, W - grid.left - 240); // 9
    if (visible_.playList) {             // 10
        list.left = grid.left;
        list.top = play.top - list.height;
        setWidth(list, grid.width);
        if (!visible_.playPanel) list.top = g.StatusBar1.top - list.height;
        // Room right of the list for the scroll bar and the buttons' two columns.
        setWidth(g.ListView1, list.width - 960);
        g.Frame8.left = g.ListView1.width - 360;
        g.deletetrack.left = g.Frame8.left + g.Frame8.width + 90;
        g.savepl.left = g.deletetrack.left;
        g.Newpl.left = g.deletetrack.left + g.deletetrack.width + 60;
        g.loadpl.left = g.Newpl.left;
        g.Image9.left = list.width - g.Image9.width;
        g.Image9.top = 0;
    }
    dockStatusBar();                                     // 11
    const int PLH = visible_.playList ? list.height : 0; // 12
    if (!visible_.playPanel)                             // 13
        cover.top = g.StatusBar1.top - cover.height - g.Picture5.top;
    else
        // Its bottom meets the play panel's top (the design's 120 put it 20 under the play panel).
        cover.top = grid.top + grid.height - cover.height + PLH + 100;
    setWidth(cover, tree.width); // 14
    cover.left = tree.left;
    g.Image2.left = cover.width - g.Image2.width; // 15
    g.Image2.top = 0;
    setWidth(g.Image15, cover.width);
    if (visible_.albumCover) // 16
        setHeight(tree, cover.top - tree.top - 40);
    else
        setHeight(tree, g.Picture8.height - g.Picture8.top + grid.height - tree.top + PLH + 60);
    g.Picture6.left = roundHalfEven((cover.width - g.Picture6.width) / 2.0); // 17
    // Centred between the header strip and the captions, so that a cover covers neither.
    g.Picture6.top = roundHalfEven((g.Image15.height + kCoverCaptionsTop - g.Picture6.height) / 2.0);
    setHeight(g.Picture3, 5 * H); // 18
    g.Picture3.top = -2 * H;
    g.Line1_0 = {20, 0, 20, g.Picture3.height}; // 19
    g.Line1_1 = {80, 0, 80, g.Picture3.height};
    setWidth(g.Frame3, play.width - g.Frame3.left);      // 20
    g.Image12.left = play.width - g.Image12.width - 160; // 21
    g.Image12.top = 0;
    // 22: the artist and the web page share the first row, their boxes equally
    // wide and the second ending 240 short of the area's right edge. (Placed
    // where the design put them, the web page's caption lay over the artist's
    // box.) Each caption is as wide as its text (the window measures it) and
    // each row as high as the boxes' font needs, so that accented capitals show
    // whole. Where the row would leave the boxes too narrow to read, the web page
    // takes a row of its own under the artist. The biography's caption stands in
    // the captions' column beside its box, which saves the row a caption above it
    // would take from a low panel.
    const int rowHeight = std::max(kCaptionHeight, artistBoxHeight_);
    const int left = g.Label30_0.left;
    const int firstRow = g.Label30_0.top;
    int column = std::max(g.Label30_0.width, g.Label30_7.width);
    g.Text30_0.left = left + column + kCaptionGap;
    const int boxes = g.Frame3.width - 240 - g.Text30_0.left - kFieldGap - g.Label30_4.width - kCaptionGap;
    int rows = 1;
    if (boxes / 2 >= kNarrowestBox) {
        g.Text30_0.width = boxes / 2;
        g.Label30_4.top = firstRow;
        g.Label30_4.left = g.Text30_0.right() + kFieldGap;
        g.Text30_4.left = g.Label30_4.right() + kCaptionGap;
    } else {
        rows = 2;
        column = std::max(column, g.Label30_4.width);
        g.Label30_4.top = firstRow + rowHeight;
        g.Label30_4.left = left;
        g.Text30_0.left = left + column + kCaptionGap;
        g.Text30_0.width = std::max(0, g.Frame3.width - 240 - g.Text30_0.left);
        g.Text30_4.left = g.Text30_0.left;
    }
    g.Text30_0.top = firstRow;
    g.Text30_4.top = g.Label30_4.top;
    g.Text30_4.width = g.Text30_0.width;
    for (TwipRect* r : {&g.Label30_0, &g.Text30_0, &g.Label30_4, &g.Text30_4})
        r->height = rowHeight;
    g.Label30_7.left = left;
    g.Label30_7.top = firstRow + rows * rowHeight;
    g.Label30_7.height = rowHeight;
    g.Text30_7.left = g.Text30_0.left;
    g.Text30_7.top = g.Label30_7.top;
    g.Text30_7.height = std::max(0, std::min(kBiographyHeight, kArtistAreaShown - g.Text30_7.top));
    setWidth(g.Text30_7, g.Frame3.width - 240 - g.Text30_7.left); // 23
    g.lbWait_2.left = g.Image5.left + 60;                         // 24
    dockStatusBar();                                              // 25
}

void MainLayout::Arrange(int splitLeft) {
    Geometry& g = g_;
    g.Picture3.left = splitLeft;
    setWidth(g.Combo1, splitLeft - 120);
    setWidth(g.vbalTreeView1, g.Combo1.width);
    g.RozadGrid1.left = splitLeft + 60;
    g.Picture2.left = splitLeft + 60;
    Resize(clientWidth_, clientHeight_);
}

StartupSize StartupWindowSize(int screenWidth, int screenHeight) {
    StartupSize s;
    s.height = roundHalfEven(0.85 * screenHeight);
    s.width = roundHalfEven(s.height + 0.5 * s.height);
    if (screenWidth < s.width + 1000) s.width = screenWidth - 1000;
    return s;
}
