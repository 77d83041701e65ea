/*
 * Holds the result rows as small records of numbers that point into shared text. Both Append forms
 * go through store, which puts the path into the last block and replaces action and note by their
 * numbers in lists of distinct texts. File, Action and Note turn a record back into text, and data
 * builds on them for the view. Row, block and text numbers stay valid because entries are only
 * added, until Clear drops everything together.
 */
#include "scanresultsmodel.h"

#include <algorithm>
#include <QColor>
#include <utility>

namespace {

// Characters of one block of paths: some hundreds of paths.
constexpr int kBlockSize = 32 * 1024;

} // namespace

ScanResultsModel::ScanResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ScanResultsModel::store(QString file, QString action, QString note) {
    const auto length = int(file.size());
    // A path never spans two blocks. With 32,760 characters used of a capacity of 32,768, a path
    // of 60 does not fit and opens a new block; the 8 left over stay unused.
    if (blocks_.empty() || blocks_.back().size() + length > blocks_.back().capacity()) {
        blocks_.emplace_back();
        // A path longer than a normal block gets a block of its own length.
        blocks_.back().reserve(std::max(kBlockSize, length));
    }
    QString& block = blocks_.back();
    // Slot 0 is the empty note, whatever note the first row brings.
    if (notes_.empty()) notes_.emplace_back();
    // Built before the append, while the block's size is still the place where this path will
    // start.
    const Row entry{int(blocks_.size() - 1), int(block.size()), length,
                    textNumber(actions_, std::move(action)), textNumber(notes_, std::move(note))};
    block.append(file);
    rows_.push_back(entry);
}

void ScanResultsModel::Append(QString file, QString action, QString note) {
    const int row = RowCount();
    beginInsertRows(QModelIndex(), row, row);
    store(std::move(file), std::move(action), std::move(note));
    endInsertRows();
}

void ScanResultsModel::Append(std::vector<NewRow> rows) {
    // No rows would give a last row before the first, which beginInsertRows does not accept.
    if (rows.empty()) return;
    const int first = RowCount();
    // The range includes its last row: 3 rows added to 5 are announced as 5 to 7.
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    for (NewRow& row : rows)
        store(std::move(row.file), std::move(row.action), std::move(row.note));
    endInsertRows();
}

int ScanResultsModel::textNumber(std::vector<QString>& texts, QString text) {
    // A linear search for each row, cheap only while the distinct texts stay few.
    const auto known = std::find(texts.begin(), texts.end(), text);
    if (known != texts.end()) return int(known - texts.begin());
    texts.push_back(std::move(text));
    return int(texts.size() - 1);
}

void ScanResultsModel::Clear() {
    // Every stored row leaves a record, so without rows the blocks and texts are empty too.
    if (rows_.empty()) return;
    beginResetModel();
    rows_.clear();
    rows_.shrink_to_fit();
    blocks_.clear();
    actions_.clear();
    notes_.clear();
    endResetModel();
}

QString ScanResultsModel::File(int row) const {
    if (row < 0 || row >= RowCount()) return QString();
    const Row& r = rows_[std::size_t(row)];
    // Copies the characters out, so the result outlives the block and a later Clear.
    return QString(blocks_[std::size_t(r.block)].constData() + r.start, r.length);
}

QString ScanResultsModel::Action(int row) const {
    return row >= 0 && row < RowCount() ? actions_[std::size_t(rows_[std::size_t(row)].action)] : QString();
}

QString ScanResultsModel::Note(int row) const {
    return row >= 0 && row < RowCount() ? notes_[std::size_t(rows_[std::size_t(row)].note)] : QString();
}

int ScanResultsModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows, a cell has none.
    return parent.isValid() ? 0 : RowCount();
}

int ScanResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ScanResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    if (role == Qt::ForegroundRole)
        return Marked(index.row()) ? QVariant(QColor(0xB0, 0x00, 0x00)) : QVariant(); // dark red
    if (role == Qt::ToolTipRole) return Marked(index.row()) ? QVariant(Note(index.row())) : QVariant();
    if (role != Qt::DisplayRole) return QVariant();
    return index.column() == 0 ? File(index.row()) : Action(index.row());
}

QVariant ScanResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    if (section == 0) return QStringLiteral("File");
    if (section == 1) return QStringLiteral("Action");
    return QVariant();
}

Qt::ItemFlags ScanResultsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
