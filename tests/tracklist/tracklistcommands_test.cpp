// The main window's Edit and Database menus over the track list: filters from
// the current row, ratings, deletion and emptying, chosen as the user chooses
// them, with the program's own message boxes.
#include "appglobals.h"
#include "appmessage.h"
#include "mainwindow.h"
#include "tickicons.h"
#include "tracklistwindow.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace {

using trackfixture::Track;

class CommandsWindow : public TrackListWindow {
protected:
    void SetUp() override {
        TrackListWindow::SetUp();
        add({Track{"Waterloo", "Abba", "Gold"}, Track{"SOS", "Abba", "Gold"},
             Track{"Help", "Beatles", "Help!"}, Track{"Roxanne", "Police"}});
        showColumns({"Title", "Artist", "Rating"});
        fill(QString(), QStringLiteral("Entire Database"));
        old_ = AppMessage::SetHandler([this](const MessageRequest& m) {
            boxes << QStringLiteral("%1|%2|%3").arg(m.flags).arg(m.title, m.text);
            return (m.flags & vb::vbYesNo) == vb::vbYesNo ? vb::vbYes : vb::vbOK;
        });
    }
    void TearDown() override {
        AppMessage::SetHandler(old_);
        TrackListWindow::TearDown();
    }
    int rowOf(const QString& title) const { return int(titles().indexOf(title)) + 1; }
    void choose(const char* name, int index = -1) {
        QAction* a = form->MenuAction(QLatin1String(name), index);
        ASSERT_TRUE(a) << name;
        a->trigger();
    }
    QStringList treeTexts() const {
        QStringList texts;
        auto* tree = control<vbalTreeView>("vbalTreeView1");
        for (int i = 1; i <= tree->Nodes().Count(); ++i)
            texts << tree->Nodes().Item(i)->Text();
        return texts;
    }

    QStringList boxes;
    AppMessage::Handler old_;
};

TEST_F(CommandsWindow, TheEditMenuFiltersByTheCurrentRowAndRemoveFilterListsAllAgain) {
    grid()->setSelectedRow(rowOf("Help"));
    emit form->Menu(QStringLiteral("edit_menu"))->aboutToShow(); // the menu opens
    QAction* byArtist = form->MenuAction(QStringLiteral("filter_selected_subs"), 1);
    ASSERT_TRUE(byArtist);
    EXPECT_EQ(byArtist->text(), QStringLiteral("[Artist] = Beatles"));
    byArtist->trigger();
    EXPECT_EQ(titles(), QStringList{"Help"});
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: [Artist] = 'Beatles'"));

    grid()->setSelectedRow(1);
    emit form->Menu(QStringLiteral("edit_menu"))->aboutToShow();
    choose("filter_except_subs", 0); // a filter of its own, not one within the last
    EXPECT_EQ(titles(), (QStringList{"Waterloo", "SOS", "Roxanne"}));

    choose("Remove_Filter_Menu");
    EXPECT_EQ(grid()->Rows(), 4);
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: Entire Database"));
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join('\n'));
}

TEST_F(CommandsWindow, ARatingMenuEntryRatesTheCurrentRow) {
    const int row = rowOf("SOS");
    grid()->setSelectedRow(row);
    choose("tria_rating");
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Title, Rating FROM [MediaFiles] ORDER BY [ID]"));
    QStringList ratings;
    for (; !rs->Eof(); rs->MoveNext())
        ratings << rs->Fields(0).Value().toString() + "=" + rs->Fields(1).Value().toString();
    EXPECT_EQ(ratings, (QStringList{"Waterloo=0", "SOS=3", "Help=0", "Roxanne=0"}));
    EXPECT_EQ(grid()->CellIcon(row, grid()->ColumnIndex(QStringLiteral("Rating"))),
              iconIndexForKey2(QStringLiteral("TRIA")));
}

TEST_F(CommandsWindow, DeletingAnArtistAsksThenRebuildsTheTreeAndTheList) {
    choose("del_artist");
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("%1|No Selection|Tick a track of each artist to delete first: "
                                         "click the box in a row's first column, or press Space on "
                                         "the row.")
                              .arg(vb::vbInformation)});
    boxes.clear();

    list().TickGridRow(rowOf("Waterloo"));
    choose("del_artist");
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("%1|Delete|Are you sure you want to delete the artist \"Abba\" "
                                         "and their 2 tracks from the catalogue?")
                              .arg(vb::vbYesNo | vb::vbQuestion)});
    EXPECT_EQ(titles(), (QStringList{"Help", "Roxanne"}));
    EXPECT_FALSE(treeTexts().contains(QStringLiteral("Abba")));
    EXPECT_TRUE(treeTexts().contains(QStringLiteral("Beatles")));
    EXPECT_EQ(trackfixture::LookupId(*db, QStringLiteral("Artist"), QStringLiteral("Abba")), 0);
    EXPECT_EQ(trackfixture::LookupId(*db, QStringLiteral("Album"), QStringLiteral("Gold")), 0);
}

TEST_F(CommandsWindow, EmptyDatabaseSaysSoOnlyWhenItIsDone) {
    choose("empty_database");
    EXPECT_EQ(boxes,
              (QStringList{
                  QStringLiteral("%1|Cantorra Database|Are you sure you want to empty the catalogue \"%2\"? "
                                 "Every track, artist and album in it will be deleted.")
                      .arg(vb::vbYesNo | vb::vbQuestion)
                      .arg(QFileInfo(CurrentDatabasePath).fileName()),
                  "0|Cantorra Database|Completed successfully."}));
    EXPECT_EQ(grid()->Rows(), 1);
    EXPECT_TRUE(titles() == QStringList{QString()});
    for (const char* table : {"MediaFiles", "Artist", "Album"})
        EXPECT_TRUE(db->OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(QLatin1String(table)))->Eof())
            << table;
}

} // namespace
