/*
 * Checks RozadGridControl as its callers and its user meet it: columns, cells, icons, sorting, row
 * removal, redraw, and the signals raised by mouse and keyboard. Most tests build a grid with
 * trackGrid, fill it through addTrack, then read it back through the control's own getters, its Qt
 * model, its headers or signal spies. The control counts rows and columns from 1, while the Qt
 * model and headers count from 0, so the same cell appears under two sets of numbers. Tests that
 * send input use the RozadGridEvents fixture, which shows a filled grid in a window first. Refused
 * calls are compared by the number their ControlError carries.
 */
#include "grid/controlerror.h"
#include "grid/gridicons.h"
#include "grid/rozadgridcontrol.h"

#include <gtest/gtest.h>
#include <memory>
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace {

// The layout of the track list: tick column, field columns, hidden ID last.
std::unique_ptr<RozadGridControl> trackGrid(const QStringList& fields) {
    auto grid = std::make_unique<RozadGridControl>();
    grid->setImageList(StandardGridIcons());
    grid->AddColumn("Complete", QString(), Qt::AlignLeft, 2, 25, true, true, RozadGridControl::SortIcon);
    for (const QString& f : fields) {
        // Rating cells carry a picture and no text, so their column sorts by icon; a text sort
        // would find nothing to tell them apart.
        const int sortType = f == "Rating" ? RozadGridControl::SortIcon
                             : f == "Year" ? RozadGridControl::SortNumeric
                                           : RozadGridControl::SortDefault;
        grid->AddColumn(f, f, Qt::AlignLeft, -1, 100, true, false, sortType);
        grid->setColumnTag(f, f);
    }
    // Hidden and last, so handlers can find a row's ID at Columns() however many field columns
    // there are.
    grid->AddColumn("ID", "ID", Qt::AlignLeft, -1, 0, false);
    grid->setColumnTag("ID", "ID");
    return grid;
}

// Appends one row. Entry i of cells goes to column i + 2, just after the tick column, and the ID
// goes to the last column. With fields Title and Artist, {"a", "b"} fills columns 2 and 3 and the
// ID column 4. Pass no more entries than the grid has field columns.
void addTrack(RozadGridControl& grid, const QStringList& cells, int id) {
    grid.AddRow();
    const int row = grid.Rows();
    // Picture 1 is UNCHECK in the standard icons, so a new track starts without a tick.
    grid.setCellIcon(row, 1, 1);
    for (int i = 0; i < cells.size(); ++i)
        grid.setCellText(row, i + 2, cells[i]);
    grid.setCellText(row, grid.Columns(), QString::number(id));
}

// Runs f and turns a ControlError into its number, so a test can compare it in one line. 0 means
// that f threw nothing; an exception of another type passes through and fails the test.
int errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const ControlError& e) {
        return e.Number();
    }
    return 0;
}

// Takes the control's row and column from 1 and gives a point in viewport coordinates, which is
// what QTest's mouse calls on the viewport expect. The cell must be scrolled into view for a click
// there to land on it.
QPoint cellCentre(RozadGridControl& grid, int row, int col) {
    const QModelIndex i = grid.model()->index(row - 1, col - 1);
    return grid.visualRect(i).center();
}

} // namespace

// Three fields make five columns: the tick column is 1, the fields are 2 to 4 and the ID is 5. In
// the header these are sections 0 to 4.
TEST(RozadGrid, ColumnsByKeyAndPosition) {
    auto grid = trackGrid({"Title", "Artist", "Year"});
    EXPECT_EQ(grid->Columns(), 5);
    EXPECT_EQ(grid->ColumnKey(1), "Complete");
    EXPECT_EQ(grid->ColumnKey(5), "ID");
    EXPECT_EQ(grid->ColumnIndex("artist"), 3); // keys compare without case
    EXPECT_EQ(grid->ColumnIndex("Album"), 0);
    EXPECT_EQ(grid->ColumnHeader("Title"), "Title");
    EXPECT_EQ(grid->ColumnHeaderIcon(1), 2);
    EXPECT_EQ(grid->ColumnTag(3), "Artist");
    EXPECT_EQ(grid->ColumnSortType("Year"), RozadGridControl::SortNumeric);
    EXPECT_TRUE(grid->ColumnFixedWidth(1));

    grid->setColumnWidth("Title", 180);
    EXPECT_EQ(grid->ColumnWidth(2), 180);
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(1), 180);

    // The ID column is there for the program and hidden from the user.
    EXPECT_FALSE(grid->ColumnVisible("ID"));
    EXPECT_TRUE(grid->isColumnHidden(4));
    // A width given to a hidden column must not bring it into view; it is kept and shows as the
    // section's size once the column is made visible.
    grid->setColumnWidth("ID", 60);
    EXPECT_TRUE(grid->isColumnHidden(4));
    grid->setColumnVisible("ID", true);
    EXPECT_FALSE(grid->isColumnHidden(4));
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(4), 60);

    // Three different refusals: 457 for a key already in use, even in another case; 5 for a key no
    // column has; 9 for a position outside 1 to Columns().
    EXPECT_EQ(errorNumber([&] { grid->AddColumn("TITLE"); }), 457);
    EXPECT_EQ(errorNumber([&] { grid->ColumnWidth("Album"); }), 5);
    EXPECT_EQ(errorNumber([&] { grid->ColumnKey(0); }), 9);
    EXPECT_EQ(errorNumber([&] { grid->ColumnKey(6); }), 9);

    // Columns to the right of a removed one move up: Year goes from position 4 to 3.
    grid->RemoveColumn("Artist");
    EXPECT_EQ(grid->Columns(), 4);
    EXPECT_EQ(grid->ColumnKey(3), "Year");
    // With true the columns go as well; a plain Clear() drops the rows and leaves the columns.
    grid->Clear(true);
    EXPECT_EQ(grid->Columns(), 0);
}

TEST(RozadGrid, CellsAreOneBasedAndOutOfRangeIsAnError) {
    auto grid = trackGrid({"Title", "Rating"});
    addTrack(*grid, {"First", ""}, 10);
    addTrack(*grid, {"Second", ""}, 11);
    grid->setCellIcon(2, "Rating", 7);
    // Item data is a number kept beside a cell's text and icon; setting one leaves the others as
    // they were.
    grid->setCellItemData(2, "Rating", 4);

    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->CellText(1, 2), "First");
    EXPECT_EQ(grid->CellText(2, "title"), "Second");
    EXPECT_EQ(grid->CellText(2, grid->Columns()), "11");
    EXPECT_EQ(grid->CellIcon(1, 1), 1);
    EXPECT_EQ(grid->CellIcon(2, 3), 7);
    EXPECT_EQ(grid->CellItemData(2, 3), 4);
    // -1 is the icon of a cell that was never given one, since 0 is a real picture.
    EXPECT_EQ(grid->CellIcon(1, 2), -1);

    // Rewriting a packed row with a longer and then a shorter text.
    grid->setCellText(1, 2, "A much longer first title");
    grid->setCellText(1, 2, "F");
    EXPECT_EQ(grid->CellText(1, 2), "F");
    // The neighbouring cells of the rewritten row must be untouched, the ID at its end above all.
    EXPECT_EQ(grid->CellText(1, grid->Columns()), "10");

    EXPECT_EQ(errorNumber([&] { grid->CellText(0, 1); }), 9);
    EXPECT_EQ(errorNumber([&] { grid->CellText(3, 1); }), 9);
    EXPECT_EQ(errorNumber([&] { grid->CellIcon(1, 0); }), 9);
    // The row is valid here, so the error is about the key: 5 for an unknown key, where a position
    // out of range gives 9.
    EXPECT_EQ(errorNumber([&] { grid->setCellText(1, "Nope", "x"); }), 5);

    grid->AddRow(1); // before row 1
    EXPECT_EQ(grid->CellText(2, 2), "F");
    EXPECT_TRUE(grid->CellText(1, 2).isEmpty());
    // Removing the inserted row brings the old first row back to 1 with its text intact.
    grid->RemoveRow(1);
    EXPECT_EQ(grid->CellText(1, 2), "F");
}

// An empty list keeps one blank row: no text, no icon, no item data.
TEST(RozadGrid, BlankRowOfAnEmptyList) {
    auto grid = trackGrid({"Title"});
    addTrack(*grid, {"Old"}, 1);
    // The old row had a text, an unticked icon and an ID. None of them may reappear when
    // setRows(1) makes a row again below.
    grid->Clear();
    EXPECT_EQ(grid->Rows(), 0);
    EXPECT_EQ(grid->Columns(), 3);
    grid->setRows(1);
    ASSERT_EQ(grid->Rows(), 1);
    for (int c = 1; c <= grid->Columns(); ++c) {
        EXPECT_TRUE(grid->CellText(1, c).isEmpty());
        EXPECT_EQ(grid->CellIcon(1, c), -1);
        EXPECT_EQ(grid->CellItemData(1, c), 0);
    }
    EXPECT_TRUE(grid->CellText(1, "ID").isEmpty());

    // Growing and shrinking work at the end of the list: going from 3 rows to 4 keeps row 3's
    // text, and going to 2 cuts the last rows.
    grid->setRows(3);
    grid->setCellText(3, 2, "kept");
    grid->setRows(4);
    EXPECT_EQ(grid->CellText(3, 2), "kept");
    grid->setRows(2);
    EXPECT_EQ(grid->Rows(), 2);
    // A negative count is a bad argument and gives 5, not the out-of-range 9.
    EXPECT_EQ(errorNumber([&] { grid->setRows(-1); }), 5);
}

TEST(RozadGrid, IconsByKeyFromTheImageList) {
    const vbalImageList icons = StandardGridIcons();
    // The place of each key here is its picture's number. The tests rely on it: 0 is the tick, 1
    // the empty box, 2 the header picture and 3 to 8 the ratings.
    const char* keys[] = {"CHECK", "UNCHECK", "CHECKHEADER", "MHDEN", "ENA",
                          "DYO",   "TRIA",    "TESSERA",     "PENTE"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(icons.ItemIndex(keys[i]), i) << keys[i];
        EXPECT_FALSE(icons.Icon(i).isNull()) << keys[i];
    }
    EXPECT_EQ(icons.ItemIndex("check"), 0);
    // A missing key gives -1 and a position past the last picture gives a null icon; neither
    // raises an error, unlike a bad row or column of the grid.
    EXPECT_EQ(icons.ItemIndex("NONE"), -1);
    EXPECT_TRUE(icons.Icon(9).isNull());
    // The list from StandardGridIcons is held const, so the duplicate key is tried on a copy.
    // "Check" collides with "CHECK" because keys compare without case.
    vbalImageList copy = icons;
    EXPECT_EQ(errorNumber([&] { copy.Add("Check", QIcon()); }), 457);

    auto grid = trackGrid({"Title", "Rating"});
    addTrack(*grid, {"Song", ""}, 1);
    grid->setCellIcon(1, "Rating", icons.ItemIndex("PENTE"));
    QAbstractItemModel* m = grid->model();
    // The model hands out the picture itself as the decoration, not its number. Model column 0 is
    // the tick, 1 the title without an icon, and 2 the rating.
    EXPECT_TRUE(m->data(m->index(0, 0), Qt::DecorationRole).canConvert<QPixmap>());
    const QPixmap stars = m->data(m->index(0, 2), Qt::DecorationRole).value<QPixmap>();
    EXPECT_GT(stars.width(), stars.height()); // five stars side by side
    EXPECT_FALSE(m->data(m->index(0, 1), Qt::DecorationRole).isValid());
    EXPECT_TRUE(m->headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
    grid->setCellIcon(1, 1, 42); // no such picture: nothing drawn
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::DecorationRole).isValid());
}

// One column of values and the order expected from top to bottom after the sort. The sort type is
// given to the column and read back from it for the key.
struct SortCase {
    const char* name;
    int sortType;
    int order;
    QStringList values;
    QStringList expected;
};

// Sorts each case's values in a grid of their own and checks both the order and that whole rows
// moved.
TEST(RozadGrid, SortsByTheColumnsSortType) {
    // Two results are easy to misread. As a number, "03/12" falls between 2.5 and 9, which fits
    // its leading 03 and not the quotient 0.25. With dates, descending is not ascending reversed:
    // texts that hold no date follow the dates both ways, while blanks come first ascending and
    // last descending.
    const SortCase cases[] = {
        {"text ignores case",
         RozadGridControl::SortDefault,
         RozadGridControl::SortAscending,
         {"banana", "Apple", "cherry", "apple"},
         {"Apple", "apple", "banana", "cherry"}},
        {"accented letters after their plain letters, as the catalogue orders them",
         RozadGridControl::SortDefault,
         RozadGridControl::SortAscending,
         {"L'été Indien", "Ça Va Bien", "Zorro", "cafe", "Émile", "Café", "Dylan"},
         {"Ça Va Bien", "cafe", "Café", "Dylan", "Émile", "L'été Indien", "Zorro"}},
        {"Greek and Cyrillic without case",
         RozadGridControl::SortDefault,
         RozadGridControl::SortAscending,
         {"ωμέγα", "Жук", "ΒΗΤΑ", "Ёлка", "άλφα", "ЕЛКА", "Ωμέγα"},
         {"άλφα", "ΒΗΤΑ", "ωμέγα", "Ωμέγα", "ЕЛКА", "Ёлка", "Жук"}},
        {"text descending",
         RozadGridControl::SortDefault,
         RozadGridControl::SortDescending,
         {"b", "C", "a"},
         {"C", "b", "a"}},
        {"numbers by value",
         RozadGridControl::SortNumeric,
         RozadGridControl::SortAscending,
         {"10", "9", "100", "", "2.5", "03/12"},
         {"", "2.5", "03/12", "9", "10", "100"}},
        {"numbers descending",
         RozadGridControl::SortNumeric,
         RozadGridControl::SortDescending,
         {"10", "9", "100"},
         {"100", "10", "9"}},
        {"field code 1 is numeric", 1, RozadGridControl::SortAscending, {"20", "3"}, {"3", "20"}},
        {"text is not numeric",
         RozadGridControl::SortDefault,
         RozadGridControl::SortAscending,
         {"10", "9", "100"},
         {"10", "100", "9"}},
        {"dates by date",
         RozadGridControl::SortDate,
         RozadGridControl::SortDescending,
         {"2021-03-01", "2019-12-31 23:59:00", "2021-02-28", "not a date"},
         {"2021-03-01", "2021-02-28", "2019-12-31 23:59:00", "not a date"}},
        {"texts that are no date after the dates, blanks first",
         RozadGridControl::SortDate,
         RozadGridControl::SortAscending,
         {"not yet", "2021-03-01", "", "2019-12-31", "unknown"},
         {"", "2019-12-31", "2021-03-01", "not yet", "unknown"}},
        {"texts that are no date after the dates, blanks last",
         RozadGridControl::SortDate,
         RozadGridControl::SortDescending,
         {"", "not yet", "2019-12-31", "2021-03-01"},
         {"2021-03-01", "2019-12-31", "not yet", ""}},
        {"field code 10 is a date",
         10,
         RozadGridControl::SortAscending,
         {"2020-10-01", "2020-09-30"},
         {"2020-09-30", "2020-10-01"}},
    };
    for (const SortCase& k : cases) {
        RozadGridControl grid;
        grid.AddColumn("V", "V", Qt::AlignLeft, -1, 100, true, false, k.sortType);
        grid.AddColumn("ID");
        for (int i = 0; i < k.values.size(); ++i) {
            grid.AddRow();
            grid.setCellText(i + 1, 1, k.values[i]);
            // The second column keeps the value's index in the case, from 0, so after the sort
            // each row can be matched with the value it started with.
            grid.setCellText(i + 1, 2, QString::number(i));
        }
        // Keys are numbered from 1. Clearing first drops earlier keys; then the column, order and
        // type of key 1 are set before Sort uses them.
        grid.SortObject().Clear();
        grid.SortObject().setSortColumn(1, 1);
        grid.SortObject().setSortOrder(1, k.order);
        grid.SortObject().setSortType(1, grid.ColumnSortType(1));
        grid.Sort();
        QStringList got;
        for (int r = 1; r <= grid.Rows(); ++r) {
            got << grid.CellText(r, 1);
            // The row moves whole: its ID goes with it.
            EXPECT_EQ(grid.CellText(r, 1), k.values[grid.CellText(r, 2).toInt()]) << k.name;
        }
        EXPECT_EQ(got, k.expected) << k.name;
    }
}

// Sorts on one icon key with ties, then on two keys, and checks that the selection stays with its
// track and not with its row number.
TEST(RozadGrid, SortByIconIsStableAndFollowsTheSelection) {
    auto grid = trackGrid({"Title", "Rating"});
    const int ratings[] = {3, 0, 5, 3, 1};
    for (int i = 0; i < 5; ++i) {
        addTrack(*grid, {QStringLiteral("T%1").arg(i), ""}, i);
        // Ratings 0 to 5 map to pictures 3 to 8, so T0 to T4 get icons 6, 3, 8, 6 and 4.
        // Descending, that is T2, T0, T3, T4, T1, with T0 and T3 tied at 6.
        grid->setCellIcon(i + 1, "Rating", 3 + ratings[i]);
    }
    grid->setSelectedRow(4); // T3
    GridSortObject& s = grid->SortObject();
    s.Clear();
    s.setSortColumn(1, grid->ColumnIndex("Rating"));
    s.setSortOrder(1, RozadGridControl::SortDescending);
    s.setSortType(1, RozadGridControl::SortIcon);
    EXPECT_EQ(s.Count(), 1);
    // Only key 1 exists, so setting the type of key 3 is out of range.
    EXPECT_EQ(errorNumber([&] { s.setSortType(3, 0); }), 9);
    grid->Sort();
    QStringList titles;
    for (int r = 1; r <= grid->Rows(); ++r)
        titles << grid->CellText(r, "Title");
    // Equal ratings keep their order (T0 before T3).
    EXPECT_EQ(titles, QStringList({"T2", "T0", "T3", "T4", "T1"}));
    // T3 was selected in row 4 and the sort put it in row 3, so the selected row's number must
    // change with it.
    EXPECT_EQ(grid->SelectedRow(), 3);
    EXPECT_EQ(grid->CellText(grid->SelectedRow(), "Title"), "T3");

    // Two keys: ticked first, then by title descending.
    grid->setCellIcon(5, 1, 0);
    grid->setCellIcon(2, 1, 0);
    s.Clear();
    s.setSortColumn(1, 1);
    s.setSortType(1, RozadGridControl::SortIcon);
    s.setSortColumn(2, 2);
    s.setSortOrder(2, RozadGridControl::SortDescending);
    // Rows 5 and 2 are T1 and T0 after the first sort, and both now have icon 0. Key 1 was given
    // no order and sorts ascending, so icon 0 comes before icon 1; within each group the titles
    // descend: T1, T0, then T4, T3, T2.
    grid->Sort();
    titles.clear();
    for (int r = 1; r <= grid->Rows(); ++r)
        titles << grid->CellText(r, "Title");
    EXPECT_EQ(titles, QStringList({"T1", "T0", "T4", "T3", "T2"}));
}

// Rows scattered through a list go in one pass: the others keep their order and every cell's
// text, icon, item data and colour, the view is told once, and a row out of range removes none.
TEST(RozadGrid, ScatteredRowsGoInOnePassToldOnce) {
    auto grid = trackGrid({"Title"});
    // Every row gets values that follow from its number, so a cell left behind by the removal
    // shows up as a mismatch. Odd rows alone have a colour.
    for (int i = 1; i <= 8; ++i) {
        addTrack(*grid, {QStringLiteral("T%1").arg(i)}, i);
        grid->setCellIcon(i, 1, i % 3);
        grid->setCellItemData(i, 1, 10 * i);
        if (i % 2) grid->setCellBackColor(i, 2, QColor(0, 255, 0));
    }
    QAbstractItemModel* m = grid->model();
    // Watches the model's signals for breaches of Qt's model rules during the removals. In Warning
    // mode it logs them and does not fail the test itself.
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy removed(m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(m, &QAbstractItemModel::modelReset);

    // Row 9 does not exist, so row 2 must stay too: the numbers have to be checked before the
    // first row goes.
    EXPECT_EQ(errorNumber([&] { grid->RemoveRows({2, 9}); }), 9);
    EXPECT_EQ(grid->Rows(), 8);
    // The numbers all refer to the list as it was before the call, in no special order. Without
    // the repeated 3 they are 1, 2, 3, 5 and 8, which leaves 4, 6 and 7.
    grid->RemoveRows({8, 2, 3, 5, 3, 1}); // the first and the last, a run, and a row named twice
    // Either kind of notice will do, a removal or a reset, as long as there is exactly one. The
    // refused call before is counted here as well, so it must have sent none.
    EXPECT_EQ(removed.count() + reset.count(), 1);
    ASSERT_EQ(grid->Rows(), 3);
    const int ids[] = {4, 6, 7};
    // Row 1 is the former row 4: icon 1, item data 40 and no colour. Row 3 is the former row 7:
    // icon 1, item data 70 and coloured.
    for (int r = 1; r <= 3; ++r) {
        const int id = ids[r - 1];
        SCOPED_TRACE(id);
        EXPECT_EQ(grid->CellText(r, 2), QStringLiteral("T%1").arg(id));
        EXPECT_EQ(grid->CellText(r, grid->Columns()), QString::number(id));
        EXPECT_EQ(grid->CellIcon(r, 1), id % 3);
        EXPECT_EQ(grid->CellItemData(r, 1), 10 * id);
        EXPECT_EQ(grid->CellBackColor(r, 2).isValid(), id % 2 == 1);
    }
    grid->RemoveRows({1, 2, 3});
    EXPECT_EQ(grid->Rows(), 0);
    addTrack(*grid, {"New"}, 9); // a row added after is blank but for what it is given
    EXPECT_EQ(grid->CellItemData(1, 1), 0);
    EXPECT_FALSE(grid->CellBackColor(1, 2).isValid());
}

// Counts what the model tells the view with redraw on and off. Readers of the model see new data
// at once in both cases; only the notices are held back.
TEST(RozadGrid, RedrawOffSendsNoChangeNotices) {
    auto grid = trackGrid({"Title", "Artist"});
    QAbstractItemModel* m = grid->model();
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Warning);
    QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(m, &QAbstractItemModel::modelReset);

    // Redraw on: each change is told to the view.
    addTrack(*grid, {"a", "b"}, 1);
    EXPECT_EQ(inserted.count(), 1);
    // addTrack sets four cells of the new row: the tick icon, two texts and the ID.
    EXPECT_EQ(changed.count(), 4);
    inserted.clear();
    changed.clear();

    // Redraw off: a bulk fill is told as one reset when redraw comes back.
    grid->setRedraw(false);
    EXPECT_FALSE(grid->Redraw());
    grid->Clear();
    for (int i = 0; i < 1000; ++i)
        addTrack(*grid, {"t", "a"}, i);
    grid->Sort();
    EXPECT_EQ(inserted.count() + changed.count() + reset.count(), 0);
    EXPECT_EQ(m->rowCount(), 1000); // the data is there at once
    grid->setRedraw(true);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    // Widths and hiding survive the reset.
    EXPECT_TRUE(grid->isColumnHidden(grid->Columns() - 1));
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(0), 25);

    // Ticking every row with redraw off is one data change, and the current row stays.
    grid->setSelectedRow(500);
    reset.clear();
    grid->setRedraw(false);
    for (int r = 1; r <= grid->Rows(); ++r)
        grid->setCellIcon(r, 1, 0);
    EXPECT_EQ(changed.count(), 0);
    grid->setRedraw(true);
    // The rows themselves did not change, so a data change is enough. A reset would make the view
    // drop its current row, and the selection at 500 would be lost.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(grid->SelectedRow(), 500);
}

// A shown grid with 20 tracks, made anew for each test. Row i holds "Title i" and the ID 100 + i.
class RozadGridEvents : public ::testing::Test {
protected:
    void SetUp() override {
        grid = trackGrid({"Title", "Artist"});
        for (int i = 1; i <= 20; ++i)
            addTrack(*grid, {QStringLiteral("Title %1").arg(i), "Artist"}, 100 + i);
        grid->resize(500, 300);
        grid->show();
        // Clicks are aimed at positions on screen, so the window must be up first. If it never
        // appears, this assertion fails and the test body does not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    std::unique_ptr<RozadGridControl> grid;
};

TEST_F(RozadGridEvents, HeaderClickGivesTheColumn) {
    QSignalSpy click(grid.get(), &RozadGridControl::ColumnClick);
    QHeaderView* header = grid->horizontalHeader();
    // Section 2 is column 3, Artist, and the signal gives the column counted from 1. The 10 pixels
    // keep the click off the section's edge, where a header starts a resize.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
    ASSERT_EQ(click.count(), 1);
    EXPECT_EQ(grid->ColumnKey(click.at(0).at(0).toInt()), "Artist");
    // Clicking a header sorts nothing by itself.
    EXPECT_EQ(grid->CellText(1, "Title"), "Title 1");

    QSignalSpy popup(grid.get(), &RozadGridControl::HeaderPopup);
    // The context menu event is sent straight to the header's viewport, with the same point in
    // local and global coordinates.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 5),
                           header->viewport()->mapToGlobal(QPoint(20, 5)));
    QCoreApplication::sendEvent(header->viewport(), &menu);
    EXPECT_EQ(popup.count(), 1);
}

TEST_F(RozadGridEvents, ClicksSelectAndRaiseTheirEvents) {
    QSignalSpy selection(grid.get(), &RozadGridControl::SelectionChange);
    QSignalSpy down(grid.get(), &RozadGridControl::MouseDown);
    QSignalSpy dbl(grid.get(), &RozadGridControl::DblClick);

    // Selecting from code raises nothing.
    grid->setSelectedRow(2);
    // The spies are already listening, so the zero count shows that setSelectedRow is silent; only
    // the user's own moves are reported.
    EXPECT_EQ(grid->SelectedRow(), 2);
    EXPECT_EQ(selection.count(), 0);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 3, 1));
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.at(0).at(0).toInt(), 3);
    EXPECT_EQ(selection.at(0).at(1).toInt(), 1);
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down.at(0).at(0).toInt(), RozadGridControl::vbLeftButton);
    // When MouseDown arrives the grid already points at the clicked cell.
    EXPECT_EQ(grid->SelectedRow(), 3);
    EXPECT_EQ(grid->SelectedCol(), 1);
    int row = 0, col = 0;
    // MouseDown carries button, shift state, x and y. Its x and y can go straight into
    // CellFromPoint, which handlers use to learn the cell.
    ASSERT_TRUE(grid->CellFromPoint(down.at(0).at(2).toInt(), down.at(0).at(3).toInt(), row, col));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 1);

    QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::ShiftModifier, cellCentre(*grid, 4, 2));
    ASSERT_EQ(down.count(), 2);
    EXPECT_EQ(down.at(1).at(0).toInt(), RozadGridControl::vbRightButton);
    EXPECT_EQ(down.at(1).at(1).toInt(), RozadGridControl::vbShiftMask);

    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 5, 2));
    ASSERT_EQ(dbl.count(), 1);
    EXPECT_EQ(dbl.at(0).at(0).toInt(), 5);
    EXPECT_EQ(dbl.at(0).at(1).toInt(), 2);
    // The row number a double click reports leads to the track's ID: row 5 has 105.
    EXPECT_EQ(grid->CellText(dbl.at(0).at(0).toInt(), grid->Columns()), "105");

    EXPECT_FALSE(grid->CellFromPoint(-5, -5, row, col));
    // row still held 3 from the call above, so a miss must also set it to 0 and not just return
    // false.
    EXPECT_EQ(row, 0);
}

// Return raises both KeyDown and KeyPress with 13, while the Down arrow raises KeyDown alone, with
// 40, and moves the selection from row 1 to 2. The codes are not Qt's own key values.
TEST_F(RozadGridEvents, KeysRaiseKeyDownAndKeyPress) {
    QSignalSpy keyDown(grid.get(), &RozadGridControl::KeyDown);
    QSignalSpy keyPress(grid.get(), &RozadGridControl::KeyPress);
    QSignalSpy selection(grid.get(), &RozadGridControl::SelectionChange);
    grid->setSelectedRow(1);
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Return);
    ASSERT_EQ(keyDown.count(), 1);
    EXPECT_EQ(keyDown.at(0).at(0).toInt(), 13);
    ASSERT_EQ(keyPress.count(), 1);
    EXPECT_EQ(keyPress.at(0).at(0).toInt(), 13);

    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(keyDown.at(1).at(0).toInt(), 40);
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.at(0).at(0).toInt(), 2);
    EXPECT_EQ(keyPress.count(), 1);
}

// Space is the key that ticks a row: it is handed to the holder and stays on the row, never a
// search of the list for a text that starts with a blank (a cell shown for Null starts so), which
// would move the selection and read every row of a long list at each press.
TEST_F(RozadGridEvents, SpaceStaysOnItsRowAndSearchesNothing) {
    grid->setCellText(7, "Title", " ");
    grid->setCellText(12, "Title", " (blank)");
    QSignalSpy keyPress(grid.get(), &RozadGridControl::KeyPress);
    QSignalSpy selection(grid.get(), &RozadGridControl::SelectionChange);
    grid->setSelectedRow(3);
    // Qt's keyboard search looks in the current column. Title must be current for rows 7 and 12 to
    // be possible matches, or the test would pass without proving anything.
    grid->setSelectedCol("Title");
    grid->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(grid.get(), Qt::Key_Space);
    ASSERT_EQ(keyPress.count(), 3);
    EXPECT_EQ(keyPress.at(0).at(0).toInt(), 32);
    EXPECT_EQ(selection.count(), 0);
    EXPECT_EQ(grid->SelectedRow(), 3);
}

TEST_F(RozadGridEvents, DraggedWidthsAreTheColumnsWidths) {
    QSignalSpy widths(grid.get(), &RozadGridControl::ColumnWidthChanged);
    grid->horizontalHeader()->resizeSection(1, 150); // as the user's drag does
    EXPECT_EQ(grid->ColumnWidth("Title"), 150);
    ASSERT_EQ(widths.count(), 1);
    // Section 1 of the header is reported as column 2.
    EXPECT_EQ(widths.at(0).at(0).toInt(), 2);
    // Rebuilt columns take the width they are given, not the dragged one.
    grid->Clear(true);
    grid->AddColumn("Title", "Title", Qt::AlignLeft, -1, 90);
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(0), 90);
}

// While a fill runs with redraw off and lets the event loop run, the grid shows the old rows:
// clicks on them must not reach the handlers with rows that are gone.
TEST_F(RozadGridEvents, NoInputWhileTheViewIsStale) {
    QSignalSpy down(grid.get(), &RozadGridControl::MouseDown);
    QSignalSpy click(grid.get(), &RozadGridControl::ColumnClick);
    // From here the data has one row, while the view still draws the 20 old ones.
    grid->setRedraw(false);
    grid->Clear();
    grid->AddRow();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(40, 100));
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(down.count(), 0);
    EXPECT_EQ(click.count(), 0);
    grid->setRedraw(true);
    // Input works again as soon as redraw is back, and the click finds the new single row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 1, 2));
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(grid->SelectedRow(), 1);
}

// A handler's error stays in the handler: the event loop goes on.
TEST_F(RozadGridEvents, AHandlersErrorDoesNotEscape) {
    QSignalSpy dbl(grid.get(), &RozadGridControl::DblClick);
    // Row + 1000 is past the end, so CellText throws inside the slot. Qt does not support
    // exceptions travelling through its event loop, so the control has to stop it; the second
    // double click shows that events still arrive.
    QObject::connect(grid.get(), &RozadGridControl::DblClick,
                     [this](int row, int) { grid->CellText(row + 1000, 1); });
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 2, 2));
    EXPECT_EQ(dbl.count(), 1);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(*grid, 3, 2));
    EXPECT_EQ(dbl.count(), 2);
}

TEST_F(RozadGridEvents, RowsFollowTheFont) {
    const int before = grid->rowHeight(0);
    QFont big = grid->font();
    big.setPointSize(big.pointSize() * 3);
    grid->setFont(big);
    // The default section size is the height rows take when they have none of their own, so it
    // must grow with the font.
    EXPECT_GT(grid->verticalHeader()->defaultSectionSize(), before);
}

TEST_F(RozadGridEvents, EnsureVisibleScrollsToTheRow) {
    for (int i = 0; i < 500; ++i)
        addTrack(*grid, {"More", "Rows"}, i);
    grid->EnsureVisible(480);
    const QRect r = grid->visualRect(grid->model()->index(479, 1));
    EXPECT_TRUE(grid->viewport()->rect().intersects(r));

    // Asked during a fill with redraw off, it scrolls once redraw is back.
    grid->setRedraw(false);
    for (int i = 0; i < 500; ++i)
        addTrack(*grid, {"Even", "More"}, i);
    // Row 1000 exists only in the data at this point; the view learns of it from the redraw below,
    // so the request has to be remembered until then.
    grid->EnsureVisible(1000);
    grid->setRedraw(true);
    EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(grid->model()->index(999, 1))));
}

namespace {

// A cell's back colour stays with its row through sorts, inserts and removals.
TEST(RozadGridBackColour, FollowsItsRow) {
    RozadGridControl grid;
    grid.AddColumn(QStringLiteral("Name"), QStringLiteral("Name"));
    grid.AddColumn(QStringLiteral("Other"), QStringLiteral("Other"));
    for (const char* name : {"c", "a", "b"}) {
        grid.AddRow();
        grid.setCellText(grid.Rows(), 1, QLatin1String(name));
    }
    // An invalid colour means the cell has none of its own.
    EXPECT_FALSE(grid.CellBackColor(1, 1).isValid());
    grid.setCellBackColor(1, 2, QColor(0, 255, 0)); // row "c"
    EXPECT_EQ(grid.gridModel()->data(grid.gridModel()->index(0, 1), Qt::BackgroundRole).value<QColor>(),
              QColor(0, 255, 0));
    EXPECT_FALSE(grid.gridModel()->data(grid.gridModel()->index(0, 0), Qt::BackgroundRole).isValid());
    grid.SortObject().Clear();
    grid.SortObject().setSortColumn(1, 1);
    grid.Sort();
    ASSERT_EQ(grid.CellText(3, 1), QStringLiteral("c"));
    // Ascending by name, "c" goes from row 1 to row 3 and takes its colour along; row 1 is now "a"
    // and has none.
    EXPECT_EQ(grid.CellBackColor(3, 2), QColor(0, 255, 0));
    EXPECT_FALSE(grid.CellBackColor(1, 2).isValid());
    grid.AddRow(1);
    // A row inserted before the first pushes "c" from 3 to 4, and removing it brings "c" back to
    // 3.
    EXPECT_EQ(grid.CellBackColor(4, 2), QColor(0, 255, 0));
    grid.RemoveRow(1);
    grid.AddColumn(QStringLiteral("Third"));
    // A new column changes the width of every row, and the colour must still belong to column 2.
    EXPECT_EQ(grid.CellBackColor(3, 2), QColor(0, 255, 0));
    EXPECT_FALSE(grid.CellBackColor(3, 3).isValid());
    grid.AddRow();
    EXPECT_FALSE(grid.CellBackColor(4, 2).isValid());
    // Setting an invalid colour takes the cell's colour away.
    grid.setCellBackColor(3, 2, QColor());
    EXPECT_FALSE(grid.CellBackColor(3, 2).isValid());
    grid.setCellBackColor(1, 1, Qt::red);
    grid.RemoveAllRows();
    // Rows made after RemoveAllRows must not inherit the red that cell 1, 1 had before.
    grid.setRows(2);
    EXPECT_FALSE(grid.CellBackColor(1, 1).isValid());
    EXPECT_THROW(grid.setCellBackColor(5, 1, Qt::red), ControlError);
}

} // namespace
