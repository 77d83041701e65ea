// The named queries of the tracks and category tables, run on a real catalogue with the
// sample rows: tracks 1, 3 and 5 of ABBA's album "Arrival" (2 and 4 deleted), artists 1 and 3.
#include "catalogue_fixture.h"
#include "categoryqueries.h"
#include "dao/dao.h"
#include "maintenancequeries.h"
#include "trackqueries.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

// Builds statements with the catalogue's query functions, runs them against a small database and
// compares the rows with lists written out by hand. SQL text goes through the column helpers,
// which flatten one column into strings, while functions that open a recordset or call back per
// row are checked on what they hand over. Tests that need special values first write them through
// setTrack or a recordset and then read them back. Each test relies on starting from the sample
// rows: one adds an artist, and a later one still expects two.
class Queries : public fixture::CatalogueTest {
protected:
    Queries() : CatalogueTest("queries.mmf", Rows::Sample) {}

    // The values of one column of every row of a result, as text, in the result's order.
    static QStringList column(const std::shared_ptr<dao::Recordset>& rs, const QString& name) {
        // Reading starts at the recordset's current row and leaves it at the end, so a second call
        // on the same recordset would give an empty list. Numbers come back as text, which is why
        // IDs are compared with "1" and not 1.
        QStringList values;
        for (; !rs->Eof(); rs->MoveNext())
            values << rs->Value(name).toString();
        return values;
    }
    QStringList column(const QString& sql, const QString& name) {
        return column(db_->OpenRecordset(sql), name);
    }
    // The ID must name an existing track, because Edit works on the current record. Edit has to
    // come before SetValue, and nothing is stored until Update.
    void setTrack(qint64 id, const QString& name, const QVariant& value) {
        auto rs = db_->OpenRecordset(catalogue::TrackRecordQuery(id));
        rs->Edit();
        rs->SetValue(name, value);
        rs->Update();
    }
};

// The lists are compared element by element, so this also fixes the ascending order in which the
// IDs must arrive.
const QStringList kAll = {"1", "3", "5"};

TEST_F(Queries, TrackStatementsListTheTracksTheyName) {
    const QVariant arrival(QStringLiteral("Arrival"));
    // In the album cases the fourth argument is the artist and the last a track ID. "Arrival" with
    // artist 1 gives 1, 3 and 5, and with artist 3 nothing. For "Unknown", a blank or a Null
    // album, the result is just the track named last, so tracks without a real album are not
    // lumped together.
    const struct {
        const char* what;
        QString sql;
        QStringList ids;
    } cases[] = {
        {"all", catalogue::AllTracksQuery(QString()), kAll},
        {"all, narrowed", catalogue::AllTracksQuery(QStringLiteral(" WHERE [ID] > 1")), {"3", "5"}},
        {"columns", catalogue::TrackColumnsQuery(QStringLiteral(" Title, ID"), QString()), kAll},
        {"newest two", catalogue::AllTracksQuery(catalogue::NewestTracksCondition(2)), {"3", "5"}},
        {"newest beyond the table", catalogue::AllTracksQuery(catalogue::NewestTracksCondition(10)), kAll},
        {"one record", catalogue::TrackRecordQuery(3), {"3"}},
        {"a deleted record", catalogue::TrackRecordQuery(4), {}},
        {"known album", catalogue::AlbumTracksQuery(QStringLiteral("ID"), arrival, 1, 1, 3), kAll},
        {"known album, another artist",
         catalogue::AlbumTracksQuery(QStringLiteral("ID"), arrival, 1, 3, 3),
         {}},
        {"unknown album",
         catalogue::AlbumTracksQuery(QStringLiteral("ID"), QStringLiteral("Unknown"), 1, 1, 3),
         {"3"}},
        {"blank album",
         catalogue::AlbumTracksQuery(QStringLiteral("ID"), QStringLiteral("  "), 1, 1, 5),
         {"5"}},
        {"Null album", catalogue::AlbumTracksQuery(QStringLiteral("ID"), QVariant(), 1, 1, 1), {"1"}},
    };
    // The trace names the failing case and the message prints its SQL. Every statement in the
    // table must return an ID column, since that is the one read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(column(c.sql, QStringLiteral("ID")), c.ids) << c.sql.toStdString();
    }
}

TEST_F(Queries, TrackReadsFindRowsByTheirValuesAndTakeOutsideTextAsAValue) {
    EXPECT_EQ(catalogue::CountTracks(*db_), 3);
    // The condition is passed without the word WHERE, unlike the text given to AllTracksQuery,
    // which brings its own.
    EXPECT_EQ(catalogue::TrackIdsWhere(*db_, QStringLiteral("[ArtistID] = 1")),
              (std::vector<qint32>{1, 3, 5}));
    EXPECT_EQ(catalogue::TrackIdsWhere(*db_, QStringLiteral("[ID] > 3")), std::vector<qint32>{5});
    // Artist 3 exists but has no tracks, so the answer is an empty vector and not an error.
    EXPECT_TRUE(catalogue::TrackIdsWhere(*db_, QStringLiteral("[ArtistID] = 3")).empty());

    // Apostrophes in names are part of the value; a name written as a condition finds nothing. The
    // name compares as its column does, without letter case; the file handed over is the row's.
    const QString named = QStringLiteral("3 - O'Neil.mp3");
    setTrack(3, QStringLiteral("FilePath"), QStringLiteral("/music/It's"));
    // Gathers what the callback receives as "id file". The list is a local captured by reference,
    // so the callback may only run during the call.
    const auto withName = [this](const QString& name) {
        QStringList rows;
        catalogue::ReadTracksWithFileName(*db_, name, [&rows](qint32 id, const QString& file) {
            rows << QString::number(id) + QLatin1Char(' ') + file;
        });
        return rows;
    };
    const QStringList three{QStringLiteral("3 /music/It's/3 - O'Neil.mp3")};
    EXPECT_EQ(withName(named), three);
    EXPECT_EQ(withName(named.toUpper()), three);
    // Pasted between quotes, this text would end the literal and add a condition true for every
    // row, giving three tracks instead of none.
    EXPECT_EQ(withName(QStringLiteral("x' OR '1'='1")), QStringList());
    // One letter short of the stored name: the whole name must match, not its beginning.
    EXPECT_EQ(withName(QStringLiteral("3 - O'Neil.mp")), QStringList());

    setTrack(3, QStringLiteral("AudioCDSerial"), QStringLiteral("CD'7"));
    EXPECT_EQ(column(catalogue::OpenTracksWithCdSerial(*db_, QStringLiteral("CD'7")), QStringLiteral("ID")),
              QStringList{"3"});
    EXPECT_TRUE(catalogue::OpenTracksWithCdSerial(*db_, QStringLiteral("x' OR '1'='1"))->Eof());
}

TEST_F(Queries, TheFileCheckLeavesAudioCdsOutOnlyWhenAsked) {
    setTrack(1, QStringLiteral("Format"), QStringLiteral("MP3"));
    setTrack(3, QStringLiteral("Format"), QStringLiteral("AudioCD"));
    setTrack(5, QStringLiteral("Format"), QStringLiteral("MP3"));
    auto all = catalogue::OpenTrackFiles(*db_, false);
    // The field count does not depend on the current row; the next line then runs the recordset to
    // its end.
    EXPECT_EQ(all->Fields().Count(), 5);
    EXPECT_EQ(column(all, QStringLiteral("ID")), kAll);
    EXPECT_EQ(column(catalogue::OpenTrackFiles(*db_, true), QStringLiteral("ID")), (QStringList{"1", "5"}));
}

TEST_F(Queries, AnAlbumCoverGoesToThatArtistsAlbumOnly) {
    const QString cover = QStringLiteral("O'Brien's cover.jpg");
    // Artist 3 has no track on this album, so the call changes no row and raises no error. The
    // query after it would list any track that had received the cover.
    catalogue::SetAlbumCover(*db_, 1, 3, cover);
    EXPECT_EQ(column(catalogue::AllTracksQuery(QStringLiteral(" WHERE [CoverPicture] Is Not Null")),
                     QStringLiteral("ID")),
              QStringList());
    catalogue::SetAlbumCover(*db_, 1, 1, cover, dao::dbFailOnError);
    // The value comes back three times, once per track of the album, with its apostrophe intact.
    EXPECT_EQ(column(catalogue::AllTracksQuery(QString()), QStringLiteral("CoverPicture")),
              (QStringList{cover, cover, cover}));
}

TEST_F(Queries, CategoryReadsCountListAndFindRows) {
    // Composer is an empty table and counts as 0, whereas a table that does not exist throws, so
    // the two cannot be confused.
    const struct {
        const char* table;
        qint64 rows;
    } counts[] = {{"MediaFiles", 3}, {"Artist", 2}, {"Album", 1}, {"Genre", 1}, {"Composer", 0}};
    for (const auto& c : counts)
        EXPECT_EQ(catalogue::CountCategoryRows(*db_, QLatin1String(c.table)), c.rows) << c.table;
    EXPECT_THROW(catalogue::CountCategoryRows(*db_, QStringLiteral("NoSuchTable")), dao::DaoError);

    const QString greek = QString::fromUtf8("Μάνος Χατζιδάκις");
    EXPECT_EQ(catalogue::ReadCategoryNames(*db_, QStringLiteral("Artist"), 100),
              (QStringList{"ABBA", greek}));
    // The last argument caps the number of names: 1 stops after ABBA, while 100 is more than the
    // table holds and gives both.
    EXPECT_EQ(catalogue::ReadCategoryNames(*db_, QStringLiteral("Artist"), 1), QStringList{"ABBA"});
    EXPECT_EQ(column(catalogue::CategoryRowsQuery(QStringLiteral("Artist")), QStringLiteral("ThisIs")),
              (QStringList{"Band", ""}));
    EXPECT_EQ(column(catalogue::CategoryNamesQuery(QStringLiteral("Artist")), QStringLiteral("ID")),
              (QStringList{"1", "3"}));

    // The lookup of a text compares without letter case and keeps apostrophes in the value.
    for (const char* table : {"Album", "Genre"}) {
        const QString name = QLatin1String(table);
        const QString found =
            name == QLatin1String("Album") ? QStringLiteral("ARRIVAL") : QStringLiteral("pop");
        EXPECT_EQ(catalogue::FirstLookupRowIdNamed(*db_, name, found), 1) << table;
        EXPECT_EQ(catalogue::FirstLookupRowIdNamed(*db_, name, QStringLiteral("x' OR '1'='1")), -1) << table;
    }
    // Shows that the name is absent beforehand, so the later match can only come from the row
    // added below.
    EXPECT_EQ(catalogue::FirstLookupRowIdNamed(*db_, QStringLiteral("Artist"), QStringLiteral("O'Hara")), -1);
    // The recordset opens with no rows, as it serves only to add one. AddNew must precede
    // SetValue, and Update stores the row.
    auto added = catalogue::OpenLookupRowsForAdding(*db_, QStringLiteral("Artist"));
    ASSERT_TRUE(added->Eof());
    added->AddNew();
    added->SetValue(QStringLiteral("Artist"), QStringLiteral("O'Hara"));
    added->Update();
    // LastModified is read after Update and gives the new row's ID, so no number is assumed. The
    // row stays for the next check: if the text were cut at its NUL, the lookup would find this
    // row instead of throwing.
    EXPECT_EQ(catalogue::FirstLookupRowIdNamed(*db_, QStringLiteral("Artist"), QStringLiteral("o'hara")),
              added->LastModified());
    // A NUL is refused as in a statement's text, not matched.
    EXPECT_THROW(
        catalogue::FirstLookupRowIdNamed(*db_, QStringLiteral("Artist"), QStringLiteral("O'Hara") + QChar(0)),
        dao::DaoError);

    // The edit goes to the table's first row, which the check below expects to be artist 1.
    auto artist = db_->OpenRecordset(QStringLiteral("Artist"));
    artist->MoveFirst();
    artist->Edit();
    artist->SetValue(QStringLiteral("ArtistPicture"), QStringLiteral("O'Neil.jpg"));
    artist->Update();
    EXPECT_EQ(
        column(catalogue::OpenArtistsWithPicture(*db_, QStringLiteral("O'Neil.jpg")), QStringLiteral("ID")),
        QStringList{"1"});
    EXPECT_TRUE(catalogue::OpenArtistsWithPicture(*db_, QStringLiteral("x' OR '1'='1"))->Eof());
}

TEST_F(Queries, TreeStatementsGroupTheTracksByTheirLinks) {
    // Three tracks link artist 1 to the album, yet it is listed once, since the rows are grouped.
    EXPECT_EQ(column(catalogue::ChildCategoriesQuery(QStringLiteral("AlbumID"), QStringLiteral("Album"),
                                                     QStringLiteral("ArtistID"), QStringLiteral("1")),
                     QStringLiteral("Album")),
              QStringList{"Arrival"});
    EXPECT_TRUE(
        db_->OpenRecordset(catalogue::ChildCategoriesQuery(QStringLiteral("AlbumID"), QStringLiteral("Album"),
                                                           QStringLiteral("ArtistID"), QStringLiteral("3")))
            ->Eof());
    const QString all = catalogue::ChildrenWithFirstTrackQuery(
        QStringLiteral("AlbumID"), QStringLiteral("Album"), QStringLiteral("ArtistID"), QString());
    EXPECT_EQ(column(all, QStringLiteral("FirstTrack")), QStringList{"1"});
    // The condition applies to the tracks before the first one is picked: without track 1, and
    // with 2 deleted, the album's first track is 3. Applied afterwards, it would have dropped the
    // album.
    const QString narrowed =
        catalogue::ChildrenWithFirstTrackQuery(QStringLiteral("AlbumID"), QStringLiteral("Album"),
                                               QStringLiteral("ArtistID"), QStringLiteral(" WHERE [ID] > 1"));
    EXPECT_EQ(column(narrowed, QStringLiteral("FirstTrack")), QStringList{"3"});
    // Artist 3 is left out because no track links to it, although its row exists.
    EXPECT_EQ(
        column(catalogue::LinkedCategoriesQuery(QStringLiteral("ArtistID")), QStringLiteral("ArtistID")),
        QStringList{"1"});
    // The tree's top-level rows, with and without the mark of the rows that have tracks.
    const QString greek = QString::fromUtf8("Μάνος Χατζιδάκις");
    // With a link column given, artist 1 gets the "+" and artist 3 does not. With an empty name no
    // row is marked, even artist 1, but both are still listed.
    for (const bool marked : {true, false}) {
        QStringList rows;
        catalogue::ReadCategoryNodes(*db_, QStringLiteral("Artist"),
                                     marked ? QStringLiteral("ArtistID") : QString(),
                                     [&](qint64 id, const QString& name, bool hasTracks) {
                                         rows << QString::number(id) + QLatin1Char(' ') + name +
                                                     (hasTracks ? QStringLiteral(" +") : QString());
                                     });
        EXPECT_EQ(rows, (QStringList{marked ? "1 ABBA +" : "1 ABBA", "3 " + greek})) << marked;
    }
}

TEST_F(Queries, EmptyingATableTakesEveryRowAndAMissingTableIsAnError) {
    // The rows go but the table stays: the count that follows is 0 and does not throw.
    catalogue::EmptyTable(*db_, QStringLiteral("MediaFiles"));
    EXPECT_EQ(catalogue::CountTracks(*db_), 0);
    EXPECT_EQ(catalogue::CountCategoryRows(*db_, QStringLiteral("Artist")), 2) << "other tables stay";
    EXPECT_THROW(catalogue::EmptyTable(*db_, QStringLiteral("NoSuchTable")), dao::DaoError);
}

} // namespace
