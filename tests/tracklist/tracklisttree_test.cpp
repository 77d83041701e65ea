// The category tree: the main window's mode list kept from run to run; on the
// list's own host, the mode list and the rebuild, a stored mode out of range,
// and node clicks that narrow the grid.
#include "appenv.h"
#include "appglobals.h"
#include "cataloguenamedialog.h"
#include "combobox/ecombobox.h"
#include "dao/dao.h"
#include "dialogdriver.h"
#include "mainwindow.h"
#include "panefixture.h"
#include "statusbarpanels.h"
#include "tracklistwindow.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>

namespace {

using trackfixture::Track;

// Six tracks of three artists, some without artist or album, in the main window or on the
// list's own host.
template <typename Fixture> class Tree : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        this->add({Track{"Yesterday", "Beatles", "Help"}, Track{"Help", "Beatles", "Help"},
                   Track{"Something", "Beatles", "Abbey Road"}, Track{"Blue", "Abba", "Blue", "1974", "Pop"},
                   Track{"Alone", "Unknown", "Unknown"}, Track{"Lonely", "Abba", "Unknown"}});
        this->showColumns({"Title", "Artist", "Album"});
    }
    vbalTreeNode* node(const QString& key) {
        return this->template control<vbalTreeView>("vbalTreeView1")->Nodes().Item(key);
    }
    QString id(const char* table, const char* value) {
        return QString::number(trackfixture::LookupId(*this->db, QLatin1String(table), QLatin1String(value)));
    }
    void chooseMode(int index) {
        this->template control<QComboBox>("Combo1")->setCurrentIndex(index);
        this->list().Combo1_Click();
    }
};
using TreeWindow = Tree<TrackListWindow>;

// The mode list as the start-up fills it.
class TreeOnTheList : public Tree<TrackListPaneTest> {
protected:
    void SetUp() override {
        Tree<TrackListPaneTest>::SetUp();
        list().FillTreeModeList();
    }
};

// The list started on an empty catalogue, as the main window starts: the mode list is filled
// before the tracks come.
class StartedList : public TrackListPaneTest {
protected:
    void SetUp() override {
        TrackListPaneTest::SetUp();
        list().FillTreeModeList();
    }
};
using TreeStartedEmpty = Tree<StartedList>;

TEST_F(TreeStartedEmpty, ModeListHoldsTheNineModesAndTheTreeFollowsTheChoice) {
    ASSERT_EQ(control<QComboBox>("Combo1")->count(), 9);
    EXPECT_EQ(control<QComboBox>("Combo1")->itemText(0), QStringLiteral("Artist+Album"));
    EXPECT_EQ(control<QComboBox>("Combo1")->itemText(8), QStringLiteral("Artist First Letter+Artist"));
    EXPECT_EQ(control<QComboBox>("Combo1")->currentIndex(), 0);
    // The start-up tree was built on the empty catalogue: only the fixed nodes.
    EXPECT_EQ(control<vbalTreeView>("vbalTreeView1")->Nodes().Count(), 4);
    list().Combo1_Click();
    EXPECT_FALSE(list().TreeRebuilding());
    EXPECT_EQ(control<vbalTreeView>("vbalTreeView1")->Nodes().Count(), 4 + 3);
    EXPECT_EQ(control<vbalTreeView>("vbalTreeView1")->Nodes().Item(1)->Text(), host_->captions.first());
    EXPECT_EQ(control<vbalTreeView>("vbalTreeView1")->Nodes().Item(4)->Text(), host_->captions.last());
    vbalTreeNode* beatles = node("@" + id("Artist", "Beatles"));
    EXPECT_EQ(beatles->Text(), QStringLiteral("Beatles"));
    EXPECT_EQ(beatles->Image(), 1);
    ASSERT_EQ(beatles->Children().Count(), 2);
    EXPECT_EQ(beatles->Children().Item(1)->Text(), QStringLiteral("Abbey Road"));
    EXPECT_EQ(beatles->Children().Item(1)->Image(), 3);
    // The user picks "Genre": one node per genre, no children.
    control<QComboBox>("Combo1")->setCurrentIndex(5);
    emit control<QComboBox>("Combo1")->activated(5);
    EXPECT_EQ(control<vbalTreeView>("vbalTreeView1")->Nodes().Count(), 4 + 2);
    vbalTreeNode* pop = node("@" + id("Genre", "Pop"));
    EXPECT_EQ(pop->Image(), 2);
    EXPECT_EQ(pop->Children().Count(), 0);
    EXPECT_EQ(list().TreeParentLinkField(), QStringLiteral("GenreID"));
    EXPECT_EQ(list().TreeChildLinkField(), QStringLiteral("AlbumID"));
}

TEST_F(TreeOnTheList, NodeClicksListTheNodesTracks) {
    list().Combo1_Click();
    const QString beatles = id("Artist", "Beatles"), help = id("Album", "Help");
    emit control<vbalTreeView>("vbalTreeView1")->NodeClick(node("@" + beatles + "_" + help));
    EXPECT_EQ(list().CurrentFilter(), " WHERE ArtistID=" + beatles + " AND AlbumID=" + help);
    EXPECT_EQ(titles(), (QStringList{"Yesterday", "Help"}));
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: Artist+Album"));
    EXPECT_EQ(grid()->SelectedRow(), 1);

    emit control<vbalTreeView>("vbalTreeView1")->NodeClick(node("@" + beatles));
    EXPECT_EQ(list().CurrentFilter(), " WHERE ArtistID=" + beatles);
    EXPECT_EQ(titles().size(), 3);

    emit control<vbalTreeView>("vbalTreeView1")->NodeClick(node("without_artist"));
    EXPECT_EQ(list().CurrentFilter(), QStringLiteral(" WHERE [Artist] = 'Unknown'"));
    EXPECT_EQ(titles(), (QStringList{"Alone"}));
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: Tracks Without Artist"));

    emit control<vbalTreeView>("vbalTreeView1")->NodeClick(node("without_album"));
    EXPECT_EQ(titles(), (QStringList{"Alone", "Lonely"}));

    emit control<vbalTreeView>("vbalTreeView1")->NodeClick(node("all_database"));
    EXPECT_EQ(list().CurrentFilter(), QString());
    EXPECT_EQ(titles().size(), 6);
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: Entire Database"));

    emit control<vbalTreeView>("vbalTreeView1")->NodeClick(node("last_200"));
    EXPECT_EQ(list().CurrentFilter(), QStringLiteral("Last 200 tracks added"));
    EXPECT_EQ(titles().first(), QStringLiteral("Lonely"));

    // In another mode the keys name that mode's columns.
    chooseMode(1); // Format+Artist
    const QString mp3 = id("Format", "MP3");
    emit control<vbalTreeView>("vbalTreeView1")->NodeClick(node("@" + mp3 + "_" + id("Artist", "Abba")));
    EXPECT_EQ(list().CurrentFilter(), " WHERE FormatID=" + mp3 + " AND ArtistID=" + id("Artist", "Abba"));
    EXPECT_EQ(titles(), (QStringList{"Blue", "Lonely"}));
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: Format+Artist"));

    // No clicks while the tree is rebuilt or the grid is filled.
    list().setTreeRebuilding(true);
    emit control<vbalTreeView>("vbalTreeView1")->NodeClick(node("all_database"));
    list().setTreeRebuilding(false);
    list().setGridLoading(true);
    emit control<vbalTreeView>("vbalTreeView1")->NodeClick(node("all_database"));
    list().setGridLoading(false);
    EXPECT_EQ(list().CurrentFilter(), " WHERE FormatID=" + mp3 + " AND ArtistID=" + id("Artist", "Abba"));
}

// The node the tree highlights names what the list holds: after Save As the album clicked before
// is still highlighted and the list shows its tracks, not the whole catalogue; Remove Filter
// highlights the whole catalogue's node, a search no node.
TEST_F(TreeWindow, TheHighlightedNodeAndTheListAgreeAfterSaveAsAndOtherFilters) {
    list().Combo1_Click(); // the tree read again, as after a scan
    auto* tree = control<vbalTreeView>("vbalTreeView1");
    const QString beatles = "@" + id("Artist", "Beatles");
    node(beatles)->setExpanded(true);
    const QString help = beatles + "_" + id("Album", "Help");
    auto click = [&](const QString& key) {
        const QModelIndex at = tree->IndexOf(node(key));
        tree->scrollTo(at);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
    };
    auto highlighted = [&] {
        vbalTreeNode* at = tree->SelectedItem();
        return at && tree->selectionModel()->isSelected(tree->IndexOf(at)) ? at->Key()
                                                                           : QStringLiteral("(none)");
    };
    auto sortedTitles = [&] {
        QStringList t = titles();
        t.sort();
        return t;
    };
    click(help);
    ASSERT_EQ(sortedTitles(), (QStringList{"Help", "Yesterday"}));

    DialogDriver name(QStringLiteral("Form13"), [](QWidget* w) {
        auto* f = qobject_cast<Form13*>(w);
        ASSERT_NE(f, nullptr);
        f->Text1->setText(QStringLiteral("Copy"));
        QTest::keyClick(f->Text1, Qt::Key_Return);
    });
    // Save As holds the catalogue alone while it copies: the test's own connection, as another
    // program's would, is closed first.
    db->Close();
    db.reset();
    menuAction(QStringLiteral("save_database"), -1)->trigger();
    ASSERT_TRUE(name.done());
    ASSERT_TRUE(CurrentDatabasePath.endsWith(QLatin1String("/Copy.mmf"))) << qPrintable(CurrentDatabasePath);
    EXPECT_EQ(highlighted(), help);
    EXPECT_EQ(sortedTitles(), (QStringList{"Help", "Yesterday"}));
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: Artist+Album"));

    menuAction(QStringLiteral("Remove_Filter_Menu"), -1)->trigger();
    EXPECT_EQ(titles().size(), 6);
    EXPECT_EQ(highlighted(), QStringLiteral("all_database"));

    click(help);
    control<eCombobox>("Combo3")->setText(QStringLiteral("Blue"));
    list().QuickSearch_Click();
    EXPECT_EQ(titles(), QStringList{"Blue"});
    EXPECT_EQ(highlighted(), QStringLiteral("(none)"));
}

TEST_F(TreeWindow, StoredModeIsTheStartMode) {
    // The exit writes the mode in use.
    chooseMode(3);
    restart();
    EXPECT_EQ(appenv::Setting(QStringLiteral("TreeIndex")), QStringLiteral("3"));
    EXPECT_EQ(control<QComboBox>("Combo1")->currentText(), QStringLiteral("Composer+Album"));
    vbalTreeNode* unknown = node("@" + id("Composer", "Unknown"));
    EXPECT_EQ(unknown->Image(), 2);
    ASSERT_GT(unknown->Children().Count(), 0);
    EXPECT_EQ(unknown->Children().Item(1)->Image(), 3);
}

// A save or a refresh builds the tree again: the nodes the user opened stay open and the
// highlighted node stays highlighted where they still exist; another mode starts closed.
TEST_F(TreeOnTheList, ARebuildKeepsTheOpenNodesAndTheHighlightedNode) {
    auto* tree = control<vbalTreeView>("vbalTreeView1");
    const QString beatles = "@" + id("Artist", "Beatles"), abba = "@" + id("Artist", "Abba");
    const QString help = beatles + "_" + id("Album", "Help");
    node(beatles)->setExpanded(true);
    node(abba)->setExpanded(true);
    tree->setSelectedItem(node(help));
    add({Track{"Taxman", "Beatles", "Revolver"}});
    list().Combo1_Click();
    EXPECT_TRUE(node(beatles)->Expanded());
    EXPECT_TRUE(node(abba)->Expanded());
    ASSERT_TRUE(tree->SelectedItem());
    EXPECT_EQ(tree->SelectedItem()->Key(), help);
    EXPECT_EQ(node(beatles)->Children().Count(), 3); // the saved album is among them

    // A node that is gone is passed over; the others stay open.
    tree->setSelectedItem(node(abba));
    for (const char* table : {"MediaFiles", "Album"})
        db->Execute(QStringLiteral("DELETE FROM [%1] WHERE [ArtistID] = ").arg(QLatin1String(table)) +
                        abba.mid(1),
                    dao::dbFailOnError);
    db->Execute(QStringLiteral("DELETE FROM [Artist] WHERE [ID] = ") + abba.mid(1), dao::dbFailOnError);
    list().Combo1_Click();
    EXPECT_FALSE(tree->Nodes().Exists(abba));
    EXPECT_TRUE(node(beatles)->Expanded());

    // Another mode's keys mean other things: nothing of the last tree is restored.
    chooseMode(1);
    chooseMode(0);
    EXPECT_FALSE(node(beatles)->Expanded());
}

TEST_F(TreeOnTheList, AStoredModeOutOfRangeGivesTheFirst) {
    host_->written[QStringLiteral("TreeIndex")] = QStringLiteral("3");
    restart();
    ASSERT_EQ(control<QComboBox>("Combo1")->currentIndex(), 3); // the stored mode is read
    for (const char* stored : {"12", "-1", "twelve"}) {
        SCOPED_TRACE(stored);
        host_->written[QStringLiteral("TreeIndex")] = QLatin1String(stored);
        restart();
        EXPECT_EQ(control<QComboBox>("Combo1")->currentIndex(), 0);
    }
}

} // namespace
