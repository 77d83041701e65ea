// Rows filled from a real catalogue: tick icons, rating icons and values,
// Null and multi-line values, and the newest-first walk.
#include "dao/dao.h"
#include "grid/gridicons.h"
#include "grid/rozadgridcontrol.h"
#include "gridfill.h"
#include "schema.h"
#include "trackfixture.h"
#include "tzcount.h"

#include <gtest/gtest.h>
#include <optional>
#include <QTemporaryDir>

namespace {

const QString kFormat = QStringLiteral("mm/dd/yyyy");

using trackfixture::Track;

class GridFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.filePath(QStringLiteral("music.mmf"));
        catalogue::CreateCatalogue(path_);
        db_ = dao::DBEngine::OpenDatabase(path_);
        grid_.setImageList(StandardGridIcons());
        grid_.AddColumn(QStringLiteral("Complete"), QString(), Qt::AlignLeft, 2, 25, true, true,
                        RozadGridControl::SortIcon);
        for (const char* c : {"Title", "Rating", "Lyrics", "FileSize", "ID"})
            grid_.AddColumn(QLatin1String(c), QLatin1String(c));
    }
    void TearDown() override { db_->Close(); }

    // The tracks' titles and dates in catalogue order, and a grid with their columns.
    std::shared_ptr<dao::Recordset> DatedRows(RozadGridControl& grid) {
        for (const char* c : {"Complete", "Title", "DateAdded", "DateModified"})
            grid.AddColumn(QLatin1String(c), QLatin1String(c));
        return db_->OpenRecordset(
            QStringLiteral("SELECT Title, DateAdded, DateModified FROM [MediaFiles] ORDER BY [ID]"));
    }

    QTemporaryDir dir_;
    QString path_;
    std::shared_ptr<dao::Database> db_;
    RozadGridControl grid_;
};

TEST_F(GridFillTest, CellsShowTicksRatingsAndFirstLines) {
    std::vector<Track> tracks;
    for (int r : {0, 1, 3, 5, 6, -1}) {
        Track t{QStringLiteral("Song %1").arg(r)};
        t.rating = r;
        tracks.push_back(t);
    }
    tracks[0].rating = QVariant(); // Null
    tracks[1].lyrics = QStringLiteral("first line\r\nsecond line");
    tracks[2].lyrics = QString();
    const auto ids = trackfixture::AddTracks(*db_, tracks);
    auto rs =
        db_->OpenRecordset(QStringLiteral("SELECT Title, Rating, Lyrics, FileSize, ID FROM [MediaFiles]"));
    int every = 0;
    EXPECT_EQ(GridFill(grid_, kFormat).FillForward(*rs, [&](int) { ++every; }), 6);
    EXPECT_EQ(every, 0); // fewer than 300 rows
    ASSERT_EQ(grid_.Rows(), 6);
    const int icons[] = {3, 4, 6, 8, 3, 3};
    const int values[] = {0, 1, 3, 5, 6, -1};
    for (int row = 1; row <= 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(grid_.CellIcon(row, 1), 1); // UNCHECK
        EXPECT_EQ(grid_.CellText(row, 2), QStringLiteral("Song %1").arg(values[row - 1]));
        EXPECT_EQ(grid_.CellText(row, 3), QString());
        EXPECT_EQ(grid_.CellIcon(row, 3), icons[row - 1]);
        EXPECT_EQ(grid_.CellItemData(row, 3), values[row - 1]);
        EXPECT_EQ(grid_.CellText(row, 6), QString::number(ids[size_t(row - 1)]));
    }
    EXPECT_EQ(grid_.CellText(1, 4), QStringLiteral(" "));                    // Null shows one blank
    EXPECT_EQ(grid_.CellText(2, 4), QStringLiteral("first line"));           // cut at the carriage return
    EXPECT_EQ(grid_.CellText(3, 4), QString());                              // empty text stays empty
    EXPECT_EQ(grid_.CellText(1, 5), QString::number(3000000000LL + ids[0])); // 64-bit sizes
}

TEST_F(GridFillTest, NewestFirstWalkTakesAtMostTheCountAndYieldsEveryThreeHundredRows) {
    std::vector<Track> tracks;
    for (int i = 0; i < 650; ++i)
        tracks.push_back(Track{QStringLiteral("T%1").arg(i)});
    db_->BeginTrans();
    trackfixture::AddTracks(*db_, tracks);
    db_->CommitTrans();
    auto rs =
        db_->OpenRecordset(QStringLiteral("SELECT Title, Rating, Lyrics, FileSize, ID FROM [MediaFiles]"));
    std::vector<int> calls;
    EXPECT_EQ(GridFill(grid_, kFormat).FillForward(*rs, [&](int rows) { calls.push_back(rows); }), 650);
    EXPECT_EQ(calls, (std::vector<int>{300, 600}));
    grid_.Clear();
    rs->MoveLast();
    EXPECT_EQ(GridFill(grid_, kFormat).FillBackward(*rs, 200), 200);
    EXPECT_EQ(grid_.CellText(1, 2), QStringLiteral("T649"));
    EXPECT_EQ(grid_.CellText(200, 2), QStringLiteral("T450"));
    grid_.Clear();
    rs->MoveLast();
    EXPECT_EQ(GridFill(grid_, kFormat).FillBackward(*rs, 1000), 650);
    EXPECT_EQ(grid_.CellText(650, 2), QStringLiteral("T0"));
}

// A date is stored in one form; its cell is read without asking the C library for the time zone
// (with TZ unset, each conversion to local time looks at /etc/localtime again): a list of many
// rows converts each distinct date at most once, not each cell.
TEST_F(GridFillTest, DateCellsAreReadWithoutATimeZoneLookUpEach) {
    constexpr int kRows = 10000, kDays = 10;
    db_->BeginTrans();
    for (int i = 0; i < kRows; ++i)
        db_->Execute(QStringLiteral("INSERT INTO MediaFiles (Title, DateAdded, DateModified) "
                                    "VALUES ('T%1', '2026-12-%2', '2026-11-%2 10:30:0%3')")
                         .arg(i)
                         .arg(10 + i % kDays)
                         .arg(i % 2));
    db_->CommitTrans();
    RozadGridControl grid;
    auto rs = DatedRows(grid);
    const int before = tzcount_calls();
    ASSERT_EQ(GridFill(grid, QStringLiteral("dd/mm/yyyy")).FillForward(*rs), kRows);
    // 30 distinct values (10 days added, 10 days modified at two times each) in 20,000 date cells:
    // a few conversions for each distinct value at most, none for each cell.
    constexpr int kDistinct = 3 * kDays;
    EXPECT_LE(tzcount_calls() - before, 2 * kDistinct) << "conversions to local time in a fill of " << kRows;
    EXPECT_EQ(grid.CellText(1, 3), QStringLiteral("10/12/2026"));
    EXPECT_EQ(grid.CellText(1, 4), QStringLiteral("10/11/2026"));
    EXPECT_EQ(grid.CellText(kRows, 3), QStringLiteral("19/12/2026"));
    rs->MoveFirst();
    EXPECT_EQ(rs->Fields(QStringLiteral("DateModified")).Value().toDateTime(),
              QDateTime(QDate(2026, 11, 10), QTime(10, 30, 0)));
}

// Each date cell shows its own day, whether the row before held the same text, the same day at
// another time, a day the program keeps the text of in the same place (4,096 days apart), a
// text that is no date, or Null.
TEST_F(GridFillTest, EachDateCellShowsItsOwnDay) {
    const QDate day(2020, 1, 1);
    const QString later = day.addDays(4096).toString(Qt::ISODate);
    const QStringList stored = {"2020-01-01", "2020-01-01", "2020-01-01 10:30:00", later, "2020-01-01",
                                "not a date", later + " 23:59:59", "1999-12-31T08:00:00", "2020-01-01"};
    db_->BeginTrans();
    for (int i = 0; i < stored.size(); ++i)
        db_->Execute(QStringLiteral("INSERT INTO MediaFiles (Title, DateAdded, DateModified) VALUES ('T%1', "
                                    "'%2', %3)")
                         .arg(i)
                         .arg(stored[i], i % 2 ? QStringLiteral("Null") : QStringLiteral("'%1'").arg(stored[i])));
    db_->CommitTrans();
    RozadGridControl grid;
    auto rs = DatedRows(grid);
    ASSERT_EQ(GridFill(grid, QStringLiteral("dd/mm/yyyy")).FillForward(*rs), stored.size());
    const QString laterShown = day.addDays(4096).toString(QStringLiteral("dd/MM/yyyy"));
    const QStringList shown = {"01/01/2020", "01/01/2020", "01/01/2020", laterShown, "01/01/2020",
                               "not a date", laterShown, "31/12/1999", "01/01/2020"};
    for (int row = 1; row <= stored.size(); ++row) {
        SCOPED_TRACE(stored[row - 1].toStdString());
        EXPECT_EQ(grid.CellText(row, 3), shown[row - 1]);
        EXPECT_EQ(grid.CellText(row, 4), row % 2 ? shown[row - 1] : QStringLiteral(" "));
    }
}

TEST(GridFillText, NullEmptyAndLineBreaks) {
    EXPECT_EQ(GridFill::CellText(QVariant(), kFormat), QStringLiteral(" "));
    EXPECT_EQ(GridFill::CellText(QString(), kFormat), QString());
    EXPECT_EQ(GridFill::CellText(QStringLiteral("a\rb"), kFormat), QStringLiteral("a"));
    EXPECT_EQ(GridFill::CellText(QStringLiteral("a\nb"), kFormat), QStringLiteral("a\nb"));
    EXPECT_EQ(GridFill::CellText(qlonglong(5000000000LL), kFormat), QStringLiteral("5000000000"));
    // A date in the date format, whichever it is.
    EXPECT_EQ(GridFill::CellText(QDateTime(QDate(2026, 12, 14), QTime(0, 0)), kFormat),
              QStringLiteral("12/14/2026"));
    EXPECT_EQ(GridFill::CellText(QDate(2026, 12, 4), QStringLiteral("dd-mm-yy")), QStringLiteral("04-12-26"));
}

} // namespace

namespace {

// The fill takes a cell's text as the record's UTF-8 bytes; it shows exactly what the value's
// own text shows, for every type a column can have and every kind of value stored in it.
TEST_F(GridFillTest, TextFromTheRecordsBytesIsTheValuesTextForEveryType) {
    db_->Execute(QStringLiteral(
        "CREATE TABLE Kinds (ID COUNTER PRIMARY KEY, T TEXT(255), M MEMO, B BYTE, I SHORT, L LONG, "
        "G BIGINT, S SINGLE, D DOUBLE, C CURRENCY, W DATETIME, Y YESNO, O LONGBINARY)"));
    const QStringList columns = {"T", "M", "B", "I", "L", "G", "S", "D", "C", "W", "Y", "O"};
    // Each row: the values set through the recordset (Null where not given).
    const std::vector<std::vector<std::pair<QString, QVariant>>> rows = {
        {},
        {{"T", QString("")}, {"M", QString("")}, {"O", QByteArray()}},
        {{"T", QString("first\r\nsecond")},
         {"M", QString("line\nonly a line feed")},
         {"O", QByteArray("ab\rc")}},
        {{"T", QString::fromUtf8("Ωδή στη νύχτα — 夜")}, {"M", QString::fromUtf8("Ärger 🎵\r後")}},
        {{"B", 255}, {"I", -32768}, {"L", 2147483647}, {"G", qlonglong(9223372036854775807LL)}},
        {{"L", -2147483647 - 1}, {"G", qlonglong(-9223372036854775807LL - 1)}, {"B", 0}},
        {{"S", 0.1}, {"D", 0.1 + 0.2}, {"C", 12.3456}, {"G", qlonglong(3000000000LL)}},
        {{"D", 1e300}, {"S", -2.5}, {"C", 0.0}, {"D", 3.0}},
        {{"D", 123456789012345678.0}, {"S", 1e-7}},
        {{"W", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))}, {"Y", true}},
        {{"W", QDate(1999, 12, 31)}, {"Y", false}},
        {{"W", QStringLiteral("not a date")}, {"Y", QStringLiteral("Yes")}},
        {{"O", QByteArray("\xce\xa9\x00x", 4)}},
    };
    {
        auto rs = db_->OpenRecordset(QStringLiteral("Kinds"));
        for (const auto& row : rows) {
            rs->AddNew();
            for (const auto& [name, value] : row)
                rs->Fields(name).SetValue(value);
            rs->Update();
        }
    }
    // Values of another kind than their column's, as an older catalogue may hold them.
    db_->Execute(QStringLiteral("INSERT INTO Kinds (L, G, B, Y, T) VALUES (2.5, 7.0, 'text', 2, 42)"));
    db_->Execute(QStringLiteral("INSERT INTO Kinds (D, S, C, W, M) VALUES ('abc', 7, -3, 20240229, 1.5)"));

    // A list read by key, and one read whole (DISTINCT).
    const QString keyed = QStringLiteral("SELECT T, M, B, I, L, G, S, D, C, W, Y, O, ID FROM Kinds");
    const QString whole = QStringLiteral("SELECT DISTINCT T, M, B, I, L, G, S, D, C, W, Y, O, ID FROM Kinds");
    RozadGridControl grids[2];
    for (int k = 0; k < 2; ++k) {
        const QString& sql = k == 0 ? keyed : whole;
        SCOPED_TRACE(sql.toStdString());
        RozadGridControl& grid = grids[k];
        grid.AddColumn(QStringLiteral("Complete"), QString());
        for (const QString& c : columns)
            grid.AddColumn(c, c);
        grid.AddColumn(QStringLiteral("ID"), QStringLiteral("ID"));
        auto rs = db_->OpenRecordset(sql);
        const int count = rs->RecordCount();
        ASSERT_EQ(count, int(rows.size()) + 2);
        EXPECT_EQ(GridFill(grid, kFormat).FillForward(*rs), count);

        auto check = db_->OpenRecordset(sql);
        std::vector<dao::Recordset::Utf8Text> record;
        for (int row = 1; row <= count; ++row, check->MoveNext()) {
            check->RecordUtf8(record);
            ASSERT_EQ(int(record.size()), check->Fields().Count());
            // Taken before a field's own text is asked, which replaces what it was given.
            std::vector<std::optional<QString>> recordTexts;
            for (const auto& t : record)
                recordTexts.push_back(t.data ? std::optional<QString>(QString::fromUtf8(t.data, t.size))
                                             : std::nullopt);
            for (int j = 0; j < check->Fields().Count(); ++j) {
                SCOPED_TRACE(
                    QStringLiteral("row %1, field %2").arg(row).arg(check->Fields(j).Name()).toStdString());
                const QVariant value = check->Fields(j).Value();
                EXPECT_EQ(grid.CellText(row, j + 2), GridFill::CellText(value, kFormat));
                const char* text = nullptr;
                qsizetype size = -1;
                EXPECT_EQ(check->Fields(j).Utf8(&text, &size), !value.isNull());
                if (!value.isNull()) {
                    EXPECT_EQ(QString::fromUtf8(text, size), value.toString());
                }
                // The whole record at once gives the same texts.
                EXPECT_EQ(recordTexts[size_t(j)].has_value(), !value.isNull());
                if (recordTexts[size_t(j)]) {
                    EXPECT_EQ(*recordTexts[size_t(j)], value.toString());
                }
            }
        }
    }
    const RozadGridControl& grid = grids[0];
    // The texts the types show, as the list showed them before it read bytes.
    EXPECT_EQ(grid.CellText(1, 2), QStringLiteral(" "));
    EXPECT_EQ(grid.CellText(2, 2), QString());
    EXPECT_EQ(grid.CellText(3, 2), QStringLiteral("first"));
    EXPECT_EQ(grid.CellText(3, 3), QStringLiteral("line\nonly a line feed"));
    EXPECT_EQ(grid.CellText(4, 2), QString::fromUtf8("Ωδή στη νύχτα — 夜"));
    EXPECT_EQ(grid.CellText(4, 3), QString::fromUtf8("Ärger 🎵"));
    EXPECT_EQ(grid.CellText(5, 7), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(grid.CellText(6, 7), QStringLiteral("-9223372036854775808"));
    EXPECT_EQ(grid.CellText(7, 9), QStringLiteral("0.30000000000000004"));
    EXPECT_EQ(grid.CellText(10, 12), QStringLiteral("true"));
    EXPECT_EQ(grid.CellText(11, 12), QStringLiteral("false"));
}

} // namespace
