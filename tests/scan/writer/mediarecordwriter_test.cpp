// The record writer: the columns of a row by reader path, normalisation, the
// duplicate options, sizes beyond 2 GiB, and the file's one transaction.
#include "mediarecordwriter.h"
#include "vbdateformat.h"
#include "writerfixture.h"

#include <fcntl.h>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <unistd.h>

using writertest::CatalogueTest;
using writertest::Mp3;
using writertest::Row;
using writertest::WriteFile;
using writertest::WriteMp3;

namespace {

// Least significant byte first, as Vorbis comments store their counts: 300 (0x12C) becomes 2C 01
// 00 00. The size fields of FLAC blocks run the other way and are built by hand in the block
// lambda below.
QByteArray le32(quint32 v) {
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// "fLaC", a STREAMINFO block and a last VORBIS_COMMENT block with the fields.
QByteArray flacWithComments(const QStringList& fields) {
    // The body opens with a vendor string, its length first (4, then "test"), and then the number
    // of fields. A reader walks this by the counts, so one wrong length shifts everything behind
    // it.
    QByteArray comments = le32(4) + "test" + le32(quint32(fields.size()));
    for (const QString& f : fields) {
        const QByteArray utf8 = f.toUtf8();
        // The length counts UTF-8 bytes, not characters, so it has to be taken after the
        // conversion; a field with an accented letter is longer in bytes than in QChars.
        comments += le32(quint32(utf8.size())) + utf8;
    }
    // One metadata block: a type byte, the size of the body as 24 bits with the high byte first,
    // then the body. For the 34 bytes of STREAMINFO the header is 00 00 00 22.
    auto block = [](int type, const QByteArray& body) {
        QByteArray b(4, 0);
        b[0] = char(type);
        b[1] = char((body.size() >> 16) & 0xFF);
        b[2] = char((body.size() >> 8) & 0xFF);
        b[3] = char(body.size() & 0xFF);
        return b + body;
    };
    // Adding 0x80 to type 4 marks the comment block as the last one. The STREAMINFO body is all
    // zeros, so the file declares no sample rate and no samples, which is why the FLAC test
    // expects a length of 0:00 and 0 hz.
    return "fLaC" + block(0, QByteArray(34, 0)) + block(0x80 | 4, comments);
}

// Fixture for the tests that write files into a scratch catalogue. It gives the inherited database
// to one writer, so options and the lookup memo set during a test last until that test ends; each
// test gets a new fixture object and so a new writer.
class WriterTest : public CatalogueTest {
protected:
    void SetUp() override {
        // The base set-up goes first, because db_ is inherited and is handed to the writer
        // straight after it.
        CatalogueTest::SetUp();
        writer.SetDatabase(db_);
    }
    // Add_Mp3_To_Database takes its path by reference and may replace it with the long form, so it
    // works on a copy here. A test that wants the changed path has to call the writer itself.
    scan::WriteAction Write(const QString& path) {
        QString p = path;
        return writer.Add_Mp3_To_Database(p);
    }
    // The text of a lookup row that a link column of the row points at.
    QString Linked(const Row& row, const QString& table) {
        const auto rows =
            Rows(QStringLiteral("SELECT * FROM [%1] WHERE ID = %2")
                     .arg(table)
                     .arg(row.at(table == QLatin1String("ArtistFirstLetter") ? "ArtistFirstLetterID"
                                                                             : table + "ID")
                              .toInt()));
        return rows.size() == 1 ? rows[0].at(table).toString() : QStringLiteral("<none>");
    }
    static QDate Today() { return QDate::currentDate(); }

    scan::MediaRecordWriter writer;
};

// The two tags disagree on title and artist, so a value taken from the wrong one is visible. The
// blanks around the title and after the comment are there to be trimmed.
Mp3 bothTags() {
    Mp3 m;
    m.v2 = {{"TIT2", "  Jóga  "},   {"TPE1", "Björk"},   {"TALB", "Homogenic"}, {"TDRC", "1997"},
            {"TCON", "Electronic"}, {"COMM", "Nice  "},  {"TRCK", "3"},         {"TCOM", "Mark Bell"},
            {"TOPE", "Orig"},       {"TCOP", "(c) One"}, {"TENC", "Enc"}};
    m.v1 = true;
    m.v1Title = "V1 title";
    m.v1Artist = "V1 artist";
    return m;
}

TEST_F(WriterTest, Mp3WithBothTagsTakesTheSecondVersionOnly) {
    const QString path = Path(QStringLiteral("Music/song.mp3"));
    ASSERT_TRUE(WriteMp3(path, bothTags()));
    EXPECT_EQ(Write(path), scan::WriteAction::Added);
    EXPECT_EQ(writer.LastFilePath(), path);
    // The row is read back from the catalogue, so the checks below cover what was stored and not
    // what the writer holds in memory.
    const Row r = FileRow(path);
    EXPECT_EQ(r.at("FileName").toString(), QStringLiteral("song.mp3"));
    EXPECT_EQ(r.at("FilePath").toString(), Path(QStringLiteral("Music")));
    EXPECT_EQ(r.at("Title").toString(), QStringLiteral("Jóga"));
    EXPECT_EQ(r.at("Artist").toString(), QStringLiteral("Björk"));
    EXPECT_EQ(r.at("Album").toString(), QStringLiteral("Homogenic"));
    EXPECT_EQ(r.at("Year").toString(), QStringLiteral("1997"));
    EXPECT_EQ(r.at("Genre").toString(), QStringLiteral("Electronic"));
    EXPECT_EQ(r.at("TagComment").toString(), QStringLiteral("Nice"));
    EXPECT_EQ(r.at("TrackNo").toString(), QStringLiteral("3"));
    EXPECT_EQ(r.at("Composer").toString(), QStringLiteral("Mark Bell"));
    EXPECT_EQ(r.at("Copyright").toString(), QStringLiteral("(c) One"));
    EXPECT_EQ(r.at("Encoder").toString(), QStringLiteral("Enc"));
    EXPECT_EQ(r.at("Format").toString(), QStringLiteral("MP3"));
    EXPECT_EQ(r.at("Length").toString(), QStringLiteral("0:01"));
    // The comma and the blank at the end are part of the stored text, here and in the "0 kbit /
    // sec, " of files without audio data.
    EXPECT_EQ(r.at("Bitrate").toString(), QStringLiteral("128 kbit / sec, "));
    EXPECT_EQ(r.at("Frequency").toString(), QStringLiteral("44100 hz, joint stereo"));
    EXPECT_EQ(r.at("Copyrighted").toString(), QStringLiteral("No"));
    EXPECT_EQ(r.at("Original").toString(), QStringLiteral("Yes"));
    EXPECT_EQ(r.at("CRC").toString(), QStringLiteral("No"));
    EXPECT_EQ(r.at("Emphasis").toString(), QStringLiteral("No"));
    EXPECT_EQ(r.at("DateAdded").toDate(), Today());
    // A new row has no modification date; DuplicateOptions shows that an update sets it and leaves
    // DateAdded alone.
    EXPECT_TRUE(r.at("DateModified").isNull());
    EXPECT_EQ(r.at("FriendlyFilePathID").toString(), path);
    EXPECT_EQ(r.at("FileSize").toLongLong(), QFileInfo(path).size());
    // The file does carry a version 1 tag. The column says which tag the values were taken from,
    // so it reads No once version 2 has been used.
    EXPECT_EQ(r.at("HasMP3TagV1").toString(), QStringLiteral("No"));
    EXPECT_EQ(r.at("HasMP3TagV2").toString(), QStringLiteral("Yes"));
    EXPECT_EQ(r.at("HasWMATAG").toString(), QStringLiteral("No"));
    EXPECT_EQ(r.at("HasOGGTAG").toString(), QStringLiteral("No"));
    EXPECT_EQ(Linked(r, QStringLiteral("Artist")), QStringLiteral("Björk"));
    EXPECT_EQ(Linked(r, QStringLiteral("Album")), QStringLiteral("Homogenic"));
    // The Title lookup table holds first letters, not titles: "Jóga" is filed under "J".
    // ArtistFirstLetter does the same for the artist, "Björk" giving "B".
    EXPECT_EQ(Linked(r, QStringLiteral("Title")), QStringLiteral("J"));
    EXPECT_EQ(Linked(r, QStringLiteral("ArtistFirstLetter")), QStringLiteral("B"));
    EXPECT_EQ(Linked(r, QStringLiteral("Genre")), QStringLiteral("Electronic"));
    EXPECT_EQ(Linked(r, QStringLiteral("Year")), QStringLiteral("1997"));
    EXPECT_EQ(Linked(r, QStringLiteral("Composer")), QStringLiteral("Mark Bell"));
    EXPECT_EQ(Linked(r, QStringLiteral("Format")), QStringLiteral("MP3"));
    const auto album = Rows(QStringLiteral("SELECT * FROM Album"));
    ASSERT_EQ(album.size(), 1u);
    // An album row has an artist link of its own, which for a new album must be the artist of the
    // track that brought it in.
    EXPECT_EQ(album[0].at("ArtistID"), r.at("ArtistID"));
}

TEST_F(WriterTest, Id3v1OnlyGivesTheTrackNumberAndLeavesTheTagOnlyColumnsUnset) {
    Mp3 m;
    m.v1 = true;
    m.v1Title = "Old";
    m.v1Artist = "Someone";
    m.v1Year = "1985";
    m.v1Track = 7;
    // Version 1 stores the genre as a number; 17 has to come out as the text "Rock", in the column
    // and not just in the link.
    m.v1Genre = 17;
    const QString path = Path(QStringLiteral("v1.mp3"));
    ASSERT_TRUE(WriteMp3(path, m));
    EXPECT_EQ(Write(path), scan::WriteAction::Added);
    const Row r = FileRow(path);
    EXPECT_EQ(r.at("Title").toString(), QStringLiteral("Old"));
    EXPECT_EQ(r.at("Year").toString(), QStringLiteral("1985"));
    EXPECT_EQ(r.at("Genre").toString(), QStringLiteral("Rock"));
    EXPECT_EQ(r.at("HasMP3TagV1").toString(), QStringLiteral("Yes"));
    EXPECT_EQ(r.at("HasMP3TagV2").toString(), QStringLiteral("No"));
    EXPECT_EQ(r.at("TrackNo").toString(), QStringLiteral("7")); // version 1.1
    // A version 1 tag has no room for these values. The columns stay Null and do not become empty
    // text, a difference that matters to code reading the row later, such as the renormaliser,
    // which fails on a Null genre or composer unless told to accept it.
    for (const char* column : {"Composer", "OriginalArtist", "Copyright", "LinkTo", "Encoder"})
        EXPECT_TRUE(r.at(column).isNull()) << column;
}

TEST_F(WriterTest, UncleanTextsAreReplacedOnlyWhereTheyAreTested) {
    // C1 controls (U+0080-U+009F) mark text decoded wrongly; only title, artist and album
    // are tested for them.
    Mp3 m;
    // The two bytes C2 93 are the UTF-8 form of U+0093, so the tag is valid text that still holds
    // a C1 control. The tab in the composer is a control below U+0020 and lies outside the tested
    // range.
    m.v2 = {{"TIT2", "Quoted\xC2\x93"},
            {"TPE1", "Euro \xC2\x80"},
            {"TALB", "Dash \xC2\x97 dash"},
            {"COMM", "Wait\xC2\x85"},
            {"TCOM", "Tab\tbed"}};
    const QString path = Path(QStringLiteral("My Song.mp3"));
    ASSERT_TRUE(WriteMp3(path, m));
    EXPECT_EQ(Write(path), scan::WriteAction::Added);
    const Row r = FileRow(path);
    // A rejected title falls back to the file name without its ending, while artist and album fall
    // back to "Unknown".
    EXPECT_EQ(r.at("Title").toString(), QStringLiteral("My Song"));
    EXPECT_EQ(r.at("Artist").toString(), QStringLiteral("Unknown"));
    EXPECT_EQ(r.at("Album").toString(), QStringLiteral("Unknown"));
    EXPECT_EQ(r.at("TagComment").toString(), QString::fromUtf8("Wait\xC2\x85"));
    EXPECT_EQ(r.at("Composer").toString(), QStringLiteral("Tab\tbed"));
    // The letter is taken after the replacement: "U" from "Unknown", not "E" from the rejected
    // "Euro".
    EXPECT_EQ(Linked(r, QStringLiteral("ArtistFirstLetter")), QStringLiteral("U"));
}

TEST_F(WriterTest, AFileThatCannotBeReadStillGetsARow) {
    // Neither the folder nor the file is created. The writer still reports Added and fills the row
    // from the path alone, with zeros for the audio values.
    const QString path = Path(QStringLiteral("gone/Missing Track.mp3"));
    EXPECT_EQ(Write(path), scan::WriteAction::Added);
    const Row r = FileRow(path);
    EXPECT_EQ(r.at("Title").toString(), QStringLiteral("Missing Track"));
    EXPECT_EQ(r.at("Artist").toString(), QStringLiteral("Unknown"));
    EXPECT_EQ(r.at("Length").toString(), QStringLiteral("0:00"));
    EXPECT_EQ(r.at("Bitrate").toString(), QStringLiteral("0 kbit / sec, "));
    EXPECT_EQ(r.at("Frequency").toString(), QStringLiteral("0 hz, "));
    // An unknown size is stored as Null, so it can be told from a file of zero bytes.
    EXPECT_TRUE(r.at("FileSize").isNull());
    // Missing genre and year get the link 0 and no lookup row, unlike artist, album and composer,
    // which link to a row named "Unknown".
    EXPECT_EQ(r.at("GenreID").toInt(), 0);
    EXPECT_EQ(r.at("YearID").toInt(), 0);
    EXPECT_EQ(Linked(r, QStringLiteral("Composer")), QStringLiteral("Unknown"));
    EXPECT_EQ(Linked(r, QStringLiteral("Album")), QStringLiteral("Unknown"));
}

TEST_F(WriterTest, LengthIsMinutesAndTwoDigitSeconds) {
    // The cases sit on both sides of the minute, need a padded second (245 = 4 * 60 + 5, so
    // "4:05"), and show that hours are not split off: 3600 seconds stay "60:00".
    for (const auto& [seconds, text] : std::vector<std::pair<int, const char*>>{
             {59, "0:59"}, {60, "1:00"}, {245, "4:05"}, {3600, "60:00"}}) {
        Mp3 m;
        // At 128 kbit a second one second takes 128000 / 8 = 16000 bytes. With the 4 header bytes
        // the audio comes to an exact multiple, for example 3919996 + 4 = 245 * 16000. The LL
        // keeps the product in 64 bits.
        m.audioBytes = seconds * 16000LL - 4; // the header is part of the audio
        const QString path = Path(QStringLiteral("len%1.mp3").arg(seconds));
        ASSERT_TRUE(WriteMp3(path, m));
        Write(path);
        EXPECT_EQ(FileRow(path).at("Length").toString(), QString::fromLatin1(text)) << seconds;
    }
}

TEST_F(WriterTest, FileSizeBeyondTwoGibibytes) {
    Mp3 m;
    m.audioBytes = 3LL * 1024 * 1024 * 1024 + 1; // a sparse file: nothing is written to disk
    const QString path = Path(QStringLiteral("huge.mp3"));
    ASSERT_TRUE(WriteMp3(path, m));
    EXPECT_EQ(Write(path), scan::WriteAction::Added);
    const Row r = FileRow(path);
    // The size is the audio bytes plus the 4 of the header: 3221225473 + 4 = 3221225477. That is
    // beyond the 2147483647 a signed 32-bit number holds, so the column and the code on the way to
    // it need a wider type.
    EXPECT_EQ(r.at("FileSize").toLongLong(), 3LL * 1024 * 1024 * 1024 + 5);
    // The division gives 201326.59 seconds, which is rounded to 201327 = 3355 * 60 + 27. Cutting
    // the fraction off would give 3355:26.
    EXPECT_EQ(r.at("Length").toString(), QStringLiteral("3355:27")); // (3 GiB + 1) / 16000 bytes a second
}

TEST_F(WriterTest, DuplicateOptions) {
    const QString path = Path(QStringLiteral("dup.mp3"));
    Mp3 m;
    m.v2 = {{"TIT2", "First"}, {"TPE1", "Artist"}};
    ASSERT_TRUE(WriteMp3(path, m));
    ASSERT_EQ(Write(path), scan::WriteAction::Added);
    const int id = FileRow(path).at("ID").toInt();
    // These columns hold what a user adds to a track and no tag supplies here. The old DateAdded
    // is chosen so that an update writing today's date into it would be noticed.
    db_->Execute(QStringLiteral("UPDATE MediaFiles SET Rating = 4, UserComments = 'mine', Lyrics = 'la', "
                                "CoverPicture = 'c.jpg', DateAdded = #2020-01-02# WHERE ID = %1")
                     .arg(id));

    m.v2 = {{"TIT2", "Second"}, {"TPE1", "Artist"}};
    ASSERT_TRUE(WriteMp3(path, m));
    // Skip leaves the stored row as it is even though the tag in the file has changed.
    writer.SetDuplicateOption(scan::DuplicateOption::Skip);
    EXPECT_EQ(Write(path), scan::WriteAction::Skipped);
    EXPECT_EQ(FileRow(path).at("Title").toString(), QStringLiteral("First"));

    // Update rewrites the existing row in place: the ID stays, so whatever refers to it still
    // fits, and the user's columns keep their values while the tag columns follow the file.
    writer.SetDuplicateOption(scan::DuplicateOption::Update);
    EXPECT_EQ(Write(path), scan::WriteAction::Updated);
    Row r = FileRow(path);
    EXPECT_EQ(r.at("ID").toInt(), id);
    EXPECT_EQ(r.at("Title").toString(), QStringLiteral("Second"));
    EXPECT_EQ(r.at("DateModified").toDate(), Today());
    EXPECT_EQ(r.at("DateAdded").toDate(), QDate(2020, 1, 2));
    EXPECT_EQ(r.at("Rating").toInt(), 4);
    EXPECT_EQ(r.at("UserComments").toString(), QStringLiteral("mine"));
    EXPECT_EQ(r.at("Lyrics").toString(), QStringLiteral("la"));
    EXPECT_EQ(r.at("CoverPicture").toString(), QStringLiteral("c.jpg"));

    // AddAgain inserts without regard to the row already there, so one path now has two rows with
    // the same key.
    writer.SetDuplicateOption(scan::DuplicateOption::AddAgain);
    EXPECT_EQ(Write(path), scan::WriteAction::Added);
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 2);
    // The folder is passed without its final slash, hence the chopped(1). Of the two matching rows
    // the older one is returned, which is also the one the update below writes to.
    EXPECT_EQ(writer.AlreadyExistInDatabase(QStringLiteral("dup.mp3"), Path(QString()).chopped(1)), id);

    // With two rows, an update goes to the first one.
    m.v2 = {{"TIT2", "Third"}};
    ASSERT_TRUE(WriteMp3(path, m));
    writer.SetDuplicateOption(scan::DuplicateOption::Update);
    EXPECT_EQ(Write(path), scan::WriteAction::Updated);
    const auto rows = Rows(QStringLiteral("SELECT ID, Title FROM MediaFiles ORDER BY ID"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("Title").toString(), QStringLiteral("Third"));
    EXPECT_EQ(rows[1].at("Title").toString(), QStringLiteral("Second"));
}

// An update that changes a file's tags takes away the lookup rows that only its old tags
// named; rows another track still names stay. With the scan's memo on, the old text comes
// back as a new row rather than as the ID of the row that went.
TEST_F(WriterTest, AnUpdateRemovesLookupRowsNoTrackUsesAnyMore) {
    // The memo lets the writer reuse the ID it found for a text without asking the catalogue
    // again. It must forget a text whose row is removed, and the last part of this test depends on
    // that.
    writer.Lookups().SetMemo(true);
    const QString moved = Path(QStringLiteral("moved.mp3"));
    const QString other = Path(QStringLiteral("other.mp3"));
    Mp3 m;
    m.v2 = {
        {"TIT2", "Zebra"}, {"TPE1", "Old Artist"}, {"TALB", "Old Album"}, {"TYER", "1999"}, {"TCON", "Jazz"}};
    ASSERT_TRUE(WriteMp3(moved, m));
    ASSERT_EQ(Write(moved), scan::WriteAction::Added);
    // The second track shares just the year and the genre with the first, so after the update
    // those two old rows must stay while the old artist and album rows go.
    m.v2 = {{"TIT2", "Other"}, {"TPE1", "Kept"}, {"TALB", "Kept Album"}, {"TYER", "1999"}, {"TCON", "Jazz"}};
    ASSERT_TRUE(WriteMp3(other, m));
    ASSERT_EQ(Write(other), scan::WriteAction::Added);

    writer.SetDuplicateOption(scan::DuplicateOption::Update);
    m.v2 = {
        {"TIT2", "Apple"}, {"TPE1", "New Artist"}, {"TALB", "New Album"}, {"TYER", "2001"}, {"TCON", "Pop"}};
    ASSERT_TRUE(WriteMp3(moved, m));
    ASSERT_EQ(Write(moved), scan::WriteAction::Updated);
    // Sorted, because the order in which lookup rows come back is no part of what is tested.
    auto sorted = [this](const QString& table) {
        QStringList c = Column(table);
        c.sort();
        return c;
    };
    EXPECT_EQ(sorted(QStringLiteral("Artist")), (QStringList{"Kept", "New Artist"}));
    EXPECT_EQ(sorted(QStringLiteral("Album")), (QStringList{"Kept Album", "New Album"}));
    EXPECT_EQ(sorted(QStringLiteral("Year")), (QStringList{"1999", "2001"}));
    EXPECT_EQ(sorted(QStringLiteral("Genre")), (QStringList{"Jazz", "Pop"}));
    // "Z" of "Zebra" has gone and "O" stays for "Other". In the artist letters the "O" of "Old
    // Artist" has gone too, since no other artist begins with it.
    EXPECT_EQ(sorted(QStringLiteral("Title")), (QStringList{"A", "O"}));
    EXPECT_EQ(sorted(QStringLiteral("ArtistFirstLetter")), (QStringList{"K", "N"}));

    m.v2 = {{"TIT2", "Zebra"}, {"TPE1", "Old Artist"}, {"TALB", "Old Album"}};
    ASSERT_TRUE(WriteMp3(moved, m));
    ASSERT_EQ(Write(moved), scan::WriteAction::Updated);
    const Row r = FileRow(moved);
    EXPECT_EQ(Linked(r, QStringLiteral("Artist")), QStringLiteral("Old Artist"));
    EXPECT_EQ(Linked(r, QStringLiteral("Album")), QStringLiteral("Old Album"));
    EXPECT_EQ(Linked(r, QStringLiteral("Title")), QStringLiteral("Z"));
    EXPECT_EQ(sorted(QStringLiteral("Artist")), (QStringList{"Kept", "Old Artist"}));
}

TEST_F(WriterTest, ApostrophesAreKeptInPathsAndReplacedInTheKey) {
    const QString path = Path(QStringLiteral("Rock'n'Roll/It's [live] (1).mp3"));
    ASSERT_TRUE(WriteMp3(path, Mp3()));
    EXPECT_EQ(Write(path), scan::WriteAction::Added);
    const Row r = FileRow(path);
    EXPECT_EQ(r.at("FilePath").toString(), Path(QStringLiteral("Rock'n'Roll")));
    EXPECT_EQ(r.at("FileName").toString(), QStringLiteral("It's [live] (1).mp3"));
    // Folder and file name are stored as they are; in the key alone each apostrophe becomes a
    // tilde. Brackets and parentheses are kept.
    EXPECT_EQ(r.at("FriendlyFilePathID").toString(), Path(QStringLiteral("Rock~n~Roll/It~s [live] (1).mp3")));
    EXPECT_EQ(r.at("Title").toString(), QStringLiteral("It's [live] (1)"));
    // No option has been set, so this also shows that updating is the default. The second write
    // must build the same key as the first, or the file would get a second row.
    EXPECT_EQ(Write(path), scan::WriteAction::Updated);
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 1);
}

TEST_F(WriterTest, TheLongFormOfThePathIsStoredAndHandedBack) {
    const QString real = Path(QStringLiteral("real/a.mp3"));
    ASSERT_TRUE(WriteMp3(real, Mp3()));
    // The new folder name is a symbolic link to the real one, so the same file can be reached by
    // two paths.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("real")), Path(QStringLiteral("alias"))));
    QString given = Path(QStringLiteral("alias/../alias/a.mp3"));
    // Called directly and not through Write, because the point is what happens to the caller's
    // string: it comes back as the resolved path that was stored.
    EXPECT_EQ(writer.Add_Mp3_To_Database(given), scan::WriteAction::Added);
    EXPECT_EQ(given, real);
    EXPECT_EQ(FileRow(real).at("FilePath").toString(), Path(QStringLiteral("real")));
}

TEST_F(WriterTest, FlacReaderByEndingWithoutLetterCase) {
    // Several fields land in columns of another name: PERFORMER in OriginalArtist, LICENSE in
    // LinkTo, ENCODED-BY in Encoder and DESCRIPTION in TagComment.
    const QStringList fields{QStringLiteral("TITLE=Flac Title"), QStringLiteral("ARTIST=Flac Artist"),
                             QStringLiteral("TRACKNUMBER=9"),    QStringLiteral("PERFORMER=Player"),
                             QStringLiteral("LICENSE=CC"),       QStringLiteral("ENCODED-BY=me"),
                             QStringLiteral("DESCRIPTION=About")};
    for (const char* name : {"upper.FLAC", "short.fla"}) {
        const QString path = Path(QString::fromLatin1(name));
        ASSERT_TRUE(WriteFile(path, flacWithComments(fields)));
        EXPECT_EQ(Write(path), scan::WriteAction::Added);
        const Row r = FileRow(path);
        EXPECT_EQ(r.at("Title").toString(), QStringLiteral("Flac Title")) << name;
        // FLAC carries its tag as Vorbis comments, so it is counted under the OGG flag.
        EXPECT_EQ(r.at("HasOGGTAG").toString(), QStringLiteral("Yes"));
        EXPECT_EQ(r.at("TrackNo").toString(), QStringLiteral("9"));
        EXPECT_EQ(r.at("OriginalArtist").toString(), QStringLiteral("Player"));
        EXPECT_EQ(r.at("LinkTo").toString(), QStringLiteral("CC"));
        EXPECT_EQ(r.at("Encoder").toString(), QStringLiteral("me"));
        EXPECT_EQ(r.at("TagComment").toString(), QStringLiteral("About"));
        EXPECT_EQ(r.at("Length").toString(), QStringLiteral("0:00"));
        EXPECT_EQ(r.at("Frequency").toString(), QStringLiteral("0 hz, "));
    }
    // Format is the ending in capitals, taken as it is: the same content gives two formats, and
    // two lookup rows, for .FLAC and .fla.
    EXPECT_EQ(Column(QStringLiteral("Format")), (QStringList{QStringLiteral("FLAC"), QStringLiteral("FLA")}));
}

TEST_F(WriterTest, WmvAndAsfGetNoTagValues) {
    const QString path = Path(QStringLiteral("clip.wmv"));
    // The 64 bytes are no real video. The row is built from the name and the size, and the title
    // is therefore "clip".
    ASSERT_TRUE(WriteFile(path, QByteArray(64, 'x')));
    EXPECT_EQ(Write(path), scan::WriteAction::Added);
    const Row r = FileRow(path);
    EXPECT_EQ(r.at("Title").toString(), QStringLiteral("clip"));
    EXPECT_EQ(r.at("HasWMATAG").toString(), QStringLiteral("No"));
    EXPECT_EQ(r.at("Bitrate").toString(), QStringLiteral("0 kbit / sec, "));
    EXPECT_EQ(r.at("Format").toString(), QStringLiteral("WMV"));
    EXPECT_EQ(r.at("FileSize").toInt(), 64);
}

TEST_F(WriterTest, FormatOfAPathWithoutADotIsItsLastThreeLetters) {
    // The ending is looked for in the whole path, so a dot in a folder above the file would count
    // as its start and the case under test would not arise.
    if (Path(QString()).contains(QLatin1Char('.'))) GTEST_SKIP() << "the scratch folder's path holds a dot";
    const QString path = Path(QStringLiteral("README"));
    ASSERT_TRUE(WriteFile(path, "text"));
    Write(path);
    EXPECT_EQ(FileRow(path).at("Format").toString(), QStringLiteral("DME"));
}

TEST_F(WriterTest, DateAddedIsADateWhateverTheDateFormat) {
    const QString path = Path(QStringLiteral("d.mp3"));
    ASSERT_TRUE(WriteMp3(path, Mp3()));
    Write(path);
    const QVariant added = FileRow(path).at("DateAdded");
    // The type is checked first because toDate would also turn an ISO date held as text into a
    // date, and the next check would then pass for a text column.
    EXPECT_EQ(added.typeId(), QMetaType::QDateTime);
    EXPECT_EQ(added.toDate(), QDate::currentDate());
}

// A row that the catalogue refuses is not counted, and the lookup rows made for it go with it.
TEST_F(WriterTest, ARefusedRowLeavesNothingOfItsFile) {
    // The index makes the catalogue itself refuse a second row with the same key, which is how the
    // test gets a failure at the very end of a write, after the lookup rows were made.
    db_->Execute(QStringLiteral("CREATE UNIQUE INDEX OneRowPerFile ON MediaFiles (FriendlyFilePathID)"));
    const QString path = Path(QStringLiteral("once.mp3"));
    Mp3 m;
    m.v2 = {{"TPE1", "Old Artist"}};
    ASSERT_TRUE(WriteMp3(path, m));
    ASSERT_EQ(Write(path), scan::WriteAction::Added);
    m.v2 = {{"TPE1", "Brand New Artist"}, {"TALB", "Brand New Album"}};
    ASSERT_TRUE(WriteMp3(path, m));
    writer.SetDuplicateOption(scan::DuplicateOption::AddAgain);
    EXPECT_EQ(Write(path), scan::WriteAction::Failed);
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 1);
    // Artist, album and track rows are written in one transaction, so the new artist and album
    // vanish with the refused row. "Unknown" is the album of the first write, whose tag named
    // none.
    EXPECT_EQ(Column(QStringLiteral("Artist")), QStringList{QStringLiteral("Old Artist")});
    EXPECT_EQ(Column(QStringLiteral("Album")), QStringList{QStringLiteral("Unknown")});
    // The writer goes on with the next file.
    writer.SetDuplicateOption(scan::DuplicateOption::Update);
    // An update keeps the one row and its key, so the index does not object. It also shows that
    // the failed transaction was closed.
    EXPECT_EQ(Write(path), scan::WriteAction::Updated);
    EXPECT_EQ(FileRow(path).at("Artist").toString(), QStringLiteral("Brand New Artist"));
}

// A file is stored with its whole path as its key, however long the path, and found again by
// it; where the catalogue cannot hold the key the file is refused whole, never stored without it.
TEST_F(WriterTest, AFileIsNeverStoredWithoutItsKey) {
    QString folder = Path(QString());
    // Each step adds a folder name of 40 characters and a slash. Single names stay short enough
    // for the file system while the path as a whole grows past the 255 characters of a short text
    // column.
    while (folder.size() < 700)
        folder += QStringLiteral("a folder with a long name of forty chars/");
    const QString path = folder + QStringLiteral("track.mp3");
    ASSERT_TRUE(WriteMp3(path, Mp3()));
    EXPECT_EQ(Write(path), scan::WriteAction::Added);
    EXPECT_EQ(FileRow(path).at("FilePath").toString() + QStringLiteral("/track.mp3"), path);
    // Finding the row again proves that the key was stored whole; a shortened key would not match
    // and would lead to a second row.
    EXPECT_EQ(Write(path), scan::WriteAction::Updated);
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 1);

    // A catalogue whose key column is too narrow for the path.
    db_->Execute(QStringLiteral("DELETE * FROM MediaFiles"));
    // The table is emptied first, so there is no long key in it when the column is narrowed, and
    // the count at the end covers the refused writes alone.
    db_->Execute(QStringLiteral("ALTER TABLE MediaFiles ALTER COLUMN FriendlyFilePathID Text(255)"));
    // Two rounds, because a row stored without its key would not be found the next time and the
    // file would be added again on each scan.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(Write(path), scan::WriteAction::Failed);
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 0);
}

// A path decoded from a name that is not UTF-8 names no file (U+FFFD stands for the bytes): it
// is refused rather than stored for a file it does not name. A real name holding U+FFFD is
// an ordinary name.
TEST_F(WriterTest, APathThatNamesNoFileBecauseOfItsDecodingIsRefused) {
    // The byte FE cannot occur in UTF-8. The name is kept as raw bytes and created with open,
    // since passing it through a QString would already change it.
    const QByteArray raw = QFile::encodeName(Path(QStringLiteral("a"))) + "\xfe.mp3";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Decoding puts U+FFFD in place of FE, and encoding that again gives EF BF BD. The decoded
    // path therefore leads to no file on disk, although the raw one does.
    const QString decoded = QFile::decodeName(raw);
    ASSERT_TRUE(decoded.contains(QChar::ReplacementCharacter));
    // A missing file with an ordinary name is added, as AFileThatCannotBeReadStillGetsARow shows;
    // the replacement character together with the missing file is what leads to a refusal.
    EXPECT_EQ(Write(decoded), scan::WriteAction::Refused);
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 0);
    EXPECT_EQ(scan::WriteActionText(scan::WriteAction::Refused), QStringLiteral("Refused (name not UTF-8)"));

    // Here U+FFFD is really in the name on disk, so the file is found and the character alone must
    // not get it refused.
    const QString real = Path(QStringLiteral("b\uFFFD.mp3"));
    ASSERT_TRUE(WriteMp3(real, Mp3()));
    EXPECT_EQ(Write(real), scan::WriteAction::Added);
}

// A VBR file of six seconds, made by lame, and its first 700 bytes, which still hold the VBR
// header of the whole: the cut file gets the length its own bytes hold, not the whole's.
TEST_F(WriterTest, AVbrFileCutShortIsAddedWithTheLengthOfTheBytesItHas) {
    const QString wav = Path(QStringLiteral("tone.wav")), whole = Path(QStringLiteral("whole.mp3"));
    // Starts a tool and waits up to a minute. A program that is missing, crashes, runs too long or
    // returns another code than 0 counts as failed.
    auto run = [](const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    if (!run(QStringLiteral("ffmpeg"), {QStringLiteral("-version")}) ||
        !run(QStringLiteral("lame"), {QStringLiteral("--version")}))
        GTEST_SKIP() << "ffmpeg or lame is missing";
    ASSERT_TRUE(
        run(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                       "sine=frequency=440:duration=6", "-ac", "2", "-ar", "44100", wav}));
    ASSERT_TRUE(run(QStringLiteral("lame"), {"--quiet", "-V", "0", wav, whole}));
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // Without this check a short encoding would make the cut file equal to the whole one, and the
    // test would compare a file with itself.
    ASSERT_GT(bytes.size(), 700);
    const QString cut = Path(QStringLiteral("cut.mp3"));
    ASSERT_TRUE(WriteFile(cut, bytes.left(700)));

    Write(whole);
    Write(cut);
    const Row full = FileRow(whole), part = FileRow(cut);
    EXPECT_EQ(full.at("Length").toString(), QStringLiteral("0:06"));
    // The VBR header in the first bytes still declares the frames of all six seconds. Trusting it
    // would give 0:06 here too, so its count has to be weighed against the size of the file.
    EXPECT_EQ(part.at("Length").toString(), QStringLiteral("0:00"));
    // Not the whole file's average either: the rate of the cut file's first frame.
    EXPECT_NE(part.at("Bitrate").toString(), full.at("Bitrate").toString());
}

TEST(VbDateFormat, Letters) {
    // Month, day, hour, minute and second all differ, so a letter read as the wrong part gives a
    // wrong number. The date is a Thursday in the first quarter.
    const QDateTime when(QDate(2024, 3, 7), QTime(14, 5, 9));
    for (const auto& [format, text] :
         std::vector<std::pair<const char*, const char*>>{{"mm/dd/yyyy", "03/07/2024"},
                                                          {"d/m/yy", "7/3/24"},
                                                          {"dddd, mmmm d", "Thursday, March 7"},
                                                          {"ddd mmm", "Thu Mar"},
                                                          {"DD.MM.YYYY", "07.03.2024"},
                                                          {"hh:mm:ss", "14:05:09"},
                                                          {"h:nn AM/PM", "2:05 PM"},
                                                          {"\"Day\" d", "Day 7"},
                                                          {"\\d q", "d 1"}})
        EXPECT_EQ(FormatDateVb(when, QString::fromLatin1(format)), QString::fromLatin1(text)) << format;
}

} // namespace
