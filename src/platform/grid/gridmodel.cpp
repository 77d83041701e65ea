#include "gridmodel.h"

#include "dao/textorder.h"
#include "gridsortobject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <QDateTime>
#include <QLocale>
#include <string>

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

int GridModel::rowCount(const QModelIndex& parent) const {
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

int GridModel::findColumn(const QString& key) const {
    for (size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].key.compare(key, Qt::CaseInsensitive) == 0) return int(c);
    return -1;
}

void GridModel::insertColumn(int col, const GridColumn& info) {
    if (!quiet_) beginInsertColumns({}, col, col);
    columns_.insert(columns_.begin() + col, info);
    store_.insertColumn(col);
    for (auto& cells : back_)
        if (size_t(col) < cells.size()) cells.insert(cells.begin() + col, 0);
    if (quiet_)
        structureChanged();
    else
        endInsertColumns();
}

void GridModel::removeColumn(int col) {
    if (!quiet_) beginRemoveColumns({}, col, col);
    columns_.erase(columns_.begin() + col);
    store_.removeColumn(col);
    for (auto& cells : back_)
        if (size_t(col) < cells.size()) cells.erase(cells.begin() + col);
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
    back_.clear();
    if (quiet_)
        structureChanged();
    else
        endResetModel();
}

void GridModel::setColumn(int col, const GridColumn& info) {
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
        if (!quiet_) beginInsertRows({}, now, count - 1);
        store_.insertBlankRows(now, count - now);
        if (!back_.empty()) back_.resize(size_t(count));
        if (quiet_)
            structureChanged();
        else
            endInsertRows();
    } else if (count == 0) {
        clearRows();
    } else {
        if (!quiet_) beginRemoveRows({}, count, now - 1);
        store_.removeRows(count, now - count);
        if (!back_.empty()) back_.resize(size_t(count));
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
    if (!back_.empty()) back_.insert(back_.begin() + row, std::vector<QRgb>());
    if (quiet_)
        structureChanged();
    else
        endInsertRows();
}

void GridModel::removeRow(int row) {
    if (!quiet_) beginRemoveRows({}, row, row);
    store_.removeRows(row, 1);
    if (!back_.empty()) back_.erase(back_.begin() + row);
    if (quiet_)
        structureChanged();
    else
        endRemoveRows();
}

void GridModel::clearRows() {
    if (rows() == 0) return;
    if (!quiet_) beginResetModel();
    store_.clearRows();
    back_.clear();
    if (quiet_)
        structureChanged();
    else
        endResetModel();
}

void GridModel::cellChanged(int row, int col) {
    if (quiet_) {
        dataDirty_ = true;
        return;
    }
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i);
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
    if (size_t(row) >= back_.size()) return {};
    const std::vector<QRgb>& cells = back_[size_t(row)];
    if (size_t(col) >= cells.size() || cells[size_t(col)] == 0) return {};
    return QColor::fromRgba(cells[size_t(col)]);
}

void GridModel::setBackColor(int row, int col, const QColor& color) {
    const QRgb value = color.isValid() ? color.rgba() : 0;
    if (value == 0 && back_.empty()) return;
    if (back_.size() < size_t(rows())) back_.resize(size_t(rows()));
    std::vector<QRgb>& cells = back_[size_t(row)];
    if (cells.size() <= size_t(col)) cells.resize(size_t(columns()), 0);
    cells[size_t(col)] = value;
    cellChanged(row, col);
}

namespace {

enum class Kind { Text, Numeric, Date, Icon };

Kind kindOf(int type) {
    switch (type) {
    case GridSort::Numeric:
    case 1:
        return Kind::Numeric;
    case GridSort::Icon:
    case 2:
        return Kind::Icon;
    case GridSort::Date:
    case 10:
        return Kind::Date;
    default:
        return Kind::Text;
    }
}

constexpr double kNoNumber = -std::numeric_limits<double>::infinity();
constexpr qint64 kNoDate = std::numeric_limits<qint64>::min();

// A number from the cell's text: the whole text when it is one, else its leading number
// ("03/12" is 3); text without a number sorts before every number.
double numberOf(QStringView s) {
    s = s.trimmed();
    if (s.isEmpty()) return kNoNumber;
    bool ok = false;
    double v = QLocale::c().toDouble(s, &ok);
    if (ok) return v;
    v = QLocale().toDouble(s, &ok);
    if (ok) return v;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
    const qsizetype digitsFrom = i;
    while (i < s.size() && s[i].isDigit())
        ++i;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && s[i].isDigit())
            ++i;
    }
    if (i == digitsFrom) return kNoNumber;
    v = QLocale::c().toDouble(s.left(i), &ok);
    return ok ? v : kNoNumber;
}

// A date from the cell's text: ISO first (what the program writes), then the user's
// locale; text that is no date sorts before every date.
qint64 dateOf(QStringView s) {
    const QString text = s.trimmed().toString();
    if (text.isEmpty()) return kNoDate;
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        const QLocale locale;
        for (QLocale::FormatType f : {QLocale::ShortFormat, QLocale::LongFormat}) {
            dt = locale.toDateTime(text, f);
            if (dt.isValid()) break;
            const QDate d = locale.toDate(text, f);
            if (d.isValid()) {
                dt = d.startOfDay();
                break;
            }
        }
    }
    return dt.isValid() ? dt.toMSecsSinceEpoch() : kNoDate;
}

struct KeyColumn {
    Kind kind = Kind::Text;
    bool descending = false;
    std::vector<double> numbers;
    std::vector<qint64> dates;
    std::vector<int> icons;
    std::vector<std::string> texts;

    int compare(int a, int b) const {
        int r = 0;
        switch (kind) {
        case Kind::Numeric:
            r = numbers[size_t(a)] < numbers[size_t(b)]   ? -1
                : numbers[size_t(b)] < numbers[size_t(a)] ? 1
                                                          : 0;
            break;
        case Kind::Date:
            r = dates[size_t(a)] < dates[size_t(b)] ? -1 : dates[size_t(b)] < dates[size_t(a)] ? 1 : 0;
            break;
        case Kind::Icon:
            r = icons[size_t(a)] - icons[size_t(b)];
            break;
        case Kind::Text:
            r = texts[size_t(a)].compare(texts[size_t(b)]);
            r = r < 0 ? -1 : r > 0 ? 1 : 0;
            break;
        }
        return descending ? -r : r;
    }
};

} // namespace

void GridModel::permuteBack(const std::vector<int>& order) {
    if (back_.empty()) return;
    back_.resize(order.size());
    std::vector<std::vector<QRgb>> moved(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        moved[i] = std::move(back_[size_t(order[i])]);
    back_ = std::move(moved);
}

void GridModel::sort(const std::vector<SortKey>& keys) {
    const int n = rows();
    std::vector<KeyColumn> columns;
    const dao::TextOrder& textOrder = dao::TextOrder::instance();
    store_.flush();
    for (const SortKey& key : keys) {
        if (key.column < 0 || key.column >= this->columns()) continue;
        KeyColumn k;
        k.kind = kindOf(key.type);
        k.descending = key.descending;
        switch (k.kind) {
        case Kind::Numeric:
            k.numbers.reserve(size_t(n));
            for (int r = 0; r < n; ++r)
                k.numbers.push_back(numberOf(store_.textView(r, key.column)));
            break;
        case Kind::Date:
            k.dates.reserve(size_t(n));
            for (int r = 0; r < n; ++r)
                k.dates.push_back(dateOf(store_.textView(r, key.column)));
            break;
        case Kind::Icon:
            k.icons.reserve(size_t(n));
            for (int r = 0; r < n; ++r)
                k.icons.push_back(store_.icon(r, key.column));
            break;
        case Kind::Text:
            k.texts.reserve(size_t(n));
            // The catalogue's own text order, so a sorted grid lists as ORDER BY does.
            for (int r = 0; r < n; ++r) {
                const QStringView text = store_.textView(r, key.column);
                k.texts.push_back(textOrder.sortKey(text.utf16(), std::size_t(text.size())));
            }
            break;
        }
        columns.push_back(std::move(k));
    }
    if (columns.empty() || n < 2) return;

    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const KeyColumn& k : columns) {
            const int r = k.compare(a, b);
            if (r) return r < 0;
        }
        return false;
    });

    if (quiet_) {
        store_.permute(order);
        permuteBack(order);
        structureChanged();
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    store_.permute(order);
    permuteBack(order);
    // Selection and current cell follow their rows.
    std::vector<int> newRowOf(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        newRowOf[size_t(order[size_t(i)])] = i;
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from)
        to.append(i.row() < n ? index(newRowOf[size_t(i.row())], i.column()) : QModelIndex());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
