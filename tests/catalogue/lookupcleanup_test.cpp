// The deletion of one track with the lookup rows only it used, on a real catalogue.
#include "catalogue_fixture.h"
#include "dao/dao.h"
#include "lookupcleanup.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

// Builds tracks and lookup rows through recordsets on db_, runs the catalogue functions on that
// same database and then counts what is left. lookup() and track() return the ID of the row they
// add, so a test can tie a track's link columns to rows it has just made. The counts are absolute,
// so a test needs its tables empty at the start or empties them itself before each round.
class LookupCleanup : public fixture::CatalogueTest {
protected:
    LookupCleanup() : CatalogueTest("tracks.mmf") {}

    // A lookup row; its ID.
    qint32 lookup(const QString& table, const QString& value) {
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [") + table + QLatin1Char(']'));
        rs->AddNew();
        // The text column of a lookup table bears the table's own name, so one argument serves for
        // both: an artist's name goes into column Artist of table Artist.
        rs->SetValue(table, value);
        // Read between AddNew and Update, while the new row is the one being edited; after Update
        // the recordset need not stand on it.
        const qint32 id = rs->Value(QStringLiteral("ID")).toInt();
        rs->Update();
        return id;
    }
    // A track whose link columns hold the IDs given by column (the others stay Null); its ID.
    qint32 track(const std::map<QString, QVariant>& links) {
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [MediaFiles]"));
        rs->AddNew();
        rs->SetValue(QStringLiteral("Title"), QStringLiteral("t"));
        for (const auto& [column, id] : links)
            rs->SetValue(column, id);
        const qint32 id = rs->Value(QStringLiteral("ID")).toInt();
        rs->Update();
        return id;
    }
    int rows(const QString& table) {
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [") + table + QLatin1Char(']'));
        if (rs->Eof()) return 0;
        // As in DAO, RecordCount is sure to cover all rows only once the last has been visited. An
        // empty table has returned 0 before this, having no row to move to.
        rs->MoveLast();
        return rs->RecordCount();
    }
};

// Each round shares one link. If that is ArtistID, table Artist holds only A, used by both tracks,
// while the other tables hold A for the first track and B for the second. Deleting the first takes
// its own A rows and leaves the shared one, so each table ends at one row. This count fits only
// while no two links name the same table.
TEST_F(LookupCleanup, EachLinkedRowGoesWithItsLastTrackAndStaysWhileAnotherTrackUsesIt) {
    // Two tracks: every link of the first is its own, except those the table marks shared.
    for (const catalogue::LookupLink& shared : catalogue::LookupLinks()) {
        SCOPED_TRACE(shared.table.toStdString());
        // The rounds work on one database, so rows left by the round before would spoil the
        // counts.
        for (const catalogue::LookupLink& link : catalogue::LookupLinks())
            db_->Execute(QStringLiteral("DELETE * FROM [") + link.table + QLatin1Char(']'));
        db_->Execute(QStringLiteral("DELETE * FROM [MediaFiles]"));
        std::map<QString, QVariant> first, second;
        for (const catalogue::LookupLink& link : catalogue::LookupLinks()) {
            first[link.column] = lookup(link.table, QStringLiteral("A"));
            // For the shared column no B is added: the second track takes the first one's ID, and
            // that table has a single row from the start.
            second[link.column] = link.column == shared.column
                                      ? first[link.column]
                                      : QVariant(lookup(link.table, QStringLiteral("B")));
        }
        const qint32 gone = track(first);
        track(second);
        catalogue::DeleteTrack(*db_, gone);
        EXPECT_EQ(rows(QStringLiteral("MediaFiles")), 1);
        for (const catalogue::LookupLink& link : catalogue::LookupLinks())
            EXPECT_EQ(rows(link.table), 1) << link.table.toStdString();
        EXPECT_TRUE(
            catalogue::HasRowWith(*db_, shared.table, QStringLiteral("ID"), first[shared.column].toInt()));
    }
}

TEST_F(LookupCleanup, ZeroAndNullLinksNameNoRowAndDoNotStopTheDeletion) {
    const qint32 year = lookup(QStringLiteral("Year"), QStringLiteral("2001"));
    const qint32 artist = lookup(QStringLiteral("Artist"), QStringLiteral("Abba"));
    // Year 0, Genre Null: neither names a row; the artist was only this track's.
    const qint32 id = track({{QStringLiteral("ArtistID"), artist}, {QStringLiteral("YearID"), 0}});
    // This track outlives the deletion and holds the link to 2001, so the Year row has to stay.
    track({{QStringLiteral("YearID"), year}});
    catalogue::DeleteTrack(*db_, id);
    EXPECT_EQ(rows(QStringLiteral("MediaFiles")), 1);
    EXPECT_EQ(rows(QStringLiteral("Artist")), 0);
    EXPECT_EQ(rows(QStringLiteral("Year")), 1);
}

TEST_F(LookupCleanup, AMissingTrackIsAnErrorAndChangesNothing) {
    const qint32 artist = lookup(QStringLiteral("Artist"), QStringLiteral("Abba"));
    track({{QStringLiteral("ArtistID"), artist}});
    try {
        // FAIL is reached only when the call returns normally, so a deletion that silently finds
        // nothing does not pass.
        catalogue::DeleteTrack(*db_, 999);
        FAIL() << "no error";
    } catch (const dao::DaoError& e) {
        EXPECT_EQ(e.number(), 3021);
    }
    EXPECT_EQ(rows(QStringLiteral("MediaFiles")), 1);
    EXPECT_EQ(rows(QStringLiteral("Artist")), 1);
}

TEST_F(LookupCleanup, TheFirstMatchingRowGoesAlone) {
    track({{QStringLiteral("GenreID"), 7}});
    track({{QStringLiteral("GenreID"), 7}});
    EXPECT_TRUE(catalogue::HasRowWith(*db_, QStringLiteral("MediaFiles"), QStringLiteral("GenreID"), 7));
    EXPECT_FALSE(catalogue::HasRowWith(*db_, QStringLiteral("MediaFiles"), QStringLiteral("GenreID"), 8));
    // Two tracks match 7 and one call takes one of them, so the count goes from 2 to 1.
    catalogue::DeleteFirstRowWith(*db_, QStringLiteral("MediaFiles"), QStringLiteral("GenreID"), 7);
    EXPECT_EQ(rows(QStringLiteral("MediaFiles")), 1);
    // No match is not an error: the call returns and the count stays at 1.
    catalogue::DeleteFirstRowWith(*db_, QStringLiteral("MediaFiles"), QStringLiteral("GenreID"), 8);
    EXPECT_EQ(rows(QStringLiteral("MediaFiles")), 1);
}

TEST_F(LookupCleanup, OnlyAKnownAlbumGathersTracks) {
    const struct {
        QVariant album;
        bool known;
    } cases[] = {{QStringLiteral("Gold"), true},
                 {QStringLiteral("Unknown"), false},
                 {QStringLiteral("  "), false},
                 {QString(), false},
                 {QVariant(), false},
                 {QStringLiteral(" Unknown "), false}};
    for (const auto& c : cases)
        EXPECT_EQ(catalogue::IsKnownAlbum(c.album), c.known) << c.album.toString().toStdString();
    // The album comes first and the artist second; swapped arguments would give a different text
    // here.
    EXPECT_EQ(catalogue::AlbumTracksCondition(4, 9), QStringLiteral("[AlbumID] = 4 AND [ArtistID] = 9"));
}

TEST_F(LookupCleanup, ALookupRowIsFoundByItsTextWhateverTheCaseOrAddedAsItStands) {
    // The apostrophes would end an SQL string literal early if the name went into a query
    // unescaped, so this name tries both the search and the insertion.
    const qint32 guns = catalogue::FindOrAddLookupRow(
        *db_, QStringLiteral("Artist"), QStringLiteral("Artist"), QStringLiteral("Guns 'n' Roses"), 0);
    EXPECT_GT(guns, 0);
    EXPECT_EQ(catalogue::FindOrAddLookupRow(*db_, QStringLiteral("Artist"), QStringLiteral("Artist"),
                                            QStringLiteral("GUNS 'N' ROSES"), 0),
              guns);
    EXPECT_EQ(rows(QStringLiteral("Artist")), 1);
    // The match in capitals must not rewrite the stored text.
    EXPECT_EQ(db_->OpenRecordset(QStringLiteral("SELECT * FROM [Artist]"))
                  ->Value(QStringLiteral("Artist"))
                  .toString(),
              QStringLiteral("Guns 'n' Roses"));

    // An album added for an artist records it; with 0 the column keeps its default.
    const qint32 gold = catalogue::FindOrAddLookupRow(*db_, QStringLiteral("Album"), QStringLiteral("Album"),
                                                      QStringLiteral("Gold"), 7);
    const qint32 blue = catalogue::FindOrAddLookupRow(*db_, QStringLiteral("Album"), QStringLiteral("Album"),
                                                      QStringLiteral("Blue"), 0);
    auto album = [&](qint32 id) {
        // The condition on ID leaves one row, so the value is read without moving the recordset.
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT ArtistID FROM [Album] WHERE [ID] = ") +
                                     QString::number(id));
        return rs->Value(QStringLiteral("ArtistID"));
    };
    EXPECT_EQ(album(gold).toInt(), 7);
    EXPECT_TRUE(album(blue).isNull());
    // A found album keeps its artist.
    EXPECT_EQ(catalogue::FindOrAddLookupRow(*db_, QStringLiteral("Album"), QStringLiteral("Album"),
                                            QStringLiteral("gold"), 9),
              gold);
    // The call passed 9, yet 7 stays: the artist argument counts only when a row is added.
    EXPECT_EQ(album(gold).toInt(), 7);
}

} // namespace
