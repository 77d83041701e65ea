// Rows filled from a real catalogue: tick icons, rating icons and values,
// Null and multi-line values, and the newest-first walk.
#include "dao/dao.h"
#include "grid/gridicons.h"
#include "grid/rozadgridcontrol.h"
#include "gridfill.h"
#include "schema.h"
#include "trackfixture.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

using trackfixture::Track;

class GridFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.filePath(QStringLiteral("music.mmf"));
        catalogue::CreateCatalogue(path_);
        db_ = dao::DBEngine::OpenDatabase(path_);
        grid_.setImageList(StandardGridIcons());
        grid_.AddColumn(QStringLiteral("Complete"), QString(), Qt::AlignLeft, 2, 25, true, true,
                        RozadGridControl::SortIcon);
        for (const char* c : {"Title", "Rating", "Lyrics", "FileSize", "ID"})
            grid_.AddColumn(QLatin1String(c), QLatin1String(c));
    }
    void TearDown() override { db_->Close(); }

    QTemporaryDir dir_;
    QString path_;
    std::shared_ptr<dao::Database> db_;
    RozadGridControl grid_;
};

TEST_F(GridFillTest, CellsShowTicksRatingsAndFirstLines) {
    std::vector<Track> tracks;
    for (int r : {0, 1, 3, 5, 6, -1}) {
        Track t{QStringLiteral("Song %1").arg(r)};
        t.rating = r;
        tracks.push_back(t);
    }
    tracks[0].rating = QVariant(); // Null
    tracks[1].lyrics = QStringLiteral("first line\r\nsecond line");
    tracks[2].lyrics = QString();
    const auto ids = trackfixture::AddTracks(*db_, tracks);
    auto rs =
        db_->OpenRecordset(QStringLiteral("SELECT Title, Rating, Lyrics, FileSize, ID FROM [MediaFiles]"));
    int every = 0;
    EXPECT_EQ(GridFill(grid_).FillForward(*rs, [&](int) { ++every; }), 6);
    EXPECT_EQ(every, 0); // fewer than 300 rows
    ASSERT_EQ(grid_.Rows(), 6);
    const int icons[] = {3, 4, 6, 8, 3, 3};
    const int values[] = {0, 1, 3, 5, 6, -1};
    for (int row = 1; row <= 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(grid_.CellIcon(row, 1), 1); // UNCHECK
        EXPECT_EQ(grid_.CellText(row, 2), QStringLiteral("Song %1").arg(values[row - 1]));
        EXPECT_EQ(grid_.CellText(row, 3), QString());
        EXPECT_EQ(grid_.CellIcon(row, 3), icons[row - 1]);
        EXPECT_EQ(grid_.CellItemData(row, 3), values[row - 1]);
        EXPECT_EQ(grid_.CellText(row, 6), QString::number(ids[size_t(row - 1)]));
    }
    EXPECT_EQ(grid_.CellText(1, 4), QStringLiteral(" "));                    // Null shows one blank
    EXPECT_EQ(grid_.CellText(2, 4), QStringLiteral("first line"));           // cut at the carriage return
    EXPECT_EQ(grid_.CellText(3, 4), QString());                              // empty text stays empty
    EXPECT_EQ(grid_.CellText(1, 5), QString::number(3000000000LL + ids[0])); // 64-bit sizes
}

TEST_F(GridFillTest, NewestFirstWalkTakesAtMostTheCountAndYieldsEveryThreeHundredRows) {
    std::vector<Track> tracks;
    for (int i = 0; i < 650; ++i)
        tracks.push_back(Track{QStringLiteral("T%1").arg(i)});
    db_->BeginTrans();
    trackfixture::AddTracks(*db_, tracks);
    db_->CommitTrans();
    auto rs =
        db_->OpenRecordset(QStringLiteral("SELECT Title, Rating, Lyrics, FileSize, ID FROM [MediaFiles]"));
    std::vector<int> calls;
    EXPECT_EQ(GridFill(grid_).FillForward(*rs, [&](int rows) { calls.push_back(rows); }), 650);
    EXPECT_EQ(calls, (std::vector<int>{300, 600}));
    grid_.Clear();
    rs->MoveLast();
    EXPECT_EQ(GridFill(grid_).FillBackward(*rs, 200), 200);
    EXPECT_EQ(grid_.CellText(1, 2), QStringLiteral("T649"));
    EXPECT_EQ(grid_.CellText(200, 2), QStringLiteral("T450"));
    grid_.Clear();
    rs->MoveLast();
    EXPECT_EQ(GridFill(grid_).FillBackward(*rs, 1000), 650);
    EXPECT_EQ(grid_.CellText(650, 2), QStringLiteral("T0"));
}

TEST(GridFillText, NullEmptyAndLineBreaks) {
    EXPECT_EQ(GridFill::CellText(QVariant()), QStringLiteral(" "));
    EXPECT_EQ(GridFill::CellText(QString()), QString());
    EXPECT_EQ(GridFill::CellText(QStringLiteral("a\rb")), QStringLiteral("a"));
    EXPECT_EQ(GridFill::CellText(QStringLiteral("a\nb")), QStringLiteral("a\nb"));
    EXPECT_EQ(GridFill::CellText(qlonglong(5000000000LL)), QStringLiteral("5000000000"));
}

} // namespace
