/*
 * Checks the catalogue schema from two sides: the table description held in memory and the
 * template file that the build leaves behind. Three tests work on a scratch copy of that template,
 * comparing its layout and indexes, asking for query plans, or writing and reading rows through
 * the dao layer. One test looks at the description alone, and the last two go through the
 * functions that create and copy a catalogue. The default password belongs to the database engine
 * and not to a connection, so the test that sets it also has to put it back.
 */
#include "catalogue_fixture.h"
#include "dao/dao.h"
#include "schema.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace fixture;

namespace {

// A scratch copy of the template written by the build, so that opening it leaves nothing
// in the build tree.
QString templateCopy(const QTemporaryDir& dir) {
    // The environment variable wins over the path compiled in, so the same binary can be pointed
    // at another resource folder. With neither set, the source becomes "/default.dat".
    QString resources = qEnvironmentVariable("CANTORRA_RESOURCE_DIR");
#ifdef CANTORRA_RESOURCE_DIR
    if (resources.isEmpty()) resources = QStringLiteral(CANTORRA_RESOURCE_DIR);
#endif
    const QString source = resources + QStringLiteral("/default.dat");
    const QString copy = dir.filePath(QStringLiteral("music.mmf"));
    // QFile::copy returns false when the source is missing or the target exists. The empty string
    // passes that on, and callers assert on it before opening anything.
    if (!QFile::copy(source, copy)) return QString();
    // QFile::copy also carries over the permissions of the source, so a read-only template would
    // give a copy that refuses the inserts some tests make.
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

} // namespace

TEST(CatalogueSchema, BuiltTemplateHasTheSchemaAndNoRows) {
    QTemporaryDir dir;
    const QString path = templateCopy(dir);
    ASSERT_FALSE(path.isEmpty()) << "default.dat missing in CANTORRA_RESOURCE_DIR";

    const auto layout = Layout(path);
    const auto expected = SchemaLayout();
    // This has to stop the test on a mismatch, because the loop below indexes both lists up to the
    // expected size.
    ASSERT_EQ(layout.size(), expected.size());
    // Tables are compared by position, so a table out of order fails just as a missing one does.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(layout[i].first, expected[i].first);
        EXPECT_EQ(layout[i].second, expected[i].second) << expected[i].first.toStdString();
    }
    for (const auto& [table, rows] : ReadAll(path))
        EXPECT_TRUE(rows.empty()) << table.toStdString();
    EXPECT_EQ(IndexNames(path), SchemaIndexNames());
    // The comparison above would also hold if both sides had lost an index. Naming one here guards
    // against that and pins the Table__Column pattern of the names.
    EXPECT_TRUE(SchemaIndexNames().contains(QStringLiteral("MediaFiles__FriendlyFilePathID")));
}

TEST(CatalogueSchema, LookUpsOfTheProgramSearchAnIndex) {
    QTemporaryDir dir;
    const QString path = templateCopy(dir);
    ASSERT_FALSE(path.isEmpty());
    // The statements as the record writer, the category tree and the track lists write them.
    const struct {
        const char* sql;
        // The one index the plan must use, or nullptr where either of two will do.
        const char* index;
    } cases[] = {
        {"SELECT * FROM [Title] WHERE [Title] = 'A'", "Title__Title"},
        {"SELECT * FROM [ArtistFirstLetter] WHERE [ArtistFirstLetter] = 'Ä'",
         "ArtistFirstLetter__ArtistFirstLetter"},
        {"SELECT * FROM [Album] WHERE Album = 'Arrival'", "Album__Album"},
        {"SELECT * FROM [Artist] WHERE [Artist] = 'O''Brien'", "Artist__Artist"},
        {"SELECT * FROM [Genre] WHERE [Genre] = 'Pop'", "Genre__Genre"},
        {"SELECT * FROM [Format] WHERE [Format] = 'MP3'", "Format__Format"},
        {"SELECT * FROM [Year] WHERE [Year] = '1999'", "Year__Year"},
        {"SELECT * FROM [Composer] WHERE [Composer] = 'Unknown'", "Composer__Composer"},
        {"SELECT * FROM [MediaFiles] WHERE [FriendlyFilePathID] = '/music/A~s.mp3'",
         "MediaFiles__FriendlyFilePathID"},
        {"SELECT * FROM [MediaFiles] where [ArtistID] = 7", "MediaFiles__ArtistID"},
        // Whether another track names a file about to go to the trash: the tracks of its name.
        {"SELECT [ID],[FilePath],[FileName] FROM [MediaFiles] WHERE [FileName] = 'A.mp3'",
         "MediaFiles__FileName"},
        {"SELECT Title,Artist,Album,Year,ID FROM [MediaFiles] WHERE [AlbumID] = 3 AND [ArtistID] = 2",
         nullptr},
        // Every tree mode reads the tracks of a node by its link column.
        {"SELECT DISTINCT ArtistID,Artist FROM [MediaFiles] WHERE TitleID = 3 ORDER BY Artist ASC",
         "MediaFiles__TitleID"},
        {"SELECT DISTINCT ArtistID,Artist FROM [MediaFiles] WHERE ArtistFirstLetterID = 3 ORDER BY Artist "
         "ASC",
         "MediaFiles__ArtistFirstLetterID"},
        {"SELECT DISTINCT ArtistID,Artist FROM [MediaFiles] WHERE YearID = 3 ORDER BY Artist ASC",
         "MediaFiles__YearID"},
        {"SELECT DISTINCT ArtistID,Artist FROM [MediaFiles] WHERE GenreID = 3 ORDER BY Artist ASC",
         "MediaFiles__GenreID"},
        {"SELECT DISTINCT ArtistID,Artist FROM [MediaFiles] WHERE FormatID = 3 ORDER BY Artist ASC",
         "MediaFiles__FormatID"},
        {"SELECT * FROM [MediaFiles] WHERE GenreID=2", "MediaFiles__GenreID"},
        {"SELECT DISTINCT AlbumID,Album FROM [MediaFiles] WHERE ComposerID = 3 ORDER BY Album ASC",
         "MediaFiles__ComposerID"},
        {"SELECT * FROM [MediaFiles] WHERE ComposerID=1", "MediaFiles__ComposerID"},
        {"DELETE * FROM [MediaFiles] WHERE [AlbumID] = 4", "MediaFiles__AlbumID"},
    };
    for (const auto& k : cases) {
        // One statement contains 'Ä', two bytes in UTF-8, which a Latin-1 conversion would turn
        // into two characters. The index names are plain ASCII, so QLatin1String is enough for
        // them.
        const QString sql = QString::fromUtf8(k.sql);
        // The template has no rows, so what counts is the plan the engine chooses and not a result
        // or a time.
        const QString plan = QueryPlan(path, sql);
        if (k.index) {
            EXPECT_TRUE(PlanUsesIndex(plan, QLatin1String(k.index))) << k.sql << "\n" << plan.toStdString();
        } else {
            // With AlbumID = 3 AND ArtistID = 2 either index narrows the search, and the planner
            // may pick whichever it likes. Using neither is the failure.
            EXPECT_TRUE(PlanUsesIndex(plan, QStringLiteral("MediaFiles__AlbumID")) ||
                        PlanUsesIndex(plan, QStringLiteral("MediaFiles__ArtistID")))
                << k.sql << "\n"
                << plan.toStdString();
        }
    }
}

TEST(CatalogueSchema, FixedColumnsOfTheCatalogue) {
    // The columns other windows rely on, independent of how the schema table is written.
    const catalogue::TableSchema* media = catalogue::FindTableSchema(QStringLiteral("mediafiles"));
    // The name is given in lower case on purpose: the lookup must find MediaFiles whatever the
    // case. The pointer is dereferenced next, so a null has to end the test here.
    ASSERT_NE(media, nullptr);
    const auto& columns = media->columns;
    // IDAudioCD must stay the last column, so a column added after it fails here.
    EXPECT_STREQ(columns.back().name, "IDAudioCD");
    EXPECT_EQ(columns.back().size, 12);
    EXPECT_EQ(columns.back().type, dao::dbText);
    for (const char* path : {"FilePath", "FriendlyFilePathID"}) {
        auto it = std::find_if(columns.begin(), columns.end(),
                               [&](const catalogue::ColumnSchema& c) { return qstrcmp(c.name, path) == 0; });
        // An iterator at the end must not be dereferenced, so a missing column ends the test with
        // its name in the message.
        ASSERT_NE(it, columns.end()) << path;
        EXPECT_EQ(it->size, 4096) << path; // PATH_MAX: any path the system allows
    }
    for (const char* wide : {"Artist", "Album", "Genre", "Composer", "OriginalArtist"}) {
        auto it = std::find_if(columns.begin(), columns.end(),
                               [&](const catalogue::ColumnSchema& c) { return qstrcmp(c.name, wide) == 0; });
        ASSERT_NE(it, columns.end()) << wide;
        EXPECT_EQ(it->type, dao::dbText) << wide;
        EXPECT_EQ(it->size, 250) << wide;
    }
    for (const catalogue::TableSchema& table : catalogue::CatalogueSchema()) {
        // Calling front() on an empty list is undefined, hence the assertion before the two checks
        // of the first column.
        ASSERT_FALSE(table.columns.empty());
        EXPECT_STREQ(table.columns.front().name, "ID") << table.name;
        // The attributes are bit flags, so the counter flag is masked out and other flags may be
        // set beside it.
        EXPECT_TRUE(table.columns.front().attributes & dao::dbAutoIncrField) << table.name;
    }
    for (const char* name : {"Title", "Artist", "Album", "Year", "Genre", "Composer", "Format",
                             "ArtistFirstLetter", "Country", "CustomCategory", "Options"})
        EXPECT_NE(catalogue::FindTableSchema(QLatin1String(name)), nullptr) << name;
}

TEST(CatalogueSchema, TemplateKeepsBigFileSizesAndComparesPathsExactly) {
    QTemporaryDir dir;
    const QString path = templateCopy(dir);
    ASSERT_FALSE(path.isEmpty());
    auto db = dao::DBEngine::OpenDatabase(path);
    EXPECT_EQ(db->TableDefs()[QStringLiteral("MediaFiles")]->Fields()[QStringLiteral("FileSize")].Type(),
              dao::dbBigInt);
    // 2147483648 is one more than a signed 32-bit integer holds, the next two still fit an
    // unsigned one, and 5000000000123 fits neither.
    const qint64 sizes[] = {qint64(2147483648LL), qint64(3000000000LL), qint64(3221225472LL),
                            qint64(5000000000123LL)};
    for (qint64 size : sizes) {
        auto rs = db->OpenRecordset(QStringLiteral("MediaFiles"));
        rs->AddNew();
        // The size is part of the path, so each row can be found again by a path that no other row
        // has.
        rs->SetValue(QStringLiteral("FriendlyFilePathID"), QStringLiteral("/music/%1.mp3").arg(size));
        rs->SetValue(QStringLiteral("FileSize"), size);
        rs->SetValue(QStringLiteral("Artist"), QStringLiteral("ABBA"));
        rs->Update();
    }
    for (qint64 size : sizes) {
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM MediaFiles WHERE FileSize = %1").arg(size));
        ASSERT_FALSE(rs->Eof()) << size;
        const QVariant value = rs->Value(QStringLiteral("FileSize"));
        // The type is checked by itself because toLongLong would also convert a double or a text
        // without complaint.
        EXPECT_EQ(value.typeId(), QMetaType::LongLong);
        EXPECT_EQ(value.toLongLong(), size);
        EXPECT_EQ(value.toString(), QString::number(size)); // 3000000000, never 3e+09
    }
    auto over = db->OpenRecordset(QStringLiteral("SELECT * FROM MediaFiles WHERE FileSize > 4294967295"));
    // Of the four sizes just 5000000000123 lies above 4294967295. A size cut to 32 bits would
    // change this count.
    EXPECT_EQ(over->RecordCount(), 1);
    auto same = db->OpenRecordset(
        QStringLiteral("SELECT * FROM MediaFiles WHERE FriendlyFilePathID = '/music/3221225472.mp3'"));
    EXPECT_EQ(same->RecordCount(), 1);
    auto other = db->OpenRecordset(
        QStringLiteral("SELECT * FROM MediaFiles WHERE FriendlyFilePathID = '/MUSIC/3221225472.MP3'"));
    // The path differs from a stored one in case alone and must find nothing, since two such names
    // can be two files.
    EXPECT_EQ(other->RecordCount(), 0);
    // Every other text still compares without case.
    auto artist = db->OpenRecordset(QStringLiteral("SELECT * FROM MediaFiles WHERE Artist = 'abba'"));
    // All four rows were written with "ABBA", so the lower-case search has to return each of them.
    EXPECT_EQ(artist->RecordCount(), 4);
    db->Close();
}

TEST(CatalogueSchema, CreateCatalogueRefusesAnExistingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.mmf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    // Closing flushes the buffer, so the four bytes are on disk before the catalogue code meets
    // the file.
    file.close();
    EXPECT_THROW(catalogue::CreateCatalogue(path), dao::DaoError);
    // The exception alone would not show that the file was left as it was; it could have been
    // truncated first.
    EXPECT_EQ(FileBytes(path), QByteArray("keep"));
}

// A new catalogue is written keyed from its first page on: no plain copy of the template ever
// lies on disk, even for the moment before the program opens it.
TEST(CatalogueSchema, ATemplateCopyCarriesThePasswordTheConnectionsUse) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("default.dat"));
    catalogue::CreateCatalogue(source);
    FillSampleRows(source);
    const Snapshot rows = ReadAll(source);
    // A plain SQLite file starts with these 16 bytes. The length is passed explicitly because the
    // last one is a zero, where a C string would end.
    ASSERT_EQ(FileBytes(source).left(16), QByteArray("SQLite format 3\0", 16));

    // Set only after the source has been written and read, so that the source stays plain. The
    // destructor takes the key away even when an assertion or exception leaves the test early, so
    // later tests do not inherit it.
    struct Key {
        Key() { dao::DBEngine::SetDefaultPassword(QStringLiteral("copy key")); }
        ~Key() { dao::DBEngine::SetDefaultPassword(QString()); }
    } key;
    const QString target = dir.filePath(QStringLiteral("music.mmf"));
    catalogue::CopyTemplate(source, target);
    EXPECT_NE(FileBytes(target).left(16), QByteArray("SQLite format 3\0", 16));
    EXPECT_EQ(ReadAll(target), rows); // the connections carry the key
    // A wrong key has to fail, which shows that the target really depends on its key.
    EXPECT_THROW(ReadAll(target, QStringLiteral(";pwd=another key")), dao::DaoError);
}
