// What the engine keeps when the process is killed or the disk refuses a write: a commit that
// returned survives a kill; a transaction whose commit or statement failed leaves nothing, is
// never committed in parts afterwards, and the connection goes on once it is rolled back;
// a password change keeps the file's permissions, and the copy of a killed one is removed at the
// next opening.
#include "connection.h"
#include "daotestutil.h"
#include "faultvfs.h"

#include <csignal>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>

namespace {

class Durability : public CatalogueTest {
protected:
    void SetUp() override {
        faultvfs::Install();
        CatalogueTest::SetUp();
    }
    void TearDown() override {
        faultvfs::Disarm();
        CatalogueTest::TearDown();
    }
    int count(const QString& sql) {
        auto rs = db->OpenRecordset(sql);
        return rs->Fields(0).Value().toInt();
    }
};

TEST_F(Durability, AKillRightAfterALargeCommitInALongRunKeepsEveryRow) {
    const int rows = 20000;
    db->BeginTrans();
    for (int i = 0; i < rows; ++i)
        db->Execute(QStringLiteral("INSERT INTO MediaFiles (Title, Artist) VALUES ('Track %1', 'Artist %2')")
                        .arg(i)
                        .arg(i % 97));
    db->CommitTrans();
    for (int round = 0; round < 2; ++round) {
        db->Close();
        db.reset();
        dao::CloseAllConnections(path);

        QProcess probe;
        probe.start(QStringLiteral(DAO_PROBE), {QStringLiteral("update"), path});
        ASSERT_TRUE(probe.waitForStarted());
        QByteArray out;
        while (!out.contains("committed") && probe.state() == QProcess::Running) {
            probe.waitForReadyRead(60000);
            out += probe.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains("committed")) << probe.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(probe.processId()), SIGKILL);
        probe.waitForFinished();

        db = dao::DBEngine::OpenDatabase(path);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MediaFiles WHERE Title = 'second pass ' & ID")),
                  rows)
            << "round " << round;
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MediaFiles")), rows);
        // Back to the first state for the next round.
        db->Execute(QStringLiteral("UPDATE MediaFiles SET Title = 'Track ' & ID"));
    }
}

// A group of rows committed at once, as a scan commits its files: a commit that the disk refuses
// leaves none of them, the connection is usable again after the rollback, and the next commit
// keeps its rows.
TEST_F(Durability, ACommitTheDiskRefusesLeavesNothingAndTheNextOneWorks) {
    for (const faultvfs::Fault fault :
         {faultvfs::Fault::Full, faultvfs::Fault::IoError, faultvfs::Fault::ShortWrite}) {
        SCOPED_TRACE(faultvfs::Name(fault));
        db->Execute(QStringLiteral("DELETE * FROM MediaFiles"));
        db->BeginTrans();
        db->Execute(QStringLiteral("INSERT INTO MediaFiles (Title) VALUES ('committed')"));
        db->CommitTrans();

        db->BeginTrans();
        for (int i = 0; i < 50; ++i)
            db->Execute(QStringLiteral("INSERT INTO MediaFiles (Title) VALUES ('lost %1')").arg(i));
        faultvfs::Arm(fault, "-wal");
        const int error = daoErrorOf([&] { db->CommitTrans(); });
        EXPECT_TRUE(error == 3035 || error == 3043) << error;
        EXPECT_GT(faultvfs::FailedWrites(), 0);
        faultvfs::Disarm();
        EXPECT_EQ(daoErrorOf([&] { db->Rollback(); }), 0);
        EXPECT_EQ(daoErrorOf([&] { db->Rollback(); }), 3034); // nothing left open

        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MediaFiles")), 1);
        db->BeginTrans();
        db->Execute(QStringLiteral("INSERT INTO MediaFiles (Title) VALUES ('after')"));
        db->CommitTrans();
        db->Close();
        db = dao::DBEngine::OpenDatabase(path);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MediaFiles WHERE Title LIKE 'lost*'")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MediaFiles")), 2);
    }
}

// A statement that fails for lack of space in the middle of a transaction too large for the
// engine's page cache (made small here) makes the engine cancel the whole transaction. Nothing the caller
// runs after that may be saved: each statement would be committed on its own, outside the transaction the
// caller believes open and is about to roll back.
TEST_F(Durability, AfterTheEngineCancelsATransactionNothingRunsUntilItIsRolledBack) {
    sqlite3_exec(dao::Connection::find(path)->handle(), "PRAGMA cache_size=100", nullptr, nullptr, nullptr);
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('before the failure')"));
    faultvfs::Arm(faultvfs::Fault::Full, "-wal");
    int error = 0;
    // Megabytes of text: pages go to the log before the commit, and that write fails.
    for (int i = 0; i < 40 && error == 0; ++i)
        error = daoErrorOf([&] {
            db->Execute(QStringLiteral("INSERT INTO Artist (Artist, Biography) VALUES ('big %1', '%2')")
                            .arg(i)
                            .arg(QString(200000, QLatin1Char('b'))));
        });
    faultvfs::Disarm();
    ASSERT_EQ(error, 3035);
    ASSERT_TRUE(dao::Connection::find(path)->transactionLost());

    EXPECT_EQ(
        daoErrorOf([&] { db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('after')")); }),
        3035);
    EXPECT_EQ(daoErrorOf([&] { db->OpenRecordset(QStringLiteral("Artist")); }), 3035);
    EXPECT_EQ(daoErrorOf([&] { db->CommitTrans(); }), 3035);
    EXPECT_EQ(daoErrorOf([&] { db->Rollback(); }), 0);

    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('next')"));
    db->Close();
    db = dao::DBEngine::OpenDatabase(path);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Artist")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Artist WHERE Artist = 'next'")), 1);
}

// A long edit sends its changed pages to the log batch by batch, before its commit: when the disk
// refuses them, the engine's cache is left failed and going back to the level fails as well. The
// rollback still undoes it, and the same connection (every window's) reads the catalogue while
// the disk is still full and writes again once there is room. An outer level finds the
// transaction lost and is rolled back in its turn.
TEST_F(Durability, ARollbackAfterAFlushTheDiskRefusedLeavesTheConnectionReadableAndWritable) {
    for (const int levels : {1, 2}) {
        for (const faultvfs::Fault fault :
             {faultvfs::Fault::Full, faultvfs::Fault::IoError, faultvfs::Fault::ShortWrite}) {
            SCOPED_TRACE(std::string(faultvfs::Name(fault)) + ", levels " + std::to_string(levels));
            db->Execute(QStringLiteral("DELETE * FROM MediaFiles"));
            db->Execute(QStringLiteral("INSERT INTO MediaFiles (Title) VALUES ('kept')"));
            for (int i = 0; i < levels; ++i)
                db->BeginTrans();
            db->Execute(QStringLiteral("UPDATE MediaFiles SET Title = 'lost'"));
            faultvfs::Arm(fault, "-wal");
            const int error = daoErrorOf([&] { db->FlushChangedPages(); });
            EXPECT_TRUE(error == 3035 || error == 3043) << error;
            EXPECT_EQ(daoErrorOf([&] { db->Rollback(); }), 0);
            if (levels == 2) {
                EXPECT_NE(daoErrorOf([&] { db->CommitTrans(); }), 0); // lost: never committed
                EXPECT_EQ(daoErrorOf([&] { db->Rollback(); }), 0);
            }
            EXPECT_EQ(daoErrorOf([&] { db->Rollback(); }), 3034); // nothing left open
            // Still full: the catalogue reads as it was.
            const QString kept = QStringLiteral("SELECT count(*) FROM MediaFiles WHERE Title = 'kept'");
            int found = -1;
            EXPECT_EQ(daoErrorOf([&] { found = count(kept); }), 0);
            EXPECT_EQ(found, 1);
            faultvfs::Disarm();
            const QString after = QStringLiteral("UPDATE MediaFiles SET Title = 'after'");
            EXPECT_EQ(daoErrorOf([&] { db->Execute(after); }), 0);
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MediaFiles WHERE Title = 'after'")), 1);
        }
    }
}

TEST_F(Durability, APasswordChangeKeepsThePermissionsAndAKilledOneLeavesNoCopyForLong) {
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('Secret Band')"));
    db->Close();
    db.reset();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    {
        auto ex = dao::DBEngine::OpenDatabase(path, true);
        ex->NewPassword(QString(), QStringLiteral("pw"));
        ex->NewPassword(QStringLiteral("pw"), QString());
        ex->Close();
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Killed as its copy was about to take the file's place: the copy stays beside the file.
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILL_AT_RENAME));
    env.insert(QStringLiteral("CANTORRA_KILL_AT_RENAME"), QStringLiteral("/music.mmf"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(DAO_PROBE), {QStringLiteral("password"), path, QStringLiteral("pw")});
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitStatus(), QProcess::CrashExit) << probe.readAllStandardError().toStdString();
    const QStringList copies =
        QDir(dir.path()).entryList({QStringLiteral(".music.mmf.*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(copies.size(), 1) << copies.join(QLatin1Char(' ')).toStdString();
    const QString copy = copies.first();
    const QString marked = copy.chopped(6);
    // The user's own files named like such a copy stay, whatever their size: only a name that
    // carries the program's marker is its copy.
    const struct {
        QString name;
        int size;
        bool removed;
    } cases[] = {
        {copy, -1, true},                                       // the killed change's copy
        {marked + QStringLiteral("Ab12Cd-journal"), 512, true}, // and an engine file of one
        {marked + QStringLiteral("Ab12Cd"), 0, true},           // killed before it was written
        {marked + QStringLiteral("Cd34Ef"), 513, false},        // not pages: not the engine's
        {QStringLiteral(".music.mmf.backup"), 4096, false},     // the user's
        {QStringLiteral(".music.mmf.202412"), 4096, false},
        {QStringLiteral(".music.mmf.notes1"), 13, false},
        {QStringLiteral(".music.mmf.202412-journal"), 512, false},
        {QStringLiteral(".other.mmf") + marked.mid(10) + QStringLiteral("Ab12Cd"), 512, false},
    };
    for (const auto& c : cases) {
        if (c.size < 0) continue;
        QFile f(dir.filePath(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(c.size, 'u'));
    }

    // The catalogue is as it was, and its next opening removes the copy.
    db = dao::DBEngine::OpenDatabase(path);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Artist WHERE Artist = 'Secret Band'")), 1);
    for (const auto& c : cases)
        EXPECT_EQ(QFile::exists(dir.filePath(c.name)), !c.removed) << c.name.toStdString();
}

} // namespace
