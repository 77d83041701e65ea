// Duplicate groups as the group queries find them.
#include "duplicatefinder.h"
#include "toolsfixture.h"

namespace toolstest {
namespace {

// Checks how records that agree in chosen fields are gathered into groups, and whether a file on
// disk is still named by a row. The fixture adds rows to the test database, runs the search over
// them and reduces each group to its IDs, so a test can compare both membership and order. The
// first ID is the record whose query found the others, which makes the order part of what is
// tested. The query text is also checked by itself, without a database.
class DuplicateFinderTest : public ToolsTest {
protected:
    QList<QList<qint32>> Groups(const DuplicateFinder::Criteria& c = {}) {
        QList<QList<qint32>> out;
        for (const auto& g : DuplicateFinder::Search(*db_, c)) {
            QList<qint32> ids;
            for (const auto& r : g)
                ids << r.ID;
            out << ids;
        }
        return out;
    }
    // Artist and album have fixed defaults, so songs added this way differ only in the name, size
    // and title a test passes.
    qint32 Song(const char* file, qint64 size, const char* title, const char* artist = "A",
                const char* album = "B") {
        return AddTrack({{"FileName", QString::fromUtf8(file)},
                         {"FileSize", size},
                         {"Title", QString::fromUtf8(title)},
                         {"Artist", QString::fromUtf8(artist)},
                         {"Album", QString::fromUtf8(album)}});
    }
};

TEST(DuplicateQuery, TermsInTheirOrder) {
    DuplicateFinder::Record r;
    r.ID = 12;
    r.FileName = QStringLiteral("a.mp3");
    r.Title = QStringLiteral("Rock'n Road");
    // The flags are positional: the first three are name, size and title, so this asks for name
    // and title.
    DuplicateFinder::Criteria c{true, false, true, false, false};
    // The quote in the title is doubled to stay inside the SQL literal, and the record's own ID is
    // excluded so that it cannot match itself.
    EXPECT_EQ(DuplicateFinder::GroupQuery(c, r),
              QStringLiteral("SELECT * FROM [MediaFiles] WHERE [FileName] = 'a.mp3' AND [Title] = 'Rock''n "
                             "Road' AND [ID] <> 12"));
    c.FileSize = true;
    // A wanted size that the record lacks empties the whole query; dropping just that term would
    // match files of other sizes.
    EXPECT_TRUE(DuplicateFinder::GroupQuery(c, r).isEmpty()) << "no size";
    r.FileSize = 1234;
    EXPECT_TRUE(DuplicateFinder::GroupQuery(c, r).contains(QStringLiteral("[FileSize] = 1234 AND [Title]")));
}

TEST_F(DuplicateFinderTest, ThreeAgreeingRecordsAreOneGroupLedByTheFirst) {
    const qint32 a = Song("a.mp3", 100, "Song");
    const qint32 other = Song("b.mp3", 100, "Other");
    const qint32 b = Song("A.MP3", 100, "song");
    const qint32 c = Song("a.mp3", 100, "Song");
    const auto groups = Groups();
    ASSERT_EQ(groups.size(), 1);
    // Case does not separate texts: A.MP3 with "song" joins a.mp3 with "Song". The later members
    // start no groups of their own.
    EXPECT_EQ(groups[0], (QList<qint32>{a, b, c}));
    EXPECT_FALSE(groups[0].contains(other));
}

TEST_F(DuplicateFinderTest, CriteriaAndEdgeValues) {
    const qint32 a = Song("x.mp3", 100, "Rock'n Road");
    const qint32 b = Song("y.mp3", 200, "Rock'n Road");
    EXPECT_TRUE(Groups().isEmpty()) << "names and sizes differ";
    DuplicateFinder::Criteria titleOnly{false, false, true, false, false};
    EXPECT_EQ(Groups(titleOnly), (QList<QList<qint32>>{{a, b}}));
    // A record without a size finds nothing by size, and nothing finds it.
    DuplicateFinder::Criteria nameAndSize{true, true, false, false, false};
    const qint32 n1 = AddTrack({{"FileName", "n.mp3"}});
    AddTrack({{"FileName", "n.mp3"}});
    EXPECT_TRUE(Groups(nameAndSize).isEmpty());
    DuplicateFinder::Criteria nameOnly{true, false, false, false, false};
    EXPECT_EQ(Groups(nameOnly).size(), 1);
    EXPECT_EQ(Groups(nameOnly)[0].first(), n1);
    // With no field chosen there is nothing to agree on, so the result is no groups, not one group
    // of all records.
    EXPECT_TRUE(Groups(DuplicateFinder::Criteria{false, false, false, false, false}).isEmpty());
}

TEST_F(DuplicateFinderTest, ANullTextLooksForEmptyOnesAndIsFoundByNone) {
    const qint32 empty = AddTrack({{"Title", ""}});
    const qint32 null = AddTrack({{"Title", "x"}});
    db_->Execute(QStringLiteral("UPDATE [MediaFiles] SET [Title] = Null WHERE [ID] = %1").arg(null));
    DuplicateFinder::Criteria titleOnly{false, false, true, false, false};
    // The match works one way. The empty title comes first but its comparison with '' does not
    // reach a Null; the Null record then searches for '' and finds the empty one, so it leads
    // despite its higher ID.
    EXPECT_EQ(Groups(titleOnly), (QList<QList<qint32>>{{null, empty}}));
}

TEST_F(DuplicateFinderTest, GroupedRecordsKeepTheirTextsAndNulls) {
    // Texts longer than a length byte holds, outside Latin-1, empty and Null.
    const QString title = QString(200, QChar(0x00FC)) + QStringLiteral("\u65E5\u672C");
    QList<qint32> ids;
    for (int i = 0; i < 2; ++i)
        ids << AddTrack({{"FileName", QStringLiteral("\u00E4.mp3")}, {"Title", title}, {"Artist", ""}});
    // Only the name is compared here, so the differing albums do not split the pair.
    db_->Execute(QStringLiteral("UPDATE [MediaFiles] SET [Album] = Null WHERE [ID] = %1").arg(ids[1]));
    const auto groups =
        DuplicateFinder::Search(*db_, DuplicateFinder::Criteria{true, false, false, false, false});
    ASSERT_EQ(groups.size(), 1);
    ASSERT_EQ(groups[0].size(), 2);
    for (const auto& r : groups[0]) {
        EXPECT_EQ(r.FileName.toString(), QStringLiteral("\u00E4.mp3"));
        EXPECT_EQ(r.Title.toString(), title);
        EXPECT_FALSE(r.Artist.isNull());
        EXPECT_TRUE(r.Artist.toString().isEmpty());
    }
    EXPECT_FALSE(groups[0][0].Album.isNull());
    EXPECT_TRUE(groups[0][1].Album.isNull());
}

TEST_F(DuplicateFinderTest, AFileStaysNamedWhileAnotherRowNamesIt) {
    const QString path = WriteFile(QStringLiteral("s.mp3"), "x");
    const qint32 kept = AddTrack({{"FilePath", files_}, {"FileName", "s.mp3"}});
    const qint32 again = AddTrack({{"FilePath", files_}, {"FileName", "s.mp3"}});
    // The list holds the rows to disregard: with one of the two left out of it, the file still
    // counts as named.
    EXPECT_TRUE(DuplicateFinder::FileStillNamed(*db_, path, {again}));
    EXPECT_FALSE(DuplicateFinder::FileStillNamed(*db_, path, {again, kept}));
    // The same file by another spelling of its folder.
    const qint32 other = AddTrack({{"FilePath", files_ + QStringLiteral("/./")}, {"FileName", "s.mp3"}});
    EXPECT_TRUE(DuplicateFinder::FileStillNamed(*db_, path, {again, kept}));
    EXPECT_FALSE(DuplicateFinder::FileStillNamed(*db_, path, {again, kept, other}));
}

} // namespace
} // namespace toolstest
