// The results list's rows: what goes in comes out, across the blocks the
// paths are kept in, each row announced on its own.
#include "scanresultsmodel.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QStringList>

namespace {

TEST(ScanResultsModel, EveryRowReadsBackAsAppendedAcrossBlocks) {
    ScanResultsModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    const QStringList actions = {QStringLiteral("Added"), QStringLiteral("Updated"),
                                 QStringLiteral("Refused (name not UTF-8)")};
    QStringList files;
    for (int i = 0; i < 3000; ++i) {
        // Lengths that end blocks at odd places, one path longer than a block, and an empty one.
        QString file = QStringLiteral("/music/Zoë/Album %1/").arg(i) + QString(i % 97, QChar(u'é'));
        if (i == 1500) file = QString(70000, QLatin1Char('x'));
        if (i == 1501) file.clear();
        files << file;
        model.Append(file, actions[i % 3]);
    }
    ASSERT_EQ(model.rowCount(), 3000);
    EXPECT_EQ(inserted.count(), 3000);
    EXPECT_EQ(model.columnCount(), 2);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(model.index(i, 0).data().toString(), files[i]) << i;
        ASSERT_EQ(model.index(i, 1).data().toString(), actions[i % 3]) << i;
    }
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("File"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Action"));
    EXPECT_FALSE(model.index(0, 0).flags() & Qt::ItemIsEditable);

    // A new run starts empty and lists again from its first row.
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    model.Append(QStringLiteral("/music/one.mp3"), QStringLiteral("Added"));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("/music/one.mp3"));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Added"));
}

} // namespace
