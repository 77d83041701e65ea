// The look of a grid column of file paths: a path too long for its cell loses its middle, so
// the start (the drive or share) and the end (the folder that tells two copies apart) stay in
// view, and the cell's tooltip gives the whole path. A text that fits is drawn as it is and
// has no tooltip.
//
//   grid.setItemDelegateForColumn(grid.ColumnIndex("existing_path") - 1,
//                                 new PathColumnDelegate(&grid));
#pragma once

#include <QStyledItemDelegate>

class PathColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
