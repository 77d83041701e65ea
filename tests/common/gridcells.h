// What a grid cell shows a user at the window's size: whether its whole text fits the cell,
// and the tooltip that a pointer resting on the cell brings up.
#pragma once

#include "grid/rozadgridcontrol.h"

#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QTest>
#include <QToolTip>

namespace gridcells {

// The cell's rectangle in the grid's viewport, as the grid lies now (not scrolled for it).
inline QRect CellRect(const RozadGridControl& grid, int row, int col) {
    return grid.visualRect(grid.model()->index(row - 1, col - 1));
}

// True when the cell lies inside the viewport and its whole text fits between the margins the
// style keeps on either side of a cell's text.
inline bool ShowsWhole(const RozadGridControl& grid, int row, int col) {
    const QRect cell = CellRect(grid, row, col);
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return cell.left() >= 0 && cell.right() < grid.viewport()->width() &&
           grid.fontMetrics().horizontalAdvance(grid.CellText(row, col)) <= cell.width() - 2 * margin;
}

// The text a path cell draws: the whole path, or the path with its middle left out so that it
// fits between the margins.
inline QString ShownPath(const RozadGridControl& grid, int row, int col) {
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return grid.fontMetrics().elidedText(grid.CellText(row, col), Qt::ElideMiddle,
                                         CellRect(grid, row, col).width() - 2 * margin);
}

// The tooltip of the cell; empty when it has none.
inline QString ToolTip(RozadGridControl& grid, int row, int col) {
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 30000))
        return QStringLiteral("(an earlier tooltip stayed up)");
    const QPoint at = CellRect(grid, row, col).center();
    QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace gridcells
