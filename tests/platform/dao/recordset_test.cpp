#include "dao/longread.h"
#include "daotestutil.h"

#include <QFile>
#include <QFileInfo>

namespace {

using RecordsetTest = CatalogueTest;

TEST_F(RecordsetTest, AddNewGivesTheCounterBeforeUpdate) {
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [Artist] WHERE [Artist] = 'Nobody'"));
    EXPECT_TRUE(rs->Eof());
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(rs->RecordCount(), 0);
    rs->AddNew();
    const int id = rs->Fields("id").Value().toInt();
    EXPECT_EQ(id, 1);
    rs->Fields("Artist").SetValue(QStringLiteral("Nobody"));
    EXPECT_EQ(rs->Fields("ARTIST").Value().toString(), QStringLiteral("Nobody")); // buffer reads back
    rs->Update();
    EXPECT_EQ(rs->LastModified(), id);

    // A cancelled add still uses up its number; a deleted row's number is not given again.
    rs->AddNew();
    EXPECT_EQ(rs->Fields("ID").Value().toInt(), 2);
    rs->CancelUpdate();
    db->Execute(QStringLiteral("DELETE * FROM Artist"));
    auto again = db->OpenRecordset(QStringLiteral("Artist"));
    again->AddNew();
    EXPECT_EQ(again->Fields("ID").Value().toInt(), 3);
    again->Update();
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('sql')"));
    auto last = db->OpenRecordset(QStringLiteral("SELECT * FROM Artist ORDER BY ID DESC"));
    EXPECT_EQ(last->Fields("ID").Value().toInt(), 4);
}

TEST_F(RecordsetTest, NullIsNotEmptyText) {
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist, Country) VALUES ('a', '')"));
    auto rs = db->OpenRecordset(QStringLiteral("Artist"));
    EXPECT_TRUE(rs->Fields("Biography").Value().isNull());
    EXPECT_FALSE(rs->Fields("Country").Value().isNull());
    EXPECT_EQ(rs->Fields("Country").Value().toString(), QString());
    rs->Edit();
    rs->Fields("Country").SetValue(QVariant());
    rs->Update();
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT * FROM Artist WHERE Country IS NULL"))->RecordCount(),
              1);
}

TEST_F(RecordsetTest, NavigationCountAndFind) {
    for (int i = 1; i <= 5; ++i)
        db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('A%1')").arg(i));
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('O''Brien')"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [Artist]"));
    EXPECT_EQ(rs->RecordCount(), 6);
    rs->MoveLast();
    EXPECT_EQ(rs->AbsolutePosition(), 5);
    rs->MoveFirst();
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("Artist").Value().toString(), QStringLiteral("A2"));
    rs->FindFirst(QStringLiteral("Artist = 'O''Brien'"));
    EXPECT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->Fields("ID").Value().toInt(), 6);
    rs->FindFirst(QStringLiteral("ID = 99"));
    EXPECT_TRUE(rs->NoMatch());
    EXPECT_EQ(rs->Fields("ID").Value().toInt(), 6); // position left where it was
    rs->MoveFirst();
    rs->FindNext(QStringLiteral("Artist like 'a*'"));
    EXPECT_EQ(rs->Fields("Artist").Value().toString(), QStringLiteral("A2"));
    rs->FindLast(QStringLiteral("Artist like 'a*'"));
    EXPECT_EQ(rs->Fields("Artist").Value().toString(), QStringLiteral("A5"));
    rs->FindPrevious(QStringLiteral("ID < 3"));
    EXPECT_EQ(rs->Fields("ID").Value().toInt(), 2);
    while (!rs->Eof())
        rs->MoveNext();
    EXPECT_EQ(daoErrorOf([&] { rs->Fields("Artist").Value(); }), 3021);
    EXPECT_EQ(daoErrorOf([&] { rs->MoveNext(); }), 3021);
    EXPECT_EQ(daoErrorOf([&] { rs->Fields("Nope"); }), 3265);

    // A read-only result (aggregate) finds too.
    auto groups =
        db->OpenRecordset(QStringLiteral("SELECT Artist, Count(*) AS N FROM Artist GROUP BY Artist"));
    EXPECT_FALSE(groups->Updatable());
    groups->FindFirst(QStringLiteral("Artist = 'a3'"));
    EXPECT_FALSE(groups->NoMatch());
    EXPECT_EQ(groups->Fields("N").Value().toInt(), 1);
    EXPECT_EQ(daoErrorOf([&] { groups->Edit(); }), 3027);
}

TEST_F(RecordsetTest, EditUpdateDelete) {
    for (int i = 1; i <= 3; ++i)
        db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('A%1')").arg(i));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Artist, ID FROM [Artist] ORDER BY ID"));
    rs->MoveNext();
    rs->Edit();
    rs->Fields("Artist").SetValue(QStringLiteral("Changed"));
    EXPECT_EQ(daoErrorOf([&] { rs->Fields("ID").SetValue(77); }), 3164);
    rs->Update();
    EXPECT_EQ(rs->Fields("Artist").Value().toString(), QStringLiteral("Changed"));
    EXPECT_EQ(
        db->OpenRecordset(QStringLiteral("SELECT * FROM Artist WHERE Artist = 'changed'"))->RecordCount(), 1);

    rs->Delete();
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(daoErrorOf([&] { rs->Fields("Artist").Value(); }), 3167);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("Artist").Value().toString(), QStringLiteral("A3"));
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("Artist"))->RecordCount(), 2);

    EXPECT_EQ(daoErrorOf([&] { rs->Fields("Artist").SetValue(QStringLiteral("x")); }), 3020);
    EXPECT_EQ(daoErrorOf([&] { rs->Update(); }), 3020);
}

// Field names in any letter case, in any script; a column named twice in the select list is
// written once, from the first of its fields that was set.
TEST_F(RecordsetTest, FieldsByNameWithoutCaseAndAColumnNamedTwice) {
    db->Execute(
        QStringLiteral("CREATE TABLE [Ωδή] (ID COUNTER PRIMARY KEY, [Τίτλος] TEXT(50), [Ärger] LONG)"));
    auto rs = db->OpenRecordset(QStringLiteral("SELECT [Τίτλος], ID, [Ärger], [Τίτλος] AS Again FROM [Ωδή]"));
    EXPECT_EQ(rs->Fields(QStringLiteral("ΤΊΤΛΟΣ")).OrdinalPosition(), 0);
    EXPECT_EQ(rs->Fields(QStringLiteral("ärger")).OrdinalPosition(), 2);
    EXPECT_EQ(rs->Fields(QStringLiteral("AGAIN")).OrdinalPosition(), 3);
    EXPECT_EQ(daoErrorOf([&] { rs->Fields(QStringLiteral("Τίτλο")); }), 3265);

    rs->AddNew();
    rs->Fields(3).SetValue(QStringLiteral("only the second"));
    rs->Update();
    rs->AddNew();
    rs->Fields(0).SetValue(QStringLiteral("first"));
    rs->Fields(3).SetValue(QStringLiteral("second"));
    rs->Fields(QStringLiteral("ÄRGER")).SetValue(7);
    rs->Update();
    auto back = db->OpenRecordset(QStringLiteral("SELECT * FROM [Ωδή] ORDER BY ID"));
    EXPECT_EQ(back->Fields(QStringLiteral("τίτλος")).Value().toString(), QStringLiteral("only the second"));
    back->MoveNext();
    EXPECT_EQ(back->Fields(QStringLiteral("τίτλος")).Value().toString(), QStringLiteral("first"));
    EXPECT_EQ(back->Fields(QStringLiteral("Ärger")).Value().toInt(), 7);
}

TEST_F(RecordsetTest, TextLongerThanItsSizeIsRefused) {
    auto rs = db->OpenRecordset(QStringLiteral("MediaFiles"));
    rs->AddNew();
    EXPECT_EQ(daoErrorOf([&] { rs->Fields("IDAudioCD").SetValue(QStringLiteral("1234567890123")); }), 3163);
    rs->Fields("IDAudioCD").SetValue(QStringLiteral("123456789012"));
    EXPECT_EQ(daoErrorOf([&] { rs->Fields("Rating").SetValue(QStringLiteral("five")); }), 3421);
    rs->Fields("Rating").SetValue(QStringLiteral("5"));
    rs->Update();
    auto back = db->OpenRecordset(QStringLiteral("MediaFiles"));
    EXPECT_EQ(back->Fields("Rating").Value(), QVariant(5));
    EXPECT_EQ(back->Fields("Rating").Type(), dao::dbLong);
    EXPECT_EQ(back->Fields("IDAudioCD").Size(), 12);
}

TEST_F(RecordsetTest, LargeForwardScanReadsEveryRowOnce) {
    db->BeginTrans();
    auto rs = db->OpenRecordset(QStringLiteral("MediaFiles"));
    for (int i = 0; i < 20000; ++i) {
        rs->AddNew();
        rs->Fields("Title").SetValue(QStringLiteral("T%1").arg(i));
        rs->Update();
    }
    db->CommitTrans();
    auto scan = db->OpenRecordset(QStringLiteral("SELECT Title, ID FROM [MediaFiles]"));
    EXPECT_EQ(scan->RecordCount(), 20000);
    int n = 0;
    qlonglong sum = 0;
    while (!scan->Eof()) {
        sum += scan->Fields(1).Value().toLongLong();
        ++n;
        scan->MoveNext();
    }
    EXPECT_EQ(n, 20000);
    EXPECT_EQ(sum, 20000LL * 20001 / 2);
    scan->FindFirst(QStringLiteral("ID = 15000"));
    EXPECT_EQ(scan->Fields("Title").Value().toString(), QStringLiteral("T14999"));
}

TEST_F(RecordsetTest, DataControlBindsAndReleases) {
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('x')"));
    dao::DataControl data(QStringLiteral("Artist"));
    EXPECT_EQ(daoErrorOf([&] { data.Recordset(); }), 3420);
    data.SetDatabaseName(path);
    data.SetConnect(QStringLiteral("Access 2000;"));
    data.Refresh();
    EXPECT_EQ(data.Recordset()->RecordCount(), 1);
    data.SetRecordSource(QStringLiteral("SELECT * from [MediaFiles] WHERE [ID]=1;"));
    data.Refresh();
    EXPECT_TRUE(data.Recordset()->Eof());
    data.Database()->Close();
    EXPECT_FALSE(data.HasRecordset());
    data.CloseDatabase();
}

// A refresh left to the first use reads no row until then; the database asked for alone opens
// alone; the refresh reads the file the control names then; a closed control reads nothing.
TEST_F(RecordsetTest, DataControlRefreshedLaterReadsAtItsFirstUse) {
    for (int i = 0; i < 50; ++i)
        db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('a%1')").arg(i));
    const QString copy = dir.filePath(QStringLiteral("copy.mmf"));
    db->Close();
    ASSERT_TRUE(QFile::copy(path, copy));
    db = dao::DBEngine::OpenDatabase(copy);
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('only in the copy')"));

    dao::DataControl data(QStringLiteral("Artist"));
    data.SetDatabaseName(path);
    data.Refresh();
    ASSERT_EQ(data.Recordset()->RecordCount(), 50);
    const std::uint64_t before = dao::RowsRead();
    data.SetDatabaseName(copy); // as a window bound again to another file
    data.RefreshLater();
    EXPECT_TRUE(data.RefreshPending());
    EXPECT_EQ(dao::RowsRead(), before);
    // The database alone: opened, the recordset still to come.
    ASSERT_TRUE(data.HasDatabase());
    EXPECT_EQ(QFileInfo(data.Database()->Name()).absoluteFilePath(), QFileInfo(copy).absoluteFilePath());
    EXPECT_TRUE(data.RefreshPending());
    // The first use of the recordset reads the file named now.
    auto rs = data.Recordset();
    EXPECT_FALSE(data.RefreshPending());
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 51);
    EXPECT_GE(dao::RowsRead() - before, 51u);

    // A source the engine refuses fails once, at its use, and is not tried again.
    data.SetRecordSource(QStringLiteral("SELECT * FROM NoSuchTable"));
    data.RefreshLater();
    EXPECT_FALSE(data.HasRecordset());
    EXPECT_FALSE(data.RefreshPending());
    EXPECT_EQ(daoErrorOf([&] { data.Recordset(); }), 3420);

    // Closed, it reads nothing until it is refreshed again.
    data.SetRecordSource(QStringLiteral("Artist"));
    data.RefreshLater();
    data.CloseDatabase();
    EXPECT_FALSE(data.RefreshPending());
    EXPECT_FALSE(data.HasRecordset());
    EXPECT_FALSE(data.HasDatabase());
    data.Refresh();
    EXPECT_EQ(data.Recordset()->RecordCount(), 51);
    data.CloseDatabase();
}

} // namespace

namespace {

TEST_F(RecordsetTest, RecordsShowChangesMadeElsewhere) {
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('before')"));
    auto rs = db->OpenRecordset(QStringLiteral("Artist"));
    EXPECT_EQ(rs->Fields("Artist").Value().toString(), QStringLiteral("before"));
    db->Execute(QStringLiteral("UPDATE Artist SET Artist = 'after'"));
    EXPECT_EQ(rs->Fields("Artist").Value().toString(), QStringLiteral("after"));
    db->BeginTrans();
    db->Execute(QStringLiteral("UPDATE Artist SET Artist = 'undone'"));
    EXPECT_EQ(rs->Fields("Artist").Value().toString(), QStringLiteral("undone"));
    db->Rollback();
    EXPECT_EQ(rs->Fields("Artist").Value().toString(), QStringLiteral("after"));
    db->Execute(QStringLiteral("DELETE * FROM Artist"));
    EXPECT_EQ(daoErrorOf([&] { rs->Fields("Artist").Value(); }), 3167);
}

} // namespace

namespace {

// Rows whose ArtistID alternates 1, 2, 1, 2 ... and whose Title is "T<ID>".
void addTracks(dao::Database& db, int count) {
    db.BeginTrans();
    auto rs = db.OpenRecordset(QStringLiteral("MediaFiles"));
    for (int i = 0; i < count; ++i) {
        rs->AddNew();
        const int id = rs->Fields("ID").Value().toInt();
        rs->Fields("Title").SetValue(QStringLiteral("T%1").arg(id));
        rs->Fields("ArtistID").SetValue(id % 2 ? 1 : 2);
        rs->Update();
    }
    db.CommitTrans();
}

// Records are read a window at a time, by a range of keys where the keys ascend: rows of the
// range that the recordset does not hold are left out, rows deleted since it opened read as
// deleted, and a walk backwards reads the same records.
TEST_F(RecordsetTest, WindowsOfRecordsLeaveOutOtherRowsAndReportDeletedOnes) {
    addTracks(*db, 3000);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Title, ID FROM MediaFiles WHERE ArtistID = 1"));
    ASSERT_EQ(rs->RecordCount(), 1500);
    db->Execute(QStringLiteral("DELETE * FROM MediaFiles WHERE ID IN (1, 1001, 1003, 2999)"));
    db->Execute(QStringLiteral("UPDATE MediaFiles SET Title = 'changed' WHERE ID = 1501"));
    auto walk = [&](int position) {
        const int id = 2 * position + 1;
        SCOPED_TRACE(id);
        if (id == 1 || id == 1001 || id == 1003 || id == 2999) {
            EXPECT_EQ(daoErrorOf([&] { rs->Fields(0).Value(); }), 3167);
            const char* text = nullptr;
            qsizetype size = 0;
            EXPECT_EQ(daoErrorOf([&] { rs->Fields(0).Utf8(&text, &size); }), 3167);
            std::vector<dao::Recordset::Utf8Text> record;
            EXPECT_EQ(daoErrorOf([&] { rs->RecordUtf8(record); }), 3167);
            return;
        }
        EXPECT_EQ(rs->Fields(1).Value().toInt(), id);
        EXPECT_EQ(rs->Fields(0).Value().toString(),
                  id == 1501 ? QStringLiteral("changed") : QStringLiteral("T%1").arg(id));
    };
    for (int position = 0; !rs->Eof(); ++position, rs->MoveNext())
        walk(position);
    rs->MoveLast();
    for (int position = 1499; !rs->Bof(); --position, rs->MovePrevious())
        walk(position);
    // Here and there, as a list's scroll and a bookmark reach records.
    for (int position : {1200, 3, 700, 1499, 0, 501}) {
        rs->SetAbsolutePosition(position);
        walk(position);
    }
}

// A list without an order of its own lists records in the order they were added, even where an
// index serves its keys; an order asked for is kept.
TEST_F(RecordsetTest, AListWithoutAnOrderIsInTheOrderRecordsWereAdded) {
    db->Execute(QStringLiteral("CREATE INDEX ArtistID ON MediaFiles (ArtistID)"));
    addTracks(*db, 40);
    auto ids = [&](const QString& sql) {
        std::vector<int> out;
        for (auto rs = db->OpenRecordset(sql); !rs->Eof(); rs->MoveNext())
            out.push_back(rs->Fields("ID").Value().toInt());
        return out;
    };
    const std::vector<int> all = ids(QStringLiteral("SELECT Title, ID FROM MediaFiles"));
    ASSERT_EQ(all.size(), 40u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    // Keys far apart, as after a copy that carried a high counter over.
    db->Execute(QStringLiteral("INSERT INTO MediaFiles (ID, Title, ArtistID) VALUES (100000, 'far', 1)"));
    db->Execute(QStringLiteral("INSERT INTO MediaFiles (ID, Title, ArtistID) VALUES (50000, 'half', 2)"));
    const std::vector<int> spread = ids(QStringLiteral("SELECT Title, ID FROM MediaFiles"));
    ASSERT_EQ(spread.size(), 42u);
    EXPECT_TRUE(std::is_sorted(spread.begin(), spread.end()));
    EXPECT_EQ(spread.back(), 100000);
    db->Execute(QStringLiteral("DELETE * FROM MediaFiles WHERE ID > 40"));
    const std::vector<int> ordered =
        ids(QStringLiteral("SELECT Title, ID FROM MediaFiles ORDER BY ArtistID, ID"));
    EXPECT_EQ(ordered.front(), 1);
    EXPECT_EQ(ordered[19], 39);
    EXPECT_EQ(ordered[20], 2);
    const std::vector<int> down = ids(QStringLiteral("SELECT ID FROM MediaFiles ORDER BY ID DESC"));
    EXPECT_EQ(down.front(), 40);
    // Ordered by the counter: its keys may come from the index, and are put in order.
    const std::vector<int> byId =
        ids(QStringLiteral("SELECT Title, ID FROM [MediaFiles] WHERE ArtistID IN (1, 2) ORDER BY [ID]"));
    ASSERT_EQ(byId.size(), 40u);
    EXPECT_TRUE(std::is_sorted(byId.begin(), byId.end()));
    // An order names the table's columns, as in Jet, whatever the select list calls its own.
    db->Execute(QStringLiteral("UPDATE MediaFiles SET Title = 'A' WHERE ID = 40"));
    auto aliased =
        db->OpenRecordset(QStringLiteral("SELECT Title AS ID, ID AS N FROM MediaFiles ORDER BY ID"));
    EXPECT_EQ(aliased->Fields("N").Value().toInt(), 1);
    aliased->MoveLast();
    EXPECT_EQ(aliased->Fields("N").Value().toInt(), 40);
}

// While a scope lives, a long open calls its hook between rows (never from inside the engine);
// a hook is not called again from a read it starts; a catalogue closed by the hook fails the
// open cleanly, and the file opens again afterwards.
TEST_F(RecordsetTest, ALongOpenBreathesAndACatalogueClosedMeanwhileFailsIt) {
    addTracks(*db, 2000);
    const QString keyed = QStringLiteral("SELECT Title, ID FROM MediaFiles");
    const QString whole = QStringLiteral("SELECT Title, Count(*) AS N FROM MediaFiles GROUP BY Title");
    for (const QString& sql : {keyed, whole}) {
        SCOPED_TRACE(sql.toStdString());
        int calls = 0, nested = -1;
        {
            const dao::LongReadScope scope(
                [&] {
                    ++calls;
                    if (nested < 0) nested = db->OpenRecordset(keyed)->RecordCount(); // no call from it
                },
                std::chrono::milliseconds(0));
            auto rs = db->OpenRecordset(sql);
            EXPECT_EQ(rs->RecordCount(), 2000);
            rs->MoveLast();
            EXPECT_EQ(rs->Fields("Title").Value().toString(), sql == keyed ? "T2000" : "T999");
        }
        EXPECT_GE(calls, 2000 / 16);
        EXPECT_EQ(nested, 2000);
        auto after = db->OpenRecordset(sql); // without a scope, nothing is called
        EXPECT_EQ(after->RecordCount(), 2000);
    }

    const std::vector<std::pair<const char*, std::function<void()>>> closers = {
        {"the database", [&] { db->Close(); }},
        {"every connection to the file", [&] { dao::CloseAllConnections(path); }},
    };
    for (const auto& [name, close] : closers) {
        for (const QString& sql : {keyed, whole}) {
            SCOPED_TRACE(std::string(name) + ": " + sql.toStdString());
            db = dao::DBEngine::OpenDatabase(path);
            auto other = db->OpenRecordset(QStringLiteral("Artist"));
            bool closed = false;
            int error = 0;
            {
                const dao::LongReadScope scope(
                    [&] {
                        if (!closed) close();
                        closed = true;
                    },
                    std::chrono::milliseconds(0));
                error = daoErrorOf([&] { db->OpenRecordset(sql); });
            }
            EXPECT_TRUE(closed);
            EXPECT_EQ(error, 3420);
            EXPECT_FALSE(other->IsOpen());
            EXPECT_FALSE(dao::IsOpen(path)); // nothing holds the file
            db = dao::DBEngine::OpenDatabase(path);
            EXPECT_EQ(db->OpenRecordset(sql)->RecordCount(), 2000);
        }
    }
}

// A statement run again and again with other values: its rows come as text, read as they step.
TEST_F(RecordsetTest, RowsOfAStatementWithValuesComeAsTextAndTheValuesCanChange) {
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist, Country) VALUES ('a', 'GR')"));
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('b')"));
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist, Country) VALUES ('O''Brien', '')"));
    const QString sql =
        QStringLiteral("SELECT ID, Artist, Country FROM Artist WHERE Artist IN ('x', 'y') ORDER BY ID");
    const auto read = [&](const std::vector<QVariant>& values) {
        QStringList rows;
        db->ReadRowsUtf8(sql, values, [&](const std::vector<dao::Recordset::Utf8Text>& row) {
            QStringList cells;
            for (const auto& cell : row)
                cells << (cell.data ? QString::fromUtf8(cell.data, cell.size) : QStringLiteral("<null>"));
            rows << cells.join(QLatin1Char('|'));
        });
        return rows;
    };
    EXPECT_EQ(read({QStringLiteral("b"), QStringLiteral("a")}), QStringList({"1|a|GR", "2|b|<null>"}));
    // The values are values, never statement text.
    EXPECT_EQ(read({QStringLiteral("O'Brien"), QStringLiteral("' OR '1'='1")}), QStringList({"3|O'Brien|"}));
    EXPECT_EQ(read({QStringLiteral("nobody"), QStringLiteral("b")}), QStringList({"2|b|<null>"}));
    EXPECT_EQ(daoErrorOf([&] { read({QStringLiteral("a")}); }), 3061);
    EXPECT_EQ(daoErrorOf([&] {
                  db->ReadRowsUtf8(QStringLiteral("DELETE * FROM Artist WHERE Artist = 'a'"),
                                   {QStringLiteral("a")},
                                   [](const std::vector<dao::Recordset::Utf8Text>&) {});
              }),
              3219);
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("Artist"))->RecordCount(), 3);
}

} // namespace
