// The rows of a grid, kept compact: each row is one block of memory holding, for every
// column, where its text ends, its item data, its icon position and then all the cell texts
// back to back. The blocks are cut from large chunks, so a list of 100,000 tracks with twenty
// columns costs a few dozen allocations, not two million, and clearing it is as cheap.
//
// A fill adds a row and then sets its cells one by one; the row being filled (the "open" row)
// is kept unpacked, so each cell is a cheap string assignment, and is packed once when the
// next row is added or anything else touches the rows. A row that was never written is a
// null block and reads as blank.
//
// Rows and columns are 0-based here; the control above counts from 1.
#pragma once

#include <memory>
#include <QString>
#include <QStringView>
#include <vector>

class GridRowStore {
public:
    int rowCount() const { return int(rows_.size()); }
    int columnCount() const { return cols_; }

    // Column structure; rows already present get a blank cell or lose one.
    void insertColumn(int col);
    void removeColumn(int col);
    void removeAllColumns();

    void clearRows();
    // Appends a blank row and makes it the open row.
    void appendRow();
    // Inserts a blank row before `row` (rowCount() appends) and makes it the open row.
    void insertRow(int row);
    void insertBlankRows(int row, int count);
    void removeRows(int row, int count);

    QString text(int row, int col) const;
    // Valid until the next change of the store.
    QStringView textView(int row, int col) const;
    int icon(int row, int col) const; // -1: none
    int itemData(int row, int col) const;
    bool isBlank(int row) const;

    void setText(int row, int col, const QString& text);
    // The same from UTF-8 bytes, as the catalogue engine hands them over.
    void setTextUtf8(int row, int col, const char* utf8, qsizetype size);
    void setIcon(int row, int col, int icon);
    void setItemData(int row, int col, int value);

    // Reorders the rows: new row i is old row order[i]; order is a permutation.
    void permute(const std::vector<int>& order);

    // Packs the open row; called before any walk that must see plain blocks.
    void flush() const;

    // Bytes held for the rows (for the benchmark's report).
    size_t blockBytes() const;

private:
    using Block = char*; // into the arena; nullptr for a blank row

    // Chunks the blocks are cut from. A block replaced or removed stays until the arena is
    // cleared or compacted.
    struct Arena {
        std::vector<std::unique_ptr<char[]>> chunks;
        size_t used = 0;
        size_t capacity = 0;
        size_t total = 0;
        char* allocate(size_t bytes);
        void clear();
    };

    size_t blockSize(const char* b) const;
    void release(const char* b) const;
    void compactIfWasteful() const;
    Block pack(const QString* texts, const int* data, const short* icons) const;
    void unpack(int row, std::vector<QString>& texts, std::vector<int>& data,
                std::vector<short>& icons) const;
    void open(int row) const;
    void restructure(int col, bool insert);

    int cols_ = 0;
    mutable Arena arena_;
    mutable size_t wasted_ = 0;
    mutable std::vector<Block> rows_;
    mutable int openRow_ = -1;
    mutable std::vector<QString> openText_;
    mutable std::vector<int> openData_;
    mutable std::vector<short> openIcon_;
};
