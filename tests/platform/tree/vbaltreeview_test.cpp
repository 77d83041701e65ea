#include "grid/controlerror.h"
#include "grid/gridicons.h"
#include "tree/vbaltreeview.h"

#include <functional>
#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>

namespace {

int errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const ControlError& e) {
        return e.Number();
    }
    return 0;
}

QStringList topKeys(vbalTreeView& tree) {
    QStringList keys;
    for (int i = 1; i <= tree.Nodes().Count(); ++i)
        keys << tree.Nodes().Item(i)->Key();
    return keys;
}

} // namespace

// The build of the category tree: fixed nodes, one node per category, children by key,
// with redraw off for the whole build.
TEST(vbalTreeView, BuildsNodesByKeyWithRedrawOff) {
    vbalTreeView tree;
    tree.setImageList(StandardGridIcons());
    tree.Nodes().Add("", vbalTreeNodes::etvwLast, "before", "Added while drawing", 0, 0);
    tree.setRedraw(false);
    tree.Nodes().Clear();
    tree.Nodes().Add("", vbalTreeNodes::etvwLast, "last_200", "Last200Tracks", 5, 5);
    tree.Nodes().Add("", vbalTreeNodes::etvwLast, "all_database", "EntireDatabase", 5, 5);
    for (int i = 1; i <= 2000; ++i)
        tree.Nodes().Add("", vbalTreeNodes::etvwLast, QStringLiteral("@%1").arg(i),
                         QStringLiteral("Artist %1").arg(i), 0, 0);
    const int count = tree.Nodes().Count();
    EXPECT_EQ(count, 2002);
    for (int i = 3; i <= count; ++i) {
        vbalTreeNode* parent = tree.Nodes().Item(i);
        parent->AddChildNode(parent->Key() + "_1", "Album A", 3, 3);
        parent->AddChildNode(parent->Key() + "_2", "Album B", 3, 3);
    }
    tree.setRedraw(true);

    EXPECT_EQ(tree.topLevelItemCount(), 2002);
    EXPECT_EQ(tree.NodeCount(), 2002 + 4000);
    vbalTreeNode* artist = tree.Nodes().Item("@17");
    EXPECT_EQ(artist->Text(), "Artist 17");
    EXPECT_EQ(artist->Children().Count(), 2);
    EXPECT_EQ(artist->Children().Item(2)->Key(), "@17_2");
    EXPECT_EQ(tree.Nodes().Item("@17_1")->Parent(), artist);
    EXPECT_EQ(artist->Children().Item("@17_1")->Text(), "Album A");
    EXPECT_EQ(errorNumber([&] { artist->Children().Item("@18_1"); }), 35601);
    EXPECT_FALSE(tree.Nodes().Exists("before"));

    // Beside and under a relative.
    tree.Nodes().Add("all_database", vbalTreeNodes::etvwPrevious, "without_artist", "TracksWithoutArtist", 5,
                     5);
    tree.Nodes().Add("without_artist", vbalTreeNodes::etvwNext, "without_album", "TracksWithoutAlbum", 5, 5);
    tree.Nodes().Add("last_200", vbalTreeNodes::etvwFirst, "first", "First", -1, -1);
    tree.Nodes().Add("@1", vbalTreeNodes::etvwChild, "@1_9", "Album C", 3, 3);
    EXPECT_EQ(topKeys(tree).mid(0, 6),
              QStringList({"first", "last_200", "without_artist", "without_album", "all_database", "@1"}));
    EXPECT_EQ(tree.Nodes().Item("@1")->Children().Item(3)->Key(), "@1_9");
}

TEST(vbalTreeView, RefusesDuplicateKeysAndUnknownRelatives) {
    vbalTreeView tree;
    tree.setRedraw(false);
    vbalTreeNode* a = tree.Nodes().Add("", vbalTreeNodes::etvwLast, "@1", "A");
    a->AddChildNode("@1_5", "Child");
    // A key is unique in the whole tree, whether the node is still gathered or already shown.
    EXPECT_EQ(errorNumber([&] { tree.Nodes().Add("", vbalTreeNodes::etvwLast, "@1", "Again"); }), 35602);
    EXPECT_EQ(errorNumber([&] { a->AddChildNode("@1_5", "Again"); }), 35602);
    tree.setRedraw(true);
    EXPECT_EQ(errorNumber([&] { tree.Nodes().Add("", vbalTreeNodes::etvwLast, "@1_5", "Again"); }), 35602);
    EXPECT_EQ(errorNumber([&] { tree.Nodes().Add("@9", vbalTreeNodes::etvwChild, "@9_1", "Orphan"); }),
              35601);
    EXPECT_EQ(errorNumber([&] { tree.Nodes().Item(0); }), 35600);
    EXPECT_EQ(errorNumber([&] { tree.Nodes().Item(2); }), 35600);
    EXPECT_EQ(errorNumber([&] { tree.Nodes().Item("nothing"); }), 35601);
    EXPECT_EQ(tree.NodeCount(), 2);
    // Keys compare exactly; empty keys are allowed and never clash.
    tree.Nodes().Add("", vbalTreeNodes::etvwLast, "a", "Lower case");
    tree.Nodes().Add("", vbalTreeNodes::etvwLast, "A", "Upper case");
    tree.Nodes().Add("", vbalTreeNodes::etvwLast, "", "No key");
    tree.Nodes().Add("", vbalTreeNodes::etvwLast, "", "No key either");
    EXPECT_EQ(tree.Nodes().Count(), 5);
}

TEST(vbalTreeView, ClearAndRemoveFreeTheKeys) {
    vbalTreeView tree;
    vbalTreeNode* a = tree.Nodes().Add("", vbalTreeNodes::etvwLast, "@1", "A");
    a->AddChildNode("@1_1", "A1");
    tree.Nodes().Add("", vbalTreeNodes::etvwLast, "@2", "B");
    tree.Nodes().Remove("@1");
    EXPECT_EQ(tree.Nodes().Count(), 1);
    EXPECT_FALSE(tree.Nodes().Exists("@1_1"));
    tree.Nodes().Add("", vbalTreeNodes::etvwLast, "@1_1", "Key free again");

    tree.Nodes().Item("@2")->AddChildNode("@2_1", "B1");
    tree.Nodes().Item("@2")->Children().Clear();
    EXPECT_EQ(tree.Nodes().Item("@2")->Children().Count(), 0);
    EXPECT_FALSE(tree.Nodes().Exists("@2_1"));

    tree.setRedraw(false);
    tree.Nodes().Add("", vbalTreeNodes::etvwLast, "@3", "Gathered");
    tree.Nodes().Clear();
    EXPECT_EQ(tree.Nodes().Count(), 0);
    EXPECT_EQ(tree.NodeCount(), 0);
    tree.setRedraw(true);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    tree.Nodes().Add("", vbalTreeNodes::etvwLast, "@2", "After clear");
    EXPECT_EQ(tree.Nodes().Count(), 1);
}

TEST(vbalTreeView, NodeLooks) {
    vbalTreeView tree;
    tree.setImageList(StandardGridIcons());
    vbalTreeNode* n = tree.Nodes().Add("", vbalTreeNodes::etvwLast, "last_200", "Last", 4, 5);
    n->setForeColor(QColor(0x80, 0xff, 0x80));
    n->setBold(true);
    n->setTag(QStringLiteral("tag"));
    EXPECT_EQ(n->ForeColor(), QColor(0x80, 0xff, 0x80));
    EXPECT_TRUE(n->Bold());
    EXPECT_EQ(n->Tag().toString(), "tag");
    EXPECT_EQ(n->Image(), 4);
    EXPECT_EQ(n->SelectedImage(), 5);
    EXPECT_FALSE(n->icon(0).isNull());
    vbalTreeNode* plain = tree.Nodes().Add("", vbalTreeNodes::etvwLast, "plain", "Plain");
    EXPECT_TRUE(plain->icon(0).isNull());
    EXPECT_FALSE(plain->ForeColor().isValid());
}

class vbalTreeViewEvents : public ::testing::Test {
protected:
    void SetUp() override {
        tree.setRedraw(false);
        for (int i = 1; i <= 5; ++i) {
            vbalTreeNode* n = tree.Nodes().Add("", vbalTreeNodes::etvwLast, QStringLiteral("@%1").arg(i),
                                               QStringLiteral("Node %1").arg(i));
            n->AddChildNode(QStringLiteral("@%1_1").arg(i), "Child");
        }
        tree.setRedraw(true);
        tree.resize(300, 300);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }
    QPoint textOf(const QString& key) { return tree.visualItemRect(tree.Nodes().Item(key)).center(); }
    vbalTreeView tree;
};

TEST_F(vbalTreeViewEvents, ClickAndKeysRaiseTheirEvents) {
    QSignalSpy click(&tree, &vbalTreeView::NodeClick);
    QSignalSpy changed(&tree, &vbalTreeView::SelectedNodeChanged);

    // From code: the node is selected, no event.
    tree.Nodes().Item("@2")->setSelected(true);
    EXPECT_TRUE(tree.Nodes().Item("@2")->Selected());
    EXPECT_EQ(tree.SelectedItem()->Key(), "@2");
    EXPECT_EQ(click.count() + changed.count(), 0);

    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, textOf("@3"));
    ASSERT_EQ(click.count(), 1);
    EXPECT_EQ(click.at(0).at(0).value<vbalTreeNode*>()->Key(), "@3");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(tree.SelectedItem()->Key(), "@3");

    // Clicking the current node again is a click, not a change.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, textOf("@3"));
    EXPECT_EQ(click.count(), 2);
    EXPECT_EQ(changed.count(), 1);

    // The keys move the current node: a change, not a click.
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(click.count(), 2);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).value<vbalTreeNode*>()->Key(), "@4");

    // The expand mark opens the node without clicking it.
    vbalTreeNode* five = tree.Nodes().Item("@5");
    const QRect r = tree.visualItemRect(five);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      QPoint(r.left() - tree.indentation() / 2, r.center().y()));
    EXPECT_TRUE(five->Expanded());
    EXPECT_EQ(click.count(), 2);

    five->setExpanded(false);
    tree.Nodes().Item("@5_1")->EnsureVisible();
    EXPECT_TRUE(five->Expanded());
}

// A handler's error stays in the handler: the tree goes on working.
TEST_F(vbalTreeViewEvents, AHandlersErrorDoesNotEscape) {
    QSignalSpy click(&tree, &vbalTreeView::NodeClick);
    QObject::connect(&tree, &vbalTreeView::NodeClick,
                     [this](vbalTreeNode*) { tree.Nodes().Item("missing"); });
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, textOf("@1"));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, textOf("@2"));
    EXPECT_EQ(click.count(), 2);
    EXPECT_EQ(tree.SelectedItem()->Key(), "@2");
}
