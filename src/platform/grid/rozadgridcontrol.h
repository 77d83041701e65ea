// RozadGridControl: the grid of the track lists. Keyed columns with headers, widths,
// alignment, sort types and tags; rows and columns numbered from 1; per cell a text, an
// icon (a position in the grid's image list) and a whole-number item data. A QTableView over
// a model that owns the rows (GridModel), so 100,000 rows fill quickly.
//
//   grid.setRedraw(false);
//   grid.AddColumn("Complete", "", Qt::AlignLeft, iconCheckHeader, 25, true, true,
//   RozadGridControl::SortIcon); grid.AddColumn("Title", "Title");  grid.setColumnTag("Title", "Title");
//   grid.AddColumn("ID", "ID", Qt::AlignLeft, -1, 0, false);
//   grid.AddRow(); grid.setCellIcon(1, 1, 1); grid.setCellText(1, "Title", "Song");
//   grid.setRedraw(true);
//   grid.SortObject().Clear(); grid.SortObject().setSortColumn(1, 2);
//   grid.SortObject().setSortOrder(1, RozadGridControl::SortDescending); grid.Sort();
//
// A row, column or key that names nothing raises ControlError (9 for a number out of range,
// 5 for an unknown key). Redraw off stops painting and change notices: a bulk fill then costs
// the view one reset when redraw comes back on.
//
// Events are signals. SelectionChange is raised by the user's mouse and keys only, not by
// setting SelectedRow from code. Mouse coordinates are pixels in the control. While redraw
// is off after rows or columns changed (a fill that lets the event loop run), the grid shows
// old rows and takes no mouse or key input. An exception that leaves an event handler is
// stopped here (and logged): it must not unwind through the event loop.
#pragma once

#include "columnref.h"
#include "gridmodel.h"
#include "gridsortobject.h"
#include "vbalimagelist.h"

#include <functional>
#include <optional>
#include <QTableView>
#include <vector>

class RozadGridControl : public QTableView {
    Q_OBJECT
public:
    // Sort types (see GridSort for the field sort types that are understood as well).
    static constexpr int SortDefault = GridSort::Default;
    static constexpr int SortNumeric = GridSort::Numeric;
    static constexpr int SortDate = GridSort::Date;
    static constexpr int SortIcon = GridSort::Icon;
    static constexpr int SortAscending = GridSort::Ascending;
    static constexpr int SortDescending = GridSort::Descending;
    // Mouse buttons and shift state of the mouse and key events.
    static constexpr int vbLeftButton = 1;
    static constexpr int vbRightButton = 2;
    static constexpr int vbMiddleButton = 4;
    static constexpr int vbShiftMask = 1;
    static constexpr int vbCtrlMask = 2;
    static constexpr int vbAltMask = 4;

    explicit RozadGridControl(QWidget* parent = nullptr);

    const vbalImageList& ImageList() const { return model_->imageList(); }
    void setImageList(const vbalImageList& list);

    bool Redraw() const { return model_->redraw(); }
    void setRedraw(bool on);

    bool GridLines() const { return showGrid(); }
    void setGridLines(bool on) { setShowGrid(on); }

    // Columns.
    int Columns() const { return model_->columns(); }
    // Appends a column; returns its position. A key already used is refused (457).
    int AddColumn(const QString& key, const QString& header = QString(),
                  Qt::Alignment alignment = Qt::AlignLeft, int iconIndex = -1, int width = 100,
                  bool visible = true, bool fixedWidth = false, int sortType = SortDefault);
    void RemoveColumn(const ColumnRef& col);
    QString ColumnKey(int col) const;
    // 0 when no column has that key (letter case ignored).
    int ColumnIndex(const QString& key) const;
    QString ColumnHeader(const ColumnRef& col) const;
    void setColumnHeader(const ColumnRef& col, const QString& header);
    int ColumnHeaderIcon(const ColumnRef& col) const;
    void setColumnHeaderIcon(const ColumnRef& col, int iconIndex);
    Qt::Alignment ColumnAlign(const ColumnRef& col) const;
    void setColumnAlign(const ColumnRef& col, Qt::Alignment alignment);
    // Pixels; a hidden column keeps the width it will have when shown again.
    int ColumnWidth(const ColumnRef& col) const;
    void setColumnWidth(const ColumnRef& col, int width);
    bool ColumnVisible(const ColumnRef& col) const;
    void setColumnVisible(const ColumnRef& col, bool visible);
    bool ColumnFixedWidth(const ColumnRef& col) const;
    void setColumnFixedWidth(const ColumnRef& col, bool fixed);
    int ColumnSortType(const ColumnRef& col) const;
    void setColumnSortType(const ColumnRef& col, int sortType);
    QString ColumnTag(const ColumnRef& col) const;
    void setColumnTag(const ColumnRef& col, const QString& tag);

    // Rows. Setting Rows adds blank rows at the end or removes rows from the end; a blank
    // row has empty texts, no icons and item data 0.
    int Rows() const { return model_->rows(); }
    void setRows(int rows);
    // Adds a blank row at the end, or before row `before` (1..Rows).
    void AddRow(int before = 0);
    // The rows a fill is about to add in all (0: unknown), so the grid makes room once.
    void ExpectRows(int rows) { model_->expectRows(rows); }
    void RemoveRow(int row);
    // Removes these rows (in any order; a row named twice goes once) in one pass over the
    // rows, the view told once by a reset, however many there are and wherever they stand.
    void RemoveRows(std::vector<int> rows);
    // Removes every row, and the columns too when asked.
    void Clear(bool removeColumns = false);
    void RemoveAllRows() { Clear(false); }

    // Cells.
    QString CellText(int row, const ColumnRef& col) const;
    // Whether the cell has no text (CellText empty), without making it into one.
    bool CellIsEmpty(int row, const ColumnRef& col) const;
    void setCellText(int row, const ColumnRef& col, const QString& text);
    // A fill's way: the text as UTF-8 bytes, straight from the catalogue.
    void setCellTextUtf8(int row, int col, const char* utf8, qsizetype size);
    // Cells first..first+count-1 of a row from UTF-8 bytes at once (a list's fill); a cell
    // whose data is null is left as it is.
    struct Utf8Cell {
        const char* data = nullptr;
        qsizetype size = 0;
    };
    void setRowTextUtf8(int row, int first, const Utf8Cell* cells, int count);
    // Image-list position, -1 for none.
    int CellIcon(int row, const ColumnRef& col) const;
    // The rows (from 1, in order) whose icon in the column is not `iconIndex`: the ticked rows of
    // a tick column, read from the rows the grid holds without a look at each cell.
    std::vector<int> RowsWithCellIconOtherThan(const ColumnRef& col, int iconIndex) const;
    void setCellIcon(int row, const ColumnRef& col, int iconIndex);
    int CellItemData(int row, const ColumnRef& col) const;
    void setCellItemData(int row, const ColumnRef& col, int value);
    // The cell's back colour; invalid (the grid's own) unless one was set.
    QColor CellBackColor(int row, const ColumnRef& col) const;
    void setCellBackColor(int row, const ColumnRef& col, const QColor& color);

    // The current cell; 0 when there is none. Setting them selects without raising
    // SelectionChange; SelectedRow 0 clears the selection.
    int SelectedRow() const;
    void setSelectedRow(int row);
    int SelectedCol() const;
    void setSelectedCol(const ColumnRef& col);
    // Scrolls so that the cell shows; col 0 leaves the horizontal position alone.
    void EnsureVisible(int row, const ColumnRef& col = ColumnRef(0));
    // Scrolls sideways only, so that the column shows whole where it fits (its left edge
    // where it does not); the rows stay where they are.
    void ScrollColumnIntoView(const ColumnRef& col);

    GridSortObject& SortObject() { return sort_; }
    // Sorts the rows by SortObject's keys (stable: equal rows keep their order). Given a
    // yield, a long list is sorted in short slices with the yield between them (the caller
    // lets window messages run there); a Sort asked for meanwhile is refused.
    void Sort(const std::function<void()>& yield = {});
    // True while a Sort runs (it is in one of its yields).
    bool Sorting() const { return model_->sorting(); }
    // How long a Sort given a yield works between two yields.
    void setSortSlice(std::chrono::nanoseconds slice) { sortSlice_ = slice; }
    // How the texts of SortDate columns are read: in the format the owner shows its dates in.
    // Without one, ISO and then the user's locale.
    void setDateReader(std::function<std::optional<qint64>(const QString&)> reader);

    // The cell under a point of the control; false (row and col 0) when there is none.
    bool CellFromPoint(int x, int y, int& row, int& col) const;

    GridModel* gridModel() const { return model_; }

signals:
    void ColumnClick(int lCol);
    void DblClick(int lRow, int lCol);
    void SelectionChange(int lRow, int lCol);
    void MouseDown(int Button, int Shift, int x, int y);
    void MouseUp(int Button, int Shift, int x, int y);
    void MouseMove(int Button, int Shift, int x, int y);
    void KeyDown(int KeyCode, int Shift);
    void KeyPress(int KeyAscii);
    // Right click on the column headers.
    void HeaderPopup(int x, int y);
    // The user dragged a column's edge.
    void ColumnWidthChanged(int lCol, int lWidth);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int col0(const ColumnRef& col) const; // 0-based, or ControlError
    int row0(int row) const;              // 0-based, or ControlError
    void changeColumn(const ColumnRef& col, const std::function<void(GridColumn&)>& change);
    void applyColumn(int c);
    void applyColumns();
    void updateRowHeight();
    template <typename F> void raise(F&& emitEvent);

    GridModel* model_;
    GridSortObject sort_;
    std::chrono::nanoseconds sortSlice_ = std::chrono::milliseconds(40);
    int userInput_ = 0; // > 0 while a mouse or key event of the user is handled
    bool applyingLayout_ = false;
    int pendingEnsureRow_ = 0; // EnsureVisible asked while the view was stale
    int pendingEnsureCol_ = 0;
};
