// The folder tree: assigning `path` selects the folder (or the deepest one of
// the path that exists) and raises Change once; a choice in the tree raises
// Change; a chosen folder that went away raises DriveNotReady.
#include "addmusicfilesfixture.h"
#include "rozadviewfolder.h"

#include <QDir>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTreeView>

namespace {

QString scratchFolder(const QTemporaryDir& dir, const QString& relative) {
    const QString path = QFileInfo(dir.path()).canonicalFilePath() + QLatin1Char('/') + relative;
    QDir().mkpath(path);
    return path;
}

QModelIndex indexOf(RozadViewFolder& tree, const QString& path) {
    auto* model = qobject_cast<QFileSystemModel*>(tree.TreeView1->model());
    return model->index(path);
}

TEST(RozadViewFolder, AssigningAPathSelectsTheFolderOrTheDeepestThatExists) {
    QTemporaryDir dir;
    const QString deep = scratchFolder(dir, QStringLiteral("a b/Ünï [c]/d'e"));
    RozadViewFolder tree;
    QSignalSpy change(&tree, &RozadViewFolder::Change);

    tree.setPath(deep);
    EXPECT_EQ(tree.path(), deep);
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(tree.TreeView1->currentIndex(), indexOf(tree, deep));
    EXPECT_TRUE(tree.TreeView1->isExpanded(indexOf(tree, QFileInfo(deep).path())));
    EXPECT_TRUE(tree.EnsureNodeVisible(deep));

    // The same folder again still raises Change (the window decides what to refill).
    tree.setPath(deep + QLatin1Char('/'));
    EXPECT_EQ(tree.path(), deep);
    EXPECT_EQ(change.count(), 2);

    tree.setPath(deep + QStringLiteral("/missing/too"));
    EXPECT_EQ(tree.path(), deep);
    tree.setPath(QString());
    EXPECT_EQ(tree.path(), QDir::homePath());
    EXPECT_EQ(change.count(), 4);
}

TEST(RozadViewFolder, AChoiceInTheTreeRaisesChangeOrDriveNotReady) {
    QTemporaryDir dir;
    const QString first = scratchFolder(dir, QStringLiteral("first"));
    const QString gone = scratchFolder(dir, QStringLiteral("gone"));
    RozadViewFolder tree;
    tree.setPath(gone);
    tree.setPath(first);
    QSignalSpy change(&tree, &RozadViewFolder::Change);
    QSignalSpy notReady(&tree, &RozadViewFolder::DriveNotReady);

    const QModelIndex goneNode = indexOf(tree, gone);
    ASSERT_TRUE(goneNode.isValid());
    ASSERT_TRUE(QDir(gone).removeRecursively());
    tree.TreeView1->setCurrentIndex(goneNode);
    ASSERT_EQ(notReady.count(), 1);
    EXPECT_EQ(notReady.at(0).at(0).toString(), gone);
    EXPECT_EQ(change.count(), 0);

    tree.TreeView1->setCurrentIndex(indexOf(tree, first));
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(tree.path(), first);
}

} // namespace
