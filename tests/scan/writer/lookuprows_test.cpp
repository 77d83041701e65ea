// Lookup rows: keys, blank rules, letter case, the album's first artist, and
// the run memo's behaviour across a rolled-back transaction.
#include "lookuprows.h"
#include "writerfixture.h"

using writertest::CatalogueTest;

namespace {

// Checks how lookup names turn into rows of a real catalogue and which row ID comes back. The
// tests call the Update methods, compare the returned IDs to see whether two spellings share a
// row, and then read the table to see what was stored. The object under test works on the
// fixture's database, so the base setup has to run before the database is handed over. The last
// test also covers the memo, whose pending rows must be kept or forgotten to match the end of the
// transaction.
class LookupRowsTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        lookups.SetDatabase(db_);
    }
    scan::LookupRows lookups;
};

TEST_F(LookupRowsTest, TitleAndFirstLetterKeys) {
    const qint32 a = lookups.Update_Title(QStringLiteral("apple"));
    EXPECT_GT(a, 0);
    EXPECT_EQ(lookups.Update_Title(QStringLiteral("Apple")), a);
    EXPECT_EQ(lookups.Update_Title(QStringLiteral("About")), a);
    // An all-blank title goes under U, the same row as titles beginning with that letter. A title
    // with text after a leading space is not blank, so its key is the space itself.
    const qint32 u = lookups.Update_Title(QStringLiteral("   "));
    EXPECT_EQ(lookups.Update_Title(QStringLiteral("unicorn")), u);
    lookups.Update_Title(QStringLiteral(" leading"));
    lookups.Update_Title(QStringLiteral("ßtraße")); // upper-cased alone, it stays one character
    EXPECT_EQ(Column(QStringLiteral("Title")), (QStringList{QStringLiteral("A"), QStringLiteral("U"),
                                                            QStringLiteral(" "), QStringLiteral("ß")}));

    // Blank artists get "-" here, not the U that blank titles get.
    const qint32 dash = lookups.Update_ArtistFirstLetter(QStringLiteral("  "));
    const qint32 ae = lookups.Update_ArtistFirstLetter(QStringLiteral("ärzte"));
    EXPECT_NE(dash, ae);
    EXPECT_EQ(lookups.Update_ArtistFirstLetter(QStringLiteral("Ärger")), ae);
    EXPECT_EQ(Column(QStringLiteral("ArtistFirstLetter")),
              (QStringList{QStringLiteral("-"), QStringLiteral("Ä")}));
}

TEST_F(LookupRowsTest, NamesMatchWithoutCaseAndKeepTheFirstSpelling) {
    const qint32 abba = lookups.Update_Artist(QStringLiteral("Abba"));
    EXPECT_EQ(lookups.Update_Artist(QStringLiteral("ABBA")), abba);
    const qint32 greek = lookups.Update_Artist(QStringLiteral("ΕΛΛΗΝΙΚΑ"));
    EXPECT_EQ(lookups.Update_Artist(QStringLiteral("ελληνικα")), greek);
    // An apostrophe ends a string literal in SQL, so a name holding one must be both stored and
    // found again.
    const qint32 obrien = lookups.Update_Artist(QStringLiteral("O'Brien"));
    EXPECT_EQ(lookups.Update_Artist(QStringLiteral("o'brien")), obrien);
    // A blank name is stored as "Unknown" and shares its row with a tag that really says so.
    const qint32 unknown = lookups.Update_Artist(QStringLiteral("   "));
    EXPECT_EQ(lookups.Update_Artist(QStringLiteral("unknown")), unknown);
    // Spaces are kept in the key: only the blank test ignores them.
    EXPECT_NE(lookups.Update_Artist(QStringLiteral(" Abba ")), abba);
    EXPECT_EQ(Column(QStringLiteral("Artist")),
              (QStringList{QStringLiteral("Abba"), QStringLiteral("ΕΛΛΗΝΙΚΑ"), QStringLiteral("O'Brien"),
                           QStringLiteral("Unknown"), QStringLiteral(" Abba ")}));

    const qint32 blank = lookups.Update_Composer(QString());
    EXPECT_EQ(lookups.Update_Composer(QStringLiteral("UNKNOWN")), blank);
    EXPECT_EQ(Column(QStringLiteral("Composer")), QStringList{QStringLiteral("Unknown")});
}

TEST_F(LookupRowsTest, AlbumKeepsTheArtistOfTheCallThatMadeIt) {
    const qint32 id = lookups.Update_Album(QStringLiteral("Greatest Hits"), 3);
    // The album name alone is the key: artist 7 finds the row made with artist 3 and does not
    // change it.
    EXPECT_EQ(lookups.Update_Album(QStringLiteral("greatest hits"), 7), id);
    const auto rows = Rows(QStringLiteral("SELECT * FROM Album"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("ArtistID").toInt(), 3);
    EXPECT_EQ(rows[0].at("Album").toString(), QStringLiteral("Greatest Hits"));
    lookups.Update_Album(QStringLiteral(" "), 9);
    EXPECT_EQ(Column(QStringLiteral("Album")).last(), QStringLiteral("Unknown"));
}

TEST_F(LookupRowsTest, YearGenreAndFormat) {
    struct Case {
        const char* year;
        bool stored;
    };
    // The stored values are four characters long and read as numbers, which lets 1e10 and -199
    // through. 99 is too short, 19a9 is no number, and the leading space makes " 1999" five
    // characters.
    for (const Case& c : {Case{"1999", true}, Case{"99", false}, Case{"19a9", false}, Case{" 1999", false},
                          Case{"", false}, Case{"1e10", true}, Case{"-199", true}}) {
        const qint32 id = lookups.Update_Year(QString::fromUtf8(c.year));
        EXPECT_EQ(id > 0, c.stored) << c.year;
    }
    EXPECT_EQ(Column(QStringLiteral("Year")),
              (QStringList{QStringLiteral("1999"), QStringLiteral("1e10"), QStringLiteral("-199")}));
    EXPECT_TRUE(scan::LookupRows::IsNumeric(QStringLiteral("1e10")));
    EXPECT_TRUE(scan::LookupRows::IsNumeric(QStringLiteral("2.5")));
    EXPECT_FALSE(scan::LookupRows::IsNumeric(QStringLiteral("e5")));

    // A blank genre or format gives ID 0 and no row, unlike a blank artist, which gets "Unknown".
    EXPECT_EQ(lookups.Update_Genre(QStringLiteral("  ")), 0);
    // The order in which the two arguments are evaluated is not fixed, so either spelling may be
    // the stored one. For that reason the check further down counts the rows and does not compare
    // the text.
    EXPECT_EQ(lookups.Update_Genre(QStringLiteral("Rock")), lookups.Update_Genre(QStringLiteral("rock")));
    EXPECT_EQ(lookups.Update_Format(QString()), 0);
    const qint32 mp3 = lookups.Update_Format(QStringLiteral("mp3"));
    EXPECT_EQ(lookups.Update_Format(QStringLiteral("MP3")), mp3);
    // The format is stored in upper case although the first call passed "mp3"; artist names keep
    // their first spelling.
    EXPECT_EQ(Column(QStringLiteral("Format")), QStringList{QStringLiteral("MP3")});
    EXPECT_EQ(Count(QStringLiteral("Genre")), 1);
}

TEST_F(LookupRowsTest, AKeyTooLongForItsColumnFailsAndLeavesNoRow) {
    const QString longName(300, QLatin1Char('x'));
    EXPECT_THROW(lookups.Update_Artist(longName), dao::DaoError);
    // The failed call must not leave a half-made row behind.
    EXPECT_EQ(Count(QStringLiteral("Artist")), 0);
}

TEST_F(LookupRowsTest, MemoForgetsRowsOfARolledBackTransaction) {
    lookups.SetMemo(true);
    db_->BeginTrans();
    lookups.Update_Artist(QStringLiteral("Gone"));
    db_->Rollback();
    // The rollback removed the row, but the memo may still hold its ID. Without this call the next
    // lookup could return an ID that no row has.
    lookups.ForgetPending();
    EXPECT_EQ(Count(QStringLiteral("Artist")), 0);
    db_->BeginTrans();
    const qint32 again = lookups.Update_Artist(QStringLiteral("Gone"));
    db_->CommitTrans();
    // Belongs after the commit, when the new rows are certain to stay.
    lookups.KeepPending();
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM Artist WHERE ID = %1").arg(again)).size(), 1u);
    // A remembered key is answered without the catalogue.
    db_->Execute(QStringLiteral("DELETE * FROM Artist"));
    // The table is empty by now, so the old ID can only come from the memo.
    EXPECT_EQ(lookups.Update_Artist(QStringLiteral("Gone")), again);
    lookups.SetMemo(false);
    // With the memo off the lookup goes to the table, finds nothing and makes a new row with
    // another ID.
    EXPECT_NE(lookups.Update_Artist(QStringLiteral("Gone")), again);
}

} // namespace
