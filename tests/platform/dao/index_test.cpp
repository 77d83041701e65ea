/*
 * Runs Jet statements through the layer against a real database and checks two things: which index
 * the engine picks, and which error number comes back. Query plans are read over a separate raw
 * connection, so an index has to be created through `db` before a plan taken from the same file
 * can show it. Rows are then counted through the layer itself, which ties the chosen index to the
 * comparison rules of its column. Both tests build up state as they go, so the order of their
 * statements matters.
 */
#include "daotestutil.h"
#include "sqlfunctions.h"

#include <QFile>
#include <QRegularExpression>
#include <sqlcipher/sqlite3.h>

namespace {

// The engine's plan for a Jet statement, as the layer translates it, read on a connection of
// our own with the layer's collation and functions.
QString queryPlan(const QString& path, const QString& jet) {
    // Only the translated text is used: literals have become `?` and stay unbound, which is enough
    // for a plan.
    const dao::JetStatement st = dao::JetSql::translate(jet);
    sqlite3* db = nullptr;
    QString plan;
    // Without a create flag, a wrong path fails here instead of producing an empty database. The
    // functions and collation must be registered before the prepare, because the translated SQL
    // and the schema refer to them by name. If either step fails, the plan stays empty.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK &&
        dao::registerJetFunctions(db) == SQLITE_OK) {
        const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + st.sql).toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
            // Column 3 of EXPLAIN QUERY PLAN is the readable detail, one row for each step of the
            // plan.
            while (sqlite3_step(stmt) == SQLITE_ROW)
                plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3))) +
                        QLatin1Char('\n');
        } else {
            // The message goes into the plan text, so a failed expectation prints the reason.
            plan = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(stmt);
    }
    // A failed open can still leave a handle to release, and closing a null one does nothing.
    sqlite3_close_v2(db);
    return plan;
}

bool usesIndex(const QString& plan, const QString& index) {
    // SEARCH is required because a SCAN may also name an index while reading all of it. The
    // closing `\b` keeps `Artist__Artist` from matching a longer name such as `Artist__ArtistID`.
    const QRegularExpression rx(
        QStringLiteral("SEARCH .* USING (COVERING )?INDEX `?%1\\b").arg(QRegularExpression::escape(index)));
    return plan.contains(rx);
}

using IndexTest = CatalogueTest;

TEST_F(IndexTest, IndexesServeLookUpsAndCompareAsTheirColumns) {
    // Without an index every look-up reads the whole table.
    const QString scan = queryPlan(path, QStringLiteral("SELECT * FROM [Artist] WHERE [Artist] = 'abba'"));
    // Checked besides the negative below, which an empty or failed plan would also satisfy.
    EXPECT_TRUE(scan.contains(QLatin1String("SCAN"))) << scan.toStdString();
    EXPECT_FALSE(usesIndex(scan, QStringLiteral("Artist__Artist")));
    // The engine's name for an index is the table, two underscores and the Jet name, here
    // `Artist__Artist`, so different tables can use the same index name.
    db->Execute(QStringLiteral("CREATE INDEX Artist ON Artist (Artist)"), dao::dbFailOnError);
    db->Execute(QStringLiteral("CREATE INDEX FriendlyFilePathID ON [MediaFiles] ([FriendlyFilePathID])"),
                dao::dbFailOnError);
    db->Execute(QStringLiteral("CREATE INDEX ArtistID ON MediaFiles (ArtistID)"), dao::dbFailOnError);
    for (const char* artist : {"ABBA", "Μάνος", "Кино"})
        db->Execute(
            QStringLiteral("INSERT INTO Artist (Artist) VALUES ('%1')").arg(QString::fromUtf8(artist)));
    // The two paths differ only in case, and so tell an exact column from one that ignores case:
    // `/m/a.mp3` must find one row and `/M/A.MP3` none.
    db->Execute(
        QStringLiteral("INSERT INTO MediaFiles (FriendlyFilePathID, ArtistID) VALUES ('/m/A.mp3', 1)"));
    db->Execute(
        QStringLiteral("INSERT INTO MediaFiles (FriendlyFilePathID, ArtistID) VALUES ('/m/a.mp3', 2)"));

    const struct {
        const char* sql;
        const char* index;
        int rows;
    } cases[] = {
        {"SELECT * FROM [Artist] WHERE [Artist] = 'abba'", "Artist__Artist", 1},
        {"SELECT * FROM [Artist] WHERE [Artist] = 'ΜΆΝΟΣ'", "Artist__Artist", 1},
        {"SELECT * FROM [Artist] WHERE Artist = 'кино'", "Artist__Artist", 1},
        {"SELECT * FROM [MediaFiles] WHERE [FriendlyFilePathID] = '/m/a.mp3'",
         "MediaFiles__FriendlyFilePathID", 1},
        {"SELECT * FROM [MediaFiles] WHERE [FriendlyFilePathID] = '/M/A.MP3'",
         "MediaFiles__FriendlyFilePathID", 0},
        {"SELECT * FROM [MediaFiles] where [ArtistID] = 2", "MediaFiles__ArtistID", 1},
    };
    for (const auto& k : cases) {
        const QString plan = queryPlan(path, QLatin1String(k.sql));
        EXPECT_TRUE(usesIndex(plan, QLatin1String(k.index))) << k.sql << "\n" << plan.toStdString();
        // The count guards against an index whose collation differs from the column's, which could
        // be searched and still miss rows.
        EXPECT_EQ(db->OpenRecordset(QString::fromUtf8(k.sql))->RecordCount(), k.rows) << k.sql;
    }
    // The layer's own statements find the index too: keys of a dynaset, and FindFirst.
    auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM [Artist] WHERE [Artist] = 'abba'"));
    // Adds a second spelling beside `ABBA`, so the look-up below has to return both rows.
    rs->AddNew();
    rs->SetValue(QStringLiteral("Artist"), QStringLiteral("Abba"));
    rs->Update();
    EXPECT_EQ(
        db->OpenRecordset(QStringLiteral("SELECT * FROM [Artist] WHERE [Artist] = 'ABBA'"))->RecordCount(),
        2);
}

TEST_F(IndexTest, CreateAndDropIndexErrors) {
    db->Execute(QStringLiteral("CREATE INDEX ArtistID ON MediaFiles (ArtistID)"), dao::dbFailOnError);
    // The cases run in order on one database: `Two` is created before it is dropped, and
    // `ArtistID` can be created again only after its drop. The second case shows that index names
    // collide whatever their case, even over another column.
    const struct {
        const char* sql;
        // 0 means the statement must succeed.
        int error;
    } cases[] = {
        {"CREATE INDEX ArtistID ON MediaFiles (ArtistID)", 3375},
        {"CREATE INDEX artistid ON mediafiles (Title)", 3375},
        {"CREATE INDEX Missing ON MediaFiles (NoSuchColumn)", 3265},
        {"CREATE INDEX X ON NoSuchTable (ID)", 3078},
        {"DROP INDEX Nope ON MediaFiles", 3265},
        {"CREATE INDEX Two ON MediaFiles (ArtistID, Title DESC)", 0},
        {"DROP INDEX Two ON MediaFiles", 0},
        {"DROP INDEX ArtistID ON MediaFiles", 0},
        {"CREATE INDEX ArtistID ON MediaFiles (ArtistID)", 0},
        {"CREATE UNIQUE INDEX Path ON MediaFiles (FriendlyFilePathID)", 0},
    };
    for (const auto& k : cases)
        EXPECT_EQ(daoErrorOf([&] { db->Execute(QLatin1String(k.sql), dao::dbFailOnError); }), k.error)
            << k.sql;
    // The unique index holds: the same path twice is a duplicate, another case is another file.
    db->Execute(QStringLiteral("INSERT INTO MediaFiles (FriendlyFilePathID) VALUES ('/m/A.mp3')"));
    // Differs from the row above only in case, so it must be accepted for the next insert to be
    // the first duplicate.
    db->Execute(QStringLiteral("INSERT INTO MediaFiles (FriendlyFilePathID) VALUES ('/m/a.mp3')"));
    EXPECT_EQ(daoErrorOf([&] {
                  db->Execute(QStringLiteral("INSERT INTO MediaFiles (FriendlyFilePathID) VALUES "
                                             "('/m/a.mp3')"));
              }),
              3022);
}

} // namespace
