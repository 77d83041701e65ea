// The folder tree over a scratch folder that stands in for the machine's one
// volume: path selection walks and lists folder by folder, collapsing keeps
// one child and the next expansion lists afresh, a folder matches a path only
// at a separator, and a folder reachable by two routes lists under both; and a
// folder of many sub-folders on a share of the test's own that answers slowly.
#include "common/propertyrecord.h"
#include "foldertree/folderitemdelegate.h"
#include "foldertree/folderpaths.h"
#include "foldertree/foldertreeview.h"
#include "foldertree/rozadviewfolder.h"
#include "messagecapture.h"
#include "mounttable.h"
#include "sharechild.h"

#include <cmath>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

class ScratchShell : public FolderShell {
public:
    QString root, home, docs;
    QSet<QString> mounts, silent; // folders that are mount points; mounts that do not answer
    mutable QStringList asked;    // "ready <root>" and "subfolders <folder>" in order
    QVector<Volume> Volumes() const override { return {{root, QStringLiteral("Scratch")}}; }
    QString HomePath() const override { return home; }
    QString DocumentsPath() const override { return docs; }
    QString DesktopPath() const override { return QString(); }
    bool DriveReady(const QString& drive) const override {
        asked << "ready " + drive;
        return !silent.contains(drive);
    }
    QSet<QString> MountPoints() const override { return mounts; }
    bool HasSubFolders(const QString& folder) const override {
        asked << "subfolders " + folder;
        return FolderShell::HasSubFolders(folder);
    }
};

class FolderTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        root_ = QFileInfo(dir_.path()).canonicalFilePath();
        for (const char* f : {"a/b/c/d", "a/c", "Program/x", "Program Files/y", "home/music",
                              ".hidden/inside/deeper", "Program/x/.hid/y", "a/.h1/.h2/x"})
            ASSERT_TRUE(QDir().mkpath(at(f)));
        shell_ = std::make_shared<ScratchShell>();
        shell_->root = root_;
        shell_->home = at("home");
    }
    QString at(const QString& relative) const { return root_ + QLatin1Char('/') + relative; }
    // Logs the tree's events in the order they come.
    void listen(RozadViewFolder& tree) {
        auto log = [this](const QString& s) { log_ << s; };
        QObject::connect(&tree, &RozadViewFolder::Change, [log] { log("Change"); });
        QObject::connect(&tree, &RozadViewFolder::FolderExpand,
                         [log](const QString& f) { log("Expand " + f); });
        QObject::connect(&tree, &RozadViewFolder::FolderCollapse,
                         [log](const QString& f) { log("Collapse " + f); });
        QObject::connect(&tree, &RozadViewFolder::FolderClick,
                         [log](const QString& f) { log("Click " + f); });
        QObject::connect(&tree, &RozadViewFolder::DriveClick, [log](const QString& f) { log("Drive " + f); });
        QObject::connect(&tree, &RozadViewFolder::DriveNotReady,
                         [log](const QString& f) { log("NotReady " + f); });
        QObject::connect(&tree, &RozadViewFolder::RootClick,
                         [log](int t) { log("Root " + QString::number(t)); });
        QObject::connect(&tree, &RozadViewFolder::DriveCheck, [log](const QString& f, bool v) {
            log(QStringLiteral("DriveCheck %1 %2").arg(f).arg(v));
        });
        QObject::connect(&tree, &RozadViewFolder::FolderCheck, [log](const QString& f, bool v) {
            log(QStringLiteral("FolderCheck %1 %2").arg(f).arg(v));
        });
    }
    static QStringList children(const QTreeWidgetItem* node) {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i)
            out << node->child(i)->text(0);
        return out;
    }
    QTreeWidgetItem* drive(RozadViewFolder& tree) const {
        return tree.TreeView1->topLevelItem(0)->child(0)->child(0);
    }

    QTemporaryDir dir_;
    QString root_;
    std::shared_ptr<ScratchShell> shell_;
    QStringList log_;
};

TEST(FolderPaths, AFolderHoldsAPathOnlyAtASeparator) {
    struct Case {
        const char* folder;
        const char* path;
        Qt::CaseSensitivity cs;
        bool holds;
    } cases[] = {
        {"/p/Program", "/p/Program Files/x", Qt::CaseSensitive, false},
        {"/p/Program", "/p/Program/x", Qt::CaseSensitive, true},
        {"/p/Program", "/p/Program", Qt::CaseSensitive, true},
        {"/", "/p", Qt::CaseSensitive, true},
        {"/p/", "/p/q", Qt::CaseSensitive, true},
        {"/P/Music", "/p/music/x", Qt::CaseSensitive, false},
        {"/P/Music", "/p/music/x", Qt::CaseInsensitive, true},
        {"", "/p", Qt::CaseSensitive, false},
        {"/p/q", "/p", Qt::CaseSensitive, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderPaths::Holds(c.folder, c.path, c.cs), c.holds) << c.folder << " " << c.path;
    EXPECT_EQ(FolderPaths::Clean("/a/./b/../c/"), "/a/c");
    EXPECT_EQ(FolderPaths::Clean("relative/x"), "");
    EXPECT_EQ(FolderPaths::Clean(""), "");
    EXPECT_EQ(FolderPaths::Child("/", "x"), "/x");
    EXPECT_EQ(FolderPaths::Child("/a", "x"), "/a/x");
}

// The drives asked are "/" and the volumes mounted from a device, the system's own folders and
// what lies under them left out, but not a folder whose name merely begins as one of them does.
TEST(FolderShellDrives, TheSystemsOwnFoldersAreLeftOutAndNoFolderBesideThem) {
    const QVector<volume::MountEntry> table =
        volume::ParseMountInfo("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                               "30 22 0:5 / /dev rw - devtmpfs /dev/udev rw\n"
                               "31 22 8:2 / /dev/shm-disk rw - ext4 /dev/sda2 rw\n"
                               "32 22 8:3 / /var/run/media/u/USB rw - vfat /dev/sdb1 rw\n"
                               "33 22 8:4 / /var/lock rw - ext4 /dev/sda4 rw\n"
                               "34 22 8:5 / /var/runmedia rw - ext4 /dev/sdc1 rw\n"
                               "35 22 8:6 / /var/lockbox rw - ext4 /dev/sdd1 rw\n"
                               "36 22 8:7 / /devices rw - ext4 /dev/sde1 rw\n"
                               "37 22 8:8 / /system rw - ext4 /dev/sdf1 rw\n"
                               "38 22 8:9 / /procs rw - ext4 /dev/sdg1 rw\n"
                               "39 22 0:40 / /home/u/nas rw - fuse.sshfs me@host:/music rw\n"
                               "40 22 8:10 / /media/usb rw - vfat /dev/sdh1 rw\n");
    EXPECT_EQ(FolderShell::DriveRoots(table).join(QLatin1Char(' ')).toStdString(),
              "/ /var/runmedia /var/lockbox /devices /system /procs /media/usb");
}

TEST_F(FolderTree, BuildsTheRootsTheVolumeAndTheHomeFolder) {
    RozadViewFolder tree(nullptr, shell_);
    ASSERT_EQ(tree.TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem* desktop = tree.TreeView1->topLevelItem(0);
    EXPECT_EQ(desktop->text(0), "Desktop");
    QTreeWidgetItem* computer = desktop->child(0);
    EXPECT_TRUE(desktop->isExpanded());
    EXPECT_TRUE(computer->isExpanded());
    EXPECT_EQ(children(computer), (QStringList{"Scratch (" + root_ + ")", "home"}));
    // Unlisted folders carry one empty placeholder, so they show an expand button.
    EXPECT_EQ(children(drive(tree)), QStringList{""});
    EXPECT_EQ(FolderShell::DriveText({"/", ""}), "Local Disk (/)");
}

TEST_F(FolderTree, ADeepPathExpandsAndSelectsWithTheEventsInOrder) {
    RozadViewFolder tree(nullptr, shell_);
    listen(tree);
    tree.setPath(at("a/b/c"));
    EXPECT_EQ(log_,
              (QStringList{"Expand " + root_, "Change", "Expand " + at("a"), "Change", "Expand " + at("a/b"),
                           "Change", "Expand " + at("a/b/c"), "Change", "Change"}));
    EXPECT_EQ(tree.path(), at("a/b/c"));
    EXPECT_EQ(tree.SelectedFolder(), at("a/b/c"));
    QTreeWidgetItem* c = tree.TreeView1->currentItem();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->text(0), "c");
    EXPECT_TRUE(c->parent()->isExpanded());
    EXPECT_EQ(children(c), QStringList{"d"});
    EXPECT_EQ(tree.SubFolderCount(), 1);
    EXPECT_TRUE(tree.EnsureNodeVisible(at("a/b/c/")));
    EXPECT_FALSE(tree.EnsureNodeVisible(at("nowhere")));
    // Hidden folders are not listed.
    EXPECT_EQ(children(drive(tree)), (QStringList{"a", "home", "Program", "Program Files"}));

    // Selecting again lists nothing twice; a closing "/" is the same folder.
    log_.clear();
    tree.setPath(at("a/b/c/"));
    EXPECT_EQ(log_, QStringList{"Change"});
    EXPECT_EQ(tree.path(), at("a/b/c"));
}

// A deep folder opened in a narrow tree shows from the tree's left edge: the upper folders'
// icons and names are not scrolled away sideways for the deep one's indent.
TEST_F(FolderTree, ADeepFolderShownInANarrowTreeKeepsTheLeftEdgeInView) {
    QDir(root_).mkpath(QStringLiteral("a/b/c/d/e/f/A folder with a rather long name"));
    RozadViewFolder tree(nullptr, shell_);
    tree.resize(220, 200);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    const QString deep = at("a/b/c/d/e/f/A folder with a rather long name");
    tree.setPath(deep);
    QScrollBar* sideways = tree.TreeView1->horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    ASSERT_GT(sideways->maximum(), 0); // the names reach past the tree's width
    EXPECT_TRUE(tree.EnsureNodeVisible(deep));
    EXPECT_EQ(sideways->value(), 0);
    const QRect shown = tree.TreeView1->visualItemRect(tree.TreeView1->currentItem());
    EXPECT_LT(shown.left(), tree.TreeView1->viewport()->width());
}

TEST_F(FolderTree, APathMatchesAFolderOnlyAtASeparator) {
    RozadViewFolder tree(nullptr, shell_);
    tree.setPath(at("Program Files/y"));
    EXPECT_EQ(tree.path(), at("Program Files/y"));
    QTreeWidgetItem* program = drive(tree)->child(2);
    ASSERT_EQ(program->text(0), "Program");
    EXPECT_FALSE(program->isExpanded());
    EXPECT_EQ(children(program), QStringList{""}); // never listed
}

TEST_F(FolderTree, PathsThatMatchNothingOrDifferInCaseOrPassAHiddenFolder) {
    RozadViewFolder tree(nullptr, shell_);
    listen(tree);
    tree.setPath(at("a"));
    log_.clear();
    // A path on no volume, an empty one and a relative one keep the selection
    // and still raise Change.
    for (const QString& p : {QStringLiteral("/elsewhere/x"), QString(), QStringLiteral("a/b")}) {
        tree.setPath(p);
        EXPECT_EQ(tree.SelectedFolder(), at("a")) << p.toStdString();
    }
    EXPECT_EQ(log_, (QStringList{"Change", "Change", "Change"}));

    // Letter case counts first; with no exact folder the other case is taken.
    tree.setPath(at("A/B"));
    EXPECT_EQ(tree.path(), at("a/b"));
    // An assigned folder inside a hidden one still gets its node.
    // So does one further in, past a folder with no other subfolder or past a second hidden one.
    for (const char* p : {".hidden/inside", ".hidden/inside/deeper", "Program/x/.hid/y", "a/.h1/.h2/x"}) {
        tree.setPath(at(p));
        EXPECT_EQ(tree.path().toStdString(), at(p).toStdString());
    }
    // A folder that is gone selects the deepest one that is there.
    tree.setPath(at("a/b/missing"));
    EXPECT_EQ(tree.path(), at("a/b"));
}

TEST_F(FolderTree, ExpandingAfterACollapseListsAfresh) {
    RozadViewFolder tree(nullptr, shell_);
    listen(tree);
    tree.setPath(at("a"));
    QTreeWidgetItem* a = tree.TreeView1->currentItem();
    ASSERT_EQ(children(a), (QStringList{"b", "c"}));

    ASSERT_TRUE(QDir().mkpath(at("a/bb")));
    ASSERT_TRUE(QDir(at("a/c")).removeRecursively());
    log_.clear();
    a->setExpanded(false);
    EXPECT_EQ(log_, QStringList{"Collapse " + at("a")});
    EXPECT_EQ(children(a), QStringList{"c"}); // the last child keeps the expand button
    a->setExpanded(true);
    EXPECT_EQ(children(a), (QStringList{"b", "bb"}));
    EXPECT_EQ(log_, (QStringList{"Collapse " + at("a"), "Expand " + at("a"), "Change"}));

    // Collapsing the computer root raises nothing and keeps its children.
    log_.clear();
    QTreeWidgetItem* computer = tree.TreeView1->topLevelItem(0)->child(0);
    computer->setExpanded(false);
    EXPECT_TRUE(log_.isEmpty());
    EXPECT_EQ(computer->childCount(), 2);
}

// A drive, or a folder that is a mount point, whose server went silent: the tree asks it only
// whether it answers, and only when the user opens or clicks it; it lists nothing, keeps its
// expand button for a later try and raises DriveNotReady in place of the click and Change. A
// mount point's button is drawn without asking it for sub-folders.
TEST_F(FolderTree, ADriveOrMountPointThatDoesNotAnswerListsNothingAndIsNotReady) {
    for (const bool asDrive : {true, false}) {
        SCOPED_TRACE(asDrive ? "drive" : "mount point");
        const QString silent = asDrive ? root_ : at("a/c");
        shell_->mounts = {at("a/c")};
        shell_->silent = {silent};
        shell_->asked.clear();
        log_.clear();
        RozadViewFolder tree(nullptr, shell_);
        listen(tree);
        QTreeWidgetItem* node = drive(tree);
        if (!asDrive) {
            tree.setPath(at("a"));
            node = tree.TreeView1->currentItem()->child(1);
            ASSERT_EQ(node->text(0), "c");
            EXPECT_FALSE(shell_->asked.contains("subfolders " + silent))
                << shell_->asked.join(", ").toStdString();
            log_.clear();
        }
        shell_->asked.clear();
        node->setExpanded(true);
        EXPECT_FALSE(node->isExpanded());
        EXPECT_EQ(children(node), QStringList{""}); // its button, for a later try
        EXPECT_EQ(shell_->asked, QStringList{"ready " + silent});
        // Clicked: the holder is told in place of Change (a mount point too: Add Music Files
        // read the folder it was told of on the window's thread).
        tree.TreeView1->setCurrentItem(node);
        EXPECT_EQ(tree.SelectedFolder(), silent);
        EXPECT_EQ(shell_->asked, (QStringList{"ready " + silent, "ready " + silent}));
        // Told once the tree has settled.
        const QStringList notReady{"NotReady " + silent, "NotReady " + silent};
        EXPECT_TRUE(log_.isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return log_.size() >= notReady.size(); }, 10000));
        EXPECT_EQ(log_, notReady);

        // Once it answers, it opens as any folder.
        shell_->silent.clear();
        log_.clear();
        node->setExpanded(true);
        EXPECT_TRUE(node->isExpanded());
        EXPECT_EQ(log_, (QStringList{"Expand " + silent, "Change"}));
    }
}

TEST_F(FolderTree, AFolderReachableByTwoRoutesListsUnderBoth) {
    shell_->home = at("a"); // home is also a sub-folder of the volume
    RozadViewFolder tree(nullptr, shell_);
    listen(tree);
    tree.setPath(at("a"));
    QTreeWidgetItem* viaDrive = tree.TreeView1->currentItem();
    QTreeWidgetItem* home = tree.TreeView1->topLevelItem(0)->child(0)->child(1);
    ASSERT_NE(viaDrive, home);
    log_.clear();
    home->setExpanded(true);
    EXPECT_EQ(children(home), (QStringList{"b", "c"}));
    EXPECT_EQ(children(viaDrive), (QStringList{"b", "c"}));
    EXPECT_EQ(log_, (QStringList{"Expand " + at("a"), "Change"})); // no DriveNotReady

    // The key is the bare folder, whichever route the user takes.
    log_.clear();
    tree.TreeView1->setCurrentItem(home);
    EXPECT_EQ(tree.path(), at("a"));
    tree.TreeView1->setCurrentItem(drive(tree));
    EXPECT_EQ(log_,
              (QStringList{"Click " + at("a"), "Change", "Drive " + root_, "Click " + root_, "Change"}));
    tree.TreeView1->setCurrentItem(tree.TreeView1->topLevelItem(0));
    EXPECT_EQ(log_.last(), "Root 0");
}

TEST_F(FolderTree, ChecksQueriesAndTheSavedRecord) {
    RozadViewFolder tree(nullptr, shell_);
    listen(tree);
    EXPECT_FALSE(tree.FolderChecked(0));
    EXPECT_EQ(tree.SubFolderCount(), 0);
    EXPECT_EQ(tree.SelectedFolder(), "");
    EXPECT_EQ(tree.FolderCount(), 0);
    tree.setCheckBoxes(true);
    drive(tree)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(log_, (QStringList{"DriveCheck " + root_ + " 1", "FolderCheck " + root_ + " 1"}));
    EXPECT_TRUE(tree.FolderChecked(3));
    EXPECT_EQ(tree.SelectedCount(), 1);
    // Sub-folders listed under a checked folder come checked.
    drive(tree)->setExpanded(true);
    EXPECT_EQ(drive(tree)->child(0)->checkState(0), Qt::Checked);

    tree.setPath(at("a"));
    tree.Clear();
    EXPECT_EQ(tree.FolderCount(), 0);
    EXPECT_EQ(tree.path(), at("a")); // the remembered path

    PropertyRecord rec;
    tree.setHideMyDocuments(true);
    tree.setBackColor(0x0000FF);
    tree.WriteProperties(rec);
    EXPECT_EQ(rec.Text("Path"), at("a"));
    EXPECT_TRUE(rec.Contains("HideMyDocuments"));
    RozadViewFolder back(nullptr, shell_);
    back.ReadProperties(rec);
    EXPECT_TRUE(back.HideMyDocuments());
    EXPECT_TRUE(back.CheckBoxes());
    EXPECT_EQ(back.path(), at("a"));
    EXPECT_EQ(back.BackColor(), 0x0000FFu);

    // A record without keys: the current directory, window background.
    PropertyRecord none;
    RozadViewFolder bare(nullptr, shell_);
    bare.ReadProperties(none);
    EXPECT_EQ(bare.BackColor(), OleColors::Translate(0x80000005u));
    PropertyRecord written;
    bare.WriteProperties(written);
    EXPECT_FALSE(written.Contains("Path"));
    EXPECT_FALSE(written.Contains("BackColor"));
}

} // namespace

namespace {

TEST_F(FolderTree, KeysAndMouseReachTheHolder) {
    RozadViewFolder tree(nullptr, shell_);
    tree.resize(300, 300);
    tree.setPath(at("a"));
    QTreeWidgetItem* a = tree.TreeView1->currentItem();
    ASSERT_TRUE(a->isExpanded());
    // A KeyDown handler that zeroes the code keeps the key from the tree.
    QObject::connect(&tree, &RozadViewFolder::KeyDown, [](int& code, int&) {
        if (code == 37) code = 0; // Left would collapse
    });
    QTest::keyClick(tree.TreeView1, Qt::Key_Left);
    EXPECT_TRUE(a->isExpanded());
    int ups = 0;
    QObject::connect(&tree, &RozadViewFolder::KeyUp, [&ups](int& code, int&) { ups += code == 39; });
    QTest::keyClick(tree.TreeView1, Qt::Key_Right);
    EXPECT_EQ(ups, 1);

    QList<QVariantList> downs;
    QObject::connect(&tree, &RozadViewFolder::MouseDown, [&downs](int b, int s, double x, double y) {
        downs.push_back({b, s, x, y});
    });
    QTest::mouseClick(tree.TreeView1->viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(10, 20));
    ASSERT_EQ(downs.size(), 1);
    EXPECT_EQ(downs[0], (QVariantList{2, 1, 150.0, 300.0}));
}

} // namespace

namespace {

TEST(FolderShell, FormatFileSizeByRange) {
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        double size;
        const char* text;
    } cases[] = {
        {0, "0 Bytes"},
        {1023, "1023 Bytes"},
        {1023.5, ""}, // between two ranges
        {1024, "1 KB"},
        {1536, "2 KB"}, // halves away from zero
        {1048575, "1,024 KB"},
        {1048575.5, ""},
        {1048576, "1.00 MB"},
        {1073741823, "1,024.00 MB"},
        {1073741824, "1.00 GB"},
        {5.5 * 1099511627776.0, "5,632.00 GB"},
        {-1, ""},
        {std::nan(""), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderShell::FormatFileSize(c.size), QString::fromLatin1(c.text)) << c.size;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FolderShell::FormatFileSize(1048576), "1,00 MB"); // the desktop's decimal separator
    QLocale::setDefault(old);
}

TEST_F(FolderTree, AnInPlaceRenameAsksTheHolderAndRenamesOnlyTheLabel) {
    RozadViewFolder tree(nullptr, shell_);
    tree.resize(300, 300);
    tree.show();
    tree.setPath(at("a/c"));
    QTreeWidgetItem* c = tree.TreeView1->currentItem();
    ASSERT_EQ(c->text(0), "c");
    int before = 0, cancelBefore = 0, cancelAfter = 0;
    QString seen, replace;
    QObject::connect(&tree, &RozadViewFolder::BeforeRename, [&](int& cancel) {
        ++before;
        cancel = cancelBefore;
    });
    QObject::connect(&tree, &RozadViewFolder::AfterRename, [&](int& cancel, QString& name) {
        seen = name;
        cancel = cancelAfter;
        if (!replace.isEmpty()) name = replace;
    });
    auto rename = [&tree](const QString& text) {
        QTest::keyClick(tree.TreeView1, Qt::Key_F2);
        QLineEdit* field = nullptr; // fields of ended edits may linger until deleted
        for (QLineEdit* f : tree.TreeView1->viewport()->findChildren<QLineEdit*>())
            if (f->isVisible()) field = f;
        if (!field) return false;
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    };

    cancelBefore = 1; // the holder keeps the edit field shut
    EXPECT_FALSE(rename("x"));
    EXPECT_EQ(before, 1);
    cancelBefore = 0;

    cancelAfter = 1; // the holder refuses the new label
    EXPECT_TRUE(rename("refused"));
    EXPECT_EQ(seen, "refused");
    EXPECT_EQ(c->text(0), "c");
    cancelAfter = 0;

    replace = "Chosen"; // the holder's NewName is the label taken
    EXPECT_TRUE(rename("typed"));
    EXPECT_EQ(seen, "typed");
    EXPECT_EQ(c->text(0), "Chosen");
    // The node still stands for its folder, which is left as it was on disk.
    EXPECT_EQ(tree.path(), at("a/c"));
    EXPECT_TRUE(QFileInfo(at("a/c")).isDir());
    EXPECT_FALSE(QFileInfo(at("a/Chosen")).exists());
    EXPECT_FALSE(QFileInfo(at("a/typed")).exists());

    // Escape ends the edit too: AfterRename with no name, the label kept.
    QTest::keyClick(tree.TreeView1, Qt::Key_F2);
    QLineEdit* field = nullptr;
    for (QLineEdit* f : tree.TreeView1->viewport()->findChildren<QLineEdit*>())
        if (f->isVisible()) field = f;
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "dropped");
    seen = "unchanged";
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(seen.isNull());
    EXPECT_EQ(c->text(0), "Chosen");

    // Manual label editing: F2 does nothing; the program can still start it.
    tree.setLabelEdit(1);
    const int asked = before;
    EXPECT_FALSE(rename("y"));
    EXPECT_EQ(before, asked);
    tree.StartLabelEdit();
    EXPECT_EQ(before, asked + 1);
    tree.setLabelEdit(5); // not a mode: refused
    EXPECT_EQ(tree.LabelEdit(), 1);
}

TEST(FolderItemDelegate, PicturesAndHotTrackingShapeTheLabel) {
    const struct {
        bool pictures, hot, overIt;
        bool decoration, underline, mouseOver;
    } cases[] = {
        {true, false, false, true, false, false},   {true, false, true, true, false, false},
        {true, true, true, true, true, true},       {true, true, false, true, false, false},
        {false, false, false, false, false, false}, {false, true, true, false, true, true},
    };
    for (const auto& c : cases) {
        QStyleOptionViewItem o;
        o.features = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
        QPixmap pm(16, 16);
        pm.fill(Qt::red);
        o.icon = QIcon(pm);
        o.state = c.overIt ? QStyle::State_MouseOver : QStyle::State_None;
        FolderItemDelegate::ShapeOption(o, c.pictures, c.hot);
        EXPECT_EQ(bool(o.features & QStyleOptionViewItem::HasDecoration), c.decoration);
        EXPECT_EQ(o.icon.isNull(), !c.decoration);
        EXPECT_EQ(o.font.underline(), c.underline);
        EXPECT_EQ(bool(o.state & QStyle::State_MouseOver), c.mouseOver);
    }
}

TEST_F(FolderTree, DisplaySettingsReachTheInnerTreeAndTheSavedRecord) {
    RozadViewFolder tree(nullptr, shell_);
    QStringList marked;
    QObject::connect(&tree, &RozadViewFolder::PropertyChanged, [&marked](const QString& k) { marked << k; });
    auto* view = static_cast<FolderTreeView*>(tree.TreeView1);
    // An untouched tree: style 7, lines between nodes only.
    EXPECT_EQ(tree.Style(), 7);
    EXPECT_EQ(tree.LineStyle(), 0);
    EXPECT_FALSE(view->rootIsDecorated());
    EXPECT_TRUE(tree.HideSelection());
    const QPalette hidden = tree.TreeView1->palette();
    EXPECT_EQ(hidden.color(QPalette::Inactive, QPalette::Highlight),
              hidden.color(QPalette::Inactive, QPalette::Base));
    {
        PropertyRecord untouched;
        tree.WriteProperties(untouched);
        EXPECT_TRUE(untouched.Contains("ShowFolders"));
        EXPECT_FALSE(untouched.ReadProperty("ShowFolders", true).toBool());
        // Always saved, so that every style survives a reload.
        EXPECT_EQ(untouched.ReadProperty("LineStyle", -1).toInt(), 0);
        EXPECT_EQ(untouched.ReadProperty("Style", -1).toInt(), 7);
        for (const char* k :
             {"HideSelection", "HotTracking", "LabelEdit", "MousePointer", "MouseIcon", "SingleSel"})
            EXPECT_FALSE(untouched.Contains(k)) << k;
    }

    marked.clear();
    tree.setHideSelection(false);
    const QPalette shown = tree.TreeView1->palette();
    EXPECT_NE(shown.color(QPalette::Inactive, QPalette::Highlight),
              shown.color(QPalette::Inactive, QPalette::Base));
    tree.setHotTracking(true);
    tree.setLabelEdit(1);
    tree.setSingleSel(true);
    tree.setStyle(2);
    tree.setStyle(8); // not a style: refused
    tree.setLineStyle(1);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    tree.setMouseIcon(icon);
    tree.setMousePointer(99);
    EXPECT_EQ(marked, (QStringList{"HideSelection", "HotTracking", "LabelEdit", "SingleSel", "Style",
                                   "LineStyle", "MouseIcon", "MousePointer"}));
    EXPECT_EQ(tree.Style(), 2);
    EXPECT_FALSE(view->Pictures());
    EXPECT_TRUE(view->PlusMinus());
    EXPECT_FALSE(view->Lines());
    EXPECT_TRUE(view->rootIsDecorated());
    EXPECT_EQ(tree.TreeView1->viewport()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(tree.TreeView1->editTriggers(), QAbstractItemView::NoEditTriggers);

    PropertyRecord rec;
    tree.WriteProperties(rec);
    RozadViewFolder back(nullptr, shell_);
    back.ReadProperties(rec);
    EXPECT_FALSE(back.HideSelection());
    EXPECT_TRUE(back.HotTracking());
    EXPECT_EQ(back.LabelEdit(), 1);
    EXPECT_TRUE(back.SingleSel());
    EXPECT_EQ(back.Style(), 2);
    EXPECT_EQ(back.LineStyle(), 1);
    EXPECT_EQ(back.MousePointer(), 99);
    EXPECT_EQ(back.MouseIcon().size(), QSize(16, 16));
    EXPECT_EQ(back.TreeView1->viewport()->cursor().shape(), Qt::BitmapCursor);

    back.setMousePointer(11);
    EXPECT_EQ(back.TreeView1->viewport()->cursor().shape(), Qt::WaitCursor);
    back.setMousePointer(0);
    EXPECT_FALSE(back.TreeView1->viewport()->testAttribute(Qt::WA_SetCursor));
}

TEST_F(FolderTree, SingleSelExpandsTheChoiceAndCollapsesTheOneBefore) {
    RozadViewFolder tree(nullptr, shell_);
    listen(tree);
    tree.setSingleSel(true);
    tree.setPath(at("a/b"));
    QTreeWidgetItem* b = tree.TreeView1->currentItem();
    QTreeWidgetItem* a = b->parent();
    ASSERT_EQ(b->text(0), "b");
    log_.clear();
    // Choosing the folder "Program": "b" folds away, "Program" opens and lists.
    QTreeWidgetItem* program = nullptr;
    for (int i = 0; i < a->parent()->childCount(); ++i)
        if (a->parent()->child(i)->text(0) == "Program") program = a->parent()->child(i);
    ASSERT_NE(program, nullptr);
    tree.TreeView1->setCurrentItem(program);
    EXPECT_FALSE(b->isExpanded());
    EXPECT_TRUE(program->isExpanded());
    EXPECT_EQ(log_, (QStringList{"Click " + at("Program"), "Change", "Collapse " + at("a/b"),
                                 "Expand " + at("Program"), "Change"}));
    // Choosing a sub-folder keeps the folder that holds it open.
    tree.TreeView1->setCurrentItem(program->child(0));
    EXPECT_TRUE(program->isExpanded());
}

TEST(FolderTreeAbout, AboutBoxNamesTheControlWithoutAnIcon) {
    MessageCapture capture;
    RozadViewFolder tree;
    tree.AboutBox();
    ASSERT_EQ(capture.messages.size(), 1);
    EXPECT_TRUE(capture.messages[0].title.contains("RozadViewFolder"));
    EXPECT_TRUE(capture.messages[0].text.startsWith("RozadViewFolder"));
    EXPECT_EQ(capture.messages[0].icon, ControlMessage::Icon::None);
}

} // namespace

namespace {

const char* const kSlowShareAt = "CANTORRA_FOLDERTREE_SHARE_AT"; // the scratch folder, set in the child

} // namespace

// A folder of many sub-folders on a share over a slow link (sharemount --slow: every request
// answered late, 40 ms, or 250 ms, where one look at a folder there takes about the tree's wait),
// opened in the tree: listing it with a look inside each sub-folder takes seconds, many times the
// tree's wait, and each step answers. Every sub-folder is shown, with its expand button where it
// holds one, and the share answers the next folder opened on it (it is not taken for silent).
TEST(FolderTreeOnASlowShare, AFolderOfManySubFoldersShowsThemAll) {
    const QString at = qEnvironmentVariable(kSlowShareAt);
    if (at.isEmpty()) {
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        const struct {
            const char* slowMs;
            int folders;
        } cases[] = {{"40", 15}, {"250", 4}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.slowMs);
            ShareScratch scratch;
            ASSERT_TRUE(scratch.Made());
            for (int i = 0; i < c.folders; ++i)
                ASSERT_TRUE(QDir(scratch.root)
                                .mkpath(QStringLiteral("served/many/f%1%2")
                                            .arg(i, 2, 10, QLatin1Char('0'))
                                            .arg(i % 3 ? "" : "/inner")));
            ASSERT_TRUE(QDir(scratch.root).mkpath(QStringLiteral("served/other/x")));
            scratch.RunTest(kSlowShareAt,
                            QStringLiteral("FolderTreeOnASlowShare.AFolderOfManySubFoldersShowsThemAll"),
                            {QStringLiteral("--slow"), QLatin1String(c.slowMs)});
        }
        return;
    }
    auto shell = std::make_shared<ScratchShell>();
    shell->root = at;
    shell->home = at + QStringLiteral("/served");
    shell->mounts = {at + QStringLiteral("/share")};
    RozadViewFolder tree(nullptr, shell);
    const QString many = at + QStringLiteral("/share/many");
    tree.setPath(many);
    EXPECT_EQ(tree.path().toStdString(), many.toStdString());
    QTreeWidgetItem* node = tree.TreeView1->currentItem();
    ASSERT_NE(node, nullptr);
    QStringList shown, expected;
    for (int i = 0; i < node->childCount(); ++i)
        shown << node->child(i)->text(0) +
                     (node->child(i)->childCount() > 0 ? QStringLiteral(" +") : QString());
    // As many as the served copy holds, read from the local disk.
    const int folders = int(QDir(at + QStringLiteral("/served/many")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    ASSERT_GT(folders, 0);
    for (int i = 0; i < folders; ++i)
        expected << QStringLiteral("f%1%2").arg(i, 2, 10, QLatin1Char('0')).arg(i % 3 ? "" : " +");
    EXPECT_EQ(shown.join(QStringLiteral(", ")).toStdString(),
              expected.join(QStringLiteral(", ")).toStdString());
    EXPECT_TRUE(node->isExpanded());

    // The next folder opened on the share lists as any.
    QTreeWidgetItem* other = nullptr;
    for (int i = 0; node->parent() && i < node->parent()->childCount(); ++i)
        if (node->parent()->child(i)->text(0) == QStringLiteral("other")) other = node->parent()->child(i);
    ASSERT_NE(other, nullptr);
    other->setExpanded(true);
    ASSERT_EQ(other->childCount(), 1);
    EXPECT_EQ(other->child(0)->text(0), QStringLiteral("x"));
}
