/*
 * The position is not stored: it is read from and written to the view's own current index, over a
 * model the list owns as its parent.
 */
#include "playlistpositionlist.h"

PlaylistPositionList::PlaylistPositionList(QWidget* parent)
    : QListView(parent), model_(new PlaylistModel(PlaylistModel::Lines, this)) {
    setModel(model_);
    // Laid out without measuring each line.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int PlaylistPositionList::currentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void PlaylistPositionList::setCurrentRow(int row) {
    // The invalid index clears the position; with 3 rows, 2 is the last row accepted.
    setCurrentIndex(row >= 0 && row < count() ? model_->index(row, 0) : QModelIndex());
}

QString PlaylistPositionList::LineText(int row) const {
    return model_->data(model_->index(row, 0)).toString();
}
