// The rows of the Add Music Files window's results list (ListView1): one per
// file a run saved or refused, in the order the run met them, with the file's
// path and what was done ("Added", "Updated", ...). Columns "File" and
// "Action". A file the readers could read nothing of is marked: its row is
// drawn in a warning colour, with a tip that says why.
//
// A run lists thousands of files: a row is appended at the end without
// touching the others, so the view lays out and paints only what it shows.
// The paths are kept side by side in large blocks, not one allocation each:
// the run that goes on meanwhile allocates and frees a great deal, and
// thousands of small blocks kept alive among its own would slow every one of
// its allocations.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

class ScanResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ScanResultsModel(QObject* parent = nullptr);

    struct NewRow {
        QString file, action;
        bool marked = false;
    };
    // One row at the end, announced on its own.
    void Append(QString file, QString action, bool marked = false);
    // Rows at the end, announced together: a view lays itself out once for all of them.
    void Append(std::vector<NewRow> rows);
    void Clear();

    int RowCount() const { return int(rows_.size()); }
    QString File(int row) const;
    QString Action(int row) const;
    bool Marked(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int actionNumber(QString action);
    // Keeps the row's path and action; the caller announces it.
    void store(QString file, QString action, bool marked);

    struct Row {
        int block;
        int start;
        int length;
        int action; // in actions_
        bool marked;
    };
    std::vector<Row> rows_;
    std::vector<QString> blocks_;
    std::vector<QString> actions_; // the few distinct texts
};
