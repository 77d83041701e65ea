/*
 * Runs Jet-style SQL against a catalogue and checks the rows found, the rows affected and the DAO
 * error numbers. The first tests cover matching without regard to case, the refusal of more than
 * one statement, and engine errors. The later ones cover the text size limits, which triggers
 * stored in the catalogue file enforce on plain SQL too. The last test goes beneath the layer with
 * a raw SQLite connection, puts older forms of those triggers into the file and expects opening it
 * to renew them.
 */
#include "dao/nocasefunctions.h"
#include "daotestutil.h"

#include <functional>
#include <QFile>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Starts each test with five artists in Greek, Cyrillic and Latin letters, all with the same
// three-character e-mail. The row counts below rest on this set, so adding an artist changes many
// of them.
class CatalogueSql : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        // Single quotes are doubled because the name is pasted into an SQL literal: Guns 'n' Roses
        // would otherwise end it early.
        for (const char* a : {"Ελευθερία Αρβανιτάκη", "Кино", "Guns 'n' Roses", "abba", "ABBA Gold"})
            db->Execute(QStringLiteral("INSERT INTO Artist (Artist, [E-mail]) VALUES ('%1', 'x@y')")
                            .arg(QString::fromUtf8(a).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }
    // Takes a SELECT or just a table name, as OpenRecordset accepts both.
    int count(const QString& sql) {
        auto rs = db->OpenRecordset(sql);
        return rs->RecordCount();
    }
};

TEST_F(CatalogueSql, JetStatementsOnACatalogue) {
    // Case is ignored in every alphabet, but = still needs the whole text: 'ABBA' finds only abba,
    // while like 'abba*' also finds ABBA Gold. For the same reason <> 'Abba' leaves four of the
    // five. The last case gives one row because an aggregate without GROUP BY always does.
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
    // The count above saw only the number of rows; this reads the total itself, under an alias
    // that contains a space.
    EXPECT_EQ(rs->Fields("TEMP PLHTOS").Value().toInt(), 5);
    auto top = db->OpenRecordset(QStringLiteral("SELECT TOP 1 * FROM [Artist] ORDER BY [ID] DESC"));
    // The highest ID belongs to the artist inserted last.
    EXPECT_EQ(top->Fields("Artist").Value().toString(), QStringLiteral("ABBA Gold"));
    auto ordered =
        db->OpenRecordset(QStringLiteral("SELECT Artist FROM Artist WHERE Artist like 'a*' ORDER BY Artist"));
    // With case ignored, abba is the beginning of ABBA Gold, and the shorter text sorts first.
    EXPECT_EQ(ordered->Fields(0).Value().toString(), QStringLiteral("abba"));
}

TEST_F(CatalogueSql, DeleteStarAndRecordsAffected) {
    // Removes abba and ABBA Gold. The next statement removes one more, so the last DELETE still
    // has two rows to clear.
    db->Execute(QStringLiteral("DELETE * FROM [Artist] WHERE [Artist] like 'ABBA*'"), dao::dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 2);
    db->Execute(QStringLiteral("DELETE Artist.* FROM Artist WHERE Artist = 'КИНО'"));
    EXPECT_EQ(db->RecordsAffected(), 1);
    db->Execute(QStringLiteral("DELETE * FROM [Artist]"));
    EXPECT_EQ(count(QStringLiteral("Artist")), 0);
}

TEST_F(CatalogueSql, SecondStatementOrNulRunsNothing) {
    // The text is refused as a whole, before its first statement runs. A NUL counts as much as a
    // second statement, even inside a quoted literal as in the last case.
    const QString cases[] = {
        QStringLiteral("DELETE * FROM [Artist]; DELETE * FROM [MediaFiles]"),
        QStringLiteral("DELETE * FROM [Artist] WHERE Artist = 'x'; DROP TABLE Artist"),
        QStringLiteral("DELETE * FROM [Artist]") + QChar(0) + QStringLiteral("DROP TABLE Artist"),
        QStringLiteral("UPDATE Artist SET Artist = 'a") + QChar(0) + QStringLiteral("'"),
    };
    for (const QString& sql : cases) {
        EXPECT_EQ(daoErrorOf([&] { db->Execute(sql, dao::dbFailOnError); }), 3142);
        // All five artists are still there after each refusal, although the first DELETE in these
        // texts would have emptied the table.
        EXPECT_EQ(count(QStringLiteral("Artist")), 5);
    }
    EXPECT_EQ(
        daoErrorOf([&] { db->OpenRecordset(QStringLiteral("SELECT * FROM Artist; DELETE * FROM Artist")); }),
        3142);
    EXPECT_EQ(count(QStringLiteral("Artist")), 5);
    // Execute takes only statements that change something; a SELECT has an error number of its
    // own.
    EXPECT_EQ(daoErrorOf([&] { db->Execute(QStringLiteral("SELECT * FROM Artist")); }), 3065);
}

TEST_F(CatalogueSql, EngineErrorsCarryNumbers) {
    // An unknown table gives 3078, an unknown column 3061 and a duplicate key 3022. A table opened
    // by its bare name gives the same number as one named in a SELECT.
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
    // The two paths differ only in the case of one letter and count as different here, while the
    // titles One and one are equal both in the WHERE and for DISTINCT.
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM MediaFiles WHERE FriendlyFilePathID = '/m/a.mp3'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM MediaFiles WHERE Title = 'ONE'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT DISTINCT Title FROM MediaFiles")), 1);
}

TEST_F(CatalogueSql, TextSizeIsEnforcedOnEveryWrite) {
    // A row of a recordset, measured by the layer, passes the file's checks without being
    // measured again; the statements after it are measured as before.
    {
        auto rs = db->OpenRecordset(QStringLiteral("MediaFiles"), dao::dbOpenDynaset);
        rs->AddNew();
        // Twelve characters, the most this column takes, as the statements below show with
        // thirteen.
        rs->Fields("IDAudioCD").SetValue(QStringLiteral("123456789012"));
        rs->Update();
        rs->MoveFirst();
        rs->Edit();
        rs->Fields("Title").SetValue(QStringLiteral("edited"));
        rs->Update();
    }
    // Empties the table, so that the updates below meet just the one row inserted after the
    // refusal.
    db->Execute(QStringLiteral("DELETE * FROM MediaFiles"));
    EXPECT_EQ(daoErrorOf([&] {
                  db->Execute(QStringLiteral("INSERT INTO MediaFiles (IDAudioCD) VALUES ('1234567890123')"));
              }),
              3163);
    db->Execute(QStringLiteral("INSERT INTO MediaFiles (IDAudioCD) VALUES ('123456789012')"));
    // The new value is computed by the engine, so its length is known only when the row is
    // written: 12 characters and the x make 13.
    EXPECT_EQ(
        daoErrorOf([&] { db->Execute(QStringLiteral("UPDATE MediaFiles SET IDAudioCD = IDAudioCD & 'x'")); }),
        3163);
    // Greek letters count as one character each.
    db->Execute(QStringLiteral("UPDATE MediaFiles SET IDAudioCD = 'ΑΒΓΔΕΖΗΘΙΚΛΜ'"));
    // Twelve letters fit, though they take 24 bytes in UTF-8; a limit counted in bytes would have
    // refused them.
    EXPECT_EQ(db->RecordsAffected(), 1);
}

// A NUL character inside a text does not end it for the size checks: the whole value is measured.
TEST_F(CatalogueSql, ATextWithANulCharacterIsMeasuredWhole) {
    // The UPDATE among the cases needs a row to change, or its size would never be measured.
    db->Execute(QStringLiteral("INSERT INTO MediaFiles (Title) VALUES ('short')"));
    // An error of 0 means that nothing was thrown. The third text has 1 + 1 + 13 = 15 characters
    // and is refused; the fourth has 1 + 1 + 10 = 12.
    const struct {
        const char* sql;
        int error;
    } cases[] = {
        {"INSERT INTO MediaFiles (Title) VALUES ('a' & Chr(0) & Space(100000))", 3163},
        {"UPDATE MediaFiles SET Title = 'a' & Chr(0) & Space(100000)", 3163},
        {"INSERT INTO MediaFiles (IDAudioCD) VALUES ('1' & Chr(0) & '1234567890123')", 3163},
        {"INSERT INTO MediaFiles (IDAudioCD) VALUES ('1' & Chr(0) & '1234567890')", 0}, // 12: fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(daoErrorOf([&] { db->Execute(QString::fromLatin1(c.sql)); }), c.error);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM MediaFiles WHERE Len(Title) > 255")), 0);
    // The short title and the one accepted insert; the refused statements added no row.
    EXPECT_EQ(count(QStringLiteral("SELECT * FROM MediaFiles")), 2);
}

// A statement of many rows that the size check stops at its second row changes nothing, the
// first row included.
TEST_F(CatalogueSql, AStatementRefusedAtALaterRowChangesNoRow) {
    // The shorter text goes in first on purpose: with the x it grows to 11 and passes, and only
    // the second row, growing from 12 to 13, is refused.
    db->Execute(QStringLiteral("INSERT INTO MediaFiles (IDAudioCD) VALUES ('1234567890')"));
    db->Execute(QStringLiteral("INSERT INTO MediaFiles (IDAudioCD) VALUES ('123456789012')"));
    const QString all = QStringLiteral("SELECT * FROM MediaFiles ORDER BY ID");
    // Reads all values in ID order, so that both the texts and the number of rows can be compared.
    const auto values = [&] {
        QStringList out;
        for (auto rs = db->OpenRecordset(all); !rs->Eof(); rs->MoveNext())
            out << rs->Value(QStringLiteral("IDAudioCD")).toString();
        return out;
    };
    EXPECT_EQ(
        daoErrorOf([&] { db->Execute(QStringLiteral("UPDATE MediaFiles SET IDAudioCD = IDAudioCD & 'x'")); }),
        3163);
    // The checks stop a statement with RAISE(FAIL), which in SQLite keeps the rows already
    // changed. That the first row is unchanged therefore shows that the layer takes them back.
    EXPECT_EQ(values(), (QStringList{"1234567890", "123456789012"}));
    // The same for an INSERT: the first copied row fits and is written before the second is
    // refused, and it must not stay.
    EXPECT_EQ(daoErrorOf([&] {
                  db->Execute(QStringLiteral(
                      "INSERT INTO MediaFiles (IDAudioCD) SELECT IDAudioCD & 'x' FROM MediaFiles"));
              }),
              3163);
    EXPECT_EQ(values(), (QStringList{"1234567890", "123456789012"}));
}

// The size checks older versions made stop a statement with ABORT, which has the engine copy
// every page a statement changes, or measure also the rows the layer has measured; opening the
// catalogue makes them again as they are made now.
TEST_F(CatalogueSql, SizeChecksOfAnOlderVersionAreMadeAgainAtOpening) {
    // The layer has to let go of the file before the triggers are changed from outside, and the
    // OpenDatabase further down has to be a true opening, as that is when the checks are made
    // again.
    db->Close();
    db.reset();
    dao::CloseAllConnections(path);
    // Sums up the size triggers in one string, a word for each: ABORT or FAIL for how it stops a
    // statement, then a plus if it skips rows the layer has already measured. Given a change, it
    // first rewrites each trigger with it, and the summary shows the result; with nullptr it only
    // reads.
    const auto triggers = [&](const std::function<void(std::string&)>& change) {
        sqlite3* raw = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        dao::registerNoCaseFunctions(raw);
        std::vector<std::pair<std::string, std::string>> found; // name, statement
        sqlite3_stmt* stmt = nullptr;
        // The names are matched with substr because LIKE would take each underscore as a wildcard.
        // The rows are copied and the query finalized first, so no trigger is dropped while
        // sqlite_master is still being read.
        sqlite3_prepare_v2(raw,
                           "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND substr(name, 1, "
                           "10) = '__dao_size' "
                           "ORDER BY name",
                           -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            found.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                               reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        sqlite3_finalize(stmt);
        std::string all;
        for (auto& [name, sql] : found) {
            if (change) {
                // Edits the stored CREATE TRIGGER text in place; after the drop, running that text
                // makes the trigger again under its old name.
                change(sql);
                EXPECT_EQ(
                    sqlite3_exec(raw, ("DROP TRIGGER \"" + name + "\"").c_str(), nullptr, nullptr, nullptr),
                    SQLITE_OK);
                EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
            }
            all += sql.find("RAISE(ABORT") != std::string::npos ? "ABORT" : "FAIL";
            all +=
                sql.find(std::string(dao::kUncheckedFunction) + "() AND") != std::string::npos ? "+ " : " ";
        }
        sqlite3_close_v2(raw);
        return all;
    };
    // Takes out the call that lets measured rows pass, together with its AND, so that the rest of
    // the condition still reads correctly. A statement without it is left alone.
    const auto withoutGuard = [](std::string& sql) {
        const std::string guard = std::string(dao::kUncheckedFunction) + "() AND ";
        const auto at = sql.find(guard);
        if (at != std::string::npos) sql.erase(at, guard.size());
    };
    const auto aborting = [&](std::string& sql) {
        withoutGuard(sql);
        // The length 10 is that of the text searched for, so only the word FAIL changes and the
        // message after it is kept.
        const auto at = sql.find("RAISE(FAIL");
        if (at != std::string::npos) sql.replace(at, 10, "RAISE(ABORT");
    };
    // Measured with length() alone, which stops at a NUL character.
    const auto toNul = [](std::string& sql) {
        const std::string measure = std::string(dao::kTextLengthFunction) + "(";
        // Searches from the start again after each replacement, until no call is left.
        for (std::size_t at; (at = sql.find(measure)) != std::string::npos;)
            sql.replace(at, measure.size(), "length(");
    };
    // The lambdas have different types, so each is wrapped in the same std::function to share one
    // list.
    for (const auto& older :
         {std::function<void(std::string&)>(aborting), std::function<void(std::string&)>(withoutGuard),
          std::function<void(std::string&)>(toNul)}) {
        const std::string made = triggers(older);
        // These are the summaries the three changes lead to, in order. The last equals that of the
        // current triggers, since measuring with length() shows in neither the word nor the plus;
        // for that form only the inserts below can tell whether the checks were renewed.
        ASSERT_TRUE(made == "ABORT ABORT ABORT ABORT " || made == "FAIL FAIL FAIL FAIL " ||
                    made == "FAIL+ FAIL+ FAIL+ FAIL+ ")
            << made;
        db = dao::DBEngine::OpenDatabase(path);
        EXPECT_EQ(triggers(nullptr), "FAIL+ FAIL+ FAIL+ FAIL+ ");
        // The second value is the one that tells: length() stops at the NUL and sees 1 character,
        // while the whole text has 15.
        for (const char* value : {"'1234567890123'", "'1' & Chr(0) & '1234567890123'"})
            EXPECT_EQ(daoErrorOf([&] {
                          db->Execute(QStringLiteral("INSERT INTO MediaFiles (IDAudioCD) VALUES (%1)")
                                          .arg(QLatin1String(value)));
                      }),
                      3163)
                << value;
        // Closes everything again, so the next form can be put into the file through a raw
        // connection.
        db->Close();
        db.reset();
        dao::CloseAllConnections(path);
    }
}

} // namespace
