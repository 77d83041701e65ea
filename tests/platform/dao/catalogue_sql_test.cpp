#include "daotestutil.h"

namespace {

class CatalogueSql : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        for (const char* a : {"Ελευθερία Αρβανιτάκη", "Кино", "Guns 'n' Roses", "abba", "ABBA Gold"})
            db->Execute(QStringLiteral("INSERT INTO Artist (Artist, [E-mail]) VALUES ('%1', 'x@y')")
                            .arg(QString::fromUtf8(a).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }
    int count(const QString& sql) {
        auto rs = db->OpenRecordset(sql);
        return rs->RecordCount();
    }
};

TEST_F(CatalogueSql, JetStatementsOnACatalogue) {
    const struct {
        const char* sql;
        int rows;
    } cases[] = {
        {"SELECT * FROM [Artist] WHERE [Artist] = 'ΕΛΕΥΘΕΡΊΑ ΑΡΒΑΝΙΤΆΚΗ'", 1},
        {"SELECT * FROM [Artist] WHERE [Artist] = 'кино'", 1},
        {"SELECT * FROM [Artist] WHERE [Artist] like '*ΑΡΒΑΝ*'", 1},
        {"SELECT * FROM [Artist] WHERE [Artist] like '*ИН*'", 1},
        {"SELECT * FROM [Artist] WHERE [Artist] like '*Guns ''n'' Roses*'", 1},
        {"SELECT * FROM [Artist] WHERE Artist = 'ABBA'", 1},
        {"SELECT * FROM [Artist] WHERE [Artist] like 'abba*'", 2},
        {"SELECT * FROM [Artist] WHERE [Artist] <> 'Abba'", 4},
        {"SELECT * FROM [Artist] WHERE [Artist] IN ('КИНО', 'abba')", 2},
        {"SELECT DISTINCT [E-mail] FROM [Artist]", 1},
        {"SELECT TOP 2 * FROM [Artist] ORDER BY [ID] DESC", 2},
        {"SELECT * FROM [Artist] WHERE Left(Artist, 4) = 'ABBA'", 2},
        {"SELECT * FROM [Artist] WHERE Len([E-mail]) = 3 AND Country IS NULL", 5},
        {"SELECT Artist FROM [Artist] GROUP BY Artist", 5},
        {"SELECT Count(Artist.ID) AS [TEMP PLHTOS] FROM Artist;", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(count(QString::fromUtf8(c.sql)), c.rows);
    }
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Count(Artist.ID) AS [TEMP PLHTOS] FROM Artist;"));
    EXPECT_EQ(rs->Fields("TEMP PLHTOS").Value().toInt(), 5);
    auto top = db->OpenRecordset(QStringLiteral("SELECT TOP 1 * FROM [Artist] ORDER BY [ID] DESC"));
    EXPECT_EQ(top->Fields("Artist").Value().toString(), QStringLiteral("ABBA Gold"));
    auto ordered =
        db->OpenRecordset(QStringLiteral("SELECT Artist FROM Artist WHERE Artist like 'a*' ORDER BY Artist"));
    EXPECT_EQ(ordered->Fields(0).Value().toString(), QStringLiteral("abba"));
}

TEST_F(CatalogueSql, DeleteStarAndRecordsAffected) {
    db->Execute(QStringLiteral("DELETE * FROM [Artist] WHERE [Artist] like 'ABBA*'"), dao::dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 2);
    db->Execute(QStringLiteral("DELETE Artist.* FROM Artist WHERE Artist = 'КИНО'"));
    EXPECT_EQ(db->RecordsAffected(), 1);
    db->Execute(QStringLiteral("DELETE * FROM [Artist]"));
    EXPECT_EQ(count(QStringLiteral("Artist")), 0);
}

TEST_F(CatalogueSql, SecondStatementOrNulRunsNothing) {
    const QString cases[] = {
        QStringLiteral("DELETE * FROM [Artist]; DELETE * FROM [MediaFiles]"),
        QStringLiteral("DELETE * FROM [Artist] WHERE Artist = 'x'; DROP TABLE Artist"),
        QStringLiteral("DELETE * FROM [Artist]") + QChar(0) + QStringLiteral("DROP TABLE Artist"),
        QStringLiteral("UPDATE Artist SET Artist = 'a") + QChar(0) + QStringLiteral("'"),
    };
    for (const QString& sql : cases) {
        EXPECT_EQ(daoErrorOf([&] { db->Execute(sql, dao::dbFailOnError); }), 3142);
        EXPECT_EQ(count(QStringLiteral("Artist")), 5);
    }
    EXPECT_EQ(
        daoErrorOf([&] { db->OpenRecordset(QStringLiteral("SELECT * FROM Artist; DELETE * FROM Artist")); }),
        3142);
    EXPECT_EQ(count(QStringLiteral("Artist")), 5);
    EXPECT_EQ(daoErrorOf([&] { db->Execute(QStringLiteral("SELECT * FROM Artist")); }), 3065);
}

TEST_F(CatalogueSql, EngineErrorsCarryNumbers) {
    EXPECT_EQ(daoErrorOf([&] { count(QStringLiteral("SELECT * FROM Nowhere")); }), 3078);
    EXPECT_EQ(daoErrorOf([&] { count(QStringLiteral("SELECT * FROM Artist WHERE Nocolumn = 1")); }), 3061);
    EXPECT_EQ(daoErrorOf([&] { db->OpenRecordset(QStringLiteral("Nowhere")); }), 3078);
    EXPECT_EQ(
        daoErrorOf([&] { db->Execute(QStringLiteral("INSERT INTO Artist (ID, Artist) VALUES (1, 'dup')")); }),
        3022);
}

TEST_F(CatalogueSql, ExactColumnKeepsLetterCase) {
    db->Execute(
        QStringLiteral("INSERT INTO MediaFiles (Title, FriendlyFilePathID) VALUES ('One', '/m/A.mp3')"));
    db->Execute(
        QStringLiteral("INSERT INTO MediaFiles (Title, FriendlyFilePathID) VALUES ('one', '/m/a.mp3')"));
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM MediaFiles WHERE FriendlyFilePathID = '/m/a.mp3'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM MediaFiles WHERE Title = 'ONE'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT DISTINCT Title FROM MediaFiles")), 1);
}

TEST_F(CatalogueSql, TextSizeIsEnforcedOnEveryWrite) {
    EXPECT_EQ(daoErrorOf([&] {
                  db->Execute(QStringLiteral("INSERT INTO MediaFiles (IDAudioCD) VALUES ('1234567890123')"));
              }),
              3163);
    db->Execute(QStringLiteral("INSERT INTO MediaFiles (IDAudioCD) VALUES ('123456789012')"));
    EXPECT_EQ(
        daoErrorOf([&] { db->Execute(QStringLiteral("UPDATE MediaFiles SET IDAudioCD = IDAudioCD & 'x'")); }),
        3163);
    // Greek letters count as one character each.
    db->Execute(QStringLiteral("UPDATE MediaFiles SET IDAudioCD = 'ΑΒΓΔΕΖΗΘΙΚΛΜ'"));
    EXPECT_EQ(db->RecordsAffected(), 1);
}

} // namespace
