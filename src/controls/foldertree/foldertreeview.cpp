/*
 * Paints the branch area of a tree widget by hand: dotted connecting lines, and a plus or minus
 * box on a node with children. The bits of the tree style choose between them, and the line style
 * decides whether top nodes get a branch column. Both setters refuse a value out of range and keep
 * the old one.
 */
#include "foldertree/foldertreeview.h"

#include <QPainter>

FolderTreeView::FolderTreeView(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(lineStyle_ == 1);
}

bool FolderTreeView::setTreeStyle(int style) {
    if (style < 0 || style > 7) return false;
    style_ = style;
    viewport()->update();
    return true;
}

bool FolderTreeView::setLineStyle(int lineStyle) {
    if (lineStyle < 0 || lineStyle > 1) return false;
    lineStyle_ = lineStyle;
    setRootIsDecorated(lineStyle == 1);
    return true;
}

void FolderTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    // One column of indentation per level, the node's own at the right.
    const int indent = indentation();
    // A top node without root decoration has no column to draw in.
    if (rect.width() < indent || indent <= 0) return;
    painter->save();
    QPen dotted(palette().color(QPalette::Mid));
    dotted.setStyle(Qt::DotLine);
    painter->setPen(dotted);
    const int midY = rect.top() + rect.height() / 2;
    auto hasNext = [this](const QModelIndex& i) { return i.sibling(i.row() + 1, 0).isValid(); };

    // The right edge is inclusive, hence the + 1: a rect from 0 to 39 with an indent of 20 gives a
    // column from 20 to 39.
    QRect column(rect.right() - indent + 1, rect.top(), indent, rect.height());
    const int midX = column.left() + indent / 2;
    if (Lines()) {
        const bool top = !index.parent().isValid();
        painter->drawLine(midX, midY, column.right(), midY);
        if (!top || index.row() > 0) painter->drawLine(midX, rect.top(), midX, midY);
        if (hasNext(index)) painter->drawLine(midX, midY, midX, rect.bottom());
        // Ancestors that have a later sibling carry a line down past this node.
        QRect left = column;
        // Stops before a column that would start left of the rect.
        for (QModelIndex a = index.parent(); a.isValid() && left.left() - indent >= rect.left();
             a = a.parent()) {
            left.translate(-indent, 0);
            if (hasNext(a)) {
                const int x = left.left() + indent / 2;
                painter->drawLine(x, rect.top(), x, rect.bottom());
            }
        }
    }
    if (PlusMinus() && model()->hasChildren(index)) {
        const int half = 4;
        const QRect box(midX - half, midY - half, 2 * half, 2 * half);
        painter->setPen(palette().color(QPalette::Dark));
        painter->fillRect(box, palette().color(QPalette::Base));
        painter->drawRect(box);
        painter->setPen(palette().color(QPalette::Text));
        painter->drawLine(box.left() + 2, midY, box.right() - 2, midY);
        // The upright stroke makes the minus a plus while the node is closed.
        if (!isExpanded(index)) painter->drawLine(midX, box.top() + 2, midX, box.bottom() - 2);
    }
    painter->restore();
}
