// Where the main window's bands and panels go, in twips, computed from the
// window's size, the splitter position and which side panels are visible.
// No widgets here: the window applies the rectangles (15 twips to a pixel).
//
// The rules were written against the outer window (frame, title bar and
// menu bar included), whose frame took kFrameWidth twips of the width and
// kFrameHeight of the height; Resize() takes the client area below the menu
// bar and adds them back, so that every rule keeps its numbers and the grid
// ends where it was meant to (100 twips above the panel under it).
//
// Like the window it came from, the layout keeps each element's last
// geometry: a step that would give a negative width or height is skipped
// and the element keeps what it had.
#pragma once

#include <QList>
#include <QString>

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const TwipRect& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

// A line inside its container, from (x1, y1) to (x2, y2).
struct TwipLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class MainLayout {
public:
    static constexpr int kFrameWidth = 120;
    static constexpr int kFrameHeight = 760;
    static constexpr int kTwipsPerPixel = 15;
    // In the play panel's artist area: between a caption and its box, and
    // between the artist's box and the web page's caption.
    static constexpr int kCaptionGap = 60;
    static constexpr int kFieldGap = 120;
    // The narrowest artist or web page box that still reads (about 14 letters).
    static constexpr int kNarrowestBox = 1500;
    // The biography box's height as designed, and how much of the artist area
    // the play panel shows (it lies 225 down a 1800 panel; 120 kept as margin).
    static constexpr int kBiographyHeight = 840;
    // The top of the album cover panel's length and bit-rate captions.
    static constexpr int kCoverCaptionsTop = 1380;
    static constexpr int kArtistAreaShown = 1800 - 225 - 120;
    // The artist area's rows are at least a caption high.
    static constexpr int kCaptionHeight = 240;

    // The elements, with their containers: Picture5, Picture10, Picture1 and
    // StatusBar1 lie on the window's client area; Picture8, Combo1,
    // vbalTreeView1, Picture3, RozadGrid1, Picture4 and Picture2 in
    // Picture5; Picture7 and Picture9 in Picture8; Picture6 and Image2 in
    // Picture4; ListView1, Frame8, the four play list buttons and Image9 in
    // Picture10; Frame3, Image12 and Image14 in Picture1; the artist area's
    // fields in Frame3.
    struct Geometry {
        TwipRect StatusBar1{0, 9555, 15240, 375};
        TwipRect Picture5{0, 520, 12735, 7455};
        TwipRect Picture8{3480, 0, 10455, 840};
        TwipRect Picture7{120, 60, 6015, 735};
        TwipRect Picture9{6000, 60, 3135, 735};
        TwipRect Combo1{60, 60, 3255, 315};
        TwipRect vbalTreeView1{60, 480, 3255, 4935};
        TwipRect Picture3{3360, 0, 60, 6975};
        TwipLine Line1_0;
        TwipLine Line1_1;
        TwipRect RozadGrid1{3480, 840, 9015, 4815};
        TwipRect Picture4{60, 5400, 3255, 1620};
        // The cover's box fits between the panel's header strip and its captions.
        TwipRect Picture6{600, 360, 1815, 1110};
        TwipRect Image3{0, 0, 1755, 1065};
        TwipRect Image2{3000, 0, 225, 225};
        TwipRect Image15{0, 0, 4935, 225};
        TwipRect Picture2{120, 3480, 9015, 1215};
        TwipRect Picture10{3600, 6960, 14085, 1500};
        TwipRect Image13{0, 0, 4935, 225};
        // The list and its drawn scroll bar end at the panel's bottom edge.
        TwipRect ListView1{0, 235, 12165, 1265};
        TwipRect Frame8{11880, 175, 375, 1325};
        // The play list's four buttons, two by two beside the scroll bar, apart.
        TwipRect deletetrack{12345, 360, 360, 360};
        TwipRect Newpl{12765, 360, 360, 360};
        TwipRect savepl{12345, 780, 360, 360};
        TwipRect loadpl{12765, 780, 360, 360};
        TwipRect Image9{13200, 0, 225, 225};
        TwipRect Picture1{0, 8475, 17010, 1800};
        TwipRect Image14{0, 0, 4935, 225};
        TwipRect Frame3{8760, 225, 8895, 1695};
        TwipRect Image12{16800, 0, 225, 180};
        TwipRect Image5{120, 120, 1680, 1245};
        TwipRect lbWait_2{240, 600, 1440, 615};
        // Each row is as high as its box (at least a caption, 240), so that a row ends where
        // the next begins; the window sets the widths of the three captions to their text.
        TwipRect Label30_0{2040, 120, 2040, 240};
        TwipRect Text30_0{3960, 120, 1560, 225};
        TwipRect Label30_4{1800, 0, 2040, 240};
        TwipRect Text30_4{2760, 0, 1560, 225};
        TwipRect Label30_7{2040, 360, 1920, 240};
        TwipRect Text30_7{2040, 600, 2160, 840};
    };

    // The panels whose visibility the rules read.
    struct Visibility {
        bool playPanel = false;  // Picture1
        bool playList = true;    // Picture10
        bool albumCover = false; // Picture4
    };

    MainLayout();

    // Form_Resize for a client area of this size (twips, below the menu bar).
    void Resize(int clientWidth, int clientHeight);
    // ArrangeMainPanels: places what follows the splitter at `splitLeft`,
    // then runs Resize with the last client size.
    void Arrange(int splitLeft);

    // The splitter's place held to the range that keeps the tree mode list
    // and the grid at a width of zero or more (at least 120).
    static int ClampSplitLeft(int splitLeft, int clientWidth);

    void setVisibility(const Visibility& v) { visible_ = v; }
    const Visibility& visibility() const { return visible_; }
    void setStatusBarHeight(int twips) { statusBarHeight_ = twips; }
    int statusBarHeight() const { return statusBarHeight_; }
    // The height the artist's and the web page's boxes need for their font.
    void setArtistBoxHeight(int twips) { artistBoxHeight_ = twips; }

    const Geometry& geometry() const { return g_; }
    Geometry& geometry() { return g_; }
    int splitLeft() const { return g_.Picture3.left; }

    // The outer size the rules use for a client area.
    static int OuterWidth(int clientWidth) { return clientWidth + kFrameWidth; }
    static int OuterHeight(int clientHeight) { return clientHeight + kFrameHeight; }

private:
    Geometry g_;
    Visibility visible_;
    int statusBarHeight_ = 375;
    int artistBoxHeight_ = 225;
    int clientWidth_ = 15240 - kFrameWidth;
    int clientHeight_ = 9930;
};

// The start-up size of the main window (outer, twips) for a screen of that
// size in twips: 0.85 of the screen's height, and 1.5 times that wide unless
// the screen is less than that width + 1000 wide, when it is the screen's
// width - 1000.
struct StartupSize {
    int width = 0;
    int height = 0;
};
StartupSize StartupWindowSize(int screenWidth, int screenHeight);
