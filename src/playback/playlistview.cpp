/*
 * A flat table drawn by a tree view, where the current row and the selected row are separate
 * states held by the selection model.
 */
#include "playlistview.h"

#include <QHeaderView>

PlaylistView::PlaylistView(QWidget* parent)
    : QTreeView(parent), model_(new PlaylistModel(PlaylistModel::Columns, this)) {
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int PlaylistView::currentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void PlaylistView::setCurrentRow(int row) {
    if (row < 0 || row >= count()) return;
    setCurrentIndex(model_->index(row, 0));
    // Rows widens the column 0 index to the full row, because isRowSelected looks at the whole row
    // and not one cell.
    selectionModel()->select(currentIndex(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool PlaylistView::isCurrentRowSelected() const {
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex());
}
