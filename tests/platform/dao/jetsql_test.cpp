/*
 * Pins down the translation from Jet SQL to the engine's SQL without opening a database. Each test
 * passes text to `JetSql::translate` and inspects the returned statement: its SQL and parameters,
 * the parsed columns for DDL, or the parts kept for a keyed SELECT. Refused input is expected as a
 * `DaoError` with a particular number. The SQL is mostly compared as exact text, so even a change
 * in the spacing between tokens shows up here.
 */
#include "dao/daoconstants.h"
#include "dao/daoerror.h"
#include "dao/jetsql.h"

#include <gtest/gtest.h>
#include <ostream>

// Has to sit in QString's own namespace, where GoogleTest finds it by argument-dependent lookup
// and prints failures as readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}
QT_END_NAMESPACE

using dao::JetSql;
using dao::JetStatement;

namespace {

struct Case {
    const char* jet;
    const char* sql;
    // Values in the order of the `?` marks in `sql`.
    std::vector<QVariant> params;
};

// Most literals leave the text and become parameters, but some must stay: True and False turn into
// 1 and 0, TOP 200 moves to the end as LIMIT 200, and the 1 in ORDER BY 1 is a column position,
// which a bound value would not be. Dates are bound as ISO text, so `#12/31/2001#` gives
// `2001-12-31` and 10:30 PM gives `22:30:00`. Brackets decide as well: `[True]` is a column, bare
// `True` a value.
TEST(JetSql, TranslatesTheProgramsShapes) {
    const Case cases[] = {
        {"DELETE * FROM [MediaFiles] WHERE [AlbumID] = 12",
         "DELETE FROM `MediaFiles` WHERE `AlbumID` = ?",
         {12LL}},
        {"DELETE MediaFiles.* FROM MediaFiles", "DELETE FROM `MediaFiles`", {}},
        {"SELECT TOP 200 * FROM [MediaFiles] ORDER BY [ID] DESC",
         "SELECT * FROM `MediaFiles` ORDER BY `ID` DESC LIMIT 200",
         {}},
        {"SELECT * FROM [Artist] WHERE Artist = 'O''Brien'",
         "SELECT * FROM `Artist` WHERE `Artist` = ?",
         {QStringLiteral("O'Brien")}},
        {"SELECT [E-mail] FROM Artist WHERE [Artist] like '*Guns ''n'' Roses*'",
         "SELECT `E-mail` FROM `Artist` WHERE `Artist` LIKE ?",
         {QStringLiteral("*Guns 'n' Roses*")}},
        {"SELECT * FROM t WHERE a = \"say \"\"hi\"\"\"",
         "SELECT * FROM `t` WHERE `a` = ?",
         {QStringLiteral("say \"hi\"")}},
        {"SELECT * FROM t WHERE Flag = True AND [True] = False",
         "SELECT * FROM `t` WHERE `Flag` = 1 AND `True` = 0",
         {}},
        {"SELECT * FROM t WHERE s = 'True & False'",
         "SELECT * FROM `t` WHERE `s` = ?",
         {QStringLiteral("True & False")}},
        {"SELECT * FROM t WHERE d > #12/31/2001#",
         "SELECT * FROM `t` WHERE `d` > ?",
         {QStringLiteral("2001-12-31")}},
        {"SELECT * FROM t WHERE d = #2001-12-31 10:30 PM#",
         "SELECT * FROM `t` WHERE `d` = ?",
         {QStringLiteral("2001-12-31 22:30:00")}},
        {"SELECT a & ' - ' & b FROM t",
         "SELECT jet_cat ( `a` , ? , `b` ) COLLATE JETNOCASE FROM `t`",
         {QStringLiteral(" - ")}},
        {"SELECT Left(Album,4) FROM t WHERE UCase(x) <> 'A'",
         "SELECT jet_left ( `Album` , ? ) COLLATE JETNOCASE FROM `t` WHERE jet_ucase ( `x` ) COLLATE "
         "JETNOCASE <> ?",
         {4LL, QStringLiteral("A")}},
        {"SELECT DISTINCTROW Title FROM t ORDER BY 1", "SELECT DISTINCT `Title` FROM `t` ORDER BY 1", {}},
        {"SELECT Count(MediaFiles.ID) AS [TEMP PLHTOS] FROM MediaFiles;",
         "SELECT count ( `MediaFiles` . `ID` ) AS `TEMP PLHTOS` FROM `MediaFiles`",
         {}},
        {"INSERT INTO Format (Format) VALUES ('MP3')",
         "INSERT INTO `Format` ( `Format` ) VALUES ( ? )",
         {QStringLiteral("MP3")}},
        {"SELECT * FROM t WHERE x IS NULL AND y Mod 2 = 1",
         "SELECT * FROM `t` WHERE `x` IS NULL AND `y` % ? = ?",
         {2LL, 1LL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jet);
        const JetStatement st = JetSql::translate(QString::fromUtf8(c.jet));
        EXPECT_EQ(st.sql, QString::fromUtf8(c.sql));
        // Integers are expected as long long, hence the LL suffixes in the table.
        EXPECT_EQ(st.params, c.params);
    }
}

TEST(JetSql, SameShapeGivesSameText) {
    const auto a = JetSql::translate(QStringLiteral("SELECT * FROM [Artist] WHERE [Artist] = 'Abba'"));
    const auto b = JetSql::translate(QStringLiteral("SELECT * FROM [Artist] WHERE [Artist] = 'Ελένη'"));
    // Equal text shows that the literal reaches the engine only as a parameter; if it leaked into
    // the SQL, the two would differ.
    EXPECT_EQ(a.sql, b.sql);
    EXPECT_NE(a.params, b.params);
}

TEST(JetSql, RefusesWhatMustNotRun) {
    const struct {
        // A QString and not a char pointer, since two cases contain a NUL character, which would
        // end a C string early.
        QString jet;
        // 3142 covers text after the end of the statement and NUL characters, 3075 broken
        // expressions, 3085 functions outside the accepted set, even ones the engine has itself,
        // and 3129 statements of an unaccepted kind.
        int error;
    } cases[] = {
        {QStringLiteral("DELETE * FROM A; DELETE * FROM B"), 3142},
        {QStringLiteral("SELECT * FROM A;;"), 3142},
        {QStringLiteral("SELECT * FROM A WHERE x = 'a") + QChar(0) + QStringLiteral("'"), 3142},
        {QStringLiteral("SELECT * FROM A") + QChar(0), 3142},
        {QStringLiteral("SELECT * FROM A WHERE x = 'open"), 3075},
        {QStringLiteral("SELECT * FROM A WHERE x = :p"), 3075},
        {QStringLiteral("SELECT * FROM A WHERE (x = 1"), 3075},
        {QStringLiteral("SELECT sqlcipher_export('x') FROM A"), 3085},
        {QStringLiteral("SELECT * FROM A WHERE Rating = 5 OR randomblob(9) = 1"), 3085},
        {QStringLiteral("VACUUM"), 3129},
        {QStringLiteral("PRAGMA key = 'x'"), 3129},
        {QStringLiteral("CREATE TABLE T (A TEXT(0))"), 3290},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jet.toStdString());
        // Caught by hand because the number and description are examined, not just the type. The
        // failure line is reached only when translate returns normally.
        try {
            JetSql::translate(c.jet);
            ADD_FAILURE() << "no error";
        } catch (const dao::DaoError& e) {
            EXPECT_EQ(e.number(), c.error);
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
    // One closing semicolon followed by white space is accepted; it is the second one that gives
    // 3142 above.
    EXPECT_NO_THROW(JetSql::translate(QStringLiteral("SELECT * FROM A;  \n")));
}

TEST(JetSql, ParsesJetDdl) {
    const auto st = JetSql::translate(QStringLiteral(
        "CREATE TABLE [MediaFiles] (ID COUNTER, Artist TEXT(250), Lyrics MEMO, Rating LONG NOT NULL, "
        "Path TEXT(255) COLLATE BINARY, Added DATETIME, Flag YESNO, CONSTRAINT pk PRIMARY KEY (ID))"));
    ASSERT_EQ(st.kind, JetStatement::CreateTable);
    // Seven, because the CONSTRAINT clause is not a column. It must be an ASSERT, as the lines
    // below index up to 6.
    ASSERT_EQ(st.columns.size(), 7u);
    EXPECT_EQ(st.columns[0].type, dao::dbLong);
    // Attributes are bit flags, so one is tested with a mask and others may be set beside it.
    EXPECT_TRUE(st.columns[0].attributes & dao::dbAutoIncrField);
    EXPECT_EQ(st.columns[1].type, dao::dbText);
    EXPECT_EQ(st.columns[1].size, 250);
    EXPECT_EQ(st.columns[2].type, dao::dbMemo);
    EXPECT_TRUE(st.columns[3].notNull);
    EXPECT_TRUE(st.columns[4].attributes & dao::dbExactTextField);
    EXPECT_EQ(st.columns[5].type, dao::dbDate);
    EXPECT_EQ(st.columns[6].type, dao::dbBoolean);
    // The separate `pk` constraint ends up inside the column definition, since SQLite allows
    // AUTOINCREMENT only on an INTEGER PRIMARY KEY.
    EXPECT_TRUE(st.sql.contains(QLatin1String("`ID` INTEGER PRIMARY KEY AUTOINCREMENT")));
    EXPECT_TRUE(st.sql.contains(QLatin1String("`Artist` TEXT(250) COLLATE JETNOCASE")));
    // COLLATE BINARY survives only as the attribute checked above. The SQL needs no clause for it,
    // because BINARY is SQLite's default collation.
    EXPECT_FALSE(st.sql.contains(QLatin1String("`Path` TEXT(255) COLLATE")));

    const auto alter =
        JetSql::translate(QStringLiteral("ALTER TABLE MediaFiles ALTER COLUMN Artist Text(250);"));
    // ALTER statements report their column through the same `columns` list as CREATE TABLE.
    EXPECT_EQ(alter.kind, JetStatement::AlterAlterColumn);
    EXPECT_EQ(alter.columns.at(0).size, 250);
    const auto add =
        JetSql::translate(QStringLiteral("ALTER TABLE MediaFiles ADD COLUMN IDAudioCD Text(12)"));
    EXPECT_EQ(add.kind, JetStatement::AlterAddColumn);
}

TEST(JetSql, KeyedSelectParts) {
    const auto st = JetSql::translate(QStringLiteral(
        "SELECT Title, Artist, ID FROM [MediaFiles] AS m WHERE [Artist] = 'Abba' ORDER BY Title"));
    ASSERT_TRUE(st.keyed);
    // The real table name and its alias are kept apart: once `AS m` is given, columns have to be
    // qualified with `m`.
    EXPECT_EQ(st.table, QStringLiteral("MediaFiles"));
    EXPECT_EQ(st.qualifier, QStringLiteral("m"));
    // The one value is 'Abba', from the WHERE clause in the tail.
    EXPECT_EQ(st.tailParams.size(), 1u);
    // None of these three has rows that each stand for one row of one table: DISTINCT and Count
    // merge rows, and a join combines two tables.
    EXPECT_FALSE(JetSql::translate(QStringLiteral("SELECT DISTINCT Artist FROM MediaFiles")).keyed);
    EXPECT_FALSE(JetSql::translate(QStringLiteral("SELECT Count(*) FROM MediaFiles")).keyed);
    EXPECT_FALSE(JetSql::translate(QStringLiteral("SELECT a.x FROM a INNER JOIN b ON a.id = b.id")).keyed);
}

// Whether a keyed SELECT has an order, and the one column it is ordered by when that is all of it.
TEST(JetSql, KeyedSelectOrder) {
    struct Case {
        const char* sql;
        // Only the outer ORDER BY counts, so one inside a subquery leaves this false.
        bool ordered;
        // Empty unless the order is a single plain ascending column. DESC or a second column rules
        // it out, and so does `Title AS ID`, where ORDER BY ID sorts by the title and not by the
        // table's `ID`.
        const char* column;
    };
    const Case cases[] = {
        {"SELECT Title, ID FROM [MediaFiles]", false, ""},
        {"SELECT Title, ID FROM [MediaFiles] WHERE ID IN (SELECT ID FROM x ORDER BY ID)", false, ""},
        {"SELECT Title, ID FROM [MediaFiles] ORDER BY [ID]", true, "ID"},
        {"SELECT Title, ID FROM [MediaFiles] WHERE [Title] = 'x' ORDER BY ID ASC", true, "ID"},
        {"SELECT Title, ID FROM [MediaFiles] ORDER BY ID DESC", true, ""},
        {"SELECT Title, ID FROM [MediaFiles] ORDER BY ID, Title", true, ""},
        {"SELECT Title AS ID FROM [MediaFiles] ORDER BY ID", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto st = JetSql::translate(QString::fromLatin1(c.sql));
        ASSERT_TRUE(st.keyed);
        EXPECT_EQ(st.ordered, c.ordered);
        EXPECT_EQ(st.orderColumn, QLatin1String(c.column));
        // The tail without its order is checked only when a column is named. For the case with
        // `[Title] = 'x'`, it must have lost `ORDER BY ID ASC`.
        if (!st.orderColumn.isEmpty()) {
            EXPECT_FALSE(st.unorderedTail.contains(QLatin1String("ORDER")));
        }
    }
}

} // namespace
