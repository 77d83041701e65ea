// The look of a grid column of file paths: a path too long for its cell loses its middle, so
// the start (the drive or share) and the end (the folder that tells two copies apart) stay in
// view, and the cell's tooltip gives the whole path. A text that fits is drawn as it is and
// keeps the tooltip its model gives, if any (a cut one shows it under the whole text).
//
//   grid.setItemDelegateForColumn(grid.ColumnIndex("existing_path") - 1,
//                                 new PathColumnDelegate(&grid));
//
// A file name is read from its start: a column of names keeps the end elision and takes the
// tooltip alone (new PathColumnDelegate(&grid, Qt::ElideRight)).
#pragma once

#include <QStyledItemDelegate>

class PathColumnDelegate : public QStyledItemDelegate {
public:
    explicit PathColumnDelegate(QObject* parent = nullptr, Qt::TextElideMode elide = Qt::ElideMiddle)
        : QStyledItemDelegate(parent), elide_(elide) {}

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    Qt::TextElideMode elide_;
};
