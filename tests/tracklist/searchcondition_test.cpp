// The Advanced Search condition builder: the WHERE and display texts of the
// rows, the values it refuses, and what the texts select in a real catalogue
// (one with a date column added, as an older catalogue may have).
#include "dao/dao.h"
#include "dao/jetsql.h"
#include "schema.h"
#include "searchcondition.h"
#include "trackfixture.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QTemporaryDir>

namespace {

using trackfixture::Track;
using Row = SearchConditionRow;

// Shared by the test of the text and the test on a catalogue, so both speak of the same condition.
// The spacing counts, as the texts are compared letter by letter. Left(Album,4) takes its 4 from
// the length of "Best".
const QString kExampleWhere =
    QStringLiteral("  WHERE  Artist Like '*beat*'  and  Year = '1999'  or  Left(Album,4) = 'Best'");

// Stands in for the lookup of a column's kind, so that Build() can be tested without a catalogue.
int allText(const QString&) {
    return SearchCondition::Text;
}

TEST(SearchCondition, TheWorkedExampleGivesItsWhereText) {
    // Each row is field, operator, value and connector, and the connector joins the row to what
    // comes after it: the "and" of the first row stands before Year, the "or" of the second before
    // Album. The "-" rows are unused ones and add nothing.
    const std::vector<Row> rows = {{"Artist", "Like", "beat", "and"},
                                   {"Year", "=", "1999", "or"},
                                   {"Album", "Starts With", "Best", "and"},
                                   {"-", "", "", "and"},
                                   {"-", "", "", "and"}};
    const SearchConditionResult r = SearchCondition::Build(rows, allText);
    EXPECT_EQ(r.where, kExampleWhere);
    // The first condition is shown without a connector before it.
    EXPECT_EQ(r.display,
              QStringLiteral(" Artist Like '*beat*'  and  Year = '1999'  or  Album  Starts With 'Best'"));
    EXPECT_FALSE(r.refused());
}

TEST(SearchCondition, RowsWithoutFieldOrOperatorAreSkippedAndTheRowAboveGivesTheConnector) {
    // Row 0 empty, row 1 "-" with a value but no operator, row 2 the only condition: it gets
    // WHERE, and a later one the connector of the row above it (row 3's list for row 4).
    const std::vector<Row> rows = {{"", "", "", "or"},
                                   {"-", "", "x", "or"},
                                   {"Title", "=", "a", "and"},
                                   {"Album", "", "b", "or"},
                                   {"Genre", "<>", "c", "and"}};
    // Only Title and Genre make conditions. Genre takes the "or" of the skipped Album row directly
    // above it; the "and" in Title's own row is not used.
    const SearchConditionResult r = SearchCondition::Build(rows, allText);
    EXPECT_EQ(r.where, QStringLiteral("  WHERE  Title = 'a'  or  Genre <> 'c'"));
    EXPECT_EQ(r.display, QStringLiteral(" Title = 'a'  or  Genre <> 'c'"));
    EXPECT_FALSE(r.refused());
}

// An operator without a field means that the user began a condition, and dropping it silently
// would select other rows than intended. Only a row whose operator needs a value and whose value
// is blank counts as not begun.
TEST(SearchCondition, ARowWithAnOperatorButNoFieldIsNamedNotDropped) {
    const struct {
        std::vector<Row> rows;
        int refusedRow; // -1: nothing refused
    } cases[] = {
        {{{"Title", "=", "a", "and"}, {"-", "Like", "a", "and"}}, 1},
        {{{"", "=", "b", "and"}}, 0},
        {{{"Title", "=", "a", "and"}, {"", "Is Empty", "", "and"}}, 1}, // takes no value
        {{{"", "=", "  ", "and"}, {"Title", "=", "a", "and"}}, -1},     // nothing typed: no condition
    };
    for (const auto& c : cases) {
        const SearchConditionResult r = SearchCondition::Build(c.rows, allText);
        EXPECT_EQ(r.refusedRow, c.refusedRow);
        if (c.refusedRow < 0) continue;
        // Tells this refusal from that of a bad value. refusedRow counts from 0 and the message
        // from 1, so row 1 is shown as "row 2".
        EXPECT_TRUE(r.missingField);
        EXPECT_TRUE(r.where.isEmpty());
        EXPECT_EQ(
            r.message,
            QStringLiteral("Please, choose a field in row %1 or clear its operator.").arg(c.refusedRow + 1));
    }
}

TEST(SearchCondition, FragmentsByOperatorAndColumnKind) {
    struct Case {
        const char* op;
        const char* value;
        // The kind of column F, one of SearchCondition's type classes, which the lookup below
        // returns whatever name it is asked for.
        int type;
        const char* where;
    };
    // The length in Left() is that of the typed value, before its apostrophe is doubled: O'Brien
    // has 7 characters although 'O''Brien' is written with 8. A number goes in bare and trimmed,
    // except with Starts With, which compares text and so quotes it. A date is rewritten to
    // year-month-day whatever form it was typed in. For text, F <> '' leaves out Null as well,
    // because a comparison with Null is never true.
    const Case cases[] = {
        {"Like", "O'Brien", SearchCondition::Text, "  WHERE  F Like '*O''Brien*'"},
        {"=", "O'Brien", SearchCondition::Text, "  WHERE  F = 'O''Brien'"},
        {"Starts With", "O'Brien", SearchCondition::Text, "  WHERE  Left(F,7) = 'O''Brien'"},
        {"Ends With", "ien", SearchCondition::Text, "  WHERE  Right(F,3) = 'ien'"},
        {"Is Empty", "ignored", SearchCondition::Text, "  WHERE  (F = '' OR F Is Null)"},
        {"Is Not Empty", "", SearchCondition::Text, "  WHERE  F <> ''"},
        {"Like", "50", SearchCondition::Numeric, "  WHERE  F = 50"},
        {"<>", " -2.5 ", SearchCondition::Numeric, "  WHERE  F <> -2.5"},
        {"Starts With", "12", SearchCondition::Numeric, "  WHERE  Left(F,2) = '12'"},
        {"Is Empty", "", SearchCondition::Numeric, "  WHERE  F Is Null"},
        {"Is Not Empty", "", SearchCondition::Numeric, "  WHERE  F Is Not Null"},
        {"=", "#2020-05-12#", SearchCondition::Date, "  WHERE  F = #2020-05-12#"},
        {"=", "12/31/2001", SearchCondition::Date, "  WHERE  F = #2001-12-31#"},
        {"<>", "31-12-01", SearchCondition::Date, "  WHERE  F <> #2001-12-31#"}, // another of the eight
        {"Like", "2020", SearchCondition::Date, "  WHERE  F Like '*2020*'"},
        {"=", "yes", SearchCondition::YesNo, "  WHERE  F = True"},
        {"=", "it's", SearchCondition::Other, "  WHERE  F = 'it''s'"},
    };
    for (const Case& c : cases) {
        const std::vector<Row> rows = {{"F", c.op, c.value, "and"}};
        const SearchConditionResult r = SearchCondition::Build(rows, [&](const QString&) { return c.type; });
        EXPECT_EQ(r.where, QLatin1String(c.where)) << c.op << " " << c.value;
        EXPECT_FALSE(r.refused()) << c.op << " " << c.value;
    }
}

// The whole value has to be of the column's kind, not just its beginning, because numbers and
// dates go into the statement without quotes.
TEST(SearchCondition, ValuesThatAreNotOfTheColumnsKindAreRefusedWithoutAnyText) {
    struct Case {
        const char* op;
        const char* value;
        int type;
    };
    // "5 OR 1=1" starts as a number and the long date case starts as a date, yet both are refused.
    // So are an empty value on a number, the exponent form 1e3 even where the comparison is one of
    // text, and a date with month 13.
    const Case cases[] = {
        {"=", "abc", SearchCondition::Numeric},
        {"=", "5 OR 1=1", SearchCondition::Numeric},
        {"Like", "", SearchCondition::Numeric},
        {"Ends With", "1e3", SearchCondition::Numeric},
        {"=", "yesterday", SearchCondition::Date},
        {"<>", "#2020-13-45#", SearchCondition::Date},
        {"=", "#2020-05-12# OR 1=1 OR #2020-05-12", SearchCondition::Date},
        {"=", "maybe", SearchCondition::YesNo},
    };
    for (const Case& c : cases) {
        // A good first row does not make the refused second one pass.
        const std::vector<Row> rows = {{"Title", "=", "a", "and"}, {"F", c.op, c.value, "and"}};
        // Only F has the kind under test. Title stays text and passes, so a refusal has to name
        // row 1, the second one.
        const SearchConditionResult r = SearchCondition::Build(rows, [&](const QString& name) {
            return name == QLatin1String("F") ? c.type : int(SearchCondition::Text);
        });
        EXPECT_EQ(r.refusedRow, 1) << c.op << " " << c.value;
        EXPECT_FALSE(r.message.isEmpty());
        // The good first row leaves no text either: half a condition would select other tracks
        // than the user asked for.
        EXPECT_TRUE(r.where.isEmpty()) << c.op << " " << c.value;
    }
}

// A number with more digits than the engine can hold is refused by name here, not left to the
// engine's "Syntax error" when the statement runs; one digit fewer is a statement. A Yes/No column
// holds a typed whole number bare too, so the same holds there.
TEST(SearchCondition, ANumberTooLongForTheEngineIsRefusedNamingItsColumn) {
    // A double reaches about 1.8e308. 308 nines are just below 1e308 and fit; 309 nines are just
    // below 1e309 and do not.
    const QString nines308(308, QLatin1Char('9'));
    const QString nines309(309, QLatin1Char('9'));
    const int number = SearchCondition::Numeric;
    const int yesNo = SearchCondition::YesNo;
    struct Case {
        int type;
        const char* op;
        QString value;
        bool refused;
    };
    // The length limit holds where the number is written bare. The sign and the decimals do not
    // change it, and Like is caught as well because it turns into =. The tiny value, 1e-401, lies
    // below the smallest double, about 4.9e-324. With Starts With the digits are quoted text, so
    // their number does not matter.
    const Case cases[] = {
        {number, "=", nines309, true},
        {number, "<>", QStringLiteral("-") + nines309, true},
        {number, "Like", QString(400, QLatin1Char('1')), true}, // Like becomes =
        {number, "=", nines309 + QStringLiteral(".5"), true},
        {number, "=", nines308, false},
        {number, "=", QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1"),
         true},                                   // nor a tiny one
        {number, "Starts With", nines309, false}, // compared as quoted text
        {yesNo, "<>", QString(310, QLatin1Char('1')), true},
        {yesNo, "=", QStringLiteral("-") + nines309, true},
        {yesNo, "=", nines308, false},
        {yesNo, "<>", QStringLiteral("-1"), false},
        {yesNo, "=", QStringLiteral(" No "), false},
    };
    for (const Case& c : cases) {
        // Names the case in any failure below; the value is cut to 20 characters, as some have 400
        // digits.
        SCOPED_TRACE(std::to_string(c.type) + " " + c.op + " " + c.value.left(20).toStdString());
        const std::vector<Row> rows = {{"Rating", c.op, c.value, "and"}};
        const SearchConditionResult r = SearchCondition::Build(rows, [&](const QString&) { return c.type; });
        EXPECT_EQ(r.refused(), c.refused);
        if (c.refused) {
            EXPECT_TRUE(r.message.contains(QLatin1String("Rating"))) << qPrintable(r.message);
            EXPECT_TRUE(r.where.isEmpty());
            continue;
        }
        // An accepted value also has to pass the engine's own translation. The error is caught and
        // reported as a failure, so the remaining cases still run.
        try {
            dao::JetSql::translate(QStringLiteral("SELECT * FROM [MediaFiles]") + r.where);
        } catch (const dao::DaoError& e) {
            ADD_FAILURE() << qPrintable(e.description());
        }
    }
}

TEST(SearchCondition, LikeOnANumericColumnBecomesEqualsAndAConnectorIsOnlyAndOrOr) {
    // A connector other than "and" or "or" is not copied into the statement; here "and" takes its
    // place.
    const std::vector<Row> rows = {{"Rating", "Like", "4", "; DROP TABLE Artist"},
                                   {"Title", "=", "a", "and"}};
    const SearchConditionResult r = SearchCondition::Build(rows, [](const QString& name) {
        return name == QLatin1String("Rating") ? int(SearchCondition::Numeric) : int(SearchCondition::Text);
    });
    // Holds the index of each row whose Like was turned into =, counted from 0; only the Rating
    // row is numeric.
    EXPECT_EQ(r.switchedToEquals, std::vector<int>{0});
    EXPECT_EQ(r.where, QStringLiteral("  WHERE  Rating = 4  and  Title = 'a'"));
}

// ---- Against a real catalogue.

class SearchOnCatalogue : public ::testing::Test {
protected:
    // Five tracks, chosen so that each operator has some to find and some to leave out: artists
    // with and without "beat", two albums that start with "Best", an apostrophe in a title, and
    // empty, zero and missing values.
    void SetUp() override {
        path_ = dir_.filePath(QStringLiteral("music.mmf"));
        catalogue::CreateCatalogue(path_);
        db_ = dao::DBEngine::OpenDatabase(path_);
        Track help("Help", "Beatles", "Help!", "1965");
        help.rating = 4;
        help.lyrics = QStringLiteral("Help me");
        Track mirror("Mirror", "The Beat", "Special Beat Service", "1982");
        // A rating of 0 is a value, unlike the Null given to "Quiet" below: "Is Not Empty" finds
        // this track, and "<> 0" finds neither of the two.
        mirror.rating = 0;
        // An empty string that is not null, so the lyrics are stored as "" here, while "Waterloo"
        // and "O'Brien's Song" leave theirs Null. "Is Empty" has to find all three.
        mirror.lyrics = QString(QLatin1String(""));
        Track waterloo("Waterloo", "Abba", "Best of Abba", "1999");
        waterloo.rating = 5;
        Track song("O'Brien's Song", "O'Brien", "Best Tracks", "1999");
        song.rating = 3;
        Track quiet("Quiet", "Unknown", "Unknown", "2001");
        quiet.rating = QVariant();
        quiet.lyrics = QStringLiteral("la la");
        ids_ = trackfixture::AddTracks(*db_, {help, mirror, waterloo, song, quiet});
        // A date column, as a catalogue made elsewhere may carry one.
        db_->Execute(QStringLiteral("ALTER TABLE [MediaFiles] ADD COLUMN Recorded DATETIME"));
        // Opened again, as the program opens such a catalogue.
        db_->Close();
        db_ = dao::DBEngine::OpenDatabase(path_);
        // Only the first and third tracks get a recording date. The other three stay Null, so "Is
        // Empty" finds them and "<>" leaves them out.
        db_->Execute(
            QStringLiteral("UPDATE [MediaFiles] SET Recorded = #2020-05-12# WHERE ID = %1").arg(ids_[0]));
        db_->Execute(
            QStringLiteral("UPDATE [MediaFiles] SET Recorded = #2021-01-02# WHERE ID = %1").arg(ids_[2]));
        // The other tracks have no such date, which is why "<>" with this very date finds nothing.
        db_->Execute(
            QStringLiteral("UPDATE [MediaFiles] SET DateAdded = #2026-12-14# WHERE ID = %1").arg(ids_[1]));
    }
    void TearDown() override { db_->Close(); }

    // Asks the catalogue for the field's real type, so these tests also cover the step from an
    // engine type to a type class.
    int typeOf(const QString& name) {
        auto rs = db_->OpenRecordset(QStringLiteral("MediaFiles"));
        return SearchCondition::TypeClassOf(rs->Fields(name).Type());
    }
    // The condition is put directly behind the table name, so it has to start with a space, as the
    // built texts do; an empty one lists every track. Sorting by ID gives the order in which the
    // tracks were added, so the lists can be compared as they are.
    QStringList titles(const QString& where) {
        QStringList out;
        auto rs = db_->OpenRecordset(QStringLiteral("SELECT Title FROM [MediaFiles]") + where +
                                     QStringLiteral(" ORDER BY ID"));
        for (; !rs->Eof(); rs->MoveNext())
            out << rs->Fields(0).Value().toString();
        return out;
    }
    SearchConditionResult build(const std::vector<Row>& rows) {
        return SearchCondition::Build(rows, [this](const QString& name) { return typeOf(name); });
    }

    QTemporaryDir dir_;
    QString path_;
    std::shared_ptr<dao::Database> db_;
    std::vector<qint32> ids_;
};

TEST_F(SearchOnCatalogue, TheWorkedExampleSelectsTheRowsOfTheHandWrittenQuery) {
    const SearchConditionResult r = build({{"Artist", "Like", "beat", "and"},
                                           {"Year", "=", "1999", "or"},
                                           {"Album", "Starts With", "Best", "and"}});
    ASSERT_EQ(r.where, kExampleWhere);
    // The brackets spell out what the built text leaves to precedence: "and" binds tighter than
    // "or". Neither the Beatles nor The Beat has a track of 1999, so the first half finds nothing
    // and both titles come from the album half. Grouped the other way, as beat and (1999 or Best),
    // the query would find nothing at all.
    const QStringList expected =
        titles(QStringLiteral(" WHERE (Artist LIKE '*beat*' AND Year = '1999') OR Album LIKE 'Best*'"));
    // Pins the hand-written query itself, so that two equally wrong or empty results cannot pass
    // as a match below.
    EXPECT_EQ(expected, (QStringList{"Waterloo", "O'Brien's Song"}));
    EXPECT_EQ(titles(r.where), expected);
}

TEST_F(SearchOnCatalogue, EachOperatorOnEachKindOfColumn) {
    struct Case {
        const char* field;
        const char* op;
        const char* value;
        QStringList expected;
    };
    // Some cases rest on one detail. "[!a-z]*" asks for a character that is not a letter, and only
    // "O'Brien's Song" has one, its apostrophes and space. In "x' OR '1'='1" the apostrophes are
    // doubled, so it is compared as one odd title and matches none. "Rating <> 0" drops "Mirror"
    // for its 0 and "Quiet" for its Null.
    const Case cases[] = {
        {"Title", "Like", "o", {"Mirror", "Waterloo", "O'Brien's Song"}},
        {"Artist", "=", "o'brien", {"O'Brien's Song"}}, // letter case ignored, apostrophe kept
        {"Artist", "<>", "Abba", {"Help", "Mirror", "O'Brien's Song", "Quiet"}},
        {"Title", "Starts With", "O'Br", {"O'Brien's Song"}},
        {"Title", "Ends With", "LOO", {"Waterloo"}},
        {"Title", "=", "x' OR '1'='1", {}},               // a value stays a value
        {"Title", "Like", "[!a-z]*", {"O'Brien's Song"}}, // pattern characters keep their meaning
        {"Lyrics", "Is Empty", "", {"Mirror", "Waterloo", "O'Brien's Song"}}, // "" and Null
        {"Lyrics", "Is Not Empty", "", {"Help", "Quiet"}},
        {"Lyrics", "Like", "la", {"Quiet"}}, // memo counts as text
        {"Rating", "=", "5", {"Waterloo"}},
        {"Rating", "Like", "4", {"Help"}},
        {"Rating", "<>", "0", {"Help", "Waterloo", "O'Brien's Song"}},
        {"Rating", "Starts With", "3", {"O'Brien's Song"}},
        {"Rating", "Is Empty", "", {"Quiet"}},
        {"Rating", "Is Not Empty", "", {"Help", "Mirror", "Waterloo", "O'Brien's Song"}},
        {"Recorded", "=", "#2020-05-12#", {"Help"}},
        {"Recorded", "=", "2021-01-02", {"Waterloo"}},
        {"Recorded", "<>", "#5/12/2020#", {"Waterloo"}},
        {"Recorded", "Is Empty", "", {"Mirror", "O'Brien's Song", "Quiet"}},
        // Date Added is a date: typed in the format in force, another of the eight, or ISO.
        {"DateAdded", "=", "12/14/2026", {"Mirror"}},
        {"DateAdded", "=", "14-12-2026", {"Mirror"}},
        {"DateAdded", "=", "2026-12-14", {"Mirror"}},
        {"DateAdded", "<>", "12/14/26", {}},
    };
    for (const Case& c : cases) {
        const SearchConditionResult r = build({{c.field, c.op, c.value, "and"}});
        // Fatal, because a refused condition has an empty text, and that would list every track
        // instead of none.
        ASSERT_FALSE(r.refused()) << c.field << " " << c.op << " " << c.value;
        EXPECT_EQ(titles(r.where), c.expected) << qPrintable(r.where);
    }
}

// The message shows a date as the format in force writes it, which is how the user is to type it.
TEST_F(SearchOnCatalogue, AWordThatIsNoDateIsRefusedOnADateColumn) {
    // The example in the message is today's date, so the expected texts are made from it here.
    const QDate today = QDate::currentDate();
    const struct {
        const char* format;
        // Written with Qt's own pattern, where MM is the month and mm the minutes, while the
        // program's format uses mm for the month. An empty format gives the ISO form.
        QString example;
    } cases[] = {{"dd-mm-yyyy", today.toString(QStringLiteral("dd-MM-yyyy"))},
                 {"mm/dd/yy", today.toString(QStringLiteral("MM/dd/yy"))},
                 {"", today.toString(Qt::ISODate)}};
    for (const auto& c : cases) {
        // Calls Build() directly, because build() has no parameter for the date format.
        const SearchConditionResult r = SearchCondition::Build(
            {{"DateAdded", "=", "yesterday", "and"}}, [this](const QString& name) { return typeOf(name); },
            QLatin1String(c.format));
        EXPECT_TRUE(r.refused());
        EXPECT_EQ(
            r.message,
            QStringLiteral("Please, type a date for DateAdded in row 1 (for example %1).").arg(c.example))
            << c.format;
    }
}

TEST_F(SearchOnCatalogue, ARefusedValueLeavesNoQueryAndTheCatalogueAsItWas) {
    // The second row is a good condition, yet it must not be run alone once the first is refused.
    const SearchConditionResult r =
        build({{"Rating", "=", "1; DELETE FROM MediaFiles", "and"}, {"Title", "Like", "a", "and"}});
    EXPECT_TRUE(r.refused());
    EXPECT_TRUE(r.where.isEmpty());
    // Without a condition all five tracks are listed, so nothing was deleted by building the text.
    EXPECT_EQ(titles(QString()).size(), 5);
}

} // namespace
