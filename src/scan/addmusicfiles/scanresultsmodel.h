// The rows of the Add Music Files window's results list (ListView1): one per
// file a run saved or refused, in the order the run met them, with the file's
// path and what was done ("Added", "Updated", ...). Columns "File" and
// "Action". A row may carry a note (a file the readers could read nothing of,
// a file that could not be saved): it is then drawn in a warning colour, with
// the note for its tip.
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
        QString note; // empty: none
    };
    // One row at the end, announced on its own.
    void Append(QString file, QString action, QString note = QString());
    // Rows at the end, announced together: a view lays itself out once for all of them.
    void Append(std::vector<NewRow> rows);
    void Clear();

    int RowCount() const { return int(rows_.size()); }
    QString File(int row) const;
    QString Action(int row) const;
    QString Note(int row) const;
    bool Marked(int row) const { return !Note(row).isEmpty(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The number of a text among the few distinct ones of `texts`, added when new.
    static int textNumber(std::vector<QString>& texts, QString text);
    // Keeps the row's path, action and note; the caller announces it.
    void store(QString file, QString action, QString note);

    struct Row {
        int block;
        int start;
        int length;
        int action; // in actions_
        int note;   // in notes_
    };
    std::vector<Row> rows_;
    std::vector<QString> blocks_;
    std::vector<QString> actions_; // the few distinct texts
    std::vector<QString> notes_;   // likewise; the first is none
};
