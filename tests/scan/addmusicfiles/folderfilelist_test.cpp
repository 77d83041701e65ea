// The folder file list: size texts, row keys and clear ticks, the icon cache
// across fills, when the fill lets the window paint, and a fill interrupted
// by another folder.
#include "addmusicfilesfixture.h"
#include "folderfilelist.h"

#include <QDir>
#include <QLocale>
#include <QTreeWidget>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using form2test::WriteFile;

// Writes `count` files of 0, 1 and 2 bytes in turn and returns their bare names, without the
// folder. The four-digit padding (f0000, f0001, ...) makes name order the same as creation order.
// A failed write is only an EXPECT, since ASSERT cannot be used in a function that returns a
// value.
QStringList makeFiles(const QString& folder, int count, const QString& suffix) {
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("f%1%2").arg(i, 4, 10, QLatin1Char('0')).arg(suffix);
        EXPECT_TRUE(WriteFile(folder + QLatin1Char('/') + name, QByteArray(i % 3, 'x')));
        names << name;
    }
    return names;
}

// The list has no parent, so the caller owns it and must delete it.
QTreeWidget* newList() {
    auto* list = new QTreeWidget();
    list->setColumnCount(3);
    return list;
}

TEST(FolderFileList, SizeTextRoundsHalvesToEvenAndGroupsThousands) {
    // The separator comes from the system locale, so the expected texts follow the machine the
    // test runs on.
    const QString sep = QLocale::system().groupSeparator();
    const struct {
        qint64 bytes;
        QString text;
    } cases[] = {
        {0, QStringLiteral("0 KB")},
        {1, QStringLiteral("1 KB")},
        {1023, QStringLiteral("1 KB")},
        {1024, QStringLiteral("1 KB")},
        {1535, QStringLiteral("1 KB")},
        {1536, QStringLiteral("2 KB")},
        {2560, QStringLiteral("2 KB")},
        {2561, QStringLiteral("3 KB")},
        {1048576, QStringLiteral("1") + sep + QStringLiteral("024 KB")},
        {5LL * 1024 * 1024 * 1024,
         QStringLiteral("5") + sep + QStringLiteral("242") + sep + QStringLiteral("880 KB")},
    };
    // A file with any content shows at least 1 KB, even 1 byte. Exact halves go to the even
    // number: 1536 is 1.5 and gives 2, 2560 is 2.5 and also gives 2, while 2561 is just past the
    // half and gives 3.
    for (const auto& c : cases)
        EXPECT_EQ(FolderFileList::SizeText(c.bytes), c.text) << c.bytes;
}

TEST(FolderFileList, RowsAreKeyedInOrderUntickedAndShareOneImagePerIcon) {
    QTemporaryDir dir;
    QStringList names = makeFiles(dir.path(), 20, QStringLiteral(".mp3"));
    names << QStringLiteral("unknown.zzqqx");
    ASSERT_TRUE(WriteFile(dir.filePath(names.last()), QByteArray(1536, 'x')));
    std::unique_ptr<QTreeWidget> list(newList());
    FolderFileList fill;
    fill.SetYield([] {});

    fill.FillFileList(list.get(), dir.path(), names);
    ASSERT_EQ(list->topLevelItemCount(), 21);
    for (int i = 0; i < 21; ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        EXPECT_EQ(row->text(0), names.at(i));
        EXPECT_EQ(row->data(0, FolderFileList::KeyRole).toString(), QStringLiteral("@%1").arg(i));
        EXPECT_EQ(row->checkState(0), Qt::Unchecked);
    }
    // Row 1 holds a single byte (1 % 3), and row 20 the 1536 bytes written above.
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("1 KB"));
    EXPECT_EQ(list->topLevelItem(20)->text(1), QStringLiteral("2 KB"));
    EXPECT_FALSE(list->topLevelItem(0)->text(2).isEmpty());
    // A type without an icon of its own shows FILE.ICO.
    EXPECT_EQ(list->topLevelItem(20)->data(0, FolderFileList::IconKeyRole).toString(),
              QStringLiteral("EMPTY_FILE"));
    // Twenty .mp3 rows add one key between them. EMPTY_FILE comes first although the only row
    // using it is the last one.
    const QStringList keys = fill.ImageKeys();
    ASSERT_EQ(keys.size(), 2) << keys.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(keys.at(0), QStringLiteral("EMPTY_FILE"));
    EXPECT_EQ(list->topLevelItem(0)->data(0, FolderFileList::IconKeyRole).toString(), keys.at(1));

    // The tick is set to show that a refill of the same folder starts unticked, while the icon
    // keys neither grow nor change order.
    list->topLevelItem(3)->setCheckState(0, Qt::Checked);
    fill.FillFileList(list.get(), dir.path(), names);
    EXPECT_EQ(fill.ImageKeys(), keys);
    EXPECT_EQ(list->topLevelItem(3)->checkState(0), Qt::Unchecked);

    fill.FillFileList(list.get(), dir.path(), {});
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST(FolderFileList, TheListPaintsAtTheStartAndAtRow250ThenWaitsForTheEnd) {
    QTemporaryDir dir;
    const QStringList names = makeFiles(dir.path(), 600, QStringLiteral(".ogg"));
    std::unique_ptr<QTreeWidget> list(newList());
    list->setSortingEnabled(true);
    std::vector<std::pair<int, bool>> seen; // rows and redraw at each yield
    FolderFileList fill;
    fill.SetYield([&] { seen.emplace_back(list->topLevelItemCount(), list->updatesEnabled()); });

    fill.FillFileList(list.get(), dir.path(), names);
    // Row 250 yields twice, once with redraw still on so the first rows get painted, then again
    // with it off. From there redraw stays off, and no yield comes at row 600.
    const std::vector<std::pair<int, bool>> expected = {{0, true}, {250, true}, {250, false}, {500, false}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(list->topLevelItemCount(), 600);
    EXPECT_TRUE(list->updatesEnabled());
    EXPECT_TRUE(list->isSortingEnabled());

    seen.clear();
    // A fill of 100 rows ends before row 250, so only the yield at the start is seen.
    fill.FillFileList(list.get(), dir.path(), names.mid(0, 100));
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{0, true}}));
}

TEST(FolderFileList, AFolderChosenDuringAFillIsTheOneShown) {
    QTemporaryDir first;
    QTemporaryDir second;
    const QStringList firstNames = makeFiles(first.path(), 600, QStringLiteral(".mp3"));
    const QStringList secondNames = makeFiles(second.path(), 3, QStringLiteral(".flac"));
    std::unique_ptr<QTreeWidget> list(newList());
    FolderFileList fill;
    int yields = 0;
    fill.SetYield([&] {
        // The user picks another folder while the first fill shows its 250 rows.
        if (++yields == 2) fill.FillFileList(list.get(), second.path(), secondNames);
    });

    fill.FillFileList(list.get(), first.path(), firstNames);
    // The outer fill must stop once the inner one has run; adding its remaining 350 rows would
    // leave 353.
    ASSERT_EQ(list->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->topLevelItem(i)->text(0), secondNames.at(i));
    EXPECT_TRUE(list->updatesEnabled());
}

TEST(FolderFileList, AFileThatCannotBeReadShowsZero) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.mp3"));
    ASSERT_TRUE(WriteFile(path, QByteArray(4096, 'x')));
    // Without read permission the file still reports its 4096 bytes, so a size taken from the
    // file's metadata alone would show 4 KB.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    std::unique_ptr<QTreeWidget> list(newList());
    FolderFileList fill;
    fill.SetYield([] {});
    fill.FillFileList(list.get(), dir.path(), {QStringLiteral("locked.mp3")});
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("0 KB"));
}

} // namespace
