// The grid's rows and columns as a Qt model. The model owns its data (GridRowStore); the
// view only draws the rows it shows.
//
// Redraw off makes the model quiet: changes are made at once but not announced. When redraw
// comes back on, a changed row or column structure is announced as one reset, changed cells
// as one data change; so a fill of 100,000 rows costs the view one reset, not 100,000
// insertions. Everything here is 0-based.
#pragma once

#include "gridcolumn.h"
#include "gridrowstore.h"
#include "gridsorter.h"
#include "vbalimagelist.h"

#include <chrono>
#include <functional>
#include <QAbstractTableModel>
#include <QColor>
#include <QPixmap>
#include <QVector>
#include <vector>

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct SortKey {
        int column = 0;
        bool descending = false;
        int type = 0;
    };

    explicit GridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool redraw() const { return !quiet_; }
    // True while redraw is off and rows or columns changed: what the view shows is not what
    // the model holds until redraw comes back on.
    bool stale() const { return quiet_ && structureDirty_; }
    void setRedraw(bool on);

    const vbalImageList& imageList() const { return images_; }
    void setImageList(const vbalImageList& list);

    int columns() const { return int(columns_.size()); }
    const GridColumn& column(int col) const { return columns_[size_t(col)]; }
    // Position of the column with that key (letter case ignored), -1 when none.
    int findColumn(const QString& key) const;
    void insertColumn(int col, const GridColumn& info);
    void removeColumn(int col);
    void removeAllColumns();
    void setColumn(int col, const GridColumn& info);

    int rows() const { return store_.rowCount(); }
    void setRows(int count);
    void appendRow();
    // Rows about to be appended: room is made for them once.
    void expectRows(int count) { store_.expectRows(count); }
    void insertRow(int row);
    void removeRow(int row);
    // Removes these rows (ascending, each once): the rows that stay keep their order, the store
    // is walked once and the view is told by one reset.
    void removeRowsAt(const std::vector<int>& rows);
    void clearRows();

    QString text(int row, int col) const { return store_.text(row, col); }
    bool isEmpty(int row, int col) const { return store_.isEmpty(row, col); }
    int icon(int row, int col) const { return store_.icon(row, col); }
    std::vector<int> rowsWithIconOtherThan(int col, int icon) const {
        return store_.rowsWithIconOtherThan(col, icon);
    }
    int itemData(int row, int col) const { return store_.itemData(row, col); }
    bool isBlank(int row) const { return store_.isBlank(row); }
    void setText(int row, int col, const QString& text);
    void setTextUtf8(int row, int col, const char* utf8, qsizetype size);
    // Sets the text without telling the views: the caller tells them once for several cells
    // with cellsChanged.
    void setTextUtf8Quietly(int row, int col, const char* utf8, qsizetype size) {
        store_.setTextUtf8(row, col, utf8, size);
    }
    void cellsChanged(int row, int firstCol, int lastCol);
    void setIcon(int row, int col, int icon);
    void setItemData(int row, int col, int value);
    // A cell's back colour; invalid for none (the view's own).
    QColor backColor(int row, int col) const;
    void setBackColor(int row, int col, const QColor& color);

    // Stable sort by the keys, first key first. Given a yield, a long sort runs in slices of
    // about `slice` with the yield between them; rows changed in a yield make it start again
    // (with a yield at most three times, then in one piece). False when refused: a sort is
    // already running.
    bool sort(const std::vector<SortKey>& keys, const std::function<void()>& yield = {},
              std::chrono::nanoseconds slice = std::chrono::milliseconds(40));
    bool sorting() const { return sorting_; }
    // How date columns' texts are read when sorted (see GridSorter::DateReader).
    void setDateReader(GridSorter::DateReader reader) { dateReader_ = std::move(reader); }

    const GridRowStore& store() const { return store_; }

private:
    void structureChanged() { structureDirty_ = true; }
    void cellChanged(int row, int col);

    GridRowStore store_;
    std::vector<GridColumn> columns_;
    vbalImageList images_;
    QVector<QPixmap> pixmaps_;
    bool quiet_ = false;
    bool structureDirty_ = false;
    bool dataDirty_ = false;
    bool headerDirty_ = false;
    bool sorting_ = false;
    GridSorter::DateReader dateReader_;
};
