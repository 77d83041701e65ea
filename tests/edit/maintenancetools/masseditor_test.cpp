// Massive Edit's writes, the lookup rows it adds and removes, the counts of
// the Statistics window and the deletion of a track.
#include "cataloguecounts.h"
#include "lookupcleanup.h"
#include "masseditor.h"
#include "toolsfixture.h"

namespace toolstest {
namespace {

// Edits tracks through MassEditor one column at a time, then reads back two things for each: the
// text kept in the MediaFiles row and the ID link from that row to a lookup table such as Album or
// Artist. AddTrack sets up a track with its lookup rows, Edit changes it, and Link, LookupText and
// LookupCount show where the links lead and which rows remain. The rule under test is that tracks
// share a lookup row and the row goes with its last user. The later tests put the same catalogue
// through the statistics counts and track deletion.
class MassEditTest : public ToolsTest {
protected:
    MassEditor::Result Edit(qint32 id, const QString& column, const QString& value) {
        return MassEditor(db_).EditTrack(id, column, value);
    }
    // A Null link reads as 0 through toInt, so 0 means no link. Two missing links would also
    // compare equal, which is why tests check the lookup text or row count as well.
    qint32 Link(qint32 id, const char* column) {
        return Value(QStringLiteral("MediaFiles"), id, QLatin1String(column)).toInt();
    }
};

TEST_F(MassEditTest, AlbumOnTheAlbumsLastTracksRemovesItsRow) {
    const qint32 a = AddTrack({{"Artist", "Zelnor"}, {"Album", "Blue Road"}});
    const qint32 b = AddTrack({{"Artist", "Zelnor"}, {"Album", "Blue Road"}});
    ASSERT_EQ(LookupCount(QStringLiteral("Album"), QStringLiteral("Blue Road")), 1);
    EXPECT_EQ(Edit(a, QStringLiteral("Album"), QStringLiteral("Green Road")).status,
              MassEditor::Result::Edited);
    EXPECT_EQ(LookupCount(QStringLiteral("Album"), QStringLiteral("Blue Road")), 1) << "b still uses it";
    EXPECT_EQ(Edit(b, QStringLiteral("Album"), QStringLiteral("Green Road")).status,
              MassEditor::Result::Edited);
    EXPECT_EQ(LookupCount(QStringLiteral("Album"), QStringLiteral("Blue Road")), 0);
    EXPECT_EQ(LookupCount(QStringLiteral("Album"), QStringLiteral("Green Road")), 1);
    // Equal links show that the second edit found the Green Road row added by the first and did
    // not add its own.
    EXPECT_EQ(Link(a, "AlbumID"), Link(b, "AlbumID"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), b, QStringLiteral("Album")).toString(),
              QStringLiteral("Green Road"));
    // The new album row records the track's artist.
    EXPECT_EQ(Value(QStringLiteral("Album"), Link(a, "AlbumID"), QStringLiteral("ArtistID")).toInt(),
              Link(a, "ArtistID"));
}

// Albums are looked up by name alone: the case of the letters and the artist recorded on the row
// make no difference, so "shared" finds Ardon's "Shared".
TEST_F(MassEditTest, AnAlbumNameOfAnotherArtistIsReused) {
    const qint32 other = AddTrack({{"Artist", "Ardon"}, {"Album", "Shared"}});
    const qint32 t = AddTrack({{"Artist", "Zelnor"}, {"Album", "Own"}});
    Edit(t, QStringLiteral("Album"), QStringLiteral("shared"));
    EXPECT_EQ(Link(t, "AlbumID"), Link(other, "AlbumID"));
    // One row is left because Own lost its only track and no second row was added for the
    // lower-case spelling.
    EXPECT_EQ(Count(QStringLiteral("Album")), 1);
}

// One Artist edit moves two links, ArtistID and ArtistFirstLetterID, and each old row must outlive
// the first edit and go with the second.
TEST_F(MassEditTest, ArtistBringsItsFirstLetterAndRemovesTheOldRows) {
    const qint32 a = AddTrack({{"Artist", "Zelnor"}, {"Album", "One"}});
    const qint32 b = AddTrack({{"Artist", "Zelnor"}, {"Album", "One"}});
    // Read before any edit, to be compared with the album row at the end.
    const qint32 albumArtist =
        Value(QStringLiteral("Album"), Link(a, "AlbumID"), QStringLiteral("ArtistID")).toInt();
    Edit(a, QStringLiteral("Artist"), QStringLiteral("abba"));
    EXPECT_EQ(LookupText(QStringLiteral("ArtistFirstLetter"), Link(a, "ArtistFirstLetterID")),
              QStringLiteral("A"));
    EXPECT_EQ(LookupText(QStringLiteral("Artist"), Link(a, "ArtistID")), QStringLiteral("abba"));
    EXPECT_EQ(LookupCount(QStringLiteral("Artist"), QStringLiteral("Zelnor")), 1) << "b still uses it";
    EXPECT_EQ(LookupCount(QStringLiteral("ArtistFirstLetter"), QStringLiteral("Z")), 1);
    // "Abba" matches the existing "abba" row, so both tracks end on one artist. It also takes the
    // last track away from Zelnor and from Z.
    Edit(b, QStringLiteral("Artist"), QStringLiteral("Abba"));
    EXPECT_EQ(LookupCount(QStringLiteral("Artist"), QStringLiteral("Zelnor")), 0);
    EXPECT_EQ(LookupCount(QStringLiteral("ArtistFirstLetter"), QStringLiteral("Z")), 0);
    EXPECT_EQ(Link(a, "ArtistID"), Link(b, "ArtistID"));
    // Album rows keep the artist they recorded.
    EXPECT_EQ(Value(QStringLiteral("Album"), Link(a, "AlbumID"), QStringLiteral("ArtistID")).toInt(),
              albumArtist);
}

TEST_F(MassEditTest, LinkedColumnsFindTheirLookupRows) {
    // One edit and the lookup row it should lead to. The row's text can differ from the value
    // typed: a title links by its capital first letter ("lovely day" to L), an empty title to U,
    // and an empty composer to Unknown.
    struct Case {
        const char* column;
        const char* value;
        const char* link;
        const char* table;
        const char* lookedUp;
    } cases[] = {{"Title", "lovely day", "TitleID", "Title", "L"},
                 {"Title", "", "TitleID", "Title", "U"},
                 {"Genre", "Jazz", "GenreID", "Genre", "Jazz"},
                 {"Year", "1999", "YearID", "Year", "1999"},
                 {"Composer", "Bach", "ComposerID", "Composer", "Bach"},
                 {"Composer", "", "ComposerID", "Composer", "Unknown"},
                 {"Artist", "abba", "ArtistID", "Artist", "abba"},
                 {"Artist", "abba", "ArtistFirstLetterID", "ArtistFirstLetter", "A"}};
    // One track at a time (Edit Track) and the ticked tracks together (the Massive Edit window).
    for (const bool together : {false, true})
        for (const Case& c : cases) {
            // A new track for each case, so that no link left by an earlier edit can make a later
            // case pass.
            const qint32 t = AddTrack({{"Title", "Zebra"}, {"Genre", "Rock"}, {"Year", "2001"}});
            const QString column = QLatin1String(c.column), value = QString::fromUtf8(c.value);
            ASSERT_EQ(
                (together ? MassEditor(db_).EditTracks({t}, column, value) : Edit(t, column, value)).status,
                MassEditor::Result::Edited);
            // The track keeps the value as typed, even where the lookup row holds another text. A
            // Null column would pass for the empty values too, since Qt compares null and empty
            // strings as equal.
            EXPECT_EQ(Value(QStringLiteral("MediaFiles"), t, column).toString(), value);
            EXPECT_EQ(LookupText(QLatin1String(c.table), Link(t, c.link)), QLatin1String(c.lookedUp))
                << c.column << c.value << (together ? " together" : " alone");
        }
    // A blank genre links to no row.
    const qint32 t = AddTrack({{"Genre", "Rock"}});
    Edit(t, QStringLiteral("Genre"), QString());
    EXPECT_EQ(Link(t, "GenreID"), 0);
}

// The key is folder, slash and file name with the apostrophe turned into a tilde. Each edit
// supplies one half and must take the other from the row, so the second edit still ends in "Rock~n
// Road.mp3". No file is created here: the edit works on the row alone.
TEST_F(MassEditTest, FilePathAndFileNameMoveTheFilesKey) {
    const qint32 t = AddTrack({{"FilePath", "/old"}, {"FileName", "a.mp3"}});
    Edit(t, QStringLiteral("FileName"), QStringLiteral("Rock'n Road.mp3"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), t, QStringLiteral("FriendlyFilePathID")).toString(),
              QStringLiteral("/old/Rock~n Road.mp3"));
    Edit(t, QStringLiteral("FilePath"), QStringLiteral("/new"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), t, QStringLiteral("FriendlyFilePathID")).toString(),
              QStringLiteral("/new/Rock~n Road.mp3"));
}

// Format has a FormatID link, yet editing it changes only the text, and the link stays on its
// former row.
TEST_F(MassEditTest, OtherColumnsChangeNothingElse) {
    const qint32 t = AddTrack({{"Artist", "Zelnor"}, {"Encoder", "old"}});
    const qint32 format = Link(t, "FormatID");
    const qint32 artist = Link(t, "ArtistID");
    for (const char* column : {"Encoder", "Format"})
        EXPECT_EQ(Edit(t, QLatin1String(column), QStringLiteral("FLAC")).status, MassEditor::Result::Edited);
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), t, QStringLiteral("Format")).toString(),
              QStringLiteral("FLAC"));
    EXPECT_EQ(Link(t, "FormatID"), format);
    EXPECT_EQ(Link(t, "ArtistID"), artist);
}

TEST_F(MassEditTest, OnlyOfferedColumnsAreWritten) {
    const qint32 t = AddTrack({{"Title", "Keep"}});
    // Names must match exactly, case included: links, the path key, "title" and the empty name are
    // refused. The bracketed entry would write two columns if it were pasted between brackets in a
    // statement.
    for (const char* column :
         {"ArtistID", "FriendlyFilePathID", "title", "Title] = 'x', [Artist", "NoSuchColumn", ""}) {
        EXPECT_EQ(Edit(t, QLatin1String(column), QStringLiteral("x")).status, MassEditor::Result::Refused)
            << column;
    }
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), t, QStringLiteral("Title")).toString(),
              QStringLiteral("Keep"));
    const QStringList offered = MassEditor::OfferedColumns(*db_);
    // Only names ending in ID are left out, so IDAudioCD, which starts with it, is offered.
    EXPECT_TRUE(offered.contains(QStringLiteral("IDAudioCD")));
    EXPECT_TRUE(offered.contains(QStringLiteral("Title")));
    for (const QString& c : offered)
        EXPECT_FALSE(c.endsWith(QLatin1String("ID"))) << c.toStdString();
    EXPECT_EQ(offered.first(), QStringLiteral("Title")) << "table order";
}

// A failed edit must leave the text, the link and the old lookup row together as they were. If
// only some were restored, the track would name one album and link to another.
TEST_F(MassEditTest, AValueTheCatalogueRefusesLeavesTheTrackAsItWas) {
    const qint32 t = AddTrack({{"Album", "Blue Road"}});
    const qint32 album = Link(t, "AlbumID");
    const MassEditor::Result r = Edit(t, QStringLiteral("Album"), QString(400, QLatin1Char('x')));
    EXPECT_EQ(r.status, MassEditor::Result::Failed);
    EXPECT_NE(r.errorNumber, 0);
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), t, QStringLiteral("Album")).toString(),
              QStringLiteral("Blue Road"));
    EXPECT_EQ(Link(t, "AlbumID"), album);
    EXPECT_EQ(LookupCount(QStringLiteral("Album"), QStringLiteral("Blue Road")), 1);
    // The catalogue holds one track, so this ID has no row, which is reported apart from a refused
    // value.
    EXPECT_EQ(Edit(t + 100, QStringLiteral("Album"), QStringLiteral("x")).status,
              MassEditor::Result::NoSuchTrack);
}

TEST(MassEditYear, FourCharactersThatMakeANumber) {
    // Only the form counts, not the range, so "0000" passes.
    for (const char* ok : {"1999", "2024", "0000"})
        EXPECT_TRUE(MassEditor::YearValueAccepted(QLatin1String(ok))) << ok;
    // " 199" has four characters and many number conversions skip the leading space, so checking
    // the length and converting would not be enough to refuse it.
    for (const char* bad : {"99", "19999", "abcd", "", "1999 ", " 199", "19a9"})
        EXPECT_FALSE(MassEditor::YearValueAccepted(QLatin1String(bad))) << bad;
}

TEST_F(MassEditTest, StatisticsCountTheFiveTables) {
    auto counts = CatalogueCounts::Count(*db_);
    // Stops the test here if the size is wrong, before the loops index the five entries.
    ASSERT_EQ(counts.size(), 5);
    const char* names[] = {"Media Files", "Artists", "Albums", "Composers", "Genre"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(counts[i].category, QLatin1String(names[i]));
        EXPECT_TRUE(counts[i].ok);
        EXPECT_EQ(counts[i].count, 0);
    }
    // The remainders give each column its number of distinct values: i % 3 makes artists A0 to A2,
    // i % 5 makes genres G0 to G4. Twelve tracks are enough to reach every one, and repeats must
    // share a row.
    for (int i = 0; i < 12; ++i)
        AddTrack({{"Artist", QStringLiteral("A%1").arg(i % 3)},
                  {"Album", QStringLiteral("B%1").arg(i % 4)},
                  {"Composer", QStringLiteral("C%1").arg(i % 2)},
                  {"Genre", QStringLiteral("G%1").arg(i % 5)}});
    counts = CatalogueCounts::Count(*db_);
    const qint64 expected[] = {12, 3, 4, 2, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(counts[i].count, expected[i]) << names[i];
}

TEST_F(MassEditTest, DeletingATrackTakesTheLookupRowsOnlyItUsed) {
    const qint32 a = AddTrack({{"Artist", "Zelnor"}, {"Album", "One"}, {"Genre", "Rock"}});
    const qint32 b = AddTrack({{"Artist", "Zelnor"}, {"Album", "Two"}, {"Genre", "Jazz"}});
    catalogue::DeleteTrack(*db_, a);
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 1);
    EXPECT_EQ(LookupCount(QStringLiteral("Album"), QStringLiteral("One")), 0);
    EXPECT_EQ(LookupCount(QStringLiteral("Genre"), QStringLiteral("Rock")), 0);
    EXPECT_EQ(LookupCount(QStringLiteral("Artist"), QStringLiteral("Zelnor")), 1);
    // Neither track names a format, so the MP3 row comes from what AddTrack fills in, and b still
    // holds it.
    EXPECT_EQ(LookupCount(QStringLiteral("Format"), QStringLiteral("MP3")), 1);
    catalogue::DeleteTrack(*db_, b);
    EXPECT_EQ(Count(QStringLiteral("Artist")), 0);
    EXPECT_EQ(Count(QStringLiteral("Format")), 0);
    // Deleting a track that is already gone throws and does not pass silently.
    EXPECT_THROW(catalogue::DeleteTrack(*db_, b), dao::DaoError);
}

} // namespace
} // namespace toolstest
