// Where McToolBar's buttons go, and which button a point falls on. Pure
// arithmetic on the button records, in pixels of the toolbar's surface.
#pragma once

#include <QVector>

struct ToolBarItem {
    int Type = 0; // 0 button; any other value lays out as a separator (1 is "the" separator)
    bool Enabled = true;
    int Left = 0; // set by Layout
    int Top = 0;
    bool InChevron = false; // set by Layout: moved into the chevron pop-up
};

struct ToolBarMetrics {
    int ButtonsWidth = 32;
    int ButtonsHeight = 32;
    int ButtonsPerRow = 3;
    int ButtonsPerRow_Chev = 3;
    int ButtonsSeperatorWidth = 10;
    int BorderStyle = 0; // 0 none, 1 raised, 2 sunken
    bool ShowChevron = false;
};

struct ToolBarLayoutResult {
    bool Placed = false;       // false when the metrics made the pass give up (old places kept)
    int Height = 0;            // the control's height in pixels
    QVector<int> ChevronItems; // 1-based indexes moved into the pop-up, ascending
    int PopupWidth = 0;        // only when ChevronItems is not empty
    int PopupHeight = 0;
};

class ToolBarLayout {
public:
    // Place of the n-th item (1-based) of the main grid, or of the n-th pop-up
    // entry when popup is true. Rows hold ButtonsPerRow items, separators
    // counted; a grid with a border (and the pop-up) starts at (2, 5).
    static void GetButtonPosition(const QVector<ToolBarItem>& items, const ToolBarMetrics& m, int n,
                                  bool popup, int& left, int& top);

    // The layout pass: stores Left/Top/InChevron in items (index 0 is button 1).
    // innerWidth is the surface width; running is false while the holder is
    // designed (nothing goes to the pop-up then).
    static ToolBarLayoutResult Layout(QVector<ToolBarItem>& items, const ToolBarMetrics& m, int innerWidth,
                                      bool running = true);

    // Width of item n on the main surface.
    static int ItemWidth(const QVector<ToolBarItem>& items, const ToolBarMetrics& m, int n);

    // The 1-based index of the item whose rectangle holds (x, y) strictly
    // inside (edges belong to no item), separators included; -1 for none.
    static int HitTestButton(const QVector<ToolBarItem>& items, const ToolBarMetrics& m, int x, int y,
                             bool popup);

    // The hot index that hit index (at pointer x) makes: the index itself, or
    // -1 for a separator, a disabled button, no button or a point right of a
    // full row.
    static int ClassifyHit(const QVector<ToolBarItem>& items, const ToolBarMetrics& m, int index, int x);

    // The hot index for a pointer at (x, y) on the main surface: a button
    // index, 0 for the chevron glyph, -1 for nothing (a separator, a disabled
    // button, an edge, or right of a full row).
    static int HotIndexAt(const QVector<ToolBarItem>& items, const ToolBarMetrics& m,
                          const QVector<int>& chevronItems, int innerWidth, int innerHeight, int x, int y);
};
