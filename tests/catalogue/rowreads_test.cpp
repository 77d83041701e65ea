#include "catalogue_fixture.h"
#include "dao/dao.h"
#include "rowreads.h"
#include "schema.h"
#include "trackpathkey.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

using namespace fixture;

namespace {

// A catalogue with the sample rows: artists 1 and 3 (2 deleted), tracks 1, 3 and 5 (2 and 4
// deleted), so that a missing ID lies between rows that exist.
class RowReads : public fixture::CatalogueTest {
protected:
    RowReads() : CatalogueTest("rows.mmf", Rows::Sample) {}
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

namespace {

// A catalogue whose tracks outnumber a batch of keys several times over.
class TrackListings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const QString path = dir_.filePath(QStringLiteral("list.mmf"));
        MakeCatalogue(path);
        db_ = dao::DBEngine::OpenDatabase(path);
    }
    void TearDown() override {
        if (db_) db_->Close();
    }
    // Adds a track; returns its ID.
    qint32 add(const QString& title, const QString& key) {
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [MediaFiles] WHERE [ID] = 0"));
        rs->AddNew();
        const qint32 id = rs->Value(QStringLiteral("ID")).toInt();
        rs->SetValue(QStringLiteral("Title"), title);
        rs->SetValue(QStringLiteral("Artist"), QStringLiteral("Artist of ") + title);
        rs->SetValue(QStringLiteral("Length"), QStringLiteral("%1:00").arg(id % 10));
        rs->SetValue(QStringLiteral("FriendlyFilePathID"), key);
        rs->Update();
        return id;
    }
    // "id|title|artist|length" of a listing.
    static QString text(const catalogue::TrackListing& t) {
        return QString::number(t.id) + QLatin1Char('|') + QString::fromUtf8(t.title) + QLatin1Char('|') +
               QString::fromUtf8(t.artist) + QLatin1Char('|') + QString::fromUtf8(t.length);
    }

    QTemporaryDir dir_;
    std::shared_ptr<dao::Database> db_;
};

} // namespace

TEST_F(TrackListings, IdsAreReadOnceEachInAscendingOrderAcrossBatches) {
    db_->BeginTrans();
    std::map<qint32, QString> expected;
    QList<qint32> ids;
    for (int i = 0; i < 1300; ++i) {
        const qint32 id = add(QStringLiteral("Track %1").arg(i), QStringLiteral("/m/%1.mp3").arg(i));
        if (i % 7 == 3) continue; // a track the list does not name
        expected[id] = QStringLiteral("%1|Track %2|Artist of Track %2|%3:00").arg(id).arg(i).arg(id % 10);
        ids << id;
    }
    db_->CommitTrans();
    // Named in another order, some twice, with IDs no track has.
    std::reverse(ids.begin(), ids.end());
    ids << ids.mid(0, 40) << 0 << -5 << 999999;
    QStringList rows;
    QList<qsizetype> steps;
    EXPECT_TRUE(catalogue::ReadTrackListings(
        *db_, ids, [&](const catalogue::TrackListing& t) { rows << text(t); },
        [&](qsizetype done) {
            steps << done;
            return true;
        }));
    QStringList want;
    for (const auto& [id, row] : expected)
        want << row;
    EXPECT_EQ(rows, want);
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.last(), qsizetype(expected.size()) + 3); // the distinct IDs asked for

    // A progress that says stop ends the reading after its batch.
    rows.clear();
    EXPECT_FALSE(catalogue::ReadTrackListings(
        *db_, ids, [&](const catalogue::TrackListing& t) { rows << text(t); },
        [](qsizetype) { return false; }));
    EXPECT_FALSE(rows.isEmpty());
    EXPECT_LT(rows.size(), want.size() / 2);
}

// Each key gives its first track at every place it stands; keys are compared as stored, byte for
// byte, whatever their characters, and never become statement text.
TEST_F(TrackListings, PathKeysGiveTheFirstTrackAtEveryPlaceTheyStand) {
    const QStringList odd = {QStringLiteral("/m/O'Brien.mp3"),
                             QString::fromUtf8("/m/\xC3\xA9t\xC3\xA9.mp3"),
                             QString::fromUtf8("/m/\xEF\xBC\xA1.mp3"),     // U+FF21
                             QString::fromUtf8("/m/\xF0\x9F\x8E\xB5.mp3"), // U+1F3B5, a surrogate pair
                             QStringLiteral("/m/CASE.mp3"),
                             QStringLiteral("/m/case.mp3")};
    db_->BeginTrans();
    QHash<QString, qint32> first;
    QHash<qint32, QString> row;
    const auto track = [&](const QString& title, const QString& key) {
        const qint32 id = add(title, key);
        if (!first.contains(key)) first.insert(key, id);
        row.insert(id, QStringLiteral("%1|%2|Artist of %2|%3:00").arg(id).arg(title).arg(id % 10));
    };
    for (int i = 0; i < 1100; ++i)
        track(QStringLiteral("Track %1").arg(i), QStringLiteral("/m/%1.mp3").arg(i));
    for (const QString& key : odd)
        track(QStringLiteral("Odd ") + key, key);
    // A second track of a key: the first stays its track.
    track(QStringLiteral("Again 7"), QStringLiteral("/m/7.mp3"));
    db_->CommitTrans();

    QStringList keys = odd;
    for (int i = 1099; i >= 0; i -= 2)
        keys << QStringLiteral("/m/%1.mp3").arg(i);
    keys << QStringLiteral("/m/7.mp3") << odd[0] << QStringLiteral("/m/missing.mp3")
         << QStringLiteral("/m/' OR '1'='1") << QStringLiteral("/m/Case.mp3") << QStringLiteral("/m/7.mp3");
    std::map<qsizetype, QString> got;
    QList<qint32> order;
    QList<qsizetype> steps;
    EXPECT_TRUE(catalogue::ReadTrackListingsByPathKeys(
        *db_, keys,
        [&](const catalogue::TrackListing& t, qsizetype at) {
            EXPECT_EQ(got.count(at), 0u) << at;
            got[at] = text(t);
            order << t.id;
        },
        [&](qsizetype done) {
            steps << done;
            return true;
        }));
    // The progress counts the places of the keys read so far.
    ASSERT_GE(steps.size(), 2);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.last(), keys.size());
    std::map<qsizetype, QString> want;
    for (qsizetype at = 0; at < keys.size(); ++at)
        if (first.contains(keys[at])) want[at] = row.value(first.value(keys[at]));
    EXPECT_EQ(got, want);
    // The places of one track come one after another.
    QSet<qint32> done;
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (i > 0 && order[i] == order[i - 1]) continue;
        EXPECT_FALSE(done.contains(order[i])) << order[i];
        done.insert(order[i]);
    }
    EXPECT_EQ(db_->OpenRecordset(QStringLiteral("SELECT * FROM [MediaFiles]"))->RecordCount(), 1107);
}

// The columns of each ID at every place it stands in the list, whatever the list's order, read in
// batches in ID order; an ID no track has is not handed over, and Null is told from "".
TEST_F(TrackListings, ColumnsComeForEveryPlaceOfAnId) {
    db_->BeginTrans();
    QList<qint32> added;
    for (int i = 0; i < 1200; ++i)
        added << add(QStringLiteral("Track %1").arg(i), QStringLiteral("/m/%1.mp3").arg(i));
    db_->Execute(QStringLiteral("UPDATE [MediaFiles] SET [Artist] = Null WHERE [ID] = %1").arg(added[5]));
    db_->Execute(QStringLiteral("UPDATE [MediaFiles] SET [Artist] = '' WHERE [ID] = %1").arg(added[6]));
    db_->CommitTrans();
    QList<qint32> ids;
    for (int i = 1199; i >= 0; i -= 2)
        ids << added[i];
    ids << added[5] << added[6] << 999999 << added[1199] << 0;
    std::map<qsizetype, QString> got;
    QList<qint32> order;
    QList<qsizetype> steps;
    EXPECT_TRUE(catalogue::ReadTrackColumns(
        *db_, ids, QStringLiteral("[Title],[Artist]"),
        [&](const std::vector<QByteArrayView>& cells, qsizetype at) {
            ASSERT_EQ(cells.size(), 3u);
            EXPECT_EQ(got.count(at), 0u) << at;
            got[at] = QString::fromUtf8(cells[0]) + QLatin1Char('|') + QString::fromUtf8(cells[1]) +
                      QLatin1Char('|') +
                      (cells[2].isNull() ? QStringLiteral("(Null)") : QString::fromUtf8(cells[2]));
            order << cells[0].toInt();
        },
        [&](qsizetype done) {
            steps << done;
            return true;
        }));
    std::map<qsizetype, QString> want;
    for (qsizetype at = 0; at < ids.size(); ++at) {
        const qsizetype i = added.indexOf(ids[at]);
        if (i < 0) continue;
        want[at] = QStringLiteral("%1|Track %2|%3")
                       .arg(ids[at])
                       .arg(i)
                       .arg(i == 5   ? QStringLiteral("(Null)")
                            : i == 6 ? QString()
                                     : QStringLiteral("Artist of Track %1").arg(i));
    }
    EXPECT_EQ(got, want);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    ASSERT_GE(steps.size(), 2);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.last(), ids.size());

    // A progress that says stop ends the reading after its batch (the first call, before any
    // batch, lets the caller's window answer after the sort).
    got.clear();
    EXPECT_FALSE(catalogue::ReadTrackColumns(
        *db_, ids, QStringLiteral("[Title]"),
        [&](const std::vector<QByteArrayView>&, qsizetype at) { got[at] = QString(); },
        [](qsizetype done) { return done == 0; }));
    EXPECT_FALSE(got.empty());
    EXPECT_LT(got.size(), want.size());
}

// A list longer than a sort slice (65,536 places), its IDs repeated in a scrambled order: every
// place is handed over once, with its own ID's row, and the caller is asked between the slices.
TEST_F(TrackListings, ALongListOfRepeatedIdsGivesEveryPlaceItsRow) {
    db_->BeginTrans();
    QList<qint32> added;
    for (int i = 0; i < 700; ++i)
        added << add(QStringLiteral("Track %1").arg(i), QStringLiteral("/m/%1.mp3").arg(i));
    db_->CommitTrans();
    QList<qint32> ids;
    for (qsizetype i = 0; i < 150000; ++i)
        ids << (i % 11 == 5 ? 2000000 + qint32(i % 7) : added[(i * 7919) % added.size()]);
    std::vector<int> seen(size_t(ids.size()), 0);
    bool right = true;
    int asked = 0;
    EXPECT_TRUE(catalogue::ReadTrackColumns(
        *db_, ids, QStringLiteral("[Title]"),
        [&](const std::vector<QByteArrayView>& cells, qsizetype at) {
            ++seen[size_t(at)];
            right = right && cells[0].toInt() == ids[at] &&
                    QString::fromUtf8(cells[1]) == QStringLiteral("Track %1").arg(added.indexOf(ids[at]));
        },
        [&](qsizetype) {
            ++asked;
            return true;
        }));
    EXPECT_TRUE(right);
    for (qsizetype at = 0; at < ids.size(); ++at)
        ASSERT_EQ(seen[size_t(at)], ids[at] >= 2000000 ? 0 : 1) << at;
    EXPECT_GE(asked, 150000 / 65536 + 2); // the slices, the merges and the batch
}

// A long list is put in ID order a slice at a time: before its first row is handed over, the
// caller is asked at least once per 65,536 places on each pass the ordering makes over the list
// (the places, their keys, the runs of equal IDs), so no step of it holds the caller's window for
// the whole list; and a stop asked for while it orders ends the reading with no row handed over.
TEST_F(TrackListings, ALongListIsOrderedWithTheCallerAskedBetweenSlices) {
    db_->BeginTrans();
    QList<qint32> added;
    for (int i = 0; i < 300; ++i)
        added << add(QStringLiteral("Track %1").arg(i), QStringLiteral("/m/%1.mp3").arg(i));
    db_->CommitTrans();
    constexpr qsizetype kPlaces = 300000, kSlice = 65536;
    QList<qint32> ids;
    for (qsizetype i = 0; i < kPlaces; ++i)
        ids << (i % 13 == 3 ? 5000000 - qint32(i) : added[(i * 7919) % added.size()]);
    int asked = 0;
    bool rowSeen = false;
    EXPECT_FALSE(catalogue::ReadTrackColumns(
        *db_, ids, QStringLiteral("[Title]"),
        [&](const std::vector<QByteArrayView>& cells, qsizetype at) {
            if (!rowSeen) {
                EXPECT_EQ(cells[0].toInt(), added.first()) << at; // the lowest ID comes first
            }
            rowSeen = true;
        },
        [&](qsizetype) {
            if (rowSeen) return false; // the first batch is in: enough
            ++asked;
            return true;
        }));
    EXPECT_TRUE(rowSeen);
    const int slices = int((kPlaces + kSlice - 1) / kSlice);
    EXPECT_GE(asked, 3 * (slices - 1)) << "asks before the first row";

    for (const int stopAt : {1, asked / 2, asked - 1}) {
        SCOPED_TRACE(stopAt);
        int calls = 0;
        bool any = false;
        EXPECT_FALSE(catalogue::ReadTrackColumns(
            *db_, ids, QStringLiteral("[Title]"),
            [&](const std::vector<QByteArrayView>&, qsizetype) { any = true; },
            [&](qsizetype) { return ++calls < stopAt; }));
        EXPECT_FALSE(any);
        EXPECT_EQ(calls, stopAt);
    }
}

// What a bulk edit reads of its tracks: each track's seven links, path and name, from the rows
// the IDs name (a missing ID passed over), over several batches of the one statement; the names
// of the columns read are the catalogue's own.
TEST_F(RowReads, TrackLinksCarryEachTracksLinksPathAndName) {
    db_->BeginTrans();
    for (int i = 0; i < 1200; ++i)
        db_->Execute(
            QStringLiteral("INSERT INTO [MediaFiles] ([Title], [FilePath], [FileName], [ArtistID], "
                           "[AlbumID], [GenreID], [ArtistFirstLetterID], [YearID], [TitleID], "
                           "[ComposerID]) VALUES ('t', '/m/%1', 'O''Neil %1.mp3', %1, %2, 3, 4, 5, 6, 7)")
                .arg(i)
                .arg(i + 1000));
    db_->CommitTrans();
    QList<qint32> ids;
    for (auto rs = db_->OpenRecordset(QStringLiteral("SELECT [ID] FROM [MediaFiles] WHERE [Title] = 't'"));
         !rs->Eof(); rs->MoveNext())
        ids << rs->Fields(0).Value().toInt();
    ASSERT_EQ(ids.size(), 1200);
    QList<qint32> asked = ids;
    asked << 2 << 999999; // deleted, never there
    QHash<qint32, catalogue::TrackLinks> read;
    int calls = 0;
    catalogue::ReadTrackLinks(*db_, asked, [&](const catalogue::TrackLinks& t) {
        ++calls;
        read.insert(t.id, t);
    });
    EXPECT_EQ(calls, 1200);
    ASSERT_EQ(read.size(), 1200);
    for (int i = 0; i < 1200; ++i) {
        const catalogue::TrackLinks& t = read.value(ids[i]);
        SCOPED_TRACE(i);
        EXPECT_EQ(t.id, ids[i]);
        EXPECT_EQ(t.link[0], i);        // ArtistID
        EXPECT_EQ(t.link[1], i + 1000); // AlbumID
        for (int l = 2; l < catalogue::TrackLinks::kLinks; ++l)
            EXPECT_EQ(t.link[l], l + 1) << catalogue::TrackLinks::kLinkColumns[l];
        EXPECT_EQ(t.path, QStringLiteral("/m/%1").arg(i));
        EXPECT_EQ(t.name, QStringLiteral("O'Neil %1.mp3").arg(i));
    }
    dao::Fields& fields = db_->TableDefs().Item(QStringLiteral("MediaFiles"))->Fields();
    for (const char* column : catalogue::TrackLinks::kLinkColumns)
        EXPECT_TRUE(fields.Contains(QLatin1String(column))) << column;
}

// The key every writer stores for a file: the path with "'" as "~", nothing else changed.
TEST(TrackPathKey, KeepsThePathButItsApostrophes) {
    struct Case {
        const char* folder;
        const char* name;
        const char* key;
    } cases[] = {
        {"/music", "a.mp3", "/music/a.mp3"},
        {"/music/Rock'n'Roll", "It's.mp3", "/music/Rock~n~Roll/It~s.mp3"},
        {"/Music", "A.MP3", "/Music/A.MP3"},           // case stays: two files on Linux
        {"/music", "AC\\DC.mp3", "/music/AC\\DC.mp3"}, // "\" is part of a name
        {"/música/Ünïcödé", "Émile Ôzil – Été.mp3", "/música/Ünïcödé/Émile Ôzil – Été.mp3"},
        {"/music", "~ ’ ` \".mp3", "/music/~ ’ ` \".mp3"}, // only the plain apostrophe
        {"", "a.mp3", "/a.mp3"},                           // the root spelt as a folder
        {"/cd", "Track01.cda", "/cd/Track01.cda"},
    };
    for (const Case& c : cases) {
        const QString folder = QString::fromUtf8(c.folder), name = QString::fromUtf8(c.name);
        EXPECT_EQ(catalogue::TrackPathKey(folder, name), QString::fromUtf8(c.key)) << c.name;
        EXPECT_EQ(catalogue::TrackPathKey(folder + QLatin1Char('/') + name), QString::fromUtf8(c.key))
            << c.name;
    }
}
