// A tree of files made by real tools (every format the scan reads) in folders
// with apostrophes, spaces, brackets and letters beyond ASCII, scanned the way
// the Add Music Files window scans it.
#include "scanrun.h"
#include "writerfixture.h"

#include <QProcess>

using writertest::CatalogueTest;
using writertest::Row;

namespace {

// Scans real files instead of byte-built ones: SetUp has a script fill the folder "tree" in the
// test's scratch folder, then gives the writer its catalogue and the run its patterns. The test
// only starts the run and reads back the rows.
class ToolTreeTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(SCANWRITER_TREE_SCRIPT), Path(QStringLiteral("tree"))});
        // Waits up to two minutes. A process that never started also gives false here, so a
        // missing python3 fails the test and does not skip it.
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // Looked at before the exit code, so a script that prints SKIP skips the test whatever
        // code it ends with. A skip in SetUp keeps the test body from running, and TearDown still
        // closes the catalogue.
        if (out.startsWith(QLatin1String("SKIP"))) GTEST_SKIP() << out.toStdString();
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // db_ is open only after CatalogueTest::SetUp, so the writer gets it here and not when it
        // is constructed.
        writer.SetDatabase(db_);
        run.SetPatterns({QStringLiteral("*.mp3"), QStringLiteral("*.ogg"), QStringLiteral("*.flac"),
                         QStringLiteral("*.wma")});
    }
    QString Linked(const Row& row, const char* table, const char* column) {
        const auto rows = Rows(QStringLiteral("SELECT * FROM [%1] WHERE ID = %2")
                                   .arg(QLatin1String(table))
                                   .arg(row.at(QLatin1String(column)).toInt()));
        return rows.size() == 1 ? rows[0].at(QLatin1String(table)).toString() : QStringLiteral("<none>");
    }

    scan::MediaRecordWriter writer;
    // Built from the writer, so it has to stay declared after it: members are constructed in this
    // order and destroyed in reverse.
    scan::ScanRun run{writer};
};

TEST_F(ToolTreeTest, EveryFormatGivesItsRowAndLookupRows) {
    QStringList done;
    scan::ScanEvents events;
    // Keeps the path below the tree only. Path("tree/") ends in a slash, so its size is just the
    // part to cut off.
    events.FileDone = [&](const QString& f, scan::WriteAction, bool, const QString&) {
        done << f.mid(Path(QStringLiteral("tree/")).size());
    };
    run.SetEvents(events);
    // "nested" comes before "Rock'n'Roll" in the list below, so folder names are sorted without
    // regard to case: by character code the capital R would be first. The lookup table checks at
    // the end rest on this order too.
    ASSERT_EQ(run.Start(Path(QStringLiteral("tree")), true), scan::ScanRun::Result::Finished);
    // Patterns in list order within each folder; folders by name.
    EXPECT_EQ(done, (QStringList{QStringLiteral("nested/[deeper] level/track.flac"),
                                 QStringLiteral("nested/wma files/song.wma"),
                                 QStringLiteral("Rock'n'Roll/01 - Song (Live) [Remaster].mp3"),
                                 QStringLiteral("Rock'n'Roll/spaces in name.MP3"),
                                 QStringLiteral("Ünïcødé Føldér/Ελληνικά.ogg")}));
    EXPECT_EQ(run.ScanFilesAdded(), 5);

    Row mp3 = FileRow(Path(QStringLiteral("tree/Rock'n'Roll/01 - Song (Live) [Remaster].mp3")));
    EXPECT_EQ(mp3.at("Title").toString(), QStringLiteral("Ünïcödé Sóng"));
    EXPECT_EQ(mp3.at("Artist").toString(), QStringLiteral("Björk"));
    // The track number is kept as text, total included, and is not cut down to 3.
    EXPECT_EQ(mp3.at("TrackNo").toString(), QStringLiteral("3/10"));
    EXPECT_EQ(mp3.at("Composer").toString(), QStringLiteral("Mark Bell"));
    EXPECT_EQ(mp3.at("HasMP3TagV2").toString(), QStringLiteral("Yes"));
    EXPECT_EQ(mp3.at("HasMP3TagV1").toString(), QStringLiteral("No"));
    // The comma and space at the end are part of the stored text.
    EXPECT_EQ(mp3.at("Bitrate").toString(), QStringLiteral("128 kbit / sec, "));
    EXPECT_EQ(mp3.at("Frequency").toString(), QStringLiteral("44100 hz, joint stereo"));
    EXPECT_EQ(mp3.at("Length").toString(), QStringLiteral("0:03"));
    // The stored key has a tilde for each apostrophe, in folder names as well; FileRow makes the
    // same change before it looks a file up.
    EXPECT_EQ(mp3.at("FriendlyFilePathID").toString(),
              Path(QStringLiteral("tree/Rock~n~Roll/01 - Song (Live) [Remaster].mp3")));

    // The extension is in capitals, yet the pattern "*.mp3" has to find the file.
    Row v1 = FileRow(Path(QStringLiteral("tree/Rock'n'Roll/spaces in name.MP3")));
    EXPECT_EQ(v1.at("Title").toString(), QStringLiteral("Old Tag"));
    EXPECT_EQ(v1.at("Album").toString(), QStringLiteral("Old Album"));
    EXPECT_EQ(v1.at("Year").toString(), QStringLiteral("1985"));
    // ID3v1 stores the genre as a single number, so the name comes from a lookup.
    EXPECT_EQ(v1.at("Genre").toString(), QStringLiteral("Rock"));
    EXPECT_EQ(v1.at("TrackNo").toString(), QStringLiteral("7")); // lame writes ID3v1.1
    EXPECT_EQ(v1.at("HasMP3TagV1").toString(), QStringLiteral("Yes"));
    EXPECT_EQ(v1.at("Frequency").toString(), QStringLiteral("44100 hz, mono"));

    Row ogg = FileRow(Path(QStringLiteral("tree/Ünïcødé Føldér/Ελληνικά.ogg")));
    EXPECT_EQ(ogg.at("Title").toString(), QStringLiteral("Καλημέρα"));
    EXPECT_EQ(ogg.at("Artist").toString(), QStringLiteral("Дмитрий"));
    EXPECT_EQ(ogg.at("Year").toString(), QStringLiteral("2001"));
    EXPECT_EQ(ogg.at("TrackNo").toString(), QStringLiteral("5"));
    EXPECT_EQ(ogg.at("Composer").toString(), QStringLiteral("Μίκης"));
    EXPECT_EQ(ogg.at("OriginalArtist").toString(), QStringLiteral("Orchestra"));
    EXPECT_EQ(ogg.at("LinkTo").toString(), QStringLiteral("CC"));
    EXPECT_EQ(ogg.at("Encoder").toString(), QStringLiteral("oggenc"));
    EXPECT_EQ(ogg.at("TagComment").toString(), QStringLiteral("Ogg note"));
    EXPECT_EQ(ogg.at("HasOGGTAG").toString(), QStringLiteral("Yes"));
    // The stream's figures: the nominal bit rate of the header, the length by the last page.
    EXPECT_EQ(ogg.at("Length").toString(), QStringLiteral("0:03"));
    EXPECT_EQ(ogg.at("Bitrate").toString(), QStringLiteral("80 kbit / sec, "));
    EXPECT_EQ(ogg.at("Frequency").toString(), QStringLiteral("44100 hz, "));
    EXPECT_EQ(ogg.at("Format").toString(), QStringLiteral("OGG"));
    // The Title lookup table holds the first letter of the title, not the title: "Καλημέρα" leads
    // to "Κ". The artist's letter has a table of its own, and "Дмитрий" leads to "Д".
    EXPECT_EQ(Linked(ogg, "Title", "TitleID"), QStringLiteral("Κ"));
    EXPECT_EQ(Linked(ogg, "ArtistFirstLetter", "ArtistFirstLetterID"), QStringLiteral("Д"));

    Row flac = FileRow(Path(QStringLiteral("tree/nested/[deeper] level/track.flac")));
    EXPECT_EQ(flac.at("Title").toString(), QStringLiteral("Deep Track"));
    EXPECT_EQ(flac.at("Artist").toString(), QStringLiteral("Nested Artist"));
    EXPECT_EQ(flac.at("TrackNo").toString(), QStringLiteral("2"));
    // FLAC carries the same kind of comments as Ogg Vorbis, so the Ogg column is the one set.
    EXPECT_EQ(flac.at("HasOGGTAG").toString(), QStringLiteral("Yes"));
    EXPECT_EQ(flac.at("Format").toString(), QStringLiteral("FLAC"));
    EXPECT_EQ(flac.at("Length").toString(), QStringLiteral("0:03"));
    EXPECT_EQ(flac.at("Frequency").toString(), QStringLiteral("44100 hz, "));
    // A FLAC bit rate depends on how well the audio packs, so only its form is fixed: the usual
    // ending, and a first word that is a number above 0.
    EXPECT_TRUE(flac.at("Bitrate").toString().endsWith(QStringLiteral(" kbit / sec, ")));
    EXPECT_GT(flac.at("Bitrate").toString().section(QLatin1Char(' '), 0, 0).toInt(), 0);

    Row wma = FileRow(Path(QStringLiteral("tree/nested/wma files/song.wma")));
    EXPECT_EQ(wma.at("Title").toString(), QStringLiteral("Windows Song"));
    EXPECT_EQ(wma.at("Artist").toString(), QStringLiteral("WMA Artist"));
    EXPECT_EQ(wma.at("Album").toString(), QStringLiteral("WMA Album"));
    EXPECT_EQ(wma.at("Genre").toString(), QStringLiteral("Pop"));
    EXPECT_EQ(wma.at("TrackNo").toString(), QStringLiteral("4"));
    EXPECT_EQ(wma.at("HasWMATAG").toString(), QStringLiteral("Yes"));
    EXPECT_EQ(wma.at("OriginalArtist").toString(), QString());
    // toString() gives an empty string for a null field too, so this second check is what tells
    // stored empty text from null.
    EXPECT_FALSE(wma.at("OriginalArtist").isNull());
    EXPECT_EQ(wma.at("CRC").toString(), QStringLiteral("No"));
    EXPECT_TRUE(wma.at("Frequency").toString().startsWith(QStringLiteral("44100 hz, ")));
    EXPECT_TRUE(wma.at("Bitrate").toString().startsWith(QStringLiteral("128 kbit")));
    EXPECT_EQ(wma.at("Length").toString(), QStringLiteral("0:03"));

    // Column reads in ID order, which is the order the rows were first needed: the FLAC file, the
    // WMA file, the two MP3 files, then the Ogg file.
    EXPECT_EQ(
        Column(QStringLiteral("Artist")),
        (QStringList{QStringLiteral("Nested Artist"), QStringLiteral("WMA Artist"), QStringLiteral("Björk"),
                     QStringLiteral("Old Artist"), QStringLiteral("Дмитрий")}));
    // Four rows for five files, as both MP3 files share one.
    EXPECT_EQ(Column(QStringLiteral("Format")), (QStringList{QStringLiteral("FLAC"), QStringLiteral("WMA"),
                                                             QStringLiteral("MP3"), QStringLiteral("OGG")}));
    EXPECT_EQ(Column(QStringLiteral("Genre")),
              (QStringList{QStringLiteral("Ambient"), QStringLiteral("Pop"), QStringLiteral("Electronic"),
                           QStringLiteral("Rock"), QStringLiteral("Folk")}));
    EXPECT_EQ(Column(QStringLiteral("Year")), (QStringList{QStringLiteral("2010"), QStringLiteral("1997"),
                                                           QStringLiteral("1985"), QStringLiteral("2001")}));

    // A second scan with "Update it." finds every file again.
    run.Start(Path(QStringLiteral("tree")), true);
    // All five count as updated, and the table still has five rows, so the second scan found the
    // old rows and added no duplicates.
    EXPECT_EQ(run.ScanFilesUpdated(), 5);
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 5);
}

} // namespace
