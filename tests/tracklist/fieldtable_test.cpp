// The field table built from a table's columns, and the look-ups on it and on
// the shown columns.
#include "appenv.h"
#include "columncaptions.h"
#include "dao/dao.h"
#include "fieldtable.h"
#include "lookvalues.h"
#include "schema.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Runs one CREATE TABLE in a throwaway database and returns what BuildFieldInfos makes of the
// columns of table T. The statement must name its table T, since the query below selects from it.
// The entries are returned by value, so they outlive the temporary folder, which is deleted on
// return.
std::vector<FieldInfo> tableOf(const QString& createSql, const QStringList& visible) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.mmf"));
    {
        // A zero-byte file is enough for the engine to open and create a table in. The inner block
        // closes the handle before OpenDatabase gets the path.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto db = dao::DBEngine::OpenDatabase(path);
    db->Execute(createSql, dao::dbFailOnError);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [T]"));
    // T has no rows at this point: the field table comes from the column definitions alone.
    auto table = BuildFieldInfos(rs->Fields(), visible);
    rs->Close();
    db->Close();
    return table;
}

// ID and ArtistID drop out, while IDAudioCD stays because only the ending counts. The result
// follows the table's order, not that of the visible list: Year is listed first there but comes
// fourth here. "Nothing" matches no column and adds no entry.
TEST(FieldTable, KeepsTheColumnsNotEndingInIdWithTheirSortTypes) {
    const auto table = tableOf(
        QStringLiteral("CREATE TABLE [T] (ID COUNTER PRIMARY KEY, Title TEXT(255), ArtistID LONG, "
                       "Rating LONG, TrackNo TEXT(255), [Year] TEXT(255), Lyrics MEMO, FileSize LONG, "
                       "IDAudioCD TEXT(12), Added DATETIME, Done BIT, Size BIGINT, Price DOUBLE)"),
        {"Year", "Title", "Nothing"});
    // The name can outweigh the column type: Rating and FileSize are both LONG but get 2 and 1,
    // and TrackNo and Year get 1 although they are TEXT like Title, which gets 0.
    const std::vector<FieldInfo> expected = {
        {"Title", 100, 0, true},      {"Rating", 100, 2, false}, {"TrackNo", 100, 1, false},
        {"Year", 100, 1, true},       {"Lyrics", 100, 3, false}, {"FileSize", 100, 1, false},
        {"IDAudioCD", 100, 0, false}, {"Added", 100, 10, false}, {"Done", 100, 11, false},
        {"Size", 100, 1, false},      {"Price", 100, 1, false}};
    // Must stop the test on a mismatch, because the loop indexes both vectors by the expected
    // size.
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(table[i].Name, expected[i].Name);
        EXPECT_EQ(table[i].SortType, expected[i].SortType) << qPrintable(expected[i].Name);
        EXPECT_EQ(table[i].Width, 100);
        EXPECT_EQ(table[i].Visible, expected[i].Visible) << qPrintable(expected[i].Name);
    }
}

TEST(FieldTable, CataloguesColumnsInTableOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("music.mmf"));
    catalogue::CreateCatalogue(path);
    auto db = dao::DBEngine::OpenDatabase(path);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [MediaFiles]"));
    const auto table = BuildFieldInfos(rs->Fields(), {});
    rs->Close();
    db->Close();
    // Also guards front() and back(), which are undefined on an empty vector.
    ASSERT_GE(table.size(), 30u);
    EXPECT_EQ(table.front().Name, QStringLiteral("Title"));
    EXPECT_EQ(table.back().Name, QStringLiteral("IDAudioCD"));
    for (const FieldInfo& f : table) {
        EXPECT_FALSE(f.Name.endsWith(QLatin1String("ID"))) << qPrintable(f.Name);
        if (f.Name == QLatin1String("FileSize") || f.Name == QLatin1String("Year")) {
            EXPECT_EQ(f.SortType, 1);
        }
        if (f.Name == QLatin1String("Rating")) {
            EXPECT_EQ(f.SortType, 2);
        }
        if (f.Name == QLatin1String("Lyrics")) {
            EXPECT_EQ(f.SortType, 3);
        }
    }
}

// SortTypeForField takes a name in any case and lets it override the type passed, here dbText. The
// look-ups on the global FieldTable compare names exactly.
TEST(FieldTable, NameTestIgnoresCaseButLookUpsAreExact) {
    EXPECT_EQ(SortTypeForField("RATING", dao::dbText), 2);
    EXPECT_EQ(SortTypeForField("year", dao::dbText), 1);
    FieldTable = {{"Rating", 100, 2, true}, {"Title", 150, 0, true}, {"Title", 70, 3, false}};
    EXPECT_EQ(GetSortTypeField("Rating"), 2);
    // A miss returns 0, which is also the sort type of a plain text column, so callers can't tell
    // the two apart.
    EXPECT_EQ(GetSortTypeField("rating"), 0);
    EXPECT_EQ(GetDefaultFieldWidth("Title"), 150); // the first entry of that name
    EXPECT_EQ(GetDefaultFieldWidth("Album"), 0);
    // FieldTable is global, so it is emptied to keep these entries out of later tests.
    FieldTable.clear();
}

// Positions count from 0 and come back as text, with an empty string for a name that isn't shown.
// With Artist at 0 and 2 the first position wins, but removal takes out both and leaves only
// Title.
TEST(FieldTable, DisplayPositionsAndRemoval) {
    VisibleFields = {"Artist", "Title", "Artist"};
    EXPECT_EQ(FindSeiraEmfanishs("Title"), QStringLiteral("1"));
    EXPECT_EQ(FindSeiraEmfanishs("Artist"), QStringLiteral("0"));
    EXPECT_EQ(FindSeiraEmfanishs("Album"), QString());
    EXPECT_EQ(FindSeiraEmfanishs("title"), QString());
    RemoveVisibleField("Album");
    EXPECT_EQ(VisibleFields, (QStringList{"Artist", "Title", "Artist"}));
    RemoveVisibleField("Artist");
    EXPECT_EQ(VisibleFields, (QStringList{"Title"}));
    VisibleFields.clear();
}

// Memo has a kind of its own, 5, apart from text at 1. Binary types and unknown numbers such as 99
// fall through to 0.
TEST(FieldTable, FieldKindsFromTheEngineTypes) {
    struct Case {
        int type;
        qint16 kind;
    } cases[] = {{dao::dbMemo, 5},
                 {dao::dbText, 1},
                 {18, 1},
                 {dao::dbBigInt, 2},
                 {dao::dbByte, 2},
                 {dao::dbCurrency, 2},
                 {20, 2},
                 {dao::dbDouble, 2},
                 {21, 2},
                 {dao::dbInteger, 2},
                 {dao::dbLong, 2},
                 {19, 2},
                 {dao::dbSingle, 2},
                 {dao::dbDate, 3},
                 {dao::dbBoolean, 4},
                 {dao::dbBinary, 0},
                 {dao::dbLongBinary, 0},
                 {99, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetFieldType(c.type), c.kind) << c.type;
}

} // namespace

TEST(ColumnCaption, EveryColumnOfTheShippedLanguageReadsAsWords) {
    const QString folder = appenv::NewProgramFolder();
    QDir().mkpath(folder + QStringLiteral("/Language"));
    // QFile::copy neither creates folders nor overwrites, hence the mkpath above. Asserting before
    // Current_Language changes means an early exit leaves that global untouched.
    ASSERT_TRUE(QFile::copy(QStringLiteral(CANTORRA_SOURCE_DIR "/resources/Language/English.ini"),
                            folder + QStringLiteral("/Language/English.ini")));
    const QString previous = Current_Language;
    Current_Language = QStringLiteral("English.ini");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("music.mmf"));
    catalogue::CreateCatalogue(path);
    auto db = dao::DBEngine::OpenDatabase(path);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [MediaFiles]"));
    const auto table = BuildFieldInfos(rs->Fields(), {});
    rs->Close();
    db->Close();
    // Finds words run together: a small letter before a capital, as "kN" in TrackNo, or two
    // capitals before a small letter, as "DAu" in IDAudioCD. "Has MP3 TAG v1" passes because
    // spaces part its words.
    const QRegularExpression joined(QStringLiteral("[a-z][A-Z]|[A-Z]{2}[a-z]"));
    for (const FieldInfo& f : table)
        EXPECT_FALSE(ColumnCaption(f.Name).contains(joined))
            << qPrintable(f.Name) << " reads " << qPrintable(ColumnCaption(f.Name));
    EXPECT_EQ(ColumnCaption(QStringLiteral("HasMP3TagV1")), QStringLiteral("Has MP3 TAG v1"));
    EXPECT_EQ(ColumnCaption(QStringLiteral("IDAudioCD")), QStringLiteral("Audio CD ID"));
    EXPECT_EQ(ColumnCaption(QStringLiteral("Title")), QStringLiteral("Title"));
    Current_Language = previous;
}

// Four ways a caption can stand in the file: given, "##", empty, and no line at all. All but the
// first fall back to the column name.
TEST(ColumnCaption, AMissingOrKeptCaptionShowsTheColumnName) {
    const QString folder = appenv::NewProgramFolder();
    QDir().mkpath(folder + QStringLiteral("/Language"));
    QFile ini(folder + QStringLiteral("/Language/Test.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Language]\r\nColumn.LinkTo=Web Link\r\nColumn.Encoder=##\r\nColumn.CRC=\r\n");
    // Closing flushes the buffered text to disk before ColumnCaption has to read it.
    ini.close();
    const QString previous = Current_Language;
    Current_Language = QStringLiteral("Test.ini");
    const struct {
        const char* column;
        const char* caption;
    } cases[] = {{"LinkTo", "Web Link"}, {"Encoder", "Encoder"}, {"CRC", "CRC"}, {"TrackNo", "TrackNo"}};
    for (const auto& c : cases)
        EXPECT_EQ(ColumnCaption(QLatin1String(c.column)), QLatin1String(c.caption)) << c.column;
    // LinkTo read "Web Link" a moment ago, so this also shows that no caption lingers from the
    // previous language once the named file doesn't exist.
    Current_Language = QStringLiteral("Missing.ini");
    EXPECT_EQ(ColumnCaption(QStringLiteral("LinkTo")), QStringLiteral("LinkTo"));
    Current_Language = previous;
}
