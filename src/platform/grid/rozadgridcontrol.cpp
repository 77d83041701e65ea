/*
 * Turns calls that count rows and columns from 1 into calls on a 0-based GridModel, and the view's
 * mouse, key and header events into 1-based signals. The model holds the column settings;
 * applyColumn lays them on the header, and a dragged column edge carries its width back to the
 * model. While redraw is off, layout waits for setRedraw(true), and presses, releases and keys are
 * dropped once the model is stale. userInput_ marks the spans in which a move of the current cell
 * counts as the user's. Handlers run inside raise.
 */
#include "rozadgridcontrol.h"

#include "controlerror.h"

#include <algorithm>
#include <functional>
#include <QDebug>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// The codes are bits, so a move with left and right held gives 1 | 2 = 3. Press and release pass
// the one button that changed.
int buttonCode(Qt::MouseButtons buttons) {
    int code = 0;
    if (buttons & Qt::LeftButton) code |= RozadGridControl::vbLeftButton;
    if (buttons & Qt::RightButton) code |= RozadGridControl::vbRightButton;
    if (buttons & Qt::MiddleButton) code |= RozadGridControl::vbMiddleButton;
    return code;
}

// Bits again: Ctrl+Shift gives 2 | 1 = 3. Other modifiers, such as the keypad flag, are left out.
int shiftCode(Qt::KeyboardModifiers modifiers) {
    int code = 0;
    if (modifiers & Qt::ShiftModifier) code |= RozadGridControl::vbShiftMask;
    if (modifiers & Qt::ControlModifier) code |= RozadGridControl::vbCtrlMask;
    if (modifiers & Qt::AltModifier) code |= RozadGridControl::vbAltMask;
    return code;
}

// The key codes the handlers compare with (13 Enter, 46 Delete, 65 A, 112 F1, ...).
int keyCode(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key; // same numbers
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
    // Qt numbers its function keys in one run, so F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; here it is Tab again, and the shift mask sent
    // along tells the two apart.
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return key & 0xffff;
    }
}

} // namespace

// A directly connected handler runs inside the emit, so what it throws surfaces here. Callers put
// their whole emit in the lambda and carry on after a failure, which keeps userInput_ balanced in
// the event methods.
template <typename F> void RozadGridControl::raise(F&& emitEvent) {
    try {
        emitEvent();
    } catch (const std::exception& e) {
        qWarning() << objectName() << "event handler failed:" << e.what();
    }
}

RozadGridControl::RozadGridControl(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
    // Done before the connections below: Qt calls slots in the order they were connected, so the
    // header has taken in a change of columns by the time applyColumns or applyColumn runs.
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // With sorting enabled the view would sort by itself on a header click. Here a click becomes
    // ColumnClick, and the rows are sorted when Sort is called.
    setSortingEnabled(false);
    // Without tracking Qt delivers moves only while a button is held, and MouseMove would be
    // missing for plain hovering.
    viewport()->setMouseTracking(true);

    QHeaderView* rowsHeader = verticalHeader();
    rowsHeader->hide();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    updateRowHeight();

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The style's own minimum would widen narrow columns; with 0 a column gets just the width its
    // settings ask for.
    header->setMinimumSectionSize(0);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse events of a header arrive at its viewport, so the filter has to sit there for
    // eventFilter to see them.
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int section) { raise([&] { emit ColumnClick(section + 1); }); });
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](const QPoint& pos) {
        const QPoint p = header->mapTo(this, pos);
        raise([&] { emit HeaderPopup(p.x(), p.y()); });
    });
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // applyColumn's own resizing comes through this signal too; the flag keeps it from being
        // stored and announced as a user's drag.
        if (applyingLayout_ || section >= model_->columns()) return;
        // A hidden section has size 0 on the header; the model must keep the width for when the
        // column is shown again.
        if (horizontalHeader()->isSectionHidden(section)) return;
        GridColumn c = model_->column(section);
        if (c.width == size) return;
        c.width = size;
        // Stored straight in the model and not through changeColumn, since the header already has
        // this size and needs no new layout.
        model_->setColumn(section, c);
        raise([&] { emit ColumnWidthChanged(section + 1, size); });
    });
    // The header learns of new columns from the model; widths, hiding and fixed sizes are
    // the control's and are laid on again after every change of the columns.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { applyColumns(); });
    connect(model_, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                for (int c = first; c <= last; ++c)
                    applyColumn(c);
            });
}

void RozadGridControl::setImageList(const vbalImageList& list) {
    model_->setImageList(list);
    setIconSize(list.IconSize());
}

// Calls do not nest: a second call with the same value does nothing, so one setRedraw(true) ends
// any number of setRedraw(false). On the way back the model goes first, because applyColumn does
// nothing while the model's redraw is off, and painting is allowed again only after the columns
// are laid out.
void RozadGridControl::setRedraw(bool on) {
    if (on == Redraw()) return;
    if (!on) {
        setUpdatesEnabled(false);
        model_->setRedraw(false);
        return;
    }
    model_->setRedraw(true);
    // Widths and hidden columns changed while quiet reach the header only now.
    applyColumns();
    setUpdatesEnabled(true);
    if (pendingEnsureRow_ > 0) {
        const int row = pendingEnsureRow_, col = pendingEnsureCol_;
        // Cleared before the call, so that a request EnsureVisible may store anew is not wiped out
        // afterwards.
        pendingEnsureRow_ = 0;
        // Rows or columns may have gone since the request was made; it is then dropped, where
        // EnsureVisible would throw. A column of 0 passes and still means "leave the horizontal
        // position".
        if (row <= Rows() && col <= Columns()) EnsureVisible(row, col);
    }
}

// With 10 rows, 1 gives 0 and 10 gives 9, while 0 and 11 throw. In an empty grid every number
// throws, so callers that accept 0 as a special value test for it first.
int RozadGridControl::row0(int row) const {
    if (row < 1 || row > Rows()) throw ControlError::subscriptOutOfRange();
    return row - 1;
}

// A key is looked up in the model at each call, a number is just range-checked. The result is a
// position for immediate use: it goes out of date when columns are added or removed.
int RozadGridControl::col0(const ColumnRef& col) const {
    if (col.byKey()) {
        const int c = model_->findColumn(col.key());
        if (c < 0) throw ControlError::invalidArgument();
        return c;
    }
    if (col.index() < 1 || col.index() > Columns()) throw ControlError::subscriptOutOfRange();
    return col.index() - 1;
}

void RozadGridControl::applyColumn(int c) {
    // While redraw is off nothing is laid out, as setRedraw(true) does it for all columns. The
    // header can also have fewer sections than the model has columns, and a section it does not
    // know must not be touched.
    if (model_->redraw() == false || c >= horizontalHeader()->count()) return;
    const GridColumn& info = model_->column(c);
    applyingLayout_ = true;
    QHeaderView* header = horizontalHeader();
    // Fixed stops the user's dragging but not resizeSection, so a fixed column still takes a width
    // set from code.
    header->setSectionResizeMode(c, info.fixedWidth ? QHeaderView::Fixed : QHeaderView::Interactive);
    header->resizeSection(c, qMax(0, info.width));
    header->setSectionHidden(c, !info.visible);
    applyingLayout_ = false;
}

void RozadGridControl::applyColumns() {
    for (int c = 0; c < model_->columns(); ++c)
        applyColumn(c);
}

// The one way the column setters take: copy the settings, let the caller change the copy, store it
// whole, then bring the header in line. With redraw off the last step does nothing, yet the
// getters already return the new value because they read the model.
void RozadGridControl::changeColumn(const ColumnRef& col, const std::function<void(GridColumn&)>& change) {
    const int c = col0(col);
    GridColumn info = model_->column(c);
    change(info);
    model_->setColumn(c, info);
    applyColumn(c);
}

int RozadGridControl::AddColumn(const QString& key, const QString& header, Qt::Alignment alignment,
                                int iconIndex, int width, bool visible, bool fixedWidth, int sortType) {
    // An empty key is exempt, so several columns can go without one; they are then reached by
    // number.
    if (!key.isEmpty() && model_->findColumn(key) >= 0) throw ControlError::duplicateKey();
    GridColumn info;
    info.key = key;
    info.header = header;
    info.alignment = alignment;
    info.headerIcon = iconIndex;
    info.width = width;
    info.visible = visible;
    info.fixedWidth = fixedWidth;
    info.sortType = sortType;
    // With three columns the new one goes in at 0-based position 3, and Columns() afterwards is 4,
    // which is its number counted from 1.
    model_->insertColumn(Columns(), info);
    return Columns();
}

void RozadGridControl::RemoveColumn(const ColumnRef& col) {
    model_->removeColumn(col0(col));
}

QString RozadGridControl::ColumnKey(int col) const {
    return model_->column(col0(col)).key;
}

int RozadGridControl::ColumnIndex(const QString& key) const {
    // An unknown key gives 0 here, where col0 would throw, so this is the call for asking whether
    // a column exists.
    return model_->findColumn(key) + 1;
}

QString RozadGridControl::ColumnHeader(const ColumnRef& col) const {
    return model_->column(col0(col)).header;
}
void RozadGridControl::setColumnHeader(const ColumnRef& col, const QString& header) {
    changeColumn(col, [&](GridColumn& c) { c.header = header; });
}
int RozadGridControl::ColumnHeaderIcon(const ColumnRef& col) const {
    return model_->column(col0(col)).headerIcon;
}
void RozadGridControl::setColumnHeaderIcon(const ColumnRef& col, int iconIndex) {
    changeColumn(col, [&](GridColumn& c) { c.headerIcon = iconIndex; });
}
Qt::Alignment RozadGridControl::ColumnAlign(const ColumnRef& col) const {
    return model_->column(col0(col)).alignment;
}
void RozadGridControl::setColumnAlign(const ColumnRef& col, Qt::Alignment alignment) {
    changeColumn(col, [&](GridColumn& c) { c.alignment = alignment; });
}
int RozadGridControl::ColumnWidth(const ColumnRef& col) const {
    // Read from the model and not from the header, so that a hidden column, or one changed while
    // redraw is off, gives its stored width.
    return model_->column(col0(col)).width;
}
void RozadGridControl::setColumnWidth(const ColumnRef& col, int width) {
    changeColumn(col, [&](GridColumn& c) { c.width = qMax(0, width); });
}
bool RozadGridControl::ColumnVisible(const ColumnRef& col) const {
    return model_->column(col0(col)).visible;
}
void RozadGridControl::setColumnVisible(const ColumnRef& col, bool visible) {
    changeColumn(col, [&](GridColumn& c) { c.visible = visible; });
}
bool RozadGridControl::ColumnFixedWidth(const ColumnRef& col) const {
    return model_->column(col0(col)).fixedWidth;
}
void RozadGridControl::setColumnFixedWidth(const ColumnRef& col, bool fixed) {
    changeColumn(col, [&](GridColumn& c) { c.fixedWidth = fixed; });
}
int RozadGridControl::ColumnSortType(const ColumnRef& col) const {
    return model_->column(col0(col)).sortType;
}
void RozadGridControl::setColumnSortType(const ColumnRef& col, int sortType) {
    changeColumn(col, [&](GridColumn& c) { c.sortType = sortType; });
}
QString RozadGridControl::ColumnTag(const ColumnRef& col) const {
    return model_->column(col0(col)).tag;
}
void RozadGridControl::setColumnTag(const ColumnRef& col, const QString& tag) {
    changeColumn(col, [&](GridColumn& c) { c.tag = tag; });
}

void RozadGridControl::setRows(int rows) {
    if (rows < 0) throw ControlError::invalidArgument();
    model_->setRows(rows);
    // With no rows left there is no order for the header's arrow to show; Clear hides it for the
    // same reason.
    if (rows == 0) horizontalHeader()->setSortIndicatorShown(false);
}

// With five rows, AddRow(5) puts the blank row at 5 and the old fifth row becomes 6. AddRow(6)
// throws; appending is asked for with 0.
void RozadGridControl::AddRow(int before) {
    if (before == 0) {
        model_->appendRow();
        return;
    }
    model_->insertRow(row0(before));
}

void RozadGridControl::RemoveRow(int row) {
    model_->removeRow(row0(row));
}

// Works on its own copy of the list. {5, 2, 5} is sorted and freed of repeats to {2, 5}, then
// handed to the model as {1, 4}.
void RozadGridControl::RemoveRows(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty()) return;
    // Once sorted, the first and last numbers speak for the whole list. The check comes before the
    // model is touched, so one bad number means that no row is removed.
    if (rows.front() < 1 || rows.back() > Rows()) throw ControlError::subscriptOutOfRange();
    for (int& row : rows)
        --row;
    model_->removeRowsAt(rows);
}

void RozadGridControl::Clear(bool removeColumns) {
    model_->clearRows();
    horizontalHeader()->setSortIndicatorShown(false);
    if (removeColumns) model_->removeAllColumns();
}

QString RozadGridControl::CellText(int row, const ColumnRef& col) const {
    return model_->text(row0(row), col0(col));
}
bool RozadGridControl::CellIsEmpty(int row, const ColumnRef& col) const {
    return model_->isEmpty(row0(row), col0(col));
}
void RozadGridControl::setCellText(int row, const ColumnRef& col, const QString& text) {
    model_->setText(row0(row), col0(col), text);
}
void RozadGridControl::setCellTextUtf8(int row, int col, const char* utf8, qsizetype size) {
    model_->setTextUtf8(row0(row), col0(col), utf8, size);
}
void RozadGridControl::setRowTextUtf8(int row, int first, const Utf8Cell* cells, int count) {
    // An empty range returns before the row is checked, so it does not throw even for a row that
    // does not exist.
    if (count <= 0) return;
    const int r = row0(row);
    // With 10 columns, first 9 and count 2 end at column 10 and pass; count 3 would end at 11 and
    // throws before any cell is written.
    if (first < 1 || first + count - 1 > Columns()) throw ControlError::subscriptOutOfRange();
    for (int i = 0; i < count; ++i)
        if (cells[i].data) model_->setTextUtf8Quietly(r, first - 1 + i, cells[i].data, cells[i].size);
    // One notice covers the whole range, in place of one for each cell. For first 3 and count 2 it
    // names the 0-based columns 2 to 3, including any cell skipped for null data.
    model_->cellsChanged(r, first - 1, first - 2 + count);
}
int RozadGridControl::CellIcon(int row, const ColumnRef& col) const {
    return model_->icon(row0(row), col0(col));
}
std::vector<int> RozadGridControl::RowsWithCellIconOtherThan(const ColumnRef& col, int iconIndex) const {
    std::vector<int> rows = model_->rowsWithIconOtherThan(col0(col), iconIndex);
    for (int& row : rows)
        ++row;
    return rows;
}
void RozadGridControl::setCellIcon(int row, const ColumnRef& col, int iconIndex) {
    model_->setIcon(row0(row), col0(col), iconIndex);
}
void RozadGridControl::setDateReader(std::function<std::optional<qint64>(const QString&)> reader) {
    model_->setDateReader(std::move(reader));
}

int RozadGridControl::CellItemData(int row, const ColumnRef& col) const {
    return model_->itemData(row0(row), col0(col));
}
void RozadGridControl::setCellItemData(int row, const ColumnRef& col, int value) {
    model_->setItemData(row0(row), col0(col), value);
}

QColor RozadGridControl::CellBackColor(int row, const ColumnRef& col) const {
    return model_->backColor(row0(row), col0(col));
}

void RozadGridControl::setCellBackColor(int row, const ColumnRef& col, const QColor& color) {
    model_->setBackColor(row0(row), col0(col), color);
}

int RozadGridControl::SelectedRow() const {
    const QModelIndex i = currentIndex();
    // The view's current index can still point at a row the model has dropped while redraw is off;
    // such a row counts as no selection. SelectedCol guards the column in the same way.
    return i.isValid() && i.row() < Rows() ? i.row() + 1 : 0;
}

int RozadGridControl::SelectedCol() const {
    const QModelIndex i = currentIndex();
    return i.isValid() && i.column() < Columns() ? i.column() + 1 : 0;
}

void RozadGridControl::setSelectedRow(int row) {
    if (row == 0) {
        // clear() drops the current index along with the selection, so SelectedRow then returns 0;
        // clearSelection() would leave the current index in place.
        selectionModel()->clear();
        return;
    }
    const int r = row0(row);
    // The current column is kept, held within the columns there are, so that moving to another row
    // does not move the cell sideways.
    const int c = qBound(0, currentIndex().isValid() ? currentIndex().column() : 0, qMax(0, Columns() - 1));
    // Without columns no valid index exists to make current. The row number has been checked by
    // then, so a wrong one still throws.
    if (Columns() == 0) return;
    selectionModel()->setCurrentIndex(model_->index(r, c),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Moves within the current row. The column is checked first, so a bad one throws even when there
// is no current row and nothing would happen.
void RozadGridControl::setSelectedCol(const ColumnRef& col) {
    const int c = col0(col);
    const int r = currentIndex().isValid() ? currentIndex().row() : -1;
    if (r < 0 || r >= Rows()) return;
    selectionModel()->setCurrentIndex(model_->index(r, c),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void RozadGridControl::EnsureVisible(int row, const ColumnRef& col) {
    const int r = row0(row);
    if (model_->stale()) {
        // The view does not know the row yet: scroll when redraw comes back.
        pendingEnsureRow_ = row;
        // The key is resolved now, so that an unknown one throws at the caller and not later
        // inside setRedraw. The number is stored from 1, which leaves 0 free to mean that the
        // horizontal position stays.
        pendingEnsureCol_ = col.byKey() || col.index() != 0 ? col0(col) + 1 : 0;
        return;
    }
    const bool keepHorizontal = !col.byKey() && col.index() == 0;
    // scrollTo needs some column; the one at the left edge is already in view. columnAt gives -1
    // when nothing is there, which becomes 0.
    const int c = keepHorizontal ? qMax(0, columnAt(0)) : col0(col);
    if (Columns() == 0) return;
    // Rows added since the last paint are not yet in the scroll range.
    executeDelayedItemsLayout();
    updateGeometries();
    const int x = horizontalScrollBar()->value();
    scrollTo(model_->index(r, c));
    // scrollTo may still shift sideways to show a column that is partly cut off, so the old
    // position is put back.
    if (keepHorizontal) horizontalScrollBar()->setValue(x);
}

// sectionPosition counts from the start of the columns, not from the visible edge, and the bar
// counts in pixels (ScrollPerPixel in the constructor), so the two compare directly. With 300
// pixels shown from 100, a column at 380 to 460 ends past 400, and the bar moves to 460 - 300 =
// 160.
void RozadGridControl::ScrollColumnIntoView(const ColumnRef& col) {
    const int c = col0(col);
    updateGeometries();
    QHeaderView* header = horizontalHeader();
    if (c >= header->count()) return;
    QScrollBar* bar = horizontalScrollBar();
    const int left = header->sectionPosition(c);
    const int right = left + header->sectionSize(c);
    const int shown = viewport()->width();
    // A column wider than the viewport takes this branch whatever its position, so that its left
    // edge shows.
    if (left < bar->value() || right - left > shown)
        bar->setValue(left);
    else if (right > bar->value() + shown)
        bar->setValue(right - shown);
}

// Builds the model's 0-based keys from sort_, in the same order. A key whose column is 0 or beyond
// the last one is skipped, as when the column has been removed since; an order other than
// SortDescending counts as ascending.
void RozadGridControl::Sort(const std::function<void()>& yield) {
    std::vector<GridModel::SortKey> keys;
    for (int i = 1; i <= sort_.Count(); ++i) {
        const int c = sort_.SortColumn(i) - 1;
        if (c < 0 || c >= Columns()) continue;
        keys.push_back({c, sort_.SortOrder(i) == SortDescending, sort_.SortType(i)});
    }
    // When no usable key is left, or the model reports that it did not sort, the header keeps its
    // arrow as it was.
    if (keys.empty() || !model_->sort(keys, yield, sortSlice_)) return;
    QHeaderView* header = horizontalHeader();
    // The header can show one arrow, so it goes to the first key that was used.
    header->setSortIndicator(keys.front().column,
                             keys.front().descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
}

// The point is in the control's coordinates, as the mouse signals send them, while indexAt wants
// the viewport's, which starts below the header. Both results are set to 0 first, so a miss leaves
// no old values.
bool RozadGridControl::CellFromPoint(int x, int y, int& row, int& col) const {
    row = col = 0;
    const QModelIndex i = indexAt(viewport()->mapFrom(this, QPoint(x, y)));
    if (!i.isValid() || i.row() >= Rows() || i.column() >= Columns()) return false;
    row = i.row() + 1;
    col = i.column() + 1;
    return true;
}

// Runs for each move of the current cell, also one within the same row. Moves made by code outside
// the user's input find userInput_ at 0 and stay silent, as does the loss of the current cell.
void RozadGridControl::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (userInput_ > 0 && current.isValid() && current.row() < Rows())
        raise([&] { emit SelectionChange(current.row() + 1, current.column() + 1); });
}

bool RozadGridControl::eventFilter(QObject* watched, QEvent* event) {
    // Header clicks while the header shows columns that may be gone are dropped.
    if (watched == horizontalHeader()->viewport() && model_->stale()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
            // True ends the event here, so the header neither emits sectionClicked nor starts a
            // drag.
            return true;
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void RozadGridControl::mousePressEvent(QMouseEvent* event) {
    if (model_->stale()) return;
    // A counter and not a flag: if an input event is handled inside another, its end must not
    // close the outer span.
    ++userInput_;
    QTableView::mousePressEvent(event);
    --userInput_;
    const QPoint p = viewport()->mapTo(this, event->position().toPoint());
    // Raised after the view has handled the press, so the handler finds the clicked cell already
    // current. The count is back down by then, and a handler that sets SelectedRow does not set
    // off SelectionChange.
    raise([&] { emit MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()), p.x(), p.y()); });
}

void RozadGridControl::mouseReleaseEvent(QMouseEvent* event) {
    if (model_->stale()) return;
    ++userInput_;
    QTableView::mouseReleaseEvent(event);
    --userInput_;
    const QPoint p = viewport()->mapTo(this, event->position().toPoint());
    // button() is the one just released; buttons() no longer holds it at this point.
    raise([&] { emit MouseUp(buttonCode(event->button()), shiftCode(event->modifiers()), p.x(), p.y()); });
}

void RozadGridControl::mouseMoveEvent(QMouseEvent* event) {
    // On a stale model just the view's own handling is skipped; MouseMove is still raised.
    if (!model_->stale()) {
        ++userInput_;
        QTableView::mouseMoveEvent(event);
        --userInput_;
    }
    const QPoint p = viewport()->mapTo(this, event->position().toPoint());
    // A move has no button of its own, so this takes the buttons held down during it.
    raise([&] { emit MouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()), p.x(), p.y()); });
}

void RozadGridControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (model_->stale()) return;
    ++userInput_;
    QTableView::mouseDoubleClickEvent(event);
    --userInput_;
    if (event->button() != Qt::LeftButton) return;
    // Here the position stays in viewport coordinates, which indexAt expects. A double click on
    // the empty area below the rows gives an invalid index and no signal.
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid() && i.row() < Rows()) raise([&] { emit DblClick(i.row() + 1, i.column() + 1); });
}

void RozadGridControl::keyPressEvent(QKeyEvent* event) {
    if (model_->stale()) return;
    // KeyDown and KeyPress come before the view acts on the key, so their handlers see the cell
    // that was current until now, and userInput_ is not yet raised for what they do.
    raise([&] { emit KeyDown(keyCode(event->key()), shiftCode(event->modifiers())); });
    const QString text = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        raise([&] { emit KeyPress(13); });
    else if (!text.isEmpty() && text.at(0).unicode() >= 32)
        raise([&] { emit KeyPress(text.at(0).unicode()); });
    ++userInput_;
    // Home and End go to the first and last row (the column stays), as in a list.
    const bool rowJump = (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) &&
                         !(event->modifiers() & ~Qt::KeypadModifier) && model_->rows() > 0;
    // Space is the holder's key (it ticks the row): the view would search the list for a text
    // starting with a blank, reading every row and moving to a cell shown for Null.
    const bool space = event->key() == Qt::Key_Space && !(event->modifiers() & ~Qt::KeypadModifier);
    if (space) {
        // The handlers have had the key through KeyDown and KeyPress; accepting it keeps it from
        // going on to the parent widget.
        event->accept();
    } else if (rowJump) {
        const int row = event->key() == Qt::Key_Home ? 0 : model_->rows() - 1;
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        // Inside the userInput_ span, so the jump raises SelectionChange like any other key move.
        // rowJump has made sure that there is a row, so End cannot ask for row -1.
        setCurrentIndex(model_->index(row, col));
        scrollTo(model_->index(row, col));
    } else {
        QTableView::keyPressEvent(event);
    }
    --userInput_;
}

void RozadGridControl::updateRowHeight() {
    // Sets one height for all rows, so no row is measured by itself. A font 13 pixels high would
    // give 17 and gets the minimum of 18; one of 20 gives 24.
    verticalHeader()->setDefaultSectionSize(qMax(18, fontMetrics().height() + 4));
}

void RozadGridControl::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // A new font (the program's font settings) brings its own row height.
    if (event->type() == QEvent::FontChange) updateRowHeight();
}
