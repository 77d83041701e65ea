// The rows of a grid, kept compact and column by column. A list repeats most of its values
// (artists, albums, genres, years, folders, dates), so each column holds each distinct text
// once in a pool, and a cell is a small reference into it: one, two or four bytes as the
// pool's size needs. A column whose texts are nearly all different (titles, file names,
// IDs) stops looking for repeats and keeps each row's text by itself, the reference being
// the text's place in the column's buffer. Texts are kept as Latin-1 when every character
// is below 256, else as UTF-16. Icons, item data and back colours take room only in columns
// that use them.
//
// Every per-column vector may be shorter than the rows: the rows past its end are blank
// there, so blank rows and columns nobody wrote cost nothing. (A fill that said how many rows it
// brings may leave them longer: the rows past the end are blank.) Clearing keeps the buffers for
// the next fill.
//
// No single call moves what the rows before it hold: a column's texts grow a chunk at a time,
// its hash table a few entries with each new text, and a fill that said its rows makes their
// room once; clearing keeps the buffers and frees nothing row by row.
//
// Rows and columns are 0-based here; the control above counts from 1.
#pragma once

#include <cstdint>
#include <memory>
#include <QColor>
#include <QString>
#include <vector>

class GridRowStore {
public:
    GridRowStore();
    ~GridRowStore();
    GridRowStore(const GridRowStore&) = delete;
    GridRowStore& operator=(const GridRowStore&) = delete;

    int rowCount() const { return rows_; }
    int columnCount() const { return int(columns_.size()); }

    // Column structure; rows already present get a blank cell or lose one.
    void insertColumn(int col);
    void removeColumn(int col);
    void removeAllColumns();

    void clearRows();
    // Appends a blank row.
    void appendRow();
    // Inserts a blank row before `row` (rowCount() appends).
    void insertRow(int row);
    void insertBlankRows(int row, int count);
    void removeRows(int row, int count);
    // The rows a fill is about to add (0: unknown): each column makes its room once for them
    // rather than growing step by step. Forgotten when the rows are cleared. Cleared rows leave
    // their room for the next fill; told of a fill less than half as long, the store gives it
    // back (expectRows(0) on an empty list gives back all).
    void expectRows(int rows);

    QString text(int row, int col) const;
    // Whether the cell holds no text, without making one.
    bool isEmpty(int row, int col) const;
    int icon(int row, int col) const; // -1: none
    // The rows whose icon in the column is not `icon`, in order: one pass over the column's
    // icons, no cell made into a text (a million rows' tick boxes are read in about a
    // millisecond).
    std::vector<int> rowsWithIconOtherThan(int col, int icon) const;
    int itemData(int row, int col) const;
    bool isBlank(int row) const;

    void setText(int row, int col, const QString& text);
    // The same from UTF-8 bytes, as the catalogue engine hands them over: a text the column
    // holds already is found from the bytes, without making a QString.
    void setTextUtf8(int row, int col, const char* utf8, qsizetype size);
    void setIcon(int row, int col, int icon);
    void setItemData(int row, int col, int value);
    // 0: none.
    QRgb backColor(int row, int col) const;
    void setBackColor(int row, int col, QRgb colour);

    // Reorders the rows: new row i is old row order[i]; order is a permutation.
    void permute(const std::vector<int>& order);

    // Bytes held for the rows, pools included (for the benchmark's report).
    size_t blockBytes() const;

    // For the sort, which ranks each distinct text once. A pooled column's texts are numbered
    // 0..distinctCount()-1 (0 the empty text) and distinctOf() gives a row's number; a column
    // that keeps each row's text by itself answers -1. Any change of the store changes
    // version().
    int distinctCount(int col) const;
    quint32 distinctOf(int row, int col) const;
    QString distinctText(int col, quint32 index) const;
    quint64 version() const { return version_; }

    // A text in the form a column keeps it (the implementation's).
    struct Probe;

    // The most one call has moved or placed since the store was made or forgetSteps(), for
    // the tests and the benchmark: elements (a row's reference, icon, item data or colour, a
    // text's number or hash entry) and bytes of text.
    struct StepWork {
        size_t elements = 0;
        size_t textBytes = 0;
    };
    StepWork mostInOneStep() const;
    void forgetSteps();

private:
    struct Column;

    Column& column(int col) { return *columns_[size_t(col)]; }
    const Column& column(int col) const { return *columns_[size_t(col)]; }
    void setCanonical(int row, int col, const Probe& probe);
    // A call that may move elements begins: the last one's count is kept if it is the most.
    void beginStep();

    std::vector<std::unique_ptr<Column>> columns_;
    int rows_ = 0;
    size_t expected_ = 0;
    size_t keptFor_ = 0; // the rows of the fill whose room the columns keep
    quint64 version_ = 0;
    StepWork step_; // the call under way (the columns add to it)
    StepWork most_;
    size_t pageTurnRow_ = size_t(-1); // see Column::takePageAhead
};
