// Tag texts as people wrote them, through the record writer to the row: files
// made by tools (mutagen, mid3v2, flac) and, for what no tool writes, by a
// byte builder.
#include "bytebuilder.h"
#include "mediarecordwriter.h"
#include "writerfixture.h"

#include <QFile>
#include <QProcess>

using writertest::CatalogueTest;
using writertest::Row;

namespace {

struct Expect {
    const char* file;
    std::vector<std::pair<const char*, QString>> columns;
};

const QString kTypoTitle = QString::fromUtf8("Don’t Stop Me Now");
const QString kTypoArtist = QString::fromUtf8("Guns N’ Roses");
const QString kTypoAlbum = QString::fromUtf8("Live — 1999… “Best” €5");
const QString kTypoComposer = QString::fromUtf8("Françoise – Hardy");

class TagTextTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        writer.SetDatabase(db_);
    }
    // Writes each file and compares the columns of its row.
    void Check(const QString& folder, const std::vector<Expect>& cases) {
        for (const Expect& c : cases) {
            QString path = folder + QLatin1Char('/') + QLatin1String(c.file);
            ASSERT_TRUE(QFile::exists(path)) << c.file;
            EXPECT_EQ(writer.Add_Mp3_To_Database(path), scan::WriteAction::Added) << c.file;
            const Row row = FileRow(path);
            for (const auto& [column, want] : c.columns) {
                const auto it = row.find(QLatin1String(column));
                ASSERT_NE(it, row.end()) << column;
                EXPECT_EQ(it->second.toString(), want) << c.file << " " << column;
            }
        }
    }

    scan::MediaRecordWriter writer;
};

TEST_F(TagTextTest, ToolMadeFiles) {
    const QString folder = Path(QStringLiteral("tools"));
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TAGTEXT_SCRIPT), folder});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (out.startsWith(QLatin1String("SKIP"))) GTEST_SKIP() << out.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    const std::vector<Expect> cases = {
        // Typographic punctuation is text, in UTF-8 (2.4) and UTF-16 (2.3) tags.
        {"typo24.mp3",
         {{"Title", kTypoTitle},
          {"Artist", kTypoArtist},
          {"Album", kTypoAlbum},
          {"Composer", kTypoComposer}}},
        {"typo23.mp3", {{"Title", kTypoTitle}, {"Artist", kTypoArtist}, {"Album", kTypoAlbum}}},
        // C1 controls mark text decoded wrongly: the title becomes the file name, the
        // artist and album "Unknown".
        {"c1.mp3", {{"Title", QStringLiteral("c1")}, {"Artist", "Unknown"}, {"Album", "Unknown"}}},
        // Longer than the column: cut to its 255 characters, never left empty, and the
        // rest of the row is written.
        {"long.mp3",
         {{"Title", QStringLiteral("Long ") + QString(250, QLatin1Char('x'))},
          {"TrackNo", QString(255, QLatin1Char('1'))},
          {"Artist", "Short"}}},
        // A cut never splits a character outside the Basic Multilingual Plane.
        {"longpair.mp3", {{"Title", QString(254, QLatin1Char('y'))}}},
        // Genres written as numbers, and "((" for a literal bracket.
        {"genre17.mp3", {{"Genre", "Rock"}, {"Title", "Numbered"}}},
        {"genre17v23.mp3", {{"Genre", "Rock"}}},
        {"genrebebop.mp3", {{"Genre", "(Bebop) revival"}}},
        // Several values in one frame: the first.
        {"multi.mp3", {{"Artist", "First"}, {"Album", "One"}}},
        // A FLAC comment block whose header states fewer bytes than it holds.
        {"short.flac",
         {{"Title", kTypoTitle},
          {"Artist", kTypoArtist},
          {"Album", kTypoAlbum},
          {"Genre", "Jazz"},
          {"HasOGGTAG", "Yes"}}},
    };
    Check(folder, cases);
    // The lookup rows take the texts as the rows do.
    EXPECT_TRUE(Column(QStringLiteral("Artist")).contains(kTypoArtist));
    EXPECT_TRUE(Column(QStringLiteral("Album")).contains(kTypoAlbum));
    EXPECT_TRUE(Column(QStringLiteral("Genre")).contains(QStringLiteral("(Bebop) revival")));
}

TEST_F(TagTextTest, ByteBuiltFiles) {
    using namespace testbytes;
    const QString folder = Path(QStringLiteral("bytes"));
    auto write = [&](const char* name, const Bytes& tag) {
        Bytes file = tag;
        append(file, mpegHeader(3, 1, 9, 0, 0));
        file.resize(file.size() + 2000, 0);
        ASSERT_TRUE(writertest::WriteFile(
            folder + QLatin1Char('/') + QLatin1String(name),
            QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()))));
    };
    // UTF-8 (encoding 3) in a 2.3 tag, as some taggers write it.
    Bytes utf8;
    append(utf8, frame(3, "TIT2", textBody(3, bytes("Ωμέγα — Don’t"))));
    append(utf8, frame(3, "TPE1", textBody(3, bytes("Ελληνικά"))));
    append(utf8, frame(3, "TALB", textBody(3, bytes("Альбом"))));
    write("utf8v23.mp3", id3v2(3, 0, utf8));
    // Two artist frames: the first is kept.
    Bytes two;
    append(two, frame(3, "TPE1", textBody(0, bytes("First"))));
    append(two, frame(3, "TPE1", textBody(0, bytes("Second"))));
    write("twoartists.mp3", id3v2(3, 0, two));
    // A year frame with a text in no known encoding, and one with a malformed id after
    // a long frame: each costs only itself.
    Bytes badYear;
    append(badYear, frame(3, "TIT2", textBody(0, bytes("Title"))));
    append(badYear, frame(3, "TYER", textBody(9, bytes("2004"))));
    append(badYear, frame(3, "TPE1", textBody(0, bytes("After"))));
    append(badYear, frame(3, "TALB", textBody(0, bytes("Album After"))));
    write("badyear.mp3", id3v2(3, 0, badYear));
    Bytes badId;
    append(badId, frame(4, "TIT2", textBody(0, bytes(std::string(200, 't')))));
    append(badId, frame(4, "tyer", textBody(0, bytes("2004"))));
    append(badId, frame(4, "TPE1", textBody(0, bytes("After"))));
    append(badId, frame(4, "TALB", textBody(0, bytes("Album After"))));
    write("badid.mp3", id3v2(4, 0, badId));

    Check(folder,
          {
              {"utf8v23.mp3",
               {{"Title", QString::fromUtf8("Ωμέγα — Don’t")},
                {"Artist", QString::fromUtf8("Ελληνικά")},
                {"Album", QString::fromUtf8("Альбом")}}},
              {"twoartists.mp3", {{"Artist", "First"}}},
              {"badyear.mp3", {{"Title", "Title"}, {"Artist", "After"}, {"Album", "Album After"}}},
              {"badid.mp3",
               {{"Title", QString(200, QLatin1Char('t'))}, {"Artist", "After"}, {"Album", "Album After"}}},
          });
}

} // namespace
