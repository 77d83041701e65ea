#include "scanresultsview.h"

#include "scanresultsmodel.h"

#include <algorithm>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

ScanResultsView::ScanResultsView(QWidget* parent) : QTableView(parent), results_(new ScanResultsModel(this)) {
    setModel(results_);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* columns = horizontalHeader();
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setHighlightSections(false);
    columns->setSectionsClickable(false);
    columns->setStretchLastSection(true);
    fitRowHeight();
}

void ScanResultsView::ShowLastRow() {
    const int last = results_->RowCount() - 1;
    if (last < 0) return;
    // The scroll bar's range follows the rows at the next layout; the scroll needs it now.
    executeDelayedItemsLayout();
    scrollTo(results_->index(last, 0));
}

void ScanResultsView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0) wholeRowsFromTheTop();
}

void ScanResultsView::updateGeometries() {
    QTableView::updateGeometries();
    wholeRowsFromTheTop();
}

void ScanResultsView::wholeRowsFromTheTop() {
    // Scrolled to the end, a table lines its last row up with the bottom and cuts the top one; a
    // list shows whole rows from the top, the last one among them.
    const QScrollBar* bar = verticalScrollBar();
    if (verticalScrollMode() != ScrollPerItem || bar->maximum() <= 0 || bar->value() != bar->maximum())
        return;
    const int offset = verticalHeader()->offset();
    verticalHeader()->setOffsetToSectionPosition(bar->value());
    if (verticalHeader()->offset() != offset) viewport()->update();
}

void ScanResultsView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitRowHeight();
}

void ScanResultsView::fitRowHeight() {
    // What the item delegate asks for one line of text in the view's font.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Xg");
    int height = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    // The marks above accented capitals ("Ä", "Ё", "Ñ") and the tails below may reach past the
    // font's line, which that size counts alone; the line is centred in the row, so the row
    // grows by the larger overhang on both sides. Measured in the font as this display has it.
    const QFontMetrics metrics = fontMetrics();
    const QRect ink =
        metrics.boundingRect(QStringLiteral("\u00C4\u00C5\u00C9\u00D1\u00D6\u0401\u0419gjpy\u0429"));
    const int over = std::max({0, -ink.top() - metrics.ascent(), ink.bottom() + 1 - metrics.descent()});
    height += 2 * over;
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(std::max(1, height));
}
