// The track list on a host of the test's own, without the main window: what a
// fill, the tree and a command without a row ask of the program reaches the
// host, and the list works on the catalogue the host names.
#include "button/tavbutton.h"
#include "dao/dao.h"
#include "enginestatements.h"
#include "fieldtable.h"
#include "grid/rozadgridcontrol.h"
#include "panefixture.h"
#include "progresswindow.h"
#include "tickicons.h"
#include "trackfixture.h"
#include "tracklistpane.h"
#include "tree/vbaltreeview.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

using trackfixture::Track;

class PaneOnItsOwn : public TrackListPaneTest {
protected:
    std::vector<Track> tracks() const override {
        return {Track{"Waterloo", "Abba"}, Track{"SOS", "Abba"}, Track{"Help", "Beatles"}};
    }
};

TEST_F(PaneOnItsOwn, AFillReadsTheHostsCatalogueAndWritesItsStatusBar) {
    QString where = QStringLiteral(" WHERE [Artist] = 'Abba'"), display;
    pane_->UpdateRecords_RozadGrid(where, display);
    const RozadGridControl* grid = pane_->Controls().RozadGrid1;
    ASSERT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->CellText(1, grid->ColumnIndex(QStringLiteral("Title"))), QStringLiteral("Waterloo"));
    EXPECT_EQ(host_->status[1], QStringLiteral("2 tracks."));
    EXPECT_EQ(host_->status[4], QStringLiteral("Filter: [Artist] = 'Abba'"));

    // Column widths go to the host's settings; the column chooser is the host's window.
    pane_->choose_columns_menu_Click();
    EXPECT_TRUE(host_->written.count(QStringLiteral("sWidth_Title")));
    EXPECT_EQ(host_->shown, QStringList{"Form17"});
}

TEST_F(PaneOnItsOwn, TheTreeTakesTheHostsCaptionsAndACommandWithoutARowAsksTheHostToSaySo) {
    pane_->FillTreeModeList();
    vbalTreeView* tree = pane_->Controls().vbalTreeView1;
    ASSERT_GE(tree->Nodes().Count(), 4);
    EXPECT_EQ(tree->Nodes().Item(1)->Text(), QStringLiteral("Newest"));
    EXPECT_EQ(tree->Nodes().Item(4)->Text(), QStringLiteral("Everything"));

    pane_->Controls().RozadGrid1->setSelectedRow(0);
    pane_->track_info_Click();
    EXPECT_EQ(host_->messages, QStringList{"No Selection: Please, select a track from list first"});
}

// The commands on the current and the ticked rows, on a catalogue where two artists have an
// album of the same name and several tracks have none.
class PaneCommands : public PaneOnItsOwn {
protected:
    void SetUp() override {
        PaneOnItsOwn::SetUp();
        db_ = dao::DBEngine::OpenDatabase(path_);
        listAll();
    }
    void TearDown() override {
        db_->Close();
        PaneOnItsOwn::TearDown();
    }
    std::vector<Track> tracks() const override {
        return {Track{"Waterloo", "Abba", "Gold", "1974"},
                Track{"SOS", "Abba", "Gold", "1975"},
                Track{"Help", "Beatles", "Gold", "1965"},
                Track{"Yesterday", "Beatles", "Unknown", "1965"},
                Track{"Loose", "Beatles", "Unknown", "1965"},
                Track{"Paradise City", "Guns 'n' Roses", "Appetite", "1987", "Hard Rock"}};
    }
    QStringList columns() const override { return {"Title", "Artist", "Album", "Rating"}; }

    void listAll() {
        QString where, display = QStringLiteral("Entire Database");
        pane_->UpdateRecords_RozadGrid(where, display);
    }
    int rowOf(const QString& title) const {
        for (int r = 1; r <= grid()->Rows(); ++r)
            if (grid()->CellText(r, grid()->ColumnIndex(QStringLiteral("Title"))) == title) return r;
        return 0;
    }
    void tick(const QString& title) { pane_->TickGridRow(rowOf(title)); }
    QStringList listed() const {
        QStringList titles;
        for (int r = 1; r <= grid()->Rows(); ++r)
            titles << grid()->CellText(r, grid()->ColumnIndex(QStringLiteral("Title")));
        titles.sort();
        return titles;
    }
    QStringList stored(const QString& table) const {
        QStringList values;
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [%1] ORDER BY [ID]").arg(table));
        for (; !rs->Eof(); rs->MoveNext())
            values << rs->Fields(1).Value().toString();
        return values;
    }
    int rating(const QString& title) const {
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT Rating FROM [MediaFiles] WHERE [Title] = '") +
                                     QString(title).replace("'", "''") + QLatin1Char('\''));
        return rs->Eof() ? -1 : rs->Fields(0).Value().toInt();
    }

    // The catalogue refuses to delete the rows the trigger's condition names ("MediaFiles WHEN
    // ..."), as a catalogue whose file cannot be written would: an engine trigger written by
    // the engine's own shell.
    void refuse(const QString& rows) {
        QProcess shell;
        shell.start(QStringLiteral("sqlcipher"),
                    {path_, QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON %1 BEGIN SELECT "
                                           "RAISE(ABORT, 'kept'); END;")
                                .arg(rows)});
        ASSERT_TRUE(shell.waitForFinished());
        ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    }

    std::shared_ptr<dao::Database> db_;
};

TEST_F(PaneCommands, AnArtistsLastTrackTakesItsLookupRowsAndSharedRowsStay) {
    host_->answer = true;
    tick("SOS");
    pane_->del_artist_Click();
    EXPECT_EQ(
        host_->messages,
        QStringList{"Delete: Are you sure you want to delete the artist \"Abba\" and their 2 tracks from "
                    "the catalogue?"});
    EXPECT_EQ(stored("MediaFiles"), (QStringList{"Help", "Yesterday", "Loose", "Paradise City"}));
    EXPECT_EQ(stored("Artist"), (QStringList{"Beatles", "Guns 'n' Roses"}));
    EXPECT_EQ(stored("ArtistFirstLetter"), (QStringList{"B", "G"}));
    EXPECT_EQ(stored("Year"), (QStringList{"1965", "1987"}));
    EXPECT_EQ(stored("Title"), (QStringList{"H", "Y", "L", "P"}));
    // Another artist's album of the same name keeps the Album row; genre, format and composer
    // rows that other tracks use stay.
    EXPECT_EQ(stored("Album"), (QStringList{"Gold", "Unknown", "Appetite"}));
    EXPECT_EQ(stored("Genre"), (QStringList{"Rock", "Hard Rock"}));
    EXPECT_EQ(stored("Format"), QStringList{"MP3"});
    EXPECT_EQ(stored("Composer"), QStringList{"Unknown"});
    // The grid is read again.
    EXPECT_EQ(listed(), (QStringList{"Help", "Loose", "Paradise City", "Yesterday"}));
}

TEST_F(PaneCommands, AnAlbumIsItsArtistsAndTracksWithoutAnAlbumGoOneByOne) {
    host_->answer = true;
    tick("Waterloo");
    tick("Yesterday");
    pane_->del_album_Click();
    // Abba's Gold went, not the Beatles' album of that name; of the tracks without an album
    // only the ticked one.
    EXPECT_EQ(stored("MediaFiles"), (QStringList{"Help", "Loose", "Paradise City"}));
    EXPECT_EQ(stored("Album"), (QStringList{"Gold", "Unknown", "Appetite"}));
    EXPECT_EQ(stored("Artist"), (QStringList{"Beatles", "Guns 'n' Roses"}));

    // The Album row goes with the last track that uses it.
    tick("Help");
    pane_->del_album_Click();
    EXPECT_EQ(stored("MediaFiles"), (QStringList{"Loose", "Paradise City"}));
    EXPECT_EQ(stored("Album"), (QStringList{"Unknown", "Appetite"}));
    EXPECT_EQ(listed(), (QStringList{"Loose", "Paradise City"}));
}

TEST_F(PaneCommands, TwoTickedRowsOfOneAlbumDeleteItOnce) {
    host_->answer = true;
    tick("Waterloo");
    tick("SOS");
    pane_->del_album_Click();
    EXPECT_EQ(stored("MediaFiles"), (QStringList{"Help", "Yesterday", "Loose", "Paradise City"}));
    EXPECT_EQ(host_->messages.size(), 1) << host_->messages.join('|').toStdString(); // the question, no error
}

// A highlighted row is no choice to delete: the message says how to tick one.
TEST_F(PaneCommands, WithoutATickedTrackNothingIsAskedOrDeleted) {
    host_->answer = true;
    grid()->setSelectedRow(rowOf("Waterloo"));
    const QString how = QStringLiteral(": click the box in a row's first column, or press Space on the row.");
    const std::pair<void (TrackListPane::*)(), QString> commands[] = {
        {&TrackListPane::del_track_Click, "No Selection: Tick the tracks to delete first" + how},
        {&TrackListPane::del_album_Click, "No Selection: Tick a track of each album to delete first" + how},
        {&TrackListPane::del_artist_Click,
         "No Selection: Tick a track of each artist to delete first" + how}};
    for (const auto& [command, said] : commands) {
        host_->messages.clear();
        (pane_->*command)();
        EXPECT_EQ(host_->messages, QStringList{said});
    }
    // The blank row of an empty list counts as ticked in the grid, but holds no track.
    QString where = QStringLiteral(" WHERE [Title] = 'Nothing'"), display;
    pane_->UpdateRecords_RozadGrid(where, display);
    ASSERT_EQ(grid()->Rows(), 1);
    pane_->TickGridRow(1);
    for (const auto& [command, said] : commands) {
        host_->messages.clear();
        (pane_->*command)();
        EXPECT_EQ(host_->messages, QStringList{said});
    }
    EXPECT_EQ(stored("MediaFiles").size(), 6);
}

// Each question names what goes and counts the tracks that go with it.
TEST_F(PaneCommands, TheQuestionNamesWhatGoesAndCountsItsTracks) {
    const struct {
        void (TrackListPane::*command)();
        QStringList ticked;
        QString question;
    } cases[] = {
        {&TrackListPane::del_album_Click,
         {"SOS"},
         "Are you sure you want to delete the album \"Gold\" by Abba and its 2 tracks from the "
         "catalogue?"},
        {&TrackListPane::del_album_Click,
         {"Waterloo", "SOS", "Yesterday", "Paradise City"},
         "Are you sure you want to delete 3 albums and their 4 tracks from the catalogue?\n\n"
         "\"Gold\" by Abba\n\"Yesterday\" by Beatles, without an album\n"
         "\"Appetite\" by Guns 'n' Roses"},
        {&TrackListPane::del_artist_Click,
         {"Help", "Loose", "SOS"},
         "Are you sure you want to delete 2 artists and their 5 tracks from the catalogue?\n\n"
         "\"Abba\"\n\"Beatles\""},
        {&TrackListPane::del_track_Click,
         {"Help"},
         "Are you sure you want to delete the track \"Help\" by Beatles from the catalogue?"},
        {&TrackListPane::del_track_Click,
         {"Help", "Paradise City"},
         "Are you sure you want to delete these 2 tracks from the catalogue?\n\n"
         "\"Help\" by Beatles\n\"Paradise City\" by Guns 'n' Roses"},
    };
    for (const auto& c : cases) {
        pane_->deselect_all_Click();
        for (const QString& title : c.ticked)
            tick(title);
        host_->messages.clear();
        (pane_->*c.command)(); // answered No
        ASSERT_EQ(host_->messages.size(), 1);
        EXPECT_EQ(host_->messages[0].section(QStringLiteral(": "), 1), c.question)
            << c.ticked.join(',').toStdString();
    }
    EXPECT_EQ(stored("MediaFiles").size(), 6);
}

TEST_F(PaneCommands, DeleteTracksTakesTheTickedOnesAndNoLeavesThemAll) {
    tick("Help");
    tick("Paradise City");
    pane_->del_track_Click(); // answered No
    EXPECT_EQ(stored("MediaFiles").size(), 6);
    EXPECT_EQ(host_->messages,
              QStringList{"Delete from Database: Are you sure you want to delete these 2 tracks from the "
                          "catalogue?\n\n\"Help\" by Beatles\n\"Paradise City\" by Guns 'n' Roses"});

    host_->answer = true;
    pane_->del_track_Click();
    EXPECT_EQ(stored("MediaFiles"), (QStringList{"Waterloo", "SOS", "Yesterday", "Loose"}));
    EXPECT_EQ(stored("Artist"), (QStringList{"Abba", "Beatles"}));
    EXPECT_EQ(stored("Genre"), QStringList{"Rock"});
    EXPECT_EQ(listed(), (QStringList{"Loose", "SOS", "Waterloo", "Yesterday"}));
}

// The service the maintenance tools delete through tells the program of the track that went, and
// of none that stayed.
TEST_F(PaneCommands, ATrackDeletedForAToolIsToldToTheProgram) {
    const qint32 help = pane_->GridRowTrackId(rowOf("Help"));
    const qint32 waterloo = pane_->GridRowTrackId(rowOf("Waterloo"));
    pane_->delete_track(help);
    EXPECT_EQ(host_->deleted, std::vector<qint32>{help});
    refuse(QStringLiteral("MediaFiles WHEN old.Title = 'Waterloo'"));
    EXPECT_ANY_THROW(pane_->delete_track(waterloo));
    EXPECT_EQ(host_->deleted, std::vector<qint32>{help});
}

TEST_F(PaneCommands, ATrackGoneMeanwhileIsPassedOverAndAFailedOneIsReported) {
    host_->answer = true;
    tick("Help");
    tick("Loose");
    tick("Waterloo");
    // Another window deleted Help after the list was read; Waterloo cannot be deleted.
    const qint32 loose = pane_->GridRowTrackId(rowOf("Loose"));
    db_->Execute(QStringLiteral("DELETE * FROM [MediaFiles] WHERE [Title] = 'Help'"));
    refuse(QStringLiteral("MediaFiles WHEN old.Title = 'Waterloo'"));
    pane_->del_track_Click();
    // The program hears of the one track that went by this command.
    EXPECT_EQ(host_->deleted, std::vector<qint32>{loose});
    EXPECT_EQ(stored("MediaFiles"), (QStringList{"Waterloo", "SOS", "Yesterday", "Paradise City"}));
    EXPECT_EQ(stored("Year"), (QStringList{"1974", "1975", "1965", "1987"})); // Waterloo's stays whole
    ASSERT_EQ(host_->messages.size(), 2);
    EXPECT_TRUE(host_->messages[1].startsWith("Delete Track(s): ")) << host_->messages[1].toStdString();
    EXPECT_EQ(listed(), (QStringList{"Paradise City", "SOS", "Waterloo", "Yesterday"}));
}

// The deletion runs under the progress window with its Cancel; a Cancel pressed while the first
// artist's tracks go stops before the next ticked row, so each artist goes whole or stays whole.
TEST_F(PaneCommands, CancelStopsADeletionBetweenTwoWholeArtists) {
    host_->answer = true;
    tick("Help");
    tick("Waterloo");
    const int before = int(stored("MediaFiles").size());
    bool sawCancel = false, clicked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!Form14::IsLoaded() || !Form14::Instance()->isVisible() || !Form14::Instance()->Command1) return;
        sawCancel = true;
        if (!clicked && int(stored("MediaFiles").size()) < before) {
            clicked = true;
            QTest::mouseClick(Form14::Instance()->Command1, Qt::LeftButton);
        }
    });
    watch.start(0);
    pane_->del_artist_Click();
    watch.stop();
    EXPECT_TRUE(sawCancel);
    ASSERT_TRUE(clicked);
    EXPECT_FALSE(Form14::IsLoaded());
    const QStringList left = stored("MediaFiles");
    const bool abbaGone = !left.contains("Waterloo") && !left.contains("SOS");
    const bool beatlesGone = !left.contains("Help") && !left.contains("Yesterday") && !left.contains("Loose");
    EXPECT_NE(abbaGone, beatlesGone) << left.join(',').toStdString(); // one artist whole, not two
    EXPECT_EQ(left.size(), abbaGone ? 4 : 3) << left.join(',').toStdString();
    EXPECT_EQ(
        host_->messages.value(1),
        QStringLiteral("Delete Artist(s): Deletion cancelled after 1 of the 2 ticked rows: what those rows "
                       "named was deleted; the rest of the catalogue is as it was."));
}

TEST_F(PaneCommands, AnArtistsDeletionEndsAtItsFirstError) {
    host_->answer = true;
    tick("Help");
    refuse(QStringLiteral("MediaFiles WHEN old.Title = 'Yesterday'"));
    pane_->del_artist_Click();
    // Help went before the error; the walk ended there.
    EXPECT_EQ(stored("MediaFiles"), (QStringList{"Waterloo", "SOS", "Yesterday", "Loose", "Paradise City"}));
    ASSERT_EQ(host_->messages.size(), 2);
    EXPECT_TRUE(host_->messages[1].startsWith("Delete Artist(s): ")) << host_->messages[1].toStdString();
}

// Many ticked rows: the question reads them in batches, whatever their count, and still names
// the first ten and counts what goes.
class PaneManyTicked : public PaneCommands {
protected:
    static constexpr int kArtists = 12, kAlbumsEach = 5, kTracksEach = 20;
    std::vector<Track> tracks() const override {
        std::vector<Track> all;
        for (int a = 0; a < kArtists; ++a)
            for (int b = 0; b < kAlbumsEach; ++b)
                for (int t = 0; t < kTracksEach; ++t)
                    all.emplace_back(QStringLiteral("T%1-%2-%3").arg(a).arg(b).arg(t), QStringLiteral("Artist %1").arg(a),
                                     QStringLiteral("Album %1").arg(b));
        return all;
    }
};

TEST_F(PaneManyTicked, TheQuestionReadsTheTickedRowsInBatchesAndCountsWhatGoes) {
    const int all = kArtists * kAlbumsEach * kTracksEach;
    ASSERT_EQ(grid()->Rows(), all);
    // Every row but those of one artist.
    for (int r = 1; r <= grid()->Rows(); ++r)
        if (grid()->CellText(r, grid()->ColumnIndex(QStringLiteral("Artist"))) != QLatin1String("Artist 3"))
            pane_->TickGridRow(r);
    const int ticked = all - kAlbumsEach * kTracksEach;
    const struct {
        void (TrackListPane::*command)();
        QString start;
    } cases[] = {
        {&TrackListPane::del_track_Click, QStringLiteral("Are you sure you want to delete these %1 tracks from the catalogue?").arg(ticked)},
        {&TrackListPane::del_album_Click,
         QStringLiteral("Are you sure you want to delete %1 albums and their %2 tracks from the catalogue?")
             .arg((kArtists - 1) * kAlbumsEach)
             .arg(ticked)},
        {&TrackListPane::del_artist_Click,
         QStringLiteral("Are you sure you want to delete %1 artists and their %2 tracks from the catalogue?")
             .arg(kArtists - 1)
             .arg(ticked)},
    };
    for (const auto& c : cases) {
        host_->messages.clear();
        EngineStatements statements(path_);
        ASSERT_TRUE(statements.Tracing());
        (pane_->*c.command)(); // answered No
        ASSERT_EQ(host_->messages.size(), 1);
        const QString question = host_->messages[0].section(QStringLiteral(": "), 1);
        EXPECT_TRUE(question.startsWith(c.start)) << question.toStdString();
        // Ten names, then how many more.
        EXPECT_EQ(question.count(QLatin1Char('\n')), 2 + 9 + 1) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("\n... and "))) << question.toStdString();
        // A statement for each batch of rows and one for each name shown, not one for each row.
        EXPECT_LE(statements.started.value(QStringLiteral("SELECT")), 40) << question.toStdString();
    }
    EXPECT_EQ(stored("MediaFiles").size(), all);
}

// After a deletion the tree loses the categories that went and the children that went, without
// being built again: a rebuild of a tree of many categories held the window at a million tracks.
TEST_F(PaneManyTicked, ADeletionTakesWhatWentFromTheTreeWithoutBuildingItAgain) {
    host_->answer = true;
    vbalTreeView* tree = pane_->Controls().vbalTreeView1;
    pane_->FillTreeModeList(); // as the start-up fills it
    ASSERT_EQ(pane_->Controls().Combo1->currentText(), QStringLiteral("Artist+Album"));
    auto topTexts = [&] {
        QStringList texts;
        for (int i = 1; i <= tree->Nodes().Count(); ++i)
            texts << tree->Nodes().Item(i)->Text();
        return texts;
    };
    auto node = [&](const QString& text) -> vbalTreeNode* {
        for (int i = 1; i <= tree->Nodes().Count(); ++i)
            if (tree->Nodes().Item(i)->Text() == text) return tree->Nodes().Item(i);
        return nullptr;
    };
    auto childTexts = [&](vbalTreeNode* parent) {
        QStringList texts;
        for (int i = 1; i <= parent->Children().Count(); ++i)
            texts << parent->Children().Item(i)->Text();
        return texts;
    };
    ASSERT_TRUE(node(QStringLiteral("Artist 3")));
    vbalTreeNode* four = node(QStringLiteral("Artist 4"));
    ASSERT_TRUE(four);
    four->setExpanded(true);
    ASSERT_TRUE(childTexts(four).contains(QStringLiteral("Album 2")));
    // Nodes the tree's view is given while the deletions run: none when nothing is built again.
    int inserted = 0, resets = 0;
    QObject::connect(tree->model(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex& parent, int first, int last) {
                         if (!parent.isValid()) inserted += last - first + 1;
                     });
    QObject::connect(tree->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    const int before = int(topTexts().size());
    auto tickWhere = [&](const QString& artist, const QString& album) {
        pane_->deselect_all_Click();
        for (int r = 1; r <= grid()->Rows(); ++r)
            if (grid()->CellText(r, grid()->ColumnIndex(QStringLiteral("Artist"))) == artist &&
                (album.isEmpty() || grid()->CellText(r, grid()->ColumnIndex(QStringLiteral("Album"))) == album)) {
                pane_->TickGridRow(r);
                return;
            }
    };
    tickWhere(QStringLiteral("Artist 3"), QString());
    pane_->del_artist_Click();
    // Album 2 of Artist 4 goes; the Album row stays, other artists have an album of that name.
    tickWhere(QStringLiteral("Artist 4"), QStringLiteral("Album 2"));
    pane_->del_album_Click();
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(inserted, 0);
    const QStringList after = topTexts();
    EXPECT_EQ(after.size(), before - 1);
    EXPECT_FALSE(after.contains(QStringLiteral("Artist 3")));
    EXPECT_TRUE(after.contains(QStringLiteral("Artist 2")));
    four = node(QStringLiteral("Artist 4"));
    ASSERT_TRUE(four);
    EXPECT_TRUE(four->Expanded());
    EXPECT_EQ(childTexts(four), (QStringList{"Album 0", "Album 1", "Album 3", "Album 4"}));
    EXPECT_EQ(stored("MediaFiles").size(), kArtists * kAlbumsEach * kTracksEach - 6 * kTracksEach);
}

TEST_F(PaneCommands, EmptyingLeavesNoRowInAnyOfItsTablesAndKeepsOptions) {
    const QStringList tables = {
        "Album",  "Artist", "ArtistFirstLetter", "Composer", "Country", "CustomCategory",
        "Format", "Genre",  "MediaFiles",        "Title",    "Year"};
    db_->Execute(QStringLiteral("INSERT INTO [Country] ([Country]) VALUES ('Sweden')"));
    db_->Execute(QStringLiteral("INSERT INTO [CustomCategory] ([CustomCategory]) VALUES ('Party')"));
    const QStringList options = stored("Options");
    std::vector<qint32> tracks;
    for (int row = 1; row <= grid()->Rows(); ++row)
        tracks.push_back(pane_->GridRowTrackId(row));
    std::sort(tracks.begin(), tracks.end());
    ASSERT_EQ(tracks.size(), 6u);
    pane_->empty_database_Click(); // answered No
    for (const QString& table : tables)
        EXPECT_FALSE(stored(table).isEmpty()) << table.toStdString();
    EXPECT_TRUE(host_->deleted.empty());

    host_->answer = true;
    host_->messages.clear();
    pane_->empty_database_Click();
    for (const QString& table : tables)
        EXPECT_TRUE(stored(table).isEmpty()) << table.toStdString();
    EXPECT_EQ(stored("Options"), options);
    std::sort(host_->deleted.begin(), host_->deleted.end());
    EXPECT_EQ(host_->deleted, tracks); // every track went, and the program hears of each
    EXPECT_EQ(host_->messages, (QStringList{": Are you sure you want to empty the catalogue \"" +
                                                QFileInfo(host_->CatalogueFile()).fileName() +
                                                "\"? Every track, artist and album in it will be deleted.",
                                            "Completed successfully."}));
    EXPECT_EQ(grid()->Rows(), 1); // the blank row of an empty list
}

TEST_F(PaneCommands, AnEmptyingThatFailsChangesNothingAndSaysSo) {
    // The catalogue refuses to lose its years: the last statement fails.
    refuse(QStringLiteral("[Year]"));
    host_->answer = true;
    pane_->empty_database_Click();
    EXPECT_EQ(stored("MediaFiles").size(), 6);
    EXPECT_EQ(stored("Album").size(), 3);
    EXPECT_TRUE(host_->deleted.empty()); // nothing went
    ASSERT_EQ(host_->messages.size(), 2);
    // The catalogue named, then the engine's reason.
    const QString named = "Empty Database: The catalogue \"" + QFileInfo(host_->CatalogueFile()).fileName() +
                          "\" was not emptied; nothing in it was changed.\r";
    EXPECT_TRUE(host_->messages[1].startsWith(named) && host_->messages[1].size() > named.size() + 5)
        << host_->messages[1].toStdString();
    EXPECT_FALSE(host_->messages.contains("Completed successfully."));
}

TEST_F(PaneCommands, ARatingGoesToTheCurrentRowsTrackAndShowsAtOnce) {
    const int col = grid()->ColumnIndex(QStringLiteral("Rating"));
    const int row = rowOf("SOS");
    tick("Help"); // ticks do not count
    grid()->setSelectedRow(row);
    const struct {
        int rating;
        const char* icon;
    } cases[] = {{3, "TRIA"}, {0, "MHDEN"}, {5, "PENTE"}};
    for (const auto& c : cases) {
        pane_->rating_Click(c.rating);
        EXPECT_EQ(rating("SOS"), c.rating);
        EXPECT_EQ(grid()->CellIcon(row, col), iconIndexForKey2(QLatin1String(c.icon)));
        EXPECT_EQ(grid()->CellItemData(row, col), c.rating);
    }
    EXPECT_EQ(rating("Help"), 0);
    EXPECT_EQ(rowOf("SOS"), row); // no refill, no new order
}

TEST_F(PaneCommands, ARatingForATrackNotListedChangesNothing) {
    const int row = rowOf("SOS");
    grid()->setSelectedRow(row);
    grid()->setCellText(row, grid()->Columns(), QStringLiteral("999"));
    pane_->rating_Click(4);
    for (const char* title : {"Waterloo", "SOS", "Help", "Yesterday", "Loose", "Paradise City"})
        EXPECT_EQ(rating(title), 0) << title;
    EXPECT_NE(grid()->CellIcon(row, grid()->ColumnIndex(QStringLiteral("Rating"))),
              iconIndexForKey2(QStringLiteral("TESSERA")));
}

TEST_F(PaneCommands, WithTheRatingColumnHiddenTheRatingIsStillWritten) {
    VisibleFields = {QStringLiteral("Title"), QStringLiteral("Artist")};
    pane_->setGRID();
    pane_->refresh_database_Click();
    const int row = rowOf("Help");
    grid()->setSelectedRow(row);
    pane_->rating_Click(2);
    EXPECT_EQ(rating("Help"), 2);
    for (int col = 2; col <= grid()->Columns(); ++col)
        EXPECT_NE(grid()->CellIcon(row, col), iconIndexForKey2(QStringLiteral("DYO"))) << col;

    // The blank row of an empty list holds no track: nothing is written.
    QString where = QStringLiteral(" WHERE [Title] = 'Nothing'"), display;
    pane_->UpdateRecords_RozadGrid(where, display);
    grid()->setSelectedRow(1);
    pane_->rating_Click(5);
    EXPECT_EQ(rating("Help"), 2);
    EXPECT_EQ(rating("Waterloo"), 0);
}

TEST_F(PaneCommands, TheEditMenuOffersTheCurrentRowsValuesAsFilters) {
    // An unrated track, as a scan leaves one.
    db_->Execute(QStringLiteral("UPDATE [MediaFiles] SET [Rating] = Null WHERE [Title] = 'Paradise City'"));
    listAll();
    host_->makeEditMenus();
    grid()->setSelectedRow(rowOf("Paradise City"));
    pane_->edit_menu_Click();
    auto caption = [&](const char* name, int i) {
        QAction* a = host_->MenuAction(QLatin1String(name), i);
        return a ? a->text() : QStringLiteral("(none)");
    };
    auto tag = [&](const char* name, int i) {
        QAction* a = host_->MenuAction(QLatin1String(name), i);
        return a ? a->property("Tag").toString() : QStringLiteral("(none)");
    };
    EXPECT_EQ(caption("filter_selected_subs", 0), QStringLiteral("[Title] = Paradise City"));
    EXPECT_EQ(caption("filter_selected_subs", 1), QStringLiteral("[Artist] = Guns 'n' Roses"));
    EXPECT_EQ(tag("filter_selected_subs", 1), QStringLiteral("[Artist] = 'Guns ''n'' Roses'"));
    EXPECT_EQ(caption("filter_except_subs", 2), QStringLiteral("[Album] <> Appetite"));
    EXPECT_EQ(tag("filter_except_subs", 2), QStringLiteral("[Album] <> 'Appetite'"));
    EXPECT_EQ(caption("filter_selected_subs", 4), QStringLiteral("(none)")); // Title, Artist, Album, Rating
    // An unrated track has no rating: the items say what they filter on.
    EXPECT_EQ(caption("filter_selected_subs", 3), QStringLiteral("[Rating] Is Null"));
    EXPECT_EQ(tag("filter_selected_subs", 3), QStringLiteral("[Rating] Is Null"));
    EXPECT_EQ(caption("filter_except_subs", 3), QStringLiteral("[Rating] Is Not Null"));
    EXPECT_EQ(tag("filter_except_subs", 3), QStringLiteral("[Rating] Is Not Null"));
    EXPECT_EQ(caption("mass_edit_subs", 1), QStringLiteral("[Artist]"));
    EXPECT_EQ(tag("mass_edit_subs", 1), QStringLiteral("Artist"));
    EXPECT_TRUE(host_->MenuAction("mass_edit_subs", 4)->isSeparator());
    // A line alone: the style draws a separator's text beside it (a stray "-").
    EXPECT_TRUE(host_->MenuAction("mass_edit_subs", 4)->text().isEmpty());
    EXPECT_EQ(caption("mass_edit_subs", 5), QStringLiteral("Other"));

    host_->MenuAction("filter_selected_subs", 1)->trigger();
    EXPECT_EQ(listed(), QStringList{"Paradise City"});
    EXPECT_EQ(host_->status[4], QStringLiteral("Filter: [Artist] = 'Guns ''n'' Roses'"));
    listAll();
    grid()->setSelectedRow(rowOf("Help"));
    pane_->edit_menu_Click();
    host_->MenuAction("filter_except_subs", 2)->trigger();
    EXPECT_EQ(listed(), (QStringList{"Loose", "Paradise City", "Yesterday"}));
    host_->MenuAction("mass_edit_subs", 1)->trigger();
    EXPECT_EQ(host_->massEdits, QList<int>{1});
}

TEST_F(PaneCommands, OpeningTheEditMenuAgainLeavesOnlyTheNewRowsItems) {
    host_->makeEditMenus();
    grid()->setSelectedRow(rowOf("Waterloo"));
    pane_->edit_menu_Click();
    grid()->setSelectedRow(rowOf("Help"));
    pane_->edit_menu_Click();
    for (const char* menu : {"Filter_from_selected", "Filter_from_exception", "change_artist_menu"})
        EXPECT_EQ(host_->Menu(QLatin1String(menu))->actions().size(),
                  QString(menu) == "change_artist_menu" ? 6 : 4)
            << menu;
    EXPECT_EQ(host_->MenuAction("filter_selected_subs", 0)->text(), QStringLiteral("[Title] = Help"));
    EXPECT_EQ(host_->MenuAction("filter_selected_subs", 1)->text(), QStringLiteral("[Artist] = Beatles"));

    // A "&" shows as itself; the condition holds the text as it stands.
    grid()->setCellText(rowOf("Help"), grid()->ColumnIndex(QStringLiteral("Title")), QStringLiteral("R&B"));
    pane_->edit_menu_Click();
    EXPECT_EQ(host_->MenuAction("filter_selected_subs", 0)->text(), QStringLiteral("[Title] = R&&B"));
    EXPECT_EQ(host_->MenuAction("filter_selected_subs", 0)->property("Tag").toString(),
              QStringLiteral("[Title] = 'R&B'"));

    // A very long value is cut with an ellipsis: the menu stays within half the screen. The
    // condition holds the whole text.
    const QString longTitle = QStringLiteral("A title that goes on and on ").repeated(20).trimmed();
    grid()->setCellText(rowOf("R&B"), grid()->ColumnIndex(QStringLiteral("Title")), longTitle);
    pane_->edit_menu_Click();
    for (const char* name : {"filter_selected_subs", "filter_except_subs"}) {
        const QString shown = host_->MenuAction(QLatin1String(name), 0)->text();
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        const QMenu* menu = host_->Menu(QStringLiteral("Filter_from_selected"));
        EXPECT_LE(QFontMetrics(menu->font()).horizontalAdvance(shown),
                  menu->screen()->availableGeometry().width() / 2 + 100)
            << shown.toStdString();
    }
    EXPECT_EQ(host_->MenuAction("filter_selected_subs", 0)->property("Tag").toString(),
              QStringLiteral("[Title] = '") + longTitle + QLatin1Char('\''));

    // Item 0 before anything is listed keeps "-", whose click does nothing.
    QString where = QStringLiteral(" WHERE [Title] = 'Help'"), display;
    pane_->UpdateRecords_RozadGrid(where, display);
    host_->MenuAction("filter_selected_subs", 0)->setProperty("Tag", QStringLiteral("-"));
    pane_->filter_selected_subs_Click(0);
    EXPECT_EQ(listed(), QStringList{"Help"});
}

} // namespace
