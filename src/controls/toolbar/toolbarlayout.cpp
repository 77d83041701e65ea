/*
 * Computes grid places for the toolbar's items and maps points back to them. Layout walks the
 * items in order, asks GetButtonPosition for each place and stores it in the item's record.
 * HitTestButton reads those stored places, so Layout has to run again after the items or metrics
 * change. HotIndexAt chains the chevron test, HitTestButton and ClassifyHit into one hot index.
 */
#include "toolbar/toolbarlayout.h"

#include <cmath>

int ToolBarLayout::ItemWidth(const QVector<ToolBarItem>& items, const ToolBarMetrics& m, int n) {
    if (n < 1 || n > items.size()) return 0;
    return items[n - 1].Type == 0 ? m.ButtonsWidth : m.ButtonsSeperatorWidth;
}

// Adds up the widths of the n - 1 entries before the wanted one. With the default metrics and five
// plain buttons, n = 5 wraps after k = 3 and ends at left 32, top 32.
void ToolBarLayout::GetButtonPosition(const QVector<ToolBarItem>& items, const ToolBarMetrics& m, int n,
                                      bool popup, int& left, int& top) {
    const int perRow = popup ? m.ButtonsPerRow_Chev : m.ButtonsPerRow;
    const bool framed = popup || m.BorderStyle != 0;
    const int startLeft = framed ? 2 : 0;
    left = startLeft;
    top = framed ? 5 : 0;
    for (int k = 1; k < n; ++k) {
        // In the pop-up n counts pop-up entries, not items, so the item types are not consulted.
        const bool button = popup || k > items.size() || items[k - 1].Type == 0;
        left += button ? m.ButtonsWidth : m.ButtonsSeperatorWidth;
        if (perRow > 0 && k % perRow == 0) {
            top += m.ButtonsHeight;
            left = startLeft;
        }
    }
}

ToolBarLayoutResult ToolBarLayout::Layout(QVector<ToolBarItem>& items, const ToolBarMetrics& m,
                                          int innerWidth, bool running) {
    ToolBarLayoutResult r;
    const int count = int(items.size());
    if (count == 0) return r;
    // A zero or negative row length would divide by zero: keep the old places.
    if (m.ButtonsPerRow <= 0 || m.ButtonsPerRow_Chev <= 0) return r;
    const int rows = (count - 1) / m.ButtonsPerRow + 1;
    r.Height = rows * m.ButtonsHeight + (m.BorderStyle == 0 ? 0 : 7);
    for (int n = 1; n <= count; ++n) {
        ToolBarItem& item = items[n - 1];
        int left = 0, top = 0;
        GetButtonPosition(items, m, n, false, left, top);
        // The last 12 pixels are kept for the chevron. At innerWidth 100 a 32 wide button at left
        // 64 moves out, since 96 exceeds 88; one at left 32 stays.
        const bool toPopup =
            item.Type == 0 && m.ShowChevron && running && innerWidth - 12 < left + m.ButtonsWidth;
        if (toPopup) {
            // Pushed first, so that the new size is this entry's 1-based place in the pop-up.
            r.ChevronItems.push_back(n);
            GetButtonPosition(items, m, int(r.ChevronItems.size()), true, left, top);
        }
        item.InChevron = toPopup;
        item.Left = left;
        item.Top = top;
    }
    const int c = int(r.ChevronItems.size());
    if (c > 0) {
        // Four entries at three per row give 3 * 32 + 4 = 100 wide and 2 * 32 + 7 = 71 high.
        r.PopupWidth = m.ButtonsWidth * (c < m.ButtonsPerRow_Chev ? c : m.ButtonsPerRow_Chev) + 4;
        r.PopupHeight = ((c - 1) / m.ButtonsPerRow_Chev + 1) * m.ButtonsHeight + 7;
    }
    r.Placed = true;
    return r;
}

int ToolBarLayout::HitTestButton(const QVector<ToolBarItem>& items, const ToolBarMetrics& m, int x, int y,
                                 bool popup) {
    for (int n = 1; n <= items.size(); ++n) {
        const ToolBarItem& item = items[n - 1];
        if (item.InChevron != popup) continue;
        const int w = popup ? m.ButtonsWidth : ItemWidth(items, m, n);
        if (x > item.Left && x < item.Left + w && y > item.Top && y < item.Top + m.ButtonsHeight) return n;
    }
    return -1;
}

int ToolBarLayout::ClassifyHit(const QVector<ToolBarItem>& items, const ToolBarMetrics& m, int index, int x) {
    if (m.ButtonsWidth <= 0 || int(std::floor(double(x) / m.ButtonsWidth)) >= m.ButtonsPerRow) return -1;
    if (index < 1 || index > items.size()) return -1;
    const ToolBarItem& item = items[index - 1];
    if (!item.Enabled || item.Type == 1) return -1;
    return index;
}

int ToolBarLayout::HotIndexAt(const QVector<ToolBarItem>& items, const ToolBarMetrics& m,
                              const QVector<int>& chevronItems, int innerWidth, int innerHeight, int x,
                              int y) {
    // Tested before the buttons, so the chevron wins where its corner overlaps one.
    if (!chevronItems.isEmpty() && x > innerWidth - 12 && y > innerHeight - m.ButtonsHeight) return 0;
    return ClassifyHit(items, m, HitTestButton(items, m, x, y, false), x);
}
