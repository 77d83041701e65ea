#include "grid/controlerror.h"
#include "grid/gridicons.h"
#include "tree/vbaltreeview.h"

#include <algorithm>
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

// The picture the view is given for a node.
QIcon picture(vbalTreeView& tree, vbalTreeNode* node) {
    return tree.model()->data(tree.IndexOf(node), Qt::DecorationRole).value<QIcon>();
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

    EXPECT_EQ(tree.model()->rowCount(), 2002);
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
    EXPECT_EQ(tree.model()->rowCount(), 0);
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
    EXPECT_FALSE(picture(tree, n).isNull());
    vbalTreeNode* plain = tree.Nodes().Add("", vbalTreeNodes::etvwLast, "plain", "Plain");
    EXPECT_TRUE(picture(tree, plain).isNull());
    EXPECT_FALSE(plain->ForeColor().isValid());
}

// A node's picture follows its image positions and the tree's image list, whenever either is
// set, for nodes shown and nodes still gathered while redraw is off.
TEST(vbalTreeView, PicturesFollowTheImageListAndTheNodesPositions) {
    vbalTreeView tree;
    tree.setRedraw(false);
    vbalTreeNode* n = tree.Nodes().Add("", vbalTreeNodes::etvwLast, "@1", "One", 2, 2);
    vbalTreeNode* child = n->AddChildNode("@1_1", "Child", 3, 4);
    EXPECT_TRUE(picture(tree, n).isNull()) << "no image list yet";
    tree.setImageList(StandardGridIcons());
    const QSize size = tree.ImageList().IconSize();
    for (vbalTreeNode* node : {n, child}) {
        EXPECT_FALSE(picture(tree, node).isNull()) << qPrintable(node->Key());
        EXPECT_EQ(picture(tree, node).pixmap(size).toImage(),
                  tree.ImageList().Icon(node->Image()).pixmap(size).toImage())
            << qPrintable(node->Key());
    }
    EXPECT_EQ(picture(tree, child).pixmap(size, QIcon::Selected).toImage(),
              tree.ImageList().Icon(4).pixmap(size).toImage());
    n->setImage(-1);
    EXPECT_FALSE(picture(tree, n).isNull()) << "the selected picture stays";
    n->setSelectedImage(-1);
    EXPECT_TRUE(picture(tree, n).isNull());
    tree.setRedraw(true);
    child->setImage(1);
    EXPECT_EQ(picture(tree, child).pixmap(size).toImage(), tree.ImageList().Icon(1).pixmap(size).toImage());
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
    QPoint textOf(const QString& key) {
        return tree.visualRect(tree.IndexOf(tree.Nodes().Item(key))).center();
    }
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
    const QRect r = tree.visualRect(tree.IndexOf(five));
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

// Children made when first needed: a builder that makes "<parent>_1" and "<parent>_2" and
// counts its calls.
class vbalTreeViewChildrenToCome : public ::testing::Test {
protected:
    void SetUp() override {
        tree.setChildBuilder(
            [this](vbalTreeNode* node) {
                built << node->Key();
                node->AddChildNode(node->Key() + "_1", node->Text() + " one");
                node->AddChildNode(node->Key() + "_2", node->Text() + " two");
            },
            [](const QString& key) {
                return key.section('_', 0, 0) == key ? QString() : key.section('_', 0, 0);
            });
        tree.setRedraw(false);
        tree.Nodes().Add("", vbalTreeNodes::etvwLast, "fixed", "Fixed");
        for (int i = 1; i <= 3; ++i)
            tree.Nodes()
                .Add("", vbalTreeNodes::etvwLast, QStringLiteral("@%1").arg(i), QStringLiteral("N%1").arg(i))
                ->setChildrenToCome(true);
        tree.setRedraw(true);
    }
    // Shows the tree and opens the first category with the right arrow, as a user does.
    void showAndOpenFirstByKey() {
        tree.resize(300, 300);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
        tree.Nodes().Item("@1")->setSelected(true);
        tree.setFocus();
        QTest::keyClick(&tree, Qt::Key_Right);
    }
    // Whether the view draws the node's expand mark.
    bool marked(const QString& key) {
        vbalTreeNode* node = tree.Nodes().Item(key);
        return tree.model()->hasChildren(tree.IndexOf(node));
    }
    vbalTreeView tree;
    QStringList built;
};

TEST_F(vbalTreeViewChildrenToCome, WhatNeedsTheChildrenMakesThemOnce) {
    EXPECT_EQ(tree.NodeCount(), 4);
    EXPECT_EQ(tree.NodesWithChildrenToCome(), 3);
    EXPECT_TRUE(marked("@1"));
    EXPECT_FALSE(marked("fixed"));
    EXPECT_TRUE(built.isEmpty());

    // A key anywhere in the tree: its parent's children are made, and only those.
    EXPECT_TRUE(tree.Nodes().Exists("@2_2"));
    EXPECT_EQ(tree.Nodes().Item("@2_1")->Text(), "N2 one");
    EXPECT_EQ(tree.Nodes().Item("@2_1")->Parent()->Key(), "@2");
    // A key its parent's builder does not make, or of a parent that is not there, is missing.
    EXPECT_FALSE(tree.Nodes().Exists("@2_3"));
    EXPECT_FALSE(tree.Nodes().Exists("@9_1"));
    EXPECT_EQ(errorNumber([&] { tree.Nodes().Item("@9_1"); }), 35601);
    EXPECT_EQ(built, QStringList{"@2"});
    EXPECT_EQ(tree.NodeCount(), 6);
    EXPECT_EQ(tree.NodesWithChildrenToCome(), 2);

    // Children(): in order, made once.
    vbalTreeNode* one = tree.Nodes().Item("@1");
    ASSERT_EQ(one->Children().Count(), 2);
    EXPECT_EQ(one->Children().Item(2)->Key(), "@1_2");
    EXPECT_EQ(one->Children().Count(), 2);
    EXPECT_FALSE(one->ChildrenToCome());
    EXPECT_EQ(built, (QStringList{"@2", "@1"}));

    // A node added under a parent whose children are to come goes after them.
    tree.Nodes().Add("@3", vbalTreeNodes::etvwChild, "@3_9", "Added");
    vbalTreeNode* three = tree.Nodes().Item("@3");
    EXPECT_EQ(three->Children().Count(), 3);
    EXPECT_EQ(three->Children().Item(3)->Key(), "@3_9");
    EXPECT_EQ(tree.NodesWithChildrenToCome(), 0);

    // A key still to come is a used key.
    tree.Nodes().Add("", vbalTreeNodes::etvwLast, "@4", "N4")->setChildrenToCome(true);
    EXPECT_EQ(errorNumber([&] { tree.Nodes().Add("", vbalTreeNodes::etvwLast, "@4_1", "Again"); }), 35602);
    EXPECT_EQ(built, (QStringList{"@2", "@1", "@3", "@4"}));
}

TEST_F(vbalTreeViewChildrenToCome, OpeningANodeMakesItsChildren) {
    // The keys: the current node opens with the right arrow.
    showAndOpenFirstByKey();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(tree.Nodes().Item("@1")->Expanded());
    EXPECT_EQ(built, QStringList{"@1"});
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(tree.SelectedItem()->Key(), "@1_1");

    // The mouse on the expand mark.
    vbalTreeNode* two = tree.Nodes().Item("@2");
    const QRect r = tree.visualRect(tree.IndexOf(two));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      QPoint(r.left() - tree.indentation() / 2, r.center().y()));
    EXPECT_TRUE(two->Expanded());
    EXPECT_EQ(built, (QStringList{"@1", "@2"}));
    EXPECT_EQ(tree.visualRect(tree.IndexOf(tree.Nodes().Item("@2_2"))).top(),
              tree.visualRect(tree.IndexOf(tree.Nodes().Item("@2_1"))).bottom() + 1);

    // From code.
    tree.Nodes().Item("@3")->setExpanded(true);
    EXPECT_EQ(built, (QStringList{"@1", "@2", "@3"}));
    EXPECT_EQ(tree.NodeCount(), 10);
}

TEST_F(vbalTreeViewChildrenToCome, ABuilderThatMakesNoneLeavesNoMarkAndRemovalForgetsTheNode) {
    tree.setChildBuilder([this](vbalTreeNode* node) { built << node->Key(); },
                         [](const QString& key) { return key.section('_', 0, 0); });
    EXPECT_EQ(tree.Nodes().Item("@1")->Children().Count(), 0);
    EXPECT_FALSE(marked("@1"));
    EXPECT_TRUE(marked("@2"));

    tree.Nodes().Remove("@2");
    EXPECT_EQ(tree.NodesWithChildrenToCome(), 1);
    EXPECT_FALSE(tree.Nodes().Exists("@2_1"));
    tree.Nodes().Clear();
    EXPECT_EQ(tree.NodesWithChildrenToCome(), 0);
    EXPECT_EQ(built, QStringList{"@1"});
}

// A builder's error, when the user opens a node, stays in the tree.
TEST_F(vbalTreeViewChildrenToCome, ABuildersErrorDoesNotEscapeTheEventLoop) {
    tree.setChildBuilder([](vbalTreeNode*) { throw std::runtime_error("no catalogue"); },
                         [](const QString&) { return QString(); });
    showAndOpenFirstByKey();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(tree.Nodes().Item("@1")->ChildrenToCome());
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(tree.SelectedItem()->Key(), "@2");
}

namespace {

// What a rebuild of the category tree does with the old tree: asks each top-level node
// whether it is open, then clears it. The tree has `n` top-level nodes with a child each
// (every 100th opened), shown; the work of the two steps as the tree counts it (its steps over
// node records and the view's questions to its model), whatever else the machine runs.
quint64 askOpenAndClear(int n) {
    vbalTreeView tree;
    tree.setRedraw(false);
    for (int i = 1; i <= n; ++i)
        tree.Nodes()
            .Add("", vbalTreeNodes::etvwLast, QStringLiteral("@%1").arg(i),
                 QStringLiteral("Artist %1").arg(i))
            ->AddChildNode(QStringLiteral("@%1_1").arg(i), "Album");
    tree.setRedraw(true);
    tree.resize(300, 300);
    tree.show();
    for (int i = 1; i <= n; i += 100)
        tree.Nodes().Item(i)->setExpanded(true);
    QCoreApplication::processEvents();

    const quint64 start = tree.WorkDone();
    int open = 0;
    for (int i = 1; i <= tree.Nodes().Count(); ++i)
        open += tree.Nodes().Item(i)->Expanded() ? 1 : 0;
    tree.Nodes().Clear();
    QCoreApplication::processEvents(); // the view's own work after the clear counts too
    const quint64 work = tree.WorkDone() - start;
    EXPECT_EQ(open, (n + 99) / 100);
    EXPECT_EQ(tree.NodeCount(), 0);
    return work;
}

} // namespace

// Four times the nodes is about four times the work, not sixteen: no step looks a node up
// among its siblings one by one.
TEST(vbalTreeView, AskingTheOpenNodesAndClearingGrowWithTheNodes) {
    const quint64 small = askOpenAndClear(25000);
    const quint64 large = askOpenAndClear(100000);
    EXPECT_GE(small, 25000u) << "each node is worked on";
    EXPECT_LE(large, 4 * small + 4 * 1000) << small << " steps for 25,000 nodes, " << large << " for 100,000";
}
