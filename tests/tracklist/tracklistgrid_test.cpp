// The track grid on a real catalogue, offscreen: in the main window the
// default view of a first run, the column menu and the saved widths; on the
// list's own host the query texts and status bar of a fill and a refill, the
// newest tracks, the same-filter skip, ticks and ratings, the headers' and
// the column menu's names, and a column added with rows ticked.
#include "appenv.h"
#include "appglobals.h"
#include "columncaptions.h"
#include "controls.h"
#include "dao/dao.h"
#include "fieldtable.h"
#include "mainwindow.h"
#include "panefixture.h"
#include "progresswindow.h"
#include "statusbarpanels.h"
#include "trackfixture.h"
#include "tracklistwindow.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace {

using trackfixture::Track;

// The list on a host of the test's own, for what a fill does.
class TrackListOnItsOwn : public TrackListPaneTest {};
// The same with the installed language file, for the columns' names.
class ColumnNamesOnTheList : public FirstRunPaneTest {};

TEST_F(TrackListWindow, FirstRunShowsTheDefaultViewAndNeverCountsTheBlankRow) {
    EXPECT_EQ(VisibleFields, (QStringList{"Title", "Artist", "Album", "TrackNo", "Year", "Genre", "Length",
                                          "Bitrate", "Rating", "Format"}));
    EXPECT_EQ(control<eCombobox>("Combo5")->text(), QStringLiteral("Default"));
    EXPECT_EQ(CurrentView, QStringLiteral("Default.vin"));
    EXPECT_EQ(columnKeys(), (QStringList{"Complete", "Title", "Artist", "Album", "TrackNo", "Year", "Genre",
                                         "Length", "Bitrate", "Rating", "Format", "ID"}));
    EXPECT_FALSE(grid()->ColumnVisible(12));
    EXPECT_EQ(grid()->ColumnWidth("Title"), 220); // the view's width
    // Every caption of the default view fits its header ("Track No." was cut to "Track Nc").
    const QFontMetrics metrics(grid()->horizontalHeader()->font());
    const int margins = 2 * grid()->style()->pixelMetric(QStyle::PM_HeaderMargin);
    for (int c = 2; c < grid()->Columns(); ++c)
        EXPECT_GE(grid()->ColumnWidth(c), metrics.horizontalAdvance(grid()->ColumnHeader(c)) + margins)
            << grid()->ColumnHeader(c).toStdString();
    EXPECT_EQ(grid()->ColumnHeaderIcon(1), 2); // CHECKHEADER
    EXPECT_EQ(list().CurrentFilter(), QStringLiteral("Last 200 tracks added"));
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: Last 200 tracks added"));
    // An empty list has one blank row, and it is no ticked track, even once ticked.
    ASSERT_EQ(grid()->Rows(), 1);
    EXPECT_EQ(grid()->CellIcon(1, 1), -1);
    EXPECT_EQ(form->PosaEinaiSelect(), 0);
    EXPECT_FALSE(form->IsGridRowSelected(1));
    form->select_all_menu_Click();
    EXPECT_EQ(grid()->CellIcon(1, 1), 0);
    EXPECT_EQ(form->PosaEinaiSelect(), 0);
    EXPECT_FALSE(form->IsGridRowSelected(1));
}

TEST_F(TrackListOnItsOwn, FillQueriesTheShownColumnsAndWritesTheStatusBar) {
    add({Track{"Waterloo", "Abba"}, Track{"SOS", "Abba"}, Track{"Help", "Beatles"}});
    showColumns({"Title", "Artist"});
    fill(" WHERE [Artist] = 'Abba'");
    EXPECT_EQ(list().Data11().RecordSource(),
              QStringLiteral("SELECT Title, Artist, ID FROM [MediaFiles] WHERE [Artist] = 'Abba'"));
    EXPECT_EQ(list().Data18().RecordSource(),
              QStringLiteral("SELECT * FROM [MediaFiles] WHERE [Artist] = 'Abba'"));
    EXPECT_EQ(list().CurrentFilter(), QStringLiteral(" WHERE [Artist] = 'Abba'"));
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: [Artist] = 'Abba'"));
    EXPECT_EQ(statusBar()->panelText(1), QStringLiteral("2 tracks."));
    EXPECT_EQ(titles(), (QStringList{"Waterloo", "SOS"}));
    EXPECT_FALSE(list().GridLoading());
    // The listed tracks with all their columns, read when first asked for: learning the
    // columns (as the start does) leaves them unread and finds the columns a read finds.
    EXPECT_TRUE(list().Data18().RefreshPending());
    const std::vector<FieldInfo> read = FieldTable;
    ASSERT_GT(read.size(), 30u);
    list().BuildFieldTable();
    EXPECT_TRUE(list().Data18().RefreshPending());
    ASSERT_EQ(FieldTable.size(), read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(FieldTable[i].Name, read[i].Name);
        EXPECT_EQ(FieldTable[i].Visible, read[i].Visible);
    }
    auto listed = list().Data18().Recordset();
    listed->MoveLast();
    EXPECT_EQ(listed->RecordCount(), 2);
    listed->FindFirst(QStringLiteral("Title = 'SOS'"));
    EXPECT_FALSE(listed->NoMatch());
    EXPECT_EQ(listed->Value(QStringLiteral("Album")).toString(), QStringLiteral("Unknown"));
    EXPECT_FALSE(list().Data18().RefreshPending());

    // "last_command" runs the current filter again and hands it back.
    QString where = QStringLiteral("last_command");
    QString display = QStringLiteral("Abba songs");
    list().UpdateRecords_RozadGrid(where, display);
    EXPECT_EQ(where, QStringLiteral(" WHERE [Artist] = 'Abba'"));
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: Abba songs"));

    // Nothing matches: one blank row, no track counted, the new filter shown.
    fill(" WHERE [Artist] = 'Nobody'");
    EXPECT_EQ(grid()->Rows(), 1);
    EXPECT_EQ(grid()->CellText(1, 2), QString());
    EXPECT_EQ(statusBar()->panelText(1), QStringLiteral("0 tracks."));
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: [Artist] = 'Nobody'"));

    // The whole catalogue: no WHERE part, the display text in the status bar.
    fill(QString(), QStringLiteral("Entire Database"));
    EXPECT_EQ(list().Data11().RecordSource(), QStringLiteral("SELECT Title, Artist, ID FROM [MediaFiles]"));
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: Entire Database"));
    EXPECT_EQ(grid()->Rows(), 3);

    // A column the catalogue lacks: the query is rejected, the list is one blank row.
    showColumns({"Title", "NoSuchColumn"});
    fill(" WHERE [Artist] = 'Beatles'");
    EXPECT_EQ(grid()->Rows(), 1);
    EXPECT_EQ(list().CurrentFilter(), QStringLiteral(" WHERE [Artist] = 'Beatles'"));
}

TEST_F(TrackListOnItsOwn, ARefillNamesTheFilterTheListShows) {
    add({Track{"Waterloo", "Abba"}, Track{"Help", "Beatles"}});
    showColumns({"Title", "Artist"});
    // F5 and the refill after a scan name no filter of their own.
    fill(QString(), QStringLiteral("Entire Database"));
    list().refresh_database_Click();
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: Entire Database"));
    fill(" WHERE ArtistID=1", QStringLiteral("Artist: Abba"));
    add({Track{"SOS", "Abba"}}); // the catalogue changed, so the refill reads it again
    list().refresh_database_Click();
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: Artist: Abba"));
}

TEST_F(ColumnNamesOnTheList, GridHeadersReadAsTheColumnMenu) {
    showColumns({"Title", "TrackNo", "FilePath"});
    EXPECT_EQ(grid()->ColumnHeader(grid()->ColumnIndex(QStringLiteral("TrackNo"))),
              QStringLiteral("Track No."));
    EXPECT_EQ(grid()->ColumnHeader(grid()->ColumnIndex(QStringLiteral("FilePath"))),
              QStringLiteral("File Path"));
    EXPECT_EQ(menuItems().at(fieldIndex(QStringLiteral("FilePath")))->text(), QStringLiteral("File Path"));
}

TEST_F(TrackListOnItsOwn, AColumnAddedFromTheHeaderMenuKeepsTheTicks) {
    add({Track{"Waterloo", "Abba"}, Track{"SOS", "Abba"}, Track{"Help", "Beatles"}});
    showColumns({"Title"});
    fill(QString(), QStringLiteral("Entire Database"));
    const int sos = int(titles().indexOf(QStringLiteral("SOS"))) + 1;
    list().TickGridRow(sos);
    // The header menu shows the listed columns ticked; Artist is not listed.
    menuAction(QStringLiteral("SubColumns_menu"), fieldIndex(QStringLiteral("Artist")))->setChecked(false);
    list().SubColumns_menu_Click(fieldIndex(QStringLiteral("Artist")));
    ASSERT_TRUE(columnKeys().contains(QStringLiteral("Artist")));
    EXPECT_EQ(list().PosaEinaiSelect(), 1);
    EXPECT_TRUE(list().IsGridRowSelected(int(titles().indexOf(QStringLiteral("SOS"))) + 1));
}

// A column added at the far right of a list wider than its window comes into view.
TEST_F(TrackListOnItsOwn, AColumnAddedFromTheHeaderMenuIsBroughtIntoView) {
    add({Track{"Waterloo", "Abba"}, Track{"Help", "Beatles"}});
    showColumns({"Title", "Album", "Year", "Genre", "Length", "Bitrate"});
    fill(QString(), QStringLiteral("Entire Database"));
    grid()->resize(320, 200);
    ASSERT_EQ(grid()->horizontalScrollBar()->value(), 0);
    const int artist = fieldIndex(QStringLiteral("Artist"));
    menuAction(QStringLiteral("SubColumns_menu"), artist)->setChecked(false);
    list().SubColumns_menu_Click(artist);
    const int c = grid()->ColumnIndex(QStringLiteral("Artist")) - 1;
    ASSERT_GT(grid()->horizontalHeader()->sectionPosition(c), 320);
    const int shownFrom = grid()->horizontalScrollBar()->value();
    const int left = grid()->horizontalHeader()->sectionPosition(c);
    EXPECT_GE(left, shownFrom);
    EXPECT_LE(left + grid()->horizontalHeader()->sectionSize(c), shownFrom + grid()->viewport()->width());
}

TEST_F(TrackListOnItsOwn, TheSameFilterIsReadOnceButAgainAfterTheCatalogueChanged) {
    add({Track{"Waterloo", "Abba"}});
    showColumns({"Title", "Artist"});
    fill(" WHERE [Artist] = 'Abba'");
    ASSERT_EQ(titles(), (QStringList{"Waterloo"}));
    grid()->setCellText(1, 2, QStringLiteral("marked"));
    fill(" where [ARTIST] = 'Abba'"); // the same filter in other letters: the list stays
    EXPECT_EQ(titles(), (QStringList{"marked"}));
    EXPECT_EQ(list().CurrentFilter(), QStringLiteral(" WHERE [Artist] = 'Abba'"));
    // A new track of the filter: the same filter now reads the catalogue again.
    add({Track{"SOS", "Abba"}});
    fill(" WHERE [Artist] = 'Abba'");
    EXPECT_EQ(titles(), (QStringList{"Waterloo", "SOS"}));
    // So do a changed title and a removed track.
    db->Execute(QStringLiteral("UPDATE [MediaFiles] SET [Title] = 'Mamma Mia' WHERE [Title] = 'SOS'"));
    fill(" WHERE [Artist] = 'Abba'");
    EXPECT_EQ(titles(), (QStringList{"Waterloo", "Mamma Mia"}));
    db->Execute(QStringLiteral("DELETE * FROM [MediaFiles] WHERE [Title] = 'Waterloo'"));
    fill(" WHERE [Artist] = 'Abba'");
    EXPECT_EQ(titles(), (QStringList{"Mamma Mia"}));
}

TEST_F(TrackListOnItsOwn, NewestTracksComeLastAddedFirstAtMostTwoHundred) {
    std::vector<Track> tracks;
    for (int i = 1; i <= 150; ++i)
        tracks.push_back(Track{QStringLiteral("T%1").arg(i)});
    db->BeginTrans();
    add(tracks);
    db->CommitTrans();
    showColumns({"Title"});
    QString where, display = QStringLiteral("Last 200 tracks added");
    list().UpdateRecords_RozadGrid_LastAdded(where, display, 199);
    EXPECT_EQ(grid()->Rows(), 150);
    EXPECT_EQ(grid()->CellText(1, 2), QStringLiteral("T150"));
    EXPECT_EQ(grid()->CellText(150, 2), QStringLiteral("T1"));
    EXPECT_EQ(statusBar()->panelText(1), QStringLiteral("150 tracks."));
    EXPECT_EQ(list().Data18().RecordSource(), QStringLiteral("SELECT * FROM [MediaFiles]"));
    EXPECT_EQ(list().CurrentFilter(), QStringLiteral("Last 200 tracks added"));

    tracks.clear();
    for (int i = 151; i <= 1000; ++i)
        tracks.push_back(Track{QStringLiteral("T%1").arg(i)});
    db->BeginTrans();
    add(tracks);
    db->CommitTrans();
    list().refresh_database_Click(); // "last_command" while the newest tracks are listed
    EXPECT_EQ(grid()->Rows(), 200);
    EXPECT_EQ(grid()->CellText(1, 2), QStringLiteral("T1000"));
    EXPECT_EQ(grid()->CellText(200, 2), QStringLiteral("T801"));
    EXPECT_EQ(statusBar()->panelText(1), QStringLiteral("200 tracks."));
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: Last 200 tracks added"));
}

TEST_F(TrackListOnItsOwn, RowsShowTickAndRatingIcons) {
    std::vector<Track> tracks;
    for (int r : {0, 1, 2, 3, 4, 5, 6, -1}) {
        Track t{QStringLiteral("R%1").arg(r)};
        t.rating = r;
        tracks.push_back(t);
    }
    tracks[1].lyrics = QStringLiteral("line one\r\nline two");
    add(tracks);
    showColumns({"Title", "Rating", "Lyrics", "Composer"});
    fill(QString(), QStringLiteral("Entire Database"));
    ASSERT_EQ(grid()->Rows(), 8);
    const int icons[] = {3, 4, 5, 6, 7, 8, 3, 3};
    for (int row = 1; row <= 8; ++row) {
        EXPECT_EQ(grid()->CellIcon(row, 1), 1) << row; // UNCHECK
        EXPECT_EQ(grid()->CellIcon(row, 3), icons[row - 1]) << row;
        EXPECT_EQ(grid()->CellText(row, 3), QString()) << row;
        EXPECT_FALSE(list().IsGridRowSelected(row));
    }
    EXPECT_EQ(grid()->CellText(1, 4), QStringLiteral(" "));
    EXPECT_EQ(grid()->CellText(2, 4), QStringLiteral("line one"));
    EXPECT_EQ(grid()->ColumnSortType("Rating"), RozadGridControl::SortIcon);
    EXPECT_EQ(grid()->ColumnSortType("Complete"), RozadGridControl::SortIcon);
    EXPECT_EQ(grid()->ColumnSortType("Title"), RozadGridControl::SortDefault);
    EXPECT_EQ(grid()->ColumnTag("Title"), QStringLiteral("Title"));
    EXPECT_EQ(grid()->ColumnTag("ID"), QStringLiteral("ID"));
}

TEST_F(TrackListWindow, ColumnMenuShowsAndHidesColumnsAndWidthsComeFromTheSettings) {
    add({Track{"Waterloo", "Abba"}});
    QMenu* columns = form->Menu(QStringLiteral("columns_menu"));
    ASSERT_TRUE(columns);
    ASSERT_EQ(int(FieldTable.size()), menuItems().size());
    for (int i = 0; i < int(FieldTable.size()); ++i) {
        EXPECT_EQ(menuItems()[i]->text(), ColumnCaption(FieldTable[size_t(i)].Name)); // readable names
        EXPECT_EQ(menuItems()[i]->isChecked(), FieldTable[size_t(i)].Visible);
    }
    const int composer = fieldIndex("Composer");
    ASSERT_FALSE(FieldTable[size_t(composer)].Visible);
    menuItems()[composer]->trigger(); // as the user chooses it
    EXPECT_EQ(VisibleFields.last(), QStringLiteral("Composer"));
    EXPECT_TRUE(FieldTable[size_t(composer)].Visible);
    EXPECT_TRUE(menuItems()[composer]->isChecked());
    EXPECT_EQ(columnKeys().mid(columnKeys().size() - 2), (QStringList{"Composer", "ID"}));
    EXPECT_EQ(grid()->Rows(), 1); // the newest tracks again, under the new columns
    EXPECT_EQ(grid()->CellText(1, columnKeys().indexOf("Composer") + 1), QStringLiteral("Unknown"));
    menuItems()[composer]->trigger();
    EXPECT_FALSE(VisibleFields.contains(QStringLiteral("Composer")));
    EXPECT_FALSE(columnKeys().contains(QStringLiteral("Composer")));
    EXPECT_FALSE(menuItems()[composer]->isChecked());

    // Widths are saved from the grid and read back by every rebuild of the columns.
    grid()->setColumnWidth("Artist", 333);
    form->SaveColumnWidths();
    EXPECT_EQ(appenv::Setting(QStringLiteral("sWidth_Artist")), QStringLiteral("333"));
    EXPECT_EQ(appenv::Setting(QStringLiteral("sWidth_Composer")), QString()); // hidden: not saved
    grid()->setColumnWidth("Artist", 50);                                     // dragged, not saved
    menuItems()[composer]->trigger();
    EXPECT_EQ(grid()->ColumnWidth("Artist"), 333);
    appenv::SetSetting(QStringLiteral("sWidth_Album"), QStringLiteral("3"));
    form->setGRID();
    EXPECT_EQ(grid()->ColumnWidth("Album"), 40);
    EXPECT_EQ(grid()->ColumnWidth("Composer"), 100);
    EXPECT_EQ(grid()->ColumnWidth("Complete"), 25);
    // A shown name that is no column of the table gets no width of its own.
    VisibleFields.append(QStringLiteral("Nothing"));
    form->setGRID();
    EXPECT_EQ(grid()->ColumnWidth("Nothing"), 40);
}

TEST_F(TrackListOnItsOwn, AFillAskedForDuringAnotherFollowsItAndNeverMixesRows) {
    std::vector<Track> tracks;
    for (int i = 0; i < 650; ++i)
        tracks.push_back(Track{QStringLiteral("Long %1").arg(i), QStringLiteral("Many")});
    tracks.push_back(Track{"Waterloo", "Abba"});
    db->BeginTrans();
    add(tracks);
    db->CommitTrans();
    showColumns({"Title", "Artist"});
    bool prepared = false, shown = true, loading = false;
    // Runs while the long fill lets window messages run: once its query is open, then after
    // its first 300 rows.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            loading = list().GridLoading();
            prepared = Form14::IsLoaded(); // more than 200 rows: the progress window is ready
            shown = prepared && Form14::Instance()->isVisible(); // but shown only after 2 seconds
            QString where = QStringLiteral(" WHERE [Artist] = 'Abba'"), display;
            list().UpdateRecords_RozadGrid(where, display);
        });
    });
    fill(" WHERE [Artist] = 'Many'");
    EXPECT_TRUE(loading);
    EXPECT_TRUE(prepared);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(Form14::IsLoaded()); // unloaded at the end
    EXPECT_EQ(list().CurrentFilter(), QStringLiteral(" WHERE [Artist] = 'Abba'"));
    EXPECT_EQ(titles(), (QStringList{"Waterloo"}));
    EXPECT_EQ(statusBar()->panelText(1), QStringLiteral("1 track."));
    EXPECT_FALSE(list().GridLoading());
    // Two hundred rows or fewer never prepare it.
    fill(" WHERE [Artist] = 'Many' AND [Title] like 'Long 1*'");
    EXPECT_EQ(grid()->Rows(), 111);
    EXPECT_FALSE(Form14::IsLoaded());
}

} // namespace
