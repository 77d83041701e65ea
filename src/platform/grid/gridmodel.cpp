/*
 * Serves a grid's cells and headers to Qt views, with the cell values in store_ and the column
 * descriptions in columns_. Changes go to the store and are announced by the matching model
 * signals. While redraw is off nothing is announced; dirty marks are gathered instead, and
 * setRedraw(true) turns them into one reset or a few change signals. Sorting works out a row order
 * first and then applies it in one step, carrying the view's persistent indexes along.
 */
#include "gridmodel.h"

#include "gridsorter.h"

#include <algorithm>

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

int GridModel::rowCount(const QModelIndex& parent) const {
    // A cell has no children: a valid parent must give 0, or views would take the table for a
    // tree.
    return parent.isValid() ? 0 : store_.rowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    // While redraw is off the view may still hold indexes of rows that are gone.
    const int row = index.row(), col = index.column();
    if (!index.isValid() || row >= store_.rowCount() || col >= columns()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return store_.text(row, col);
    case Qt::DecorationRole: {
        const int i = store_.icon(row, col);
        // An icon number outside the image list, such as -1, shows no picture.
        if (i >= 0 && i < pixmaps_.size()) return pixmaps_[i];
        return {};
    }
    case Qt::TextAlignmentRole:
        return int(columns_[size_t(col)].alignment | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        const QColor colour = backColor(row, col);
        if (colour.isValid()) return colour;
        return {};
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers are numbered from 1 and answered before the range check below, which is about
    // columns only.
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole) return section + 1;
        return {};
    }
    if (section < 0 || section >= columns()) return {};
    const GridColumn& c = columns_[size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        return c.header;
    case Qt::DecorationRole:
        if (c.headerIcon >= 0 && c.headerIcon < pixmaps_.size()) return pixmaps_[c.headerIcon];
        return {};
    case Qt::TextAlignmentRole:
        return int(c.alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GridModel::setRedraw(bool on) {
    // Calls are not counted: one setRedraw(true) ends the quiet state however many times it was
    // turned off.
    if (on == !quiet_) return;
    if (!on) {
        quiet_ = true;
        return;
    }
    quiet_ = false;
    if (structureDirty_) {
        // The rows changed under the view without notice; the view drops what it knew.
        beginResetModel();
        endResetModel();
    } else {
        // The reset above makes a view read everything again, so these narrower signals are only
        // for an unchanged structure. The size checks keep index() from being asked for row or
        // column -1.
        if (dataDirty_ && rows() > 0 && columns() > 0)
            emit dataChanged(index(0, 0), index(rows() - 1, columns() - 1));
        if (headerDirty_ && columns() > 0) emit headerDataChanged(Qt::Horizontal, 0, columns() - 1);
    }
    structureDirty_ = dataDirty_ = headerDirty_ = false;
}

void GridModel::setImageList(const vbalImageList& list) {
    images_ = list;
    pixmaps_.clear();
    for (int i = 0; i < list.ImageCount(); ++i) {
        const QIcon icon = list.Icon(i);
        // The picture is taken at its own first size where it has one. Asking for IconSize() would
        // shrink a picture wider than that, such as a row of stars.
        const QList<QSize> sizes = icon.availableSizes();
        pixmaps_.append(icon.pixmap(sizes.isEmpty() ? list.IconSize() : sizes.first()));
    }
    if (quiet_) {
        dataDirty_ = headerDirty_ = true;
    } else {
        if (rows() > 0 && columns() > 0) emit dataChanged(index(0, 0), index(rows() - 1, columns() - 1));
        if (columns() > 0) emit headerDataChanged(Qt::Horizontal, 0, columns() - 1);
    }
}

// Case is ignored and the first match wins; -1 means that no column has the key.
int GridModel::findColumn(const QString& key) const {
    for (size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].key.compare(key, Qt::CaseInsensitive) == 0) return int(c);
    return -1;
}

// columns_ and store_ must change together, between the begin and end calls, so that a column
// number means the same in both. `col` may equal the column count, which appends.
void GridModel::insertColumn(int col, const GridColumn& info) {
    if (!quiet_) beginInsertColumns({}, col, col);
    columns_.insert(columns_.begin() + col, info);
    store_.insertColumn(col);
    if (quiet_)
        structureChanged();
    else
        endInsertColumns();
}

void GridModel::removeColumn(int col) {
    if (!quiet_) beginRemoveColumns({}, col, col);
    columns_.erase(columns_.begin() + col);
    store_.removeColumn(col);
    if (quiet_)
        structureChanged();
    else
        endRemoveColumns();
}

void GridModel::removeAllColumns() {
    if (columns_.empty()) return;
    if (!quiet_) beginResetModel();
    columns_.clear();
    store_.removeAllColumns();
    if (quiet_)
        structureChanged();
    else
        endResetModel();
}

void GridModel::setColumn(int col, const GridColumn& info) {
    // Compared before the old description is overwritten. Cells take their alignment from the
    // column, so a change of it means redrawing them as well as the header.
    const bool alignmentChanged = columns_[size_t(col)].alignment != info.alignment;
    columns_[size_t(col)] = info;
    if (quiet_) {
        headerDirty_ = true;
        if (alignmentChanged) dataDirty_ = true;
        return;
    }
    emit headerDataChanged(Qt::Horizontal, col, col);
    if (alignmentChanged && rows() > 0) emit dataChanged(index(0, col), index(rows() - 1, col));
}

void GridModel::setRows(int count) {
    const int now = rows();
    if (count == now) return;
    if (count > now) {
        // Qt wants the first and last new row, the store a start and a count: growing from 3 to 5
        // rows announces 3 to 4 and inserts 2 rows at 3.
        if (!quiet_) beginInsertRows({}, now, count - 1);
        store_.insertBlankRows(now, count - now);
        if (quiet_)
            structureChanged();
        else
            endInsertRows();
    } else if (count == 0) {
        // clearRows() sends its own notices, so this branch must not wrap it in another begin and
        // end pair.
        clearRows();
    } else {
        if (!quiet_) beginRemoveRows({}, count, now - 1);
        store_.removeRows(count, now - count);
        if (quiet_)
            structureChanged();
        else
            endRemoveRows();
    }
}

void GridModel::appendRow() {
    insertRow(rows());
}

void GridModel::insertRow(int row) {
    if (!quiet_) beginInsertRows({}, row, row);
    store_.insertRow(row);
    if (quiet_)
        structureChanged();
    else
        endInsertRows();
}

void GridModel::removeRow(int row) {
    if (!quiet_) beginRemoveRows({}, row, row);
    store_.removeRows(row, 1);
    if (quiet_)
        structureChanged();
    else
        endRemoveRows();
}

// `rows` must be ascending, without duplicates and within the grid, because one pass matches it
// against the row numbers. With 5 rows and {1, 3} the order becomes 0, 2, 4, 1, 3, `kept` is 3,
// and the last 2 rows are cut.
void GridModel::removeRowsAt(const std::vector<int>& rows) {
    if (rows.empty()) return;
    // The rows that stay first, in their order, then those that go: one reordering of every
    // column and one cut at the end, where a row-by-row removal moves the rows after each.
    const int n = this->rows();
    std::vector<int> order;
    order.reserve(size_t(n));
    size_t next = 0;
    for (int row = 0; row < n; ++row) {
        if (next < rows.size() && rows[next] == row)
            ++next;
        else
            order.push_back(row);
    }
    const int kept = int(order.size());
    order.insert(order.end(), rows.begin(), rows.end());
    if (!quiet_) beginResetModel();
    store_.permute(order);
    store_.removeRows(kept, n - kept);
    if (quiet_)
        structureChanged();
    else
        endResetModel();
}

void GridModel::clearRows() {
    if (rows() == 0) return;
    if (!quiet_) beginResetModel();
    store_.clearRows();
    if (quiet_)
        structureChanged();
    else
        endResetModel();
}

// Call this after the store has changed: views answer dataChanged by reading the cell again
// through data().
void GridModel::cellChanged(int row, int col) {
    if (quiet_) {
        dataDirty_ = true;
        return;
    }
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i);
}

void GridModel::cellsChanged(int row, int firstCol, int lastCol) {
    if (quiet_) {
        dataDirty_ = true;
        return;
    }
    emit dataChanged(index(row, firstCol), index(row, lastCol));
}

void GridModel::setText(int row, int col, const QString& text) {
    store_.setText(row, col, text);
    cellChanged(row, col);
}

void GridModel::setTextUtf8(int row, int col, const char* utf8, qsizetype size) {
    store_.setTextUtf8(row, col, utf8, size);
    cellChanged(row, col);
}

void GridModel::setIcon(int row, int col, int icon) {
    store_.setIcon(row, col, icon);
    cellChanged(row, col);
}

void GridModel::setItemData(int row, int col, int value) {
    store_.setItemData(row, col, value);
    // Item data is not shown; nothing to redraw.
}

QColor GridModel::backColor(int row, int col) const {
    const QRgb value = store_.backColor(row, col);
    // Zero stands for "no colour of its own", which is what setBackColor stores for an invalid
    // colour. Fully transparent black has the same value and so also reads back as none.
    if (value == 0) return {};
    return QColor::fromRgba(value);
}

void GridModel::setBackColor(int row, int col, const QColor& color) {
    store_.setBackColor(row, col, color.isValid() ? color.rgba() : 0);
    cellChanged(row, col);
}

// Returns false only when a sort is already running, as when `yield` leads back here; having
// nothing to sort counts as success.
bool GridModel::sort(const std::vector<SortKey>& keys, const std::function<void()>& yield,
                     std::chrono::nanoseconds slice) {
    if (sorting_) return false;
    sorting_ = true;
    // Clears the flag on every way out, an exception from `yield` included; a flag left set would
    // block all later sorts.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{sorting_};
    std::vector<int> order;
    bool sorted = false;
    for (int attempt = 0; !sorted; ++attempt) {
        // Columns may have gone in a yield: the keys are taken anew each time.
        std::vector<GridSorter::Key> sortKeys;
        // A key whose column is out of range is dropped, and the remaining keys keep their order
        // of precedence.
        for (const SortKey& key : keys)
            if (key.column >= 0 && key.column < columns())
                sortKeys.push_back({key.column, key.descending, GridSorter::kindOf(key.type)});
        if (sortKeys.empty() || rows() < 2) return true;
        // A run that returns false is started again. Attempts 0 to 2 may yield to the caller; from
        // attempt 3 on the sorter gets an empty function, so that changes made during yields
        // cannot put the sort off for ever.
        GridSorter sorter(store_, attempt < 3 ? yield : std::function<void()>(), slice, dateReader_);
        sorted = sorter.run(sortKeys, order);
    }
    // Read only now, since a yield may have changed the number of rows.
    const int n = rows();

    if (quiet_) {
        store_.permute(order);
        structureChanged();
        return true;
    }
    // Must come before the rows move: views use this signal to save their state as persistent
    // indexes, which are remapped below.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    store_.permute(order);
    // Selection and current cell follow their rows.
    std::vector<int> newRowOf(static_cast<size_t>(n));
    // `order` gives the old row for each new place, and this turns it round: order {2, 0, 1} gives
    // newRowOf {1, 2, 0}, so old row 2 is now row 0.
    for (int i = 0; i < n; ++i)
        newRowOf[size_t(order[size_t(i)])] = i;
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    // `to` must match `from` entry by entry. An index left over from a row past the end becomes
    // invalid instead of reading outside newRowOf.
    for (const QModelIndex& i : from)
        to.append(i.row() < n ? index(newRowOf[size_t(i.row())], i.column()) : QModelIndex());
    // Has to be done before layoutChanged, after which views read their persistent indexes again.
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}
