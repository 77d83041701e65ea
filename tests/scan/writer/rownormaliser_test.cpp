// Re-normalisation after an edit: NUL cuts, recomputed links, what is left
// alone, and a failure that leaves the row as the caller saved it.
#include "lookuprows.h"
#include "rownormaliser.h"
#include "writerfixture.h"

using writertest::CatalogueTest;
using writertest::Row;

namespace {

// Fixture for the renormaliser, which works on a row already saved in the catalogue. The tests put
// a row in with AddRow, run the renormaliser on its ID and read the result back; the renormaliser
// and the lookups share one database, so each sees the rows the other made.
class RowRenormaliserTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        renormaliser.SetDatabase(db_);
        lookups.SetDatabase(db_);
    }
    // A row as the Edit Track save leaves it; every text column has a value.
    int AddRow(const QString& title, const QString& artist, const QString& album, const QString& year) {
        auto rs = db_->OpenRecordset(QStringLiteral("MediaFiles"));
        rs->AddNew();
        // The ID is read between AddNew and Update, while the new record is the one being edited.
        // After Update a DAO recordset does not stand on the new row.
        const int id = rs->Value(QStringLiteral("ID")).toInt();
        // These are empty texts and not Null, because by default a Null column makes the
        // renormaliser throw.
        for (const char* c : {"TagComment", "TrackNo", "Composer", "OriginalArtist", "Copyright", "LinkTo",
                              "Encoder", "Genre"})
            rs->SetValue(QLatin1String(c), QString());
        rs->SetValue(QStringLiteral("Title"), title);
        rs->SetValue(QStringLiteral("Artist"), artist);
        rs->SetValue(QStringLiteral("Album"), album);
        rs->SetValue(QStringLiteral("Year"), year);
        rs->SetValue(QStringLiteral("Format"), QStringLiteral("OGG"));
        // No row of the Format table belongs to this number. It is a marker that shows whether the
        // renormaliser touches the format link.
        rs->SetValue(QStringLiteral("FormatID"), 77);
        rs->Update();
        return id;
    }
    Row Get(int id) { return Rows(QStringLiteral("SELECT * FROM MediaFiles WHERE ID = %1").arg(id)).at(0); }
    QString Text(const QString& table, const QVariant& id) {
        const auto rows = Rows(QStringLiteral("SELECT * FROM [%1] WHERE ID = %2").arg(table).arg(id.toInt()));
        return rows.size() == 1 ? rows[0].at(table).toString() : QStringLiteral("<none>");
    }

    scan::RowRenormaliser renormaliser;
    scan::LookupRows lookups;
};

TEST_F(RowRenormaliserTest, CutsAtNulAndRecomputesTheLinks) {
    // The NUL is added as a QChar so that it lies inside the string, with text behind it that has
    // to be cut off.
    const int id = AddRow(QStringLiteral("hello") + QChar(u'\0') + QStringLiteral("junk"), QString(),
                          QStringLiteral(" Spaced "), QStringLiteral("79"));
    renormaliser.Update_Mp3_To_Database(id);
    const Row r = Get(id);
    EXPECT_EQ(r.at("Title").toString(), QStringLiteral("hello"));
    EXPECT_EQ(Text(QStringLiteral("Title"), r.at("TitleID")), QStringLiteral("H"));
    EXPECT_EQ(r.at("Artist").toString(), QString()); // kept blank in the row
    EXPECT_EQ(Text(QStringLiteral("Artist"), r.at("ArtistID")), QStringLiteral("Unknown"));
    // A blank artist is filed under "-" although its link goes to "Unknown". The record writer
    // ends up with "U" instead, because it puts "Unknown" into the row itself.
    EXPECT_EQ(Text(QStringLiteral("ArtistFirstLetter"), r.at("ArtistFirstLetterID")), QStringLiteral("-"));
    // Blanks at the ends are kept, in the row and in the lookup text; the record writer trims them
    // when it reads a tag.
    EXPECT_EQ(r.at("Album").toString(), QStringLiteral(" Spaced "));
    EXPECT_EQ(Text(QStringLiteral("Album"), r.at("AlbumID")), QStringLiteral(" Spaced "));
    EXPECT_EQ(r.at("Year").toString(), QStringLiteral("79"));
    // "79" stays in the row as typed but gets no year link, while the four digits of "2001" in the
    // next test do get one.
    EXPECT_EQ(r.at("YearID").toInt(), 0);
    EXPECT_EQ(r.at("GenreID").toInt(), 0);
    // The format is left alone: the marker is still there, and no lookup row was made for "OGG".
    EXPECT_EQ(r.at("FormatID").toInt(), 77);
    EXPECT_EQ(Count(QStringLiteral("Format")), 0);
}

TEST_F(RowRenormaliserTest, AnExistingAlbumKeepsItsFirstArtist) {
    const qint32 first = lookups.Update_Artist(QStringLiteral("First"));
    // The album row exists before the track does and belongs to another artist.
    const qint32 album = lookups.Update_Album(QStringLiteral("Shared"), first);
    const int id = AddRow(QStringLiteral("t"), QStringLiteral("Second"), QStringLiteral("Shared"),
                          QStringLiteral("2001"));
    renormaliser.Update_Mp3_To_Database(id);
    const Row r = Get(id);
    // The album is found by its name, whoever the track's artist is, so tracks by several artists
    // share one row. Its artist link stays with the first, as the check on the Album table below
    // shows.
    EXPECT_EQ(r.at("AlbumID").toInt(), album);
    EXPECT_EQ(Text(QStringLiteral("Artist"), r.at("ArtistID")), QStringLiteral("Second"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM Album")).at(0).at("ArtistID").toInt(), first);
    EXPECT_EQ(Text(QStringLiteral("Year"), r.at("YearID")), QStringLiteral("2001"));
}

TEST_F(RowRenormaliserTest, FailuresReachTheCallerAndSaveNothing) {
    EXPECT_THROW(renormaliser.Update_Mp3_To_Database(12345), dao::DaoError);

    // A Null column ends the call after lookup rows were made: they go too.
    const int id = AddRow(QStringLiteral("x") + QChar(u'\0'), QStringLiteral("New Artist"),
                          QStringLiteral("A"), QStringLiteral("1999"));
    db_->Execute(QStringLiteral("UPDATE MediaFiles SET Genre = Null WHERE ID = %1").arg(id));
    EXPECT_THROW(renormaliser.Update_Mp3_To_Database(id), dao::DaoError);
    // The NUL is still in the title, so not even the cut, which needs no lookup, was saved.
    EXPECT_EQ(Get(id).at("Title").toString(), QStringLiteral("x") + QChar(u'\0'));
    EXPECT_EQ(Count(QStringLiteral("Composer")), 0);
    // The year "1999" would get a lookup row in a call that succeeds; an empty table shows that
    // the failed call left none behind.
    EXPECT_EQ(Count(QStringLiteral("Year")), 0);
}

} // namespace

namespace {

// An edit's spelling becomes the catalogue's: the lookup row and the other tracks of that name
// take it; a blank text the row stands for stays blank, and without respelling (a scan's way)
// the first spelling stays.
TEST_F(RowRenormaliserTest, AnEditedSpellingRenamesTheRowAndItsTracks) {
    // Both settings run on the same data. The track rows are deleted between the passes but the
    // lookup rows stay, so the second pass starts with the spellings the first one left.
    for (bool respell : {false, true}) {
        SCOPED_TRACE(respell);
        db_->Execute(QStringLiteral("DELETE * FROM MediaFiles"));
        const int first = AddRow(QStringLiteral("One"), QStringLiteral("the beatles"),
                                 QStringLiteral("help!"), QStringLiteral("1965"));
        const int blank =
            AddRow(QStringLiteral("Two"), QString(), QStringLiteral("x"), QStringLiteral("1965"));
        // The two older tracks are linked without respelling, so they set the catalogue's first
        // spellings: "the beatles", "help!" and, for the blank artist, "Unknown".
        renormaliser.SetRespell(false);
        renormaliser.Update_Mp3_To_Database(first);
        renormaliser.Update_Mp3_To_Database(blank);
        const int edited = AddRow(QStringLiteral("Three"), QStringLiteral("The Beatles"),
                                  QStringLiteral("Help!"), QStringLiteral("1965"));
        // This artist matches the row "Unknown" that blank artists link to, so respelling it
        // renames a row that also stands for blank texts.
        const int unknown = AddRow(QStringLiteral("Four"), QStringLiteral("UNKNOWN"), QStringLiteral("x"),
                                   QStringLiteral("1965"));
        renormaliser.SetRespell(respell);
        renormaliser.Update_Mp3_To_Database(edited);
        renormaliser.Update_Mp3_To_Database(unknown);

        const Row row = Get(edited);
        // Names are matched without regard to letter case, so both spellings lead to one row
        // whether or not it is renamed.
        EXPECT_EQ(row.at("ArtistID"), Get(first).at("ArtistID"));
        EXPECT_EQ(row.at("AlbumID"), Get(first).at("AlbumID"));
        const QString artist = respell ? QStringLiteral("The Beatles") : QStringLiteral("the beatles");
        const QString album = respell ? QStringLiteral("Help!") : QStringLiteral("help!");
        EXPECT_EQ(Text(QStringLiteral("Artist"), row.at("ArtistID")), artist);
        EXPECT_EQ(Text(QStringLiteral("Album"), row.at("AlbumID")), album);
        EXPECT_EQ(Get(first).at("Artist").toString(), artist);
        EXPECT_EQ(Get(first).at("Album").toString(), album);
        // The edited track keeps what was typed in either pass; respelling decides what happens to
        // the lookup row and the other tracks.
        EXPECT_EQ(Get(edited).at("Artist").toString(), QStringLiteral("The Beatles"));
        EXPECT_EQ(Text(QStringLiteral("Artist"), Get(unknown).at("ArtistID")),
                  respell ? QStringLiteral("UNKNOWN") : QStringLiteral("Unknown"));
        // The blank track is linked to the renamed row but must not receive its text, or an empty
        // artist would turn into "UNKNOWN".
        EXPECT_EQ(Get(blank).at("Artist").toString(), QString());
        EXPECT_EQ(Get(blank).at("ArtistID"), Get(unknown).at("ArtistID"));
    }
}

} // namespace

namespace {

// An edit of one name respells only that name: the row's other names keep the catalogue's
// spelling and their other tracks stay as they are.
TEST_F(RowRenormaliserTest, OnlyTheEditedColumnsRespell) {
    const int first = AddRow(QStringLiteral("One"), QStringLiteral("the beatles"), QStringLiteral("help!"),
                             QStringLiteral("1965"));
    renormaliser.Update_Mp3_To_Database(first);
    const int edited = AddRow(QStringLiteral("Two"), QStringLiteral("THE BEATLES"), QStringLiteral("Help!"),
                              QStringLiteral("1965"));
    // A list of column names limits respelling to those columns, and "album" is accepted for the
    // column Album in small letters. Both names of the edited row differ from the catalogue in
    // letter case, so the artist would change too if the list were ignored.
    renormaliser.SetRespell(QStringList{QStringLiteral("album")});
    renormaliser.Update_Mp3_To_Database(edited);
    EXPECT_EQ(Text(QStringLiteral("Album"), Get(first).at("AlbumID")), QStringLiteral("Help!"));
    EXPECT_EQ(Get(first).at("Album").toString(), QStringLiteral("Help!"));
    EXPECT_EQ(Text(QStringLiteral("Artist"), Get(first).at("ArtistID")), QStringLiteral("the beatles"));
    EXPECT_EQ(Get(first).at("Artist").toString(), QStringLiteral("the beatles"));
    // The row keeps its own "THE BEATLES" and still links to "the beatles": text and lookup row
    // may differ in letter case when a column is not respelled.
    EXPECT_EQ(Get(edited).at("Artist").toString(), QStringLiteral("THE BEATLES"));
    EXPECT_EQ(Get(edited).at("ArtistID"), Get(first).at("ArtistID"));
}

// A row whose genre, composer and the like the scan left Null: with Nulls standing for blanks
// they stay Null and link as blank texts do; without, the call fails and saves nothing.
TEST_F(RowRenormaliserTest, NullsStandForBlanksWhenAsked) {
    // This row has empty texts where the other will have Nulls, and its links are the measure for
    // the comparison at the end.
    const int blank =
        AddRow(QStringLiteral("One"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1999"));
    renormaliser.Update_Mp3_To_Database(blank);
    const int id =
        AddRow(QStringLiteral("Two"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1999"));
    // GenreID is set to 5, which a blank genre does not give, so it shows both that the failed
    // call saved nothing and that the later one worked the link out anew.
    db_->Execute(QStringLiteral("UPDATE MediaFiles SET Genre = Null, Composer = Null, Encoder = Null, "
                                "ComposerID = 0, GenreID = 5 WHERE ID = %1")
                     .arg(id));
    EXPECT_THROW(renormaliser.Update_Mp3_To_Database(id), dao::DaoError);
    EXPECT_EQ(Get(id).at("GenreID").toInt(), 5);
    renormaliser.SetNullAsBlank(true);
    renormaliser.Update_Mp3_To_Database(id);
    const Row row = Get(id);
    // Null stands for a blank while the links are worked out, but it is not written back as empty
    // text, so the row can still be told from one whose texts were cleared.
    for (const char* column : {"Genre", "Composer", "Encoder"})
        EXPECT_TRUE(row.at(column).isNull()) << column;
    for (const char* column : {"GenreID", "ComposerID", "ArtistID", "AlbumID", "YearID"})
        EXPECT_EQ(row.at(column), Get(blank).at(column)) << column;
}

} // namespace
