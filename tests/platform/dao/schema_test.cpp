/*
 * Exercises the schema side of the DAO layer through a live database: listing tables and fields,
 * creating and altering them, converting a text column to dates, moving a counter's position
 * between tables, and nesting transactions. Tables are built either by SQL through Execute or by a
 * table definition that is filled with fields and then appended. Results are read back through
 * TableDefs or a recordset, so each change is checked by a different route from the one that made
 * it. Refusals are compared by DAO error number through daoErrorOf, often followed by a check that
 * the schema or data stayed as it was.
 */
#include "daotestutil.h"
#include <QDate>

namespace {

using SchemaTest = CatalogueTest;

TEST_F(SchemaTest, TableDefsAreOrderedByName) {
    // Created before Album yet expected last, so the collection's order cannot be the order of
    // creation.
    db->Execute(QStringLiteral("CREATE TABLE year (ID COUNTER PRIMARY KEY, [Year] TEXT(50))"));
    db->Execute(
        QStringLiteral("CREATE TABLE Album (ID COUNTER PRIMARY KEY, Album TEXT(250), ArtistID LONG)"));
    auto& tds = db->TableDefs();
    // Two tables made here plus Artist and MediaFiles, which the fixture already provides.
    ASSERT_EQ(tds.Count(), 4);
    EXPECT_EQ(tds[0]->Name(), QStringLiteral("Album"));
    EXPECT_EQ(tds[1]->Name(), QStringLiteral("Artist"));
    EXPECT_EQ(tds[2]->Name(), QStringLiteral("MediaFiles"));
    EXPECT_EQ(tds[3]->Name(), QStringLiteral("year"));
    // The lookup uses another letter case than the table's own name, MediaFiles, and must still
    // find it.
    auto& f = tds[QStringLiteral("mediafiles")]->Fields();
    EXPECT_EQ(f.Count(), 7);
    EXPECT_EQ(f[0].Name(), QStringLiteral("ID"));
    EXPECT_EQ(f[0].Type(), dao::dbLong);
    EXPECT_TRUE(f[0].Attributes() & dao::dbAutoIncrField);
    EXPECT_EQ(f[QStringLiteral("artist")].Size(), 250);
    EXPECT_EQ(f[QStringLiteral("Artist")].Type(), dao::dbText);
    EXPECT_TRUE(f[QStringLiteral("Artist")].Attributes() & dao::dbUpdatableField);
    EXPECT_TRUE(f[QStringLiteral("FriendlyFilePathID")].Attributes() & dao::dbExactTextField);
    EXPECT_EQ(tds[QStringLiteral("Artist")]->Fields()[QStringLiteral("Biography")].Type(), dao::dbMemo);
    EXPECT_EQ(daoErrorOf([&] { tds[QStringLiteral("Nope")]; }), 3265);
    // An index past the end (four tables, so 0 to 3) gives the same error as an unknown name.
    EXPECT_EQ(daoErrorOf([&] { tds[9]; }), 3265);
}

TEST_F(SchemaTest, CreateTableDefAndFields) {
    // The definition stands apart from the database while fields are added to it; the table comes
    // into being when it is appended to TableDefs.
    auto td = db->CreateTableDef(QStringLiteral("Options"));
    td->Fields().Append(td->CreateField(QStringLiteral("Version"), dao::dbText));
    td->Fields().Append(td->CreateField(QStringLiteral("Description"), dao::dbText));
    db->TableDefs().Append(td);
    db->TableDefs().Refresh();
    EXPECT_TRUE(db->TableDefs().Contains(QStringLiteral("Options")));
    // CreateField was given no size for this text field, and 50 is what it gets.
    EXPECT_EQ(db->TableDefs()[QStringLiteral("Options")]->Fields()[QStringLiteral("Version")].Size(), 50);
    // A definition without a single field cannot become a table.
    EXPECT_EQ(daoErrorOf([&] { db->TableDefs().Append(db->CreateTableDef(QStringLiteral("Empty"))); }), 3264);
    auto dup = db->CreateTableDef(QStringLiteral("options"));
    // The field is needed: without it the append would fail for being empty, with 3264, and never
    // show that "options" clashes with "Options" despite the letter case.
    dup->Fields().Append(dup->CreateField(QStringLiteral("X"), dao::dbLong));
    EXPECT_EQ(daoErrorOf([&] { db->TableDefs().Append(dup); }), 3010);

    auto rs = db->OpenRecordset(QStringLiteral("Options"));
    rs->AddNew();
    rs->Fields("Version").SetValue(QStringLiteral("2.0"));
    rs->Fields("Description").SetValue(QStringLiteral("Upgrade"));
    rs->Update();

    // A field appended to an existing table is a new last column.
    auto media = db->TableDefs()[QStringLiteral("MediaFiles")];
    dao::Field extra = media->CreateField(QStringLiteral("Extra"), dao::dbText, 20);
    media->Fields().Append(extra);
    EXPECT_EQ(media->Fields().Count(), 8);
    EXPECT_EQ(media->Fields()[7].Name(), QStringLiteral("Extra"));
    EXPECT_EQ(media->Fields()[7].Size(), 20);
    // The text has 21 characters, one more than the size of 20, so the limit holds for SQL inserts
    // into a column appended this way.
    EXPECT_EQ(daoErrorOf([&] {
                  db->Execute(
                      QStringLiteral("INSERT INTO MediaFiles (Extra) VALUES ('123456789012345678901')"));
              }),
              3163);
    // Neither the different letter case nor the different type makes this a new name.
    EXPECT_EQ(
        daoErrorOf([&] { media->Fields().Append(media->CreateField(QStringLiteral("extra"), dao::dbLong)); }),
        3367);
}

TEST_F(SchemaTest, AlterColumnChangesTheSize) {
    db->Execute(QStringLiteral("CREATE TABLE Old (ID COUNTER PRIMARY KEY, Artist TEXT(50))"));
    // Sixty characters are too many for TEXT(50), fit TEXT(250), and later stand in the way of
    // narrowing to TEXT(10).
    const QString long60 = QString(60, QLatin1Char('x'));
    EXPECT_EQ(daoErrorOf(
                  [&] { db->Execute(QStringLiteral("INSERT INTO Old (Artist) VALUES ('%1')").arg(long60)); }),
              3163);
    db->Execute(QStringLiteral("ALTER TABLE Old ALTER COLUMN Artist Text(250);"), dao::dbFailOnError);
    EXPECT_EQ(db->TableDefs()[QStringLiteral("Old")]->Fields()[QStringLiteral("Artist")].Size(), 250);
    db->Execute(QStringLiteral("INSERT INTO Old (Artist) VALUES ('%1')").arg(long60));
    // Narrowing below the data is refused and changes nothing.
    EXPECT_EQ(
        daoErrorOf([&] { db->Execute(QStringLiteral("ALTER TABLE Old ALTER COLUMN Artist TEXT(10)")); }),
        3163);
    EXPECT_EQ(db->TableDefs()[QStringLiteral("Old")]->Fields()[QStringLiteral("Artist")].Size(), 250);
    db->Execute(QStringLiteral("ALTER TABLE Old ADD COLUMN IDAudioCD Text(12)"));
    EXPECT_EQ(db->TableDefs()[QStringLiteral("Old")]->Fields()[QStringLiteral("IDAudioCD")].Size(), 12);
    EXPECT_EQ(
        daoErrorOf([&] { db->TableDefs()[QStringLiteral("Old")]->Fields()[QStringLiteral("Missing")]; }),
        3265);
    // Equal text compares without case in the new column too.
    db->Execute(QStringLiteral("UPDATE Old SET IDAudioCD = 'abc'"));
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT * FROM Old WHERE IDAudioCD = 'ABC'"))->RecordCount(),
              1);
    db->Execute(QStringLiteral("DROP TABLE Old"));
    EXPECT_FALSE(db->TableDefs().Contains(QStringLiteral("Old")));
}

TEST_F(SchemaTest, ATextColumnOfIsoDatesBecomesADateColumn) {
    db->Execute(QStringLiteral("CREATE TABLE Dated (ID COUNTER PRIMARY KEY, Added TEXT(50))"));
    // Readable as a date, but not in ISO form; it is stored as plain text because the column is
    // still TEXT.
    db->Execute(QStringLiteral("INSERT INTO Dated (Added) VALUES ('12/14/2026')"));
    db->Execute(QStringLiteral("INSERT INTO Dated (Added) VALUES (Null)"));
    // A text that is no ISO date refuses the change and leaves the column as it was.
    EXPECT_EQ(
        daoErrorOf([&] { db->Execute(QStringLiteral("ALTER TABLE Dated ALTER COLUMN Added DATETIME")); }),
        3421);
    EXPECT_EQ(db->TableDefs()[QStringLiteral("Dated")]->Fields()[QStringLiteral("Added")].Type(),
              dao::dbText);
    // The row holding Null is left alone, so the conversion that follows has to accept Null beside
    // an ISO text.
    db->Execute(QStringLiteral("UPDATE Dated SET Added = '2026-12-14' WHERE Added Is Not Null"));
    db->Execute(QStringLiteral("ALTER TABLE Dated ALTER COLUMN Added DATETIME"), dao::dbFailOnError);
    EXPECT_EQ(db->TableDefs()[QStringLiteral("Dated")]->Fields()[QStringLiteral("Added")].Type(),
              dao::dbDate);
    // Read back as a date, and compared as one.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Added FROM Dated WHERE Added = #12/14/2026#"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Value(QStringLiteral("Added")).toDate(), QDate(2026, 12, 14));
    // One of the two rows counts: 14 December is after the 13th, while the Null row fails the
    // comparison.
    EXPECT_EQ(
        db->OpenRecordset(QStringLiteral("SELECT * FROM Dated WHERE Added > #2026-12-13#"))->RecordCount(),
        1);
}

TEST_F(SchemaTest, ADateColumnTakesDatesInTheEngineFormatAndIso) {
    db->Execute(QStringLiteral("CREATE TABLE Dated (ID COUNTER PRIMARY KEY, Added DATETIME)"));
    auto rs = db->OpenRecordset(QStringLiteral("Dated"));
    const struct {
        const char* text;
        QDate date; // invalid: Null
    } taken[] = {{"12/14/2026", QDate(2026, 12, 14)}, {"2026-12-14", QDate(2026, 12, 14)}, {"  ", {}}};
    for (const auto& t : taken) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("Added"), QString::fromLatin1(t.text));
        rs->Update();
        // The recordset has to be moved to the new record, which is the last one, before its
        // stored value can be read back.
        rs->MoveLast();
        EXPECT_EQ(rs->Value(QStringLiteral("Added")).isNull(), !t.date.isValid()) << t.text;
        EXPECT_EQ(rs->Value(QStringLiteral("Added")).toDate(), t.date) << t.text;
    }
    // Dates given as dates, years of fewer than four digits too.
    for (const QDate& date : {QDate(7, 3, 9), QDate(2026, 12, 14), QDate(9999, 12, 31)}) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("Added"), date);
        rs->Update();
        rs->MoveLast();
        EXPECT_EQ(rs->Value(QStringLiteral("Added")).toDate(), date) << date.toString().toStdString();
    }
}

TEST_F(SchemaTest, CounterPositionCarriesOverToAnotherTable) {
    for (int i = 0; i < 6; ++i)
        db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('a%1')").arg(i));
    // Rows 1 to 3 remain, but the counter has already given 6, and deleting rows does not take it
    // back.
    db->Execute(QStringLiteral("DELETE * FROM Artist WHERE ID >= 4"));
    auto artist = db->TableDefs()[QStringLiteral("Artist")];
    EXPECT_EQ(artist->CounterPosition(), 6);
    db->Execute(QStringLiteral("CREATE TABLE Copy (ID COUNTER PRIMARY KEY, Artist TEXT(50))"));
    // IDs written explicitly move the counter of the target as well: the highest one copied is 3,
    // so Copy stands at 3 and would next give 4, a number Artist had already used.
    db->Execute(QStringLiteral("INSERT INTO Copy (ID, Artist) SELECT ID, Artist FROM Artist"));
    auto copy = db->TableDefs()[QStringLiteral("Copy")];
    EXPECT_EQ(copy->CounterPosition(), 3);
    // Raising to 6 makes the next record 7, so numbers of rows deleted from Artist are not given
    // again in Copy.
    copy->RaiseCounterPosition(artist->CounterPosition());
    copy->RaiseCounterPosition(2); // never lowered
    EXPECT_EQ(copy->CounterPosition(), 6);
    auto rs = db->OpenRecordset(QStringLiteral("Copy"));
    rs->AddNew();
    EXPECT_EQ(rs->Value(QStringLiteral("ID")).toInt(), 7);
    rs->Update();
    // A plain SQL insert draws on the same counter as AddNew: 7 went to the recordset's row, so
    // this one gets 8.
    db->Execute(QStringLiteral("INSERT INTO Copy (Artist) VALUES ('sql')"));
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT max(ID) AS Highest FROM Copy"))
                  ->Value(QStringLiteral("Highest"))
                  .toInt(),
              8);

    // A new table has given nothing yet; a table without a counter has no position to raise.
    db->Execute(QStringLiteral("CREATE TABLE Fresh (ID COUNTER PRIMARY KEY, X LONG)"));
    EXPECT_EQ(db->TableDefs()[QStringLiteral("Fresh")]->CounterPosition(), 0);
    // The position is the last number given, not the next: raised to 41, the table gives 42 even
    // though it has never held a row.
    db->TableDefs()[QStringLiteral("Fresh")]->RaiseCounterPosition(41);
    auto fresh = db->OpenRecordset(QStringLiteral("Fresh"));
    fresh->AddNew();
    EXPECT_EQ(fresh->Value(QStringLiteral("ID")).toInt(), 42);
    fresh->CancelUpdate();
    db->Execute(QStringLiteral("CREATE TABLE Plain (Name TEXT(10))"));
    EXPECT_EQ(db->TableDefs()[QStringLiteral("Plain")]->CounterPosition(), 0);
    EXPECT_EQ(daoErrorOf([&] { db->TableDefs()[QStringLiteral("Plain")]->RaiseCounterPosition(5); }), 3219);
}

TEST_F(SchemaTest, TransactionsCommitAndRollBack) {
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('kept')"));
    db->CommitTrans();
    dao::Workspace ws(db);
    ws.BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('gone')"));
    auto rs = db->OpenRecordset(QStringLiteral("Artist"));
    rs->AddNew();
    rs->Fields("Artist").SetValue(QStringLiteral("gone too"));
    rs->Update();
    // Undoes both the SQL insert and the recordset's row, since they were made within the same
    // transaction; only 'kept', committed earlier, is left.
    ws.Rollback();
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("Artist"))->RecordCount(), 1);
    // The rollback ended the only open transaction, so there is nothing left to commit.
    EXPECT_EQ(daoErrorOf([&] { ws.CommitTrans(); }), 3034);

    // The default workspace spans the open databases; nested levels unwind one at a time.
    auto& def = dao::DBEngine::Workspaces(0);
    def.BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('outer')"));
    def.BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('inner')"));
    // Ends the inner level only: 'inner' is dropped while 'outer' still waits for the commit
    // below, which leaves 'kept' and 'outer', two rows.
    def.Rollback();
    def.CommitTrans();
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("Artist"))->RecordCount(), 2);
}

} // namespace
