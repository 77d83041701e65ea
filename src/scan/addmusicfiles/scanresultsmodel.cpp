#include "scanresultsmodel.h"

#include <utility>

ScanResultsModel::ScanResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ScanResultsModel::Append(QString file, QString action) {
    const int row = RowCount();
    beginInsertRows(QModelIndex(), row, row);
    rows_.push_back({std::move(file), std::move(action)});
    endInsertRows();
}

void ScanResultsModel::Clear() {
    if (rows_.empty()) return;
    beginResetModel();
    rows_.clear();
    rows_.shrink_to_fit();
    endResetModel();
}

QString ScanResultsModel::File(int row) const {
    return row >= 0 && row < RowCount() ? rows_[std::size_t(row)].file : QString();
}

QString ScanResultsModel::Action(int row) const {
    return row >= 0 && row < RowCount() ? rows_[std::size_t(row)].action : QString();
}

int ScanResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowCount();
}

int ScanResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ScanResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= RowCount() || role != Qt::DisplayRole) return QVariant();
    const Row& row = rows_[std::size_t(index.row())];
    return index.column() == 0 ? row.file : row.action;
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
