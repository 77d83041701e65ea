// The write-ahead log as another connection sees it: a commit that returned must be in the file
// for every other reader at once (another process, or a process started after a kill), whole,
// small commits and large ones; and a long run leaves the file to other programs.
#include "daotestutil.h"

#include <QFile>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

namespace {

// A connection of the engine's own: what another process sees.
class OtherConnection {
public:
    explicit OtherConnection(const QString& path, int flags = SQLITE_OPEN_READONLY) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
        }
    }
    ~OtherConnection() { sqlite3_close_v2(db_); }
    bool isOpen() const { return db_ != nullptr; }

    // The first column of the first row as text, or the engine's error.
    QString value(const char* sql) const {
        sqlite3_stmt* stmt = nullptr;
        QString out;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            out = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db_));
        } else {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW)
                out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            else if (rc != SQLITE_DONE)
                out = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db_));
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

using WalTest = CatalogueTest;

TEST_F(WalTest, EveryCommitIsInTheFileForOtherReadersAtOnce) {
    OtherConnection other(path);
    ASSERT_TRUE(other.isOpen());
    auto tracks = db->OpenRecordset(QStringLiteral("SELECT * FROM MediaFiles WHERE ID = 0"));
    for (int i = 1; i <= 60; ++i) {
        // One row, or a row and an artist with a biography of several pages, per transaction.
        db->BeginTrans();
        tracks->AddNew();
        tracks->SetValue(QStringLiteral("Title"), QStringLiteral("Track %1").arg(i));
        tracks->Update();
        if (i % 3 == 0)
            db->Execute(QStringLiteral("INSERT INTO Artist (Artist, Biography) VALUES ('A%1', '%2')")
                            .arg(i)
                            .arg(QString(9000, QChar(u'a' + i % 26))));
        db->CommitTrans();
        ASSERT_EQ(other.value("SELECT count(*) FROM MediaFiles"), QString::number(i));
        ASSERT_EQ(other.value("SELECT Title FROM MediaFiles ORDER BY ID DESC"),
                  QStringLiteral("Track %1").arg(i));
        ASSERT_EQ(other.value("SELECT count(*) FROM Artist"), QString::number(i / 3));
    }
    // A statement that is its own transaction.
    db->Execute(QStringLiteral("UPDATE MediaFiles SET Rating = 5 WHERE ID <= 30"));
    EXPECT_EQ(other.value("SELECT sum(Rating) FROM MediaFiles"), QStringLiteral("150"));

    // A transaction far larger than what is written in one go.
    db->BeginTrans();
    for (int i = 0; i < 40; ++i)
        db->Execute(QStringLiteral("INSERT INTO Artist (Artist, Biography) VALUES ('Big %1', '%2')")
                        .arg(i)
                        .arg(QString(7000, QLatin1Char('b'))));
    EXPECT_EQ(other.value("SELECT count(*) FROM Artist WHERE Artist LIKE 'Big%'"), QStringLiteral("0"));
    db->CommitTrans();
    EXPECT_EQ(other.value("SELECT count(*) FROM Artist WHERE Artist LIKE 'Big%'"), QStringLiteral("40"));
    EXPECT_EQ(other.value("SELECT sum(length(Biography)) FROM Artist WHERE Artist LIKE 'Big%'"),
              QStringLiteral("280000"));
    EXPECT_EQ(other.value("PRAGMA integrity_check"), QStringLiteral("ok"));
}

// Another program that has read the file and keeps it open neither stops a long run's commits nor
// is kept out by them; nor is one that opens the file during the run, nor one after it. The end
// folds the log into the file.
TEST_F(WalTest, ALongRunLeavesTheFileToOtherPrograms) {
    db->Execute(QStringLiteral("INSERT INTO MediaFiles (Title) VALUES ('Before')"));
    OtherConnection reader(path);
    ASSERT_EQ(reader.value("SELECT count(*) FROM MediaFiles"), QStringLiteral("1"));
    dao::BeginLongRun(path);
    for (int i = 0; i < 20; ++i) {
        db->BeginTrans();
        db->Execute(QStringLiteral("INSERT INTO MediaFiles (Title) VALUES ('During %1')").arg(i));
        EXPECT_NO_THROW(db->CommitTrans()) << i;
        if (db->InTransaction()) db->Rollback();
    }
    EXPECT_EQ(reader.value("SELECT count(*) FROM MediaFiles"), QStringLiteral("21"));
    {
        OtherConnection other(path);
        ASSERT_TRUE(other.isOpen());
        EXPECT_EQ(other.value("SELECT count(*) FROM MediaFiles"), QStringLiteral("21"));
    }
    EXPECT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    dao::EndLongRun(path);

    // Folded into the file, and free for others, readers and writers.
    EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    OtherConnection other(path, SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(other.isOpen());
    EXPECT_EQ(other.value("SELECT count(*) FROM MediaFiles"), QStringLiteral("21"));
    EXPECT_EQ(other.value("UPDATE MediaFiles SET Rating = 1"), QString());
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT sum(Rating) AS n FROM MediaFiles"))
                  ->Value(QStringLiteral("n"))
                  .toInt(),
              21);
}

// An exclusive open holds the file from every other connection of the engine: refused (3045, naming
// the file) while one that has read the file is still open, in a transaction or not; once held, no
// other connection reads the file, a long run on it included, until the exclusive open closes.
TEST_F(WalTest, AnExclusiveOpenHoldsTheFileFromEveryOtherConnectionUntilItCloses) {
    db->Close();
    db.reset();
    const struct {
        const char* what;
        bool inTransaction;
    } holders[] = {{"open after a read", false}, {"in a read transaction", true}};
    for (const auto& h : holders) {
        SCOPED_TRACE(h.what);
        OtherConnection other(path);
        if (h.inTransaction) {
            ASSERT_EQ(other.value("BEGIN"), QString());
        }
        ASSERT_EQ(other.value("SELECT count(*) FROM MediaFiles"), QStringLiteral("0"));
        try {
            dao::DBEngine::OpenDatabase(path, true)->Close();
            ADD_FAILURE() << "opened exclusively";
        } catch (const dao::DaoError& e) {
            EXPECT_EQ(e.number(), 3045);
            EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
        }
    }
    auto held = dao::DBEngine::OpenDatabase(path, true);
    held->Execute(QStringLiteral("INSERT INTO MediaFiles (Title) VALUES ('Held')"));
    dao::BeginLongRun(path);
    dao::EndLongRun(path);
    {
        OtherConnection other(path);
        EXPECT_EQ(other.value("SELECT count(*) FROM MediaFiles"),
                  QStringLiteral("error: database is locked"));
    }
    held->Close();
    OtherConnection other(path);
    EXPECT_EQ(other.value("SELECT count(*) FROM MediaFiles"), QStringLiteral("1"));
}

// A checkpoint before a copy that another connection's read keeps from folding the log in whole
// fails, naming the file, where a copy of the file alone would leave out the commits in the log.
TEST_F(WalTest, ACheckpointThatCannotFoldTheWholeLogInFails) {
    OtherConnection other(path);
    ASSERT_EQ(other.value("BEGIN"), QString());
    ASSERT_EQ(other.value("SELECT count(*) FROM MediaFiles"), QStringLiteral("0"));
    db->Execute(QStringLiteral("INSERT INTO MediaFiles (Title) VALUES ('In the log')"));
    try {
        dao::Checkpoint(path);
        ADD_FAILURE() << "the checkpoint did not fail";
    } catch (const dao::DaoError& e) {
        EXPECT_EQ(e.number(), 3045);
        EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
    }
    ASSERT_EQ(other.value("COMMIT"), QString());
    dao::Checkpoint(path);
    EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
}

} // namespace
