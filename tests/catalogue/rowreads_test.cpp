#include "catalogue_fixture.h"
#include "dao/dao.h"
#include "rowreads.h"
#include "schema.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace fixture;

namespace {

// A catalogue with the sample rows: artists 1 and 3 (2 deleted), tracks 1, 3 and 5 (2 and 4
// deleted), so that a missing ID lies between rows that exist.
class RowReads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("rows.mmf"));
        MakeCatalogue(path_);
        FillSampleRows(path_);
        db_ = dao::DBEngine::OpenDatabase(path_);
    }
    void TearDown() override {
        if (db_) db_->Close();
    }

    QTemporaryDir dir_;
    QString path_;
    std::shared_ptr<dao::Database> db_;
};

int schemaColumnCount(const char* table) {
    const catalogue::TableSchema* schema = catalogue::FindTableSchema(QLatin1String(table));
    return schema ? static_cast<int>(schema->columns.size()) : -1;
}

} // namespace

TEST_F(RowReads, FoundRowsCarryEveryColumn) {
    auto track = catalogue::OpenTrackRow(*db_, 3);
    ASSERT_FALSE(track->Eof());
    EXPECT_EQ(track->Value(QStringLiteral("ID")).toLongLong(), 3);
    EXPECT_EQ(track->Value(QStringLiteral("Title")).toString(), QStringLiteral("Track 3"));
    EXPECT_EQ(track->Fields().Count(), schemaColumnCount("MediaFiles"));
    track->MoveNext();
    EXPECT_TRUE(track->Eof()) << "one row, not every track";

    auto artist = catalogue::OpenArtistRow(*db_, 3);
    ASSERT_FALSE(artist->Eof());
    EXPECT_EQ(artist->Value(QStringLiteral("Artist")).toString(), QString::fromUtf8("Μάνος Χατζιδάκις"));
    EXPECT_EQ(artist->Fields().Count(), schemaColumnCount("Artist"));
}

TEST_F(RowReads, MissingIdsGiveAnEmptyResult) {
    const struct {
        const char* table;
        qint64 id;
    } cases[] = {{"MediaFiles", 2},
                 {"MediaFiles", 0},
                 {"MediaFiles", -1},
                 {"MediaFiles", 99},
                 {"MediaFiles", 4294967297LL}, // past 32 bits: no wrap onto track 1
                 {"Artist", 2},
                 {"Artist", 0},
                 {"Artist", 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.id));
        auto rs = QLatin1String(c.table) == QLatin1String("Artist") ? catalogue::OpenArtistRow(*db_, c.id)
                                                                    : catalogue::OpenTrackRow(*db_, c.id);
        EXPECT_TRUE(rs->Eof());
        EXPECT_EQ(rs->RecordCount(), 0);
    }
}

TEST_F(RowReads, AColumnListGivesThoseColumnsInItsOrder) {
    auto rs = catalogue::OpenTrackRow(*db_, 5, QStringLiteral("ArtistID,Title"));
    ASSERT_FALSE(rs->Eof());
    ASSERT_EQ(rs->Fields().Count(), 2);
    EXPECT_EQ(rs->Fields(0).Name(), QStringLiteral("ArtistID"));
    EXPECT_EQ(rs->Fields(1).Name(), QStringLiteral("Title"));
    EXPECT_EQ(rs->Fields(0).Value().toInt(), 1);
    EXPECT_EQ(rs->Fields(1).Value().toString(), QStringLiteral("Track 5"));

    auto artist = catalogue::OpenArtistRow(*db_, 1, QStringLiteral("ThisIs"));
    ASSERT_EQ(artist->Fields().Count(), 1);
    EXPECT_EQ(artist->Value(QStringLiteral("ThisIs")).toString(), QStringLiteral("Band"));
}

// The edit window and the re-normalisation write through the row they read.
TEST_F(RowReads, TheRowCanBeWrittenBack) {
    {
        auto rs = catalogue::OpenTrackRow(*db_, 1);
        rs->Edit();
        rs->SetValue(QStringLiteral("Title"), QStringLiteral("Renamed"));
        rs->Update();
        auto artist = catalogue::OpenArtistRow(*db_, 1);
        artist->Edit();
        artist->SetValue(QStringLiteral("ThisIs"), QStringLiteral("Group"));
        artist->Update();
    }
    EXPECT_EQ(
        catalogue::OpenTrackRow(*db_, 1, QStringLiteral("Title"))->Value(QStringLiteral("Title")).toString(),
        QStringLiteral("Renamed"));
    EXPECT_EQ(
        catalogue::OpenTrackRow(*db_, 3, QStringLiteral("Title"))->Value(QStringLiteral("Title")).toString(),
        QStringLiteral("Track 3"));
    EXPECT_EQ(catalogue::OpenArtistRow(*db_, 1)->Value(QStringLiteral("ThisIs")).toString(),
              QStringLiteral("Group"));
}
