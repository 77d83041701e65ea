#include "playlistview.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// Rows as high as the ink of the view's font: a face whose line is shorter than its
// descenders and accents ("g", "Ä") would otherwise have them cut by the next row.
class InkHighRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(qMax(size.height(), PlaylistView::RowHeightFor(option.font)));
        return size;
    }
};

} // namespace

int PlaylistView::RowHeightFor(const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.boundingRect(QStringLiteral("\u00C4\u00C9\u00D6\u00C5gjpqy")).height() + 2;
}

PlaylistView::PlaylistView(QWidget* parent)
    : QTreeView(parent), model_(new PlaylistModel(PlaylistModel::Columns, this)) {
    setModel(model_);
    setItemDelegate(new InkHighRows(this));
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
    selectionModel()->select(currentIndex(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool PlaylistView::isCurrentRowSelected() const {
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex());
}
