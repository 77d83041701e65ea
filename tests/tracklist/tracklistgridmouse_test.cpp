// The grid under the mouse: sorting by a header with the direction kept
// through refills and restarts, ticks by clicks, select all, and the Edit
// Track opening; the sorting alone and a row whose track is gone on the
// list's own host.
#include "appenv.h"
#include "appglobals.h"
#include "appmessage.h"
#include "controls.h"
#include "dao/dao.h"
#include "edittrackwindow.h"
#include "mainwindow.h"
#include "panefixture.h"
#include "tracklistwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

namespace {

using trackfixture::Track;

// Four tracks listed whole, by title and artist, in the main window or on the list's own host.
template <typename Fixture> class Mouse : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        this->add({Track{"B song", "Beatles"}, Track{"A song", "Abba"}, Track{"C song", "Cream"},
                   Track{"D song", "Doors"}});
        this->showColumns({"Title", "Artist"});
        this->fill(QString(), QStringLiteral("Entire Database"));
    }
    QPoint cell(int row, int col) const {
        const QModelIndex i = this->grid()->model()->index(row - 1, col - 1);
        return this->grid()->visualRect(i).center();
    }
    void click(int row, int col, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(this->grid()->viewport(), button, {}, cell(row, col));
    }
    void headerClick(const QString& key) {
        this->list().RozadGrid1_ColumnClick(this->grid()->ColumnIndex(key));
    }
    QStringList artists() const { return this->column(QStringLiteral("Artist")); }
};
using MouseWindow = Mouse<TrackListWindow>;
using MouseOnTheList = Mouse<TrackListPaneTest>;

TEST_F(MouseWindow, DescendingSortSurvivesARefillAndARestart) {
    headerClick("Artist"); // the first click on a fresh column sorts descending
    EXPECT_EQ(artists(), (QStringList{"Doors", "Cream", "Beatles", "Abba"}));
    EXPECT_EQ(list().SortColumnKey(), QStringLiteral("Artist"));
    EXPECT_FALSE(list().SortAscending());
    EXPECT_EQ(grid()->ColumnTag("Artist"), QString());

    fill(" WHERE [Artist] <> 'Cream'");
    EXPECT_EQ(artists(), (QStringList{"Doors", "Beatles", "Abba"}));
    EXPECT_EQ(grid()->ColumnTag("Artist"), QString()); // the marker as the click left it

    restart();
    EXPECT_EQ(appenv::Setting(QStringLiteral("SORTBY_USER")), QStringLiteral("Artist"));
    EXPECT_EQ(appenv::Setting(QStringLiteral("SORT_ASCEND")), QStringLiteral("False"));
    EXPECT_EQ(list().SortColumnKey(), QStringLiteral("Artist"));
    EXPECT_EQ(artists(), (QStringList{"Doors", "Cream", "Beatles", "Abba"})); // the newest tracks, sorted
    // The next click on it sorts ascending, and that is kept too.
    headerClick("Artist");
    EXPECT_EQ(artists(), (QStringList{"Abba", "Beatles", "Cream", "Doors"}));
    EXPECT_TRUE(list().SortAscending());
    fill(" WHERE [Artist] <> 'Doors'");
    EXPECT_EQ(artists(), (QStringList{"Abba", "Beatles", "Cream"}));
}

TEST_F(MouseOnTheList, EachColumnKeepsItsOwnDirection) {
    headerClick("Artist");
    EXPECT_EQ(artists().first(), QStringLiteral("Doors"));
    headerClick("Title");
    EXPECT_EQ(titles().first(), QStringLiteral("D song"));
    headerClick("Artist"); // its second click: ascending
    EXPECT_EQ(artists().first(), QStringLiteral("Abba"));
    headerClick("Artist");
    EXPECT_EQ(artists().first(), QStringLiteral("Doors"));
    // A stored key in other letters finds its column; one that names none sorts nothing.
    list().setSortColumnKey(QStringLiteral("artist"));
    list().setSortAscending(true);
    fill(" WHERE [Title] <> 'x'");
    EXPECT_EQ(artists(), (QStringList{"Abba", "Beatles", "Cream", "Doors"}));
    list().setSortColumnKey(QStringLiteral("False"));
    fill(" WHERE [Title] <> 'y'");
    EXPECT_EQ(artists(), (QStringList{"Beatles", "Abba", "Cream", "Doors"}));
}

// A sort that lets window messages run between its slices: a header clicked meanwhile is
// dropped, and a fill asked for meanwhile waits for the sort, then follows with the saved sort.
TEST_F(MouseOnTheList, DuringASortAHeaderClickIsDroppedAndAFillWaits) {
    grid()->setSortSlice(std::chrono::nanoseconds(0)); // a yield at every step
    const QString titleTag = grid()->ColumnTag("Title");
    bool ran = false, sorting = false;
    int rowsMeanwhile = 0;
    QTimer::singleShot(0, [&] {
        ran = true;
        sorting = grid()->Sorting();
        headerClick("Title");
        fill(" WHERE [Artist] <> 'Cream'");
        rowsMeanwhile = grid()->Rows();
    });
    headerClick("Artist");
    ASSERT_TRUE(ran);
    EXPECT_TRUE(sorting);
    EXPECT_EQ(rowsMeanwhile, 4); // the fill waited
    EXPECT_EQ(grid()->ColumnTag("Title"), titleTag);
    EXPECT_EQ(list().SortColumnKey(), QStringLiteral("Artist"));
    EXPECT_EQ(artists(), (QStringList{"Doors", "Beatles", "Abba"}));
    EXPECT_FALSE(list().GridLoading());
    EXPECT_FALSE(grid()->Sorting());
}

TEST_F(MouseWindow, TickCellClicksTurnTicksOverAndSelectAllTicksEveryRow) {
    grid()->setFocus();
    click(2, 1);
    EXPECT_TRUE(form->IsGridRowSelected(2));
    EXPECT_EQ(form->PosaEinaiSelect(), 1);
    click(2, 1);
    EXPECT_FALSE(form->IsGridRowSelected(2));
    click(3, 2); // another column: no tick
    EXPECT_EQ(form->PosaEinaiSelect(), 0);
    click(4, 1);
    // A right click opens the Edit menu and never ticks.
    click(1, 1, Qt::RightButton);
    QMenu* edit = form->Menu(QStringLiteral("edit_menu"));
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isVisible());
    edit->hide();
    EXPECT_FALSE(form->IsGridRowSelected(1));
    EXPECT_TRUE(form->IsGridRowSelected(4));
    form->select_all_menu_Click();
    EXPECT_EQ(form->PosaEinaiSelect(), 4);
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(grid()->CellIcon(r, 1), 0);
    form->deselect_all_Click();
    EXPECT_EQ(form->PosaEinaiSelect(), 0);
    // A refill brings every row back unticked.
    form->select_all_menu_Click();
    form->refresh_database_Click();
    EXPECT_EQ(form->PosaEinaiSelect(), 0);
}

// The keyboard: Space ticks the current row and ticks it off again; Home and End go to the
// first and last row and keep the column; the menus open with F10 and their Alt letters.
TEST_F(MouseWindow, KeysTickRowsMoveToTheEndsAndOpenTheMenus) {
    form->show();
    QApplication::setActiveWindow(form.get());
    grid()->setFocus();
    click(2, 2);
    QTest::keyClick(grid(), Qt::Key_Space);
    EXPECT_TRUE(form->IsGridRowSelected(2));
    EXPECT_EQ(form->PosaEinaiSelect(), 1);
    QTest::keyClick(grid(), Qt::Key_Space);
    EXPECT_EQ(form->PosaEinaiSelect(), 0);
    QTest::keyClick(grid(), Qt::Key_End);
    EXPECT_EQ(grid()->SelectedRow(), 4);
    EXPECT_EQ(grid()->SelectedCol(), 2);
    QTest::keyClick(grid(), Qt::Key_Home);
    EXPECT_EQ(grid()->SelectedRow(), 1);
    EXPECT_EQ(grid()->SelectedCol(), 2);

    QStringList titles;
    for (QAction* a : form->menuBar()->actions())
        if (a->isVisible() && a->menu()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Database", "&Edit", "&Play", "&View", "&Tools", "&Help"}));
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_EQ(form->menuBar()->activeAction(), form->menuBar()->actions().value(0));
}

TEST_F(MouseWindow, EditTrackOpensOnTheRowsTrackAndTheRowShowsWhatItSaved) {
    QStringList boxes;
    const auto old = AppMessage::SetHandler([&](const MessageRequest& m) {
        boxes << m.title + QStringLiteral(": ") + m.text;
        return vb::vbOK;
    });
    grid()->setSelectedRow(0);
    form->track_info_Click();
    EXPECT_EQ(boxes, (QStringList{"No Selection: Please, select a track from list first"}));
    EXPECT_FALSE(Form3::IsLoaded() && Form3::Instance()->isVisible());

    // A double click on a row opens the window on that row's track and its "tag" page.
    const QString id = grid()->CellText(3, grid()->Columns());
    qint32 shown = 0;
    int page = -1;
    QTimer::singleShot(0, [&] {
        Form3* f = Form3::Instance();
        shown = f->CurrentTrackId();
        page = f->b8WinTabs1->CurIndex();
        Form3::SetBoxText(f->Text1[0], QStringLiteral("C song, edited"));
        f->TavButton8_Click(); // save and close
    });
    emit grid()->DblClick(3, 2);
    EXPECT_EQ(QString::number(shown), id);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(form->Data1().RecordSource(),
              QStringLiteral("SELECT * from [MediaFiles] WHERE [ID]=") + id + ";");
    // The row shows the new title without a refill.
    EXPECT_EQ(grid()->CellText(3, 2), QStringLiteral("C song, edited"));
    EXPECT_EQ(list().CurrentFilter(), QString());

    // Album Tracks opens its page; moving on to the next track there rewrites that track's row.
    grid()->setSelectedRow(1);
    QTimer::singleShot(0, [&] {
        Form3* f = Form3::Instance();
        page = f->b8WinTabs1->CurIndex();
        f->TavButton2_Click(0); // next: row 2
        Form3::SetBoxText(f->Text1[0], QStringLiteral("A song, edited"));
        f->TavButton8_Click();
    });
    form->show_album_tracks_Click();
    EXPECT_EQ(page, 4);
    EXPECT_EQ(grid()->SelectedRow(), 2);
    EXPECT_EQ(titles(), (QStringList{"B song", "A song, edited", "C song, edited", "D song"}));
    EXPECT_TRUE(boxes.size() == 1) << qPrintable(boxes.join('\n'));
    AppMessage::SetHandler(old);
}

// Date Added sorts by the dates its cells show in the date format, not by their text: in
// "dd/mm/yyyy" the text order of 02/12, 13/01 and 31/12 is no date order.
TEST_F(MouseWindow, ADateColumnSortsByTheDatesItShowsInTheDateFormat) {
    struct Format {
        Format() { CurrentDateFormatString = QStringLiteral("dd/mm/yyyy"); }
        ~Format() { CurrentDateFormatString = QStringLiteral("mm/dd/yyyy"); }
    } format;
    const char* const added[][2] = {{"A song", "2026-01-13"},
                                    {"B song", "2026-12-02"},
                                    {"C song", "2025-12-31"},
                                    {"D song", "2026-02-01"}};
    for (const auto& a : added)
        db->Execute(QStringLiteral("UPDATE [MediaFiles] SET [DateAdded] = #%1# WHERE [Title] = '%2'")
                        .arg(QLatin1String(a[1]), QLatin1String(a[0])));
    showColumns({"Title", "DateAdded"});
    fill(QString(), QStringLiteral("Entire Database"));
    headerClick("DateAdded");
    EXPECT_EQ(column(QStringLiteral("DateAdded")),
              (QStringList{"02/12/2026", "01/02/2026", "13/01/2026", "31/12/2025"}));
    headerClick("DateAdded");
    EXPECT_EQ(titles(), (QStringList{"C song", "A song", "D song", "B song"}));
}

TEST_F(MouseOnTheList, ARowWhoseTrackIsGoneSaysSoAndTheListIsReadAgain) {
    // A tool deleted the track behind the list's back.
    db->Execute(QStringLiteral("DELETE * FROM [MediaFiles] WHERE Title = 'C song'"));
    const int row = int(titles().indexOf(QStringLiteral("C song"))) + 1;
    ASSERT_GT(row, 0);
    emit grid()->DblClick(row, 2);
    EXPECT_EQ(host_->messages,
              (QStringList{"Track Not Found: The track \"C song\" is no longer in the catalogue. The list "
                           "is read again."}));
    EXPECT_FALSE(Form3::IsLoaded() && Form3::Instance()->isVisible());
    EXPECT_FALSE(titles().contains(QStringLiteral("C song")));
}

TEST_F(MouseWindow, ANewYearSavedInEditTrackIsInTheTreeAtOnce) {
    QComboBox* modes = control<QComboBox>("Combo1");
    const int byYear = modes->findText(QStringLiteral("Year"), Qt::MatchStartsWith);
    ASSERT_GE(byYear, 0);
    modes->setCurrentIndex(byYear);
    form->Combo1_Click();
    auto inTree = [&](const QString& text) {
        const vbalTreeNodes& nodes = control<vbalTreeView>("vbalTreeView1")->Nodes();
        for (int i = 1; i <= nodes.Count(); ++i)
            if (nodes.Item(i)->Text() == text) return true;
        return false;
    };
    ASSERT_FALSE(inTree(QStringLiteral("1999")));
    QTimer::singleShot(0, [&] {
        Form3* f = Form3::Instance();
        for (int i = 0; i < f->Label1.size(); ++i)
            if (f->Label1[i]->property("Tag").toString() == QLatin1String("Year"))
                Form3::SetBoxText(f->Text1[i], QStringLiteral("1999"));
        f->TavButton8_Click(); // save and close
    });
    emit grid()->DblClick(3, 2);
    EXPECT_TRUE(inTree(QStringLiteral("1999")));
}

} // namespace

// A save that changes only the letter case of an artist, album or composer the catalogue
// already holds makes the saved spelling the catalogue's one: the tree's node and every
// listed row of that name show it.
TEST_F(TrackListWindow, ASpellingSavedInEditTrackIsTheTreesAndEveryListedRows) {
    struct Case {
        const char* column;
        const char* mode; // the tree whose top nodes are the column's names
        int box;          // the column's picker on the tag page
        const char* before;
        const char* after;
    };
    const Case cases[] = {{"Artist", "Artist+Album", 4, "the beatles", "The Beatles"},
                          {"Album", "Album+Artist", 5, "abbey road", "Abbey Road"},
                          {"Composer", "Composer+Album", 6, "LENNON", "Lennon"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const QString before = QLatin1String(c.before), after = QLatin1String(c.after);
        db->Execute(QStringLiteral("DELETE * FROM [MediaFiles]"));
        trackfixture::Track one(QStringLiteral("Come Together")), two(QStringLiteral("Something")),
            other(QStringLiteral("Help"));
        for (trackfixture::Track* t : {&one, &two}) {
            if (c.box == 4) t->artist = before;
            if (c.box == 5) t->album = before;
            if (c.box == 6) t->composer = before;
        }
        add({one, two, other});
        showColumns({"Title", QLatin1String(c.column)});
        fill(QString(), QStringLiteral("Entire Database"));
        QComboBox* modes = control<QComboBox>("Combo1");
        const int mode = modes->findText(QLatin1String(c.mode));
        ASSERT_GE(mode, 0);
        modes->setCurrentIndex(mode);
        form->Combo1_Click();
        auto treeTexts = [&] {
            QStringList texts;
            const vbalTreeNodes& nodes = control<vbalTreeView>("vbalTreeView1")->Nodes();
            for (int i = 1; i <= nodes.Count(); ++i)
                texts << nodes.Item(i)->Text();
            return texts;
        };
        ASSERT_TRUE(treeTexts().contains(before));

        const int row = int(titles().indexOf(QStringLiteral("Come Together"))) + 1;
        ASSERT_GT(row, 0);
        QTimer::singleShot(0, [&] {
            Form3* f = Form3::Instance();
            eCombobox* picker = c.box == 4 ? f->eCombobox4 : c.box == 5 ? f->eCombobox5 : f->eCombobox6;
            picker->setText(after);
            f->TavButton8_Click(); // save and close
        });
        emit grid()->DblClick(row, 2);

        EXPECT_TRUE(treeTexts().contains(after)) << qPrintable(treeTexts().join('|'));
        EXPECT_FALSE(treeTexts().contains(before)) << qPrintable(treeTexts().join('|'));
        const QStringList listed = column(QLatin1String(c.column));
        EXPECT_EQ(listed.count(after), 2) << qPrintable(listed.join('|'));
        EXPECT_FALSE(listed.contains(before));
        // The list read again from the catalogue agrees.
        fill(QString(), QStringLiteral("Entire Database"));
        EXPECT_EQ(column(QLatin1String(c.column)).count(after), 2);
    }
}

// One name in three letter cases, as a scan keeps each file's own: a save respells the other
// tracks only when it respells the name itself, and the list shows what the catalogue holds in
// either case, every row against its own track's row.
TEST_F(TrackListWindow, AfterAnEditTrackSaveEveryListedSpellingIsTheCataloguesOwn) {
    const QStringList columns{"Artist", "Album", "Genre", "Composer"};
    const struct {
        const char* edited; // the track opened: the one whose names are spelled so
        const char* artist; // typed over its artist; none: only the title changes
        const char* shown;  // every row's artist after the save; none: each row's own
    } cases[] = {{"night owls", nullptr, nullptr}, {"NIGHT OWLS", "Night Owls", "Night Owls"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edited);
        db->Execute(QStringLiteral("DELETE * FROM [MediaFiles]"));
        std::vector<trackfixture::Track> tracks;
        for (const char* name : {"night owls", "Night Owls", "NIGHT OWLS"}) {
            const QString n = QLatin1String(name);
            tracks.emplace_back(QStringLiteral("Song by ") + n, n, n, QStringLiteral("2001"), n, n);
        }
        add(tracks);
        showColumns(QStringList{"Title"} + columns);
        fill(QString(), QStringLiteral("Entire Database"));
        ASSERT_EQ(grid()->Rows(), 3);
        auto stored = [&](int row, const QString& name) {
            auto rs = db->OpenRecordset(QStringLiteral("SELECT [%1] FROM [MediaFiles] WHERE [ID] = %2")
                                            .arg(name, grid()->CellText(row, grid()->Columns())));
            return rs->Eof() ? QStringLiteral("(no track)") : rs->Fields(0).Value().toString();
        };

        const int row = int(titles().indexOf(QStringLiteral("Song by ") + QLatin1String(c.edited))) + 1;
        ASSERT_GT(row, 0);
        QTimer::singleShot(0, [&] {
            Form3* f = Form3::Instance();
            Form3::SetBoxText(f->Text1[0], QStringLiteral("Renamed"));
            if (c.artist) f->eCombobox4->setText(QLatin1String(c.artist));
            f->TavButton8_Click(); // save and close
        });
        emit grid()->DblClick(row, 2);
        ASSERT_EQ(grid()->CellText(row, 2), QStringLiteral("Renamed"));

        for (const QString& name : columns)
            for (int r = 1; r <= grid()->Rows(); ++r)
                EXPECT_EQ(grid()->CellText(r, grid()->ColumnIndex(name)).toStdString(),
                          stored(r, name).toStdString())
                    << qPrintable(name) << " of " << qPrintable(grid()->CellText(r, 2));
        QStringList artists = column(QStringLiteral("Artist"));
        artists.sort();
        const QStringList expected = c.shown ? QStringList(3, QLatin1String(c.shown))
                                             : QStringList{"NIGHT OWLS", "Night Owls", "night owls"};
        EXPECT_EQ(artists, expected);
    }
}
