#include "compactrecordtext.h"
#include "daotestutil.h"
#include "faultvfs.h"
#include "safefile.h"

#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FilesTest = CatalogueTest;

// Runs a command-line tool on the file; returns its exit code and output.
int runTool(const QString& tool, const QStringList& args, QString* out = nullptr) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000)) return -1;
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

TEST_F(FilesTest, OpeningNeverCreatesAFile) {
    const QString missing = dir.filePath(QStringLiteral("missing.mmf"));
    EXPECT_EQ(daoErrorOf([&] { dao::DBEngine::OpenDatabase(missing); }), 3024);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(daoErrorOf([&] { dao::DBEngine::CreateDatabase(path); }), 3204);
}

TEST_F(FilesTest, ExclusiveOpenNeedsTheFileFree) {
    EXPECT_EQ(daoErrorOf([&] { dao::DBEngine::OpenDatabase(path, true); }), 3045);
    auto second = dao::DBEngine::OpenDatabase(path); // shared beside shared
    auto rs = second->OpenRecordset(QStringLiteral("Artist"));
    db->Close();
    EXPECT_EQ(daoErrorOf([&] { dao::DBEngine::OpenDatabase(path, true); }), 3045); // the recordset holds it
    second->Close();
    EXPECT_FALSE(rs->IsOpen());
    auto ex = dao::DBEngine::OpenDatabase(path, true);
    EXPECT_EQ(daoErrorOf([&] { dao::DBEngine::OpenDatabase(path); }), 3045);
    ex->Close();
    EXPECT_NO_THROW(dao::DBEngine::OpenDatabase(path)->Close());
}

// A connection lent to work on a thread of its own serves that thread alone: every other thread's
// call on the file, through any Database on it, is refused as for a held file (3045) until the
// loan ends, so that no reader of the window's thread meets the work halfway.
TEST_F(FilesTest, ALentConnectionServesTheBorrowingThreadAlone) {
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('Abba')"));
    auto second = dao::DBEngine::OpenDatabase(path); // the same connection
    const auto refusals = [&] {
        return std::vector<int>{
            daoErrorOf([&] { db->OpenRecordset(QStringLiteral("SELECT * FROM Artist")); }),
            daoErrorOf([&] { second->Execute(QStringLiteral("DELETE * FROM Artist")); }),
            daoErrorOf([&] { second->ReadValue(QStringLiteral("SELECT Count(*) FROM Artist"), {}); }),
            daoErrorOf([&] { db->BeginTrans(); })};
    };
    const std::vector<int> refused(4, 3045), served(4, 0);
    std::vector<int> beforeBorrowing;
    qint64 seen = -1;
    int workerError = -1;
    {
        dao::ConnectionLoan loan(*db);
        EXPECT_EQ(refusals(), refused);
        std::thread worker([&] {
            beforeBorrowing = {daoErrorOf([&] { db->OpenRecordset(QStringLiteral("Artist")); })};
            loan.Borrow();
            workerError = daoErrorOf([&] {
                db->BeginTrans();
                db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('Queen')"));
                db->CommitTrans();
                seen = second->ReadValue(QStringLiteral("SELECT Count(*) FROM Artist"), {}).toLongLong();
            });
        });
        worker.join();
        EXPECT_EQ(refusals(), refused); // until the loan ends, though the work has
    }
    EXPECT_EQ(beforeBorrowing, std::vector<int>{3045});
    EXPECT_EQ(workerError, 0);
    EXPECT_EQ(seen, 2);
    // Served again: the refused statements run now (the DELETE among them).
    const std::vector<int> again = refusals();
    db->Rollback();
    EXPECT_EQ(again, served);
    EXPECT_EQ(db->ReadValue(QStringLiteral("SELECT Count(*) FROM Artist"), {}).toLongLong(), 0);
    second->Close();
}

// What another thread opened before the loan is refused too: a recordset opened before it reads
// nothing of the work halfway (its uncommitted deletes), and no Close (of a recordset, a Database
// or every connection on the file) closes the connection under the work. After the loan all of it
// serves again.
TEST_F(FilesTest, ALoanRefusesWhatWasOpenBeforeItAndEveryClose) {
    for (const char* artist : {"Abba", "Blur", "Cream"})
        db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('%1')").arg(QLatin1String(artist)));
    auto tracks = db->OpenRecordset(QStringLiteral("SELECT * FROM Artist ORDER BY Artist"));
    auto second = dao::DBEngine::OpenDatabase(path); // the same connection
    std::promise<void> deleted, checked;
    std::vector<int> refusals;
    int workerError = -1;
    qint64 left = -1;
    {
        dao::ConnectionLoan loan(*db);
        std::thread worker([&] {
            loan.Borrow();
            workerError = daoErrorOf([&] {
                db->BeginTrans();
                db->Execute(QStringLiteral("DELETE * FROM Artist"));
                deleted.set_value();
                checked.get_future().wait();
                db->Rollback();
                left = db->ReadValue(QStringLiteral("SELECT Count(*) FROM Artist"), {}).toLongLong();
            });
        });
        deleted.get_future().wait();
        refusals = {daoErrorOf([&] { tracks->MoveNext(); }),
                    daoErrorOf([&] { tracks->Fields(QStringLiteral("Artist")).Value(); }),
                    daoErrorOf([&] { tracks->Close(); }),
                    daoErrorOf([&] { second->Close(); }),
                    daoErrorOf([&] { db->Close(); }),
                    daoErrorOf([&] { dao::CloseAllConnections(path); })};
        checked.set_value();
        worker.join();
    }
    EXPECT_EQ(refusals, std::vector<int>(6, 3045));
    EXPECT_EQ(workerError, 0);
    EXPECT_EQ(left, 3);
    ASSERT_TRUE(tracks->IsOpen());
    ASSERT_TRUE(second->IsOpen());
    tracks->MoveNext();
    EXPECT_EQ(tracks->Fields(QStringLiteral("Artist")).Value().toString(), QStringLiteral("Blur"));
    tracks->Close();
    second->Close();
}

TEST_F(FilesTest, ExclusiveOpenFailsWhileAnotherProcessHoldsIt) {
    if (QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty()) GTEST_SKIP() << "no flock tool";
    db->Close();
    QProcess holder;
    holder.start(QStringLiteral("flock"), {QStringLiteral("-o"), QStringLiteral("-s"), path,
                                           QStringLiteral("-c"), QStringLiteral("echo held; sleep 5")});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    EXPECT_EQ(daoErrorOf([&] { dao::DBEngine::OpenDatabase(path, true); }), 3045);
    holder.kill();
    holder.waitForFinished();
    EXPECT_NO_THROW(dao::DBEngine::OpenDatabase(path, true)->Close());
}

TEST_F(FilesTest, PasswordProtectsTheFile) {
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('Secret Band')"));
    db->Close();
    const QString pwd = QStringLiteral("Rz7;x'q\"1 abc");
    const QString connect = QStringLiteral(";pwd=") + pwd;

    // With the password connect string a plain file opens too.
    auto ex = dao::DBEngine::OpenDatabase(path, true, false, connect);
    EXPECT_EQ(daoErrorOf([&] { ex->NewPassword(QStringLiteral("wrong"), pwd); }), 3031);
    ex->NewPassword(QString(), pwd);
    EXPECT_EQ(ex->OpenRecordset(QStringLiteral("Artist"))->RecordCount(), 1); // still usable
    ex->Close();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-shm")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    EXPECT_EQ(daoErrorOf([&] { dao::DBEngine::OpenDatabase(path); }), 3031);
    EXPECT_EQ(
        daoErrorOf([&] { dao::DBEngine::OpenDatabase(path, false, false, QStringLiteral(";pwd=other")); }),
        3031);
    QString out;
    EXPECT_NE(runTool(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT Artist FROM Artist;")}, &out),
              0);
    EXPECT_FALSE(out.contains(QLatin1String("Secret Band")));
    const QString keyed =
        QStringLiteral("PRAGMA key = '%1'; PRAGMA cipher_page_size = 4096; SELECT Artist FROM Artist;")
            .arg(QString(pwd).replace(QLatin1Char('\''), QStringLiteral("''")));
    EXPECT_EQ(runTool(QStringLiteral("sqlcipher"), {path, keyed}, &out), 0);
    EXPECT_TRUE(out.contains(QLatin1String("Secret Band"))) << out.toStdString();

    // Protected twice is still protected; then removed.
    auto again = dao::DBEngine::OpenDatabase(path, true, false, connect);
    EXPECT_EQ(daoErrorOf([&] { again->NewPassword(QString(), pwd); }), 3031);
    again->NewPassword(pwd, QString());
    again->Close();
    auto plain = dao::DBEngine::OpenDatabase(path, false, false, QStringLiteral("Access 2000;"));
    EXPECT_EQ(plain->OpenRecordset(QStringLiteral("SELECT * FROM Artist WHERE Artist = 'secret band'"))
                  ->RecordCount(),
              1);
    EXPECT_EQ(daoErrorOf([&] { plain->NewPassword(QString(), pwd); }), 3621); // shared open
    plain->Close();
    EXPECT_EQ(
        runTool(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT count(*) FROM Artist;")}, &out), 0);
}

// A program that opens the file after the exclusive open and reads nothing holds no lock, yet keeps
// its descriptor of that very file and writes through it after the name is another file's: the
// change of password gives its copy up rather than put it in the file's place (3045), and the file
// stays as it was, still held alone. The file is opened through a link: the file behind it is the
// one asked about, and replaced once the other program has gone, the link staying.
TEST_F(FilesTest, APasswordChangeGivesWayToAProgramThatOpenedTheFileMeanwhile) {
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('Kept')"));
    db->Close();
    const QString link = dir.filePath(QStringLiteral("linked.mmf"));
    ASSERT_TRUE(QFile::link(path, link));
    const auto inode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const auto temporaries = [&] {
        return QDir(dir.path()).entryList({QStringLiteral("*~cantorra-tmp~*")}, QDir::Files | QDir::Hidden);
    };
    const ino_t before = inode();
    auto ex = dao::DBEngine::OpenDatabase(link, true);
    {
        QProcess holder;
        holder.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import os, sys\nfd = os.open(sys.argv[1], os.O_RDONLY)\n"
                                     "print('ready', flush=True)\nsys.stdin.read()\n"),
                      path});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return holder.canReadLine() || holder.state() == QProcess::NotRunning; }, 30000));
        ASSERT_EQ(holder.readLine().trimmed(), "ready");
        EXPECT_EQ(daoErrorOf([&] { ex->NewPassword(QString(), QStringLiteral("pw")); }), 3045);
        EXPECT_EQ(inode(), before);
        EXPECT_EQ(temporaries(), QStringList());
        EXPECT_EQ(ex->OpenRecordset(QStringLiteral("Artist"))->RecordCount(), 1);
        EXPECT_EQ(daoErrorOf([&] { dao::DBEngine::OpenDatabase(path); }), 3045); // still held alone
        holder.closeWriteChannel();
        ASSERT_TRUE(holder.waitForFinished(30000));
    }
    ex->NewPassword(QString(), QStringLiteral("pw"));
    ex->Close();
    EXPECT_NE(inode(), before);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(daoErrorOf([&] {
                  dao::DBEngine::OpenDatabase(link, false, false, QStringLiteral(";pwd=pw"))->Close();
              }),
              0);
}

TEST_F(FilesTest, CompactWritesACopyAndKeepsCounters) {
    for (int i = 0; i < 5; ++i)
        db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('a%1')").arg(i));
    db->Execute(QStringLiteral("DELETE * FROM Artist WHERE ID > 3"));
    // A table whose every row was deleted keeps its counter too.
    for (int i = 0; i < 4; ++i)
        db->Execute(QStringLiteral("INSERT INTO MediaFiles (Title) VALUES ('t%1')").arg(i));
    db->Execute(QStringLiteral("DELETE * FROM MediaFiles"));
    db->Close();
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QString target = path + QStringLiteral(".NEW");
    dao::DBEngine::CompactDatabase(path, target);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(daoErrorOf([&] { dao::DBEngine::CompactDatabase(path, target); }), 3204);

    auto copy = dao::DBEngine::OpenDatabase(target);
    EXPECT_EQ(copy->OpenRecordset(QStringLiteral("Artist"))->RecordCount(), 3);
    EXPECT_EQ(copy->TableDefs()[QStringLiteral("MediaFiles")]->Fields()[QStringLiteral("IDAudioCD")].Size(),
              12);
    auto rs = copy->OpenRecordset(QStringLiteral("Artist"));
    EXPECT_EQ(copy->TableDefs()[QStringLiteral("Artist")]->CounterPosition(), 5);
    rs->AddNew();
    EXPECT_EQ(rs->Fields("ID").Value().toInt(), 6);
    rs->CancelUpdate();
    EXPECT_EQ(copy->TableDefs()[QStringLiteral("MediaFiles")]->CounterPosition(), 4);
    auto media = copy->OpenRecordset(QStringLiteral("MediaFiles"));
    media->AddNew();
    EXPECT_EQ(media->Fields("ID").Value().toInt(), 5);
    media->CancelUpdate();
    EXPECT_EQ(daoErrorOf([&] {
                  copy->Execute(
                      QStringLiteral("INSERT INTO MediaFiles (IDAudioCD) VALUES ('1234567890123')"));
              }),
              3163);
}

// A compaction from a held catalogue whose copy never took the catalogue's place (its process
// killed before the rename) leaves the copy and its record. The next opening of the catalogue,
// or the cleaning of the folder once no one holds the catalogue alone, removes the copy; a file
// of that name that the compaction did not make, or a copy of another catalogue, stays.
TEST_F(FilesTest, ACompactionsLeftCopyGoesAndNoOtherFileOfItsName) {
    db->Close();
    db.reset();
    const QString copy = path + QStringLiteral(".NEW");
    const QString other = dir.filePath(QStringLiteral("Rock.mmf.NEW"));
    // `whileHeld` runs while the compaction still holds the catalogue alone.
    const auto leaveCopy = [&](const std::function<void()>& whileHeld) {
        auto held = dao::DBEngine::OpenDatabase(path, true);
        dao::DBEngine::CompactDatabase(*held, copy);
        if (whileHeld) whileHeld();
        held->Close(); // as a kill: no rename, no forgetting
        ASSERT_TRUE(QFile::exists(copy));
    };
    const auto hiddenEntries = [&] {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    };
    QFile users(other);
    ASSERT_TRUE(users.open(QIODevice::WriteOnly));
    users.write(QByteArray(4096, 'u'));
    users.close();
    const QStringList alone = hiddenEntries();

    struct Case {
        const char* what;
        std::function<void()> after; // what follows the kill
        bool gone;                   // the copy is removed then
        std::function<void()> whileHeld = {};
    };
    const Case cases[] = {
        {"the next opening", [&] { dao::DBEngine::OpenDatabase(path)->Close(); }, true},
        {"the folder cleaned", [&] { EXPECT_EQ(dao::RemoveLeftoverCopies(dir.path()), 1); }, true},
        {"the folder cleaned while the compaction holds the catalogue", [] {}, false,
         [&] { EXPECT_EQ(dao::RemoveLeftoverCopies(dir.path()), 0); }},
        {"a file of the user's put in the copy's place",
         [&] {
             const QString made = dir.filePath(QStringLiteral("made by the user"));
             QFile f(made);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(4096, 'm'));
             f.close();
             ASSERT_TRUE(QFile::remove(copy));
             ASSERT_TRUE(QFile::rename(made, copy));
             dao::DBEngine::OpenDatabase(path)->Close();
             EXPECT_EQ(dao::RemoveLeftoverCopies(dir.path()), 0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leaveCopy(c.whileHeld);
        c.after();
        EXPECT_EQ(QFile::exists(copy), !c.gone);
        EXPECT_TRUE(QFile::exists(other));
        QFile::remove(copy);
        dao::DBEngine::OpenDatabase(path)->Close(); // the record goes with its copy
        EXPECT_EQ(hiddenEntries(), alone);
    }

    // A record that names the catalogue itself (not one the program writes) removes nothing.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    QFile record(dir.filePath(QStringLiteral(".music.mmf.~cantorra-compact~")));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    dao::CompactRecord naming;
    naming.device = quint64(st.st_dev);
    naming.inode = quint64(st.st_ino);
    naming.copyName = QByteArrayLiteral("music.mmf");
    record.write(dao::CompactRecordText(naming));
    record.close();
    EXPECT_EQ(dao::RemoveLeftoverCopies(dir.path()), 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(hiddenEntries(), alone);
}

// What stands for a compaction's record can name or match any file: a record planted by someone
// with write access to the folder, a garbled one, an older build's that names a file. The
// clean-up removes only the copy the record's own name implies ("<source>.NEW"), and only while
// it is still the file that was recorded; every catalogue stays.
TEST_F(FilesTest, APlantedOrGarbledCompactionRecordRemovesNoOtherFile) {
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('kept')"));
    db->Close();
    db.reset();
    const QString rock = dir.filePath(QStringLiteral("Rock.mmf"));
    dao::DBEngine::CreateDatabase(rock)->Close();
    const QString ghostCopy = dir.filePath(QStringLiteral("Ghost.mmf.NEW"));
    const auto write = [](const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    write(ghostCopy, QByteArray(4096, 'g'));
    const struct {
        const char* what;
        const char* recordName;
        std::function<QByteArray()> text;
    } cases[] = {
        {"an older record naming the open catalogue, under another name", ".Ghost.mmf.~cantorra-compact~",
         [&] { return OlderCompactRecord(path, "music.mmf"); }},
        {"an older record naming another catalogue", ".music.mmf.~cantorra-compact~",
         [&] { return OlderCompactRecord(rock, "Rock.mmf"); }},
        {"an older record naming its own copy", ".Ghost.mmf.~cantorra-compact~",
         [&] { return OlderCompactRecord(ghostCopy, "Ghost.mmf.NEW"); }},
        {"a record with the catalogue's own figures", ".Ghost.mmf.~cantorra-compact~",
         [&] { return CompactRecordFigures(path); }},
        {"a record with another catalogue's figures", ".music.mmf.~cantorra-compact~",
         [&] { return CompactRecordFigures(rock); }},
        {"a garbled record", ".music.mmf.~cantorra-compact~",
         [] { return QByteArray("v2 1 2 music.mmf\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(dir.filePath(QLatin1String(c.recordName)), c.text());
        dao::DBEngine::OpenDatabase(path)->Close(); // the opening's own clean-up
        dao::DBEngine::OpenDatabase(rock)->Close();
        write(dir.filePath(QLatin1String(c.recordName)), c.text());
        EXPECT_EQ(dao::RemoveLeftoverCopies(dir.path()), 0); // the start's
        ASSERT_TRUE(QFile::exists(path));
        ASSERT_TRUE(QFile::exists(rock));
        EXPECT_TRUE(QFile::exists(ghostCopy));
        EXPECT_EQ(dao::DBEngine::OpenDatabase(path)->OpenRecordset(QStringLiteral("Artist"))->RecordCount(),
                  1);
        dao::CloseAllConnections(path);
        EXPECT_FALSE(QFile::exists(dir.filePath(QLatin1String(c.recordName))));
    }
}

// The record's reader takes back whole what its writer writes, a name with spaces included, and
// refuses every other text.
TEST(CompactRecord, ReadsBackWholeWhatIsWrittenAndNothingElse) {
    const struct {
        QByteArray text;
        bool read;
    } cases[] = {
        {"v2 2049 131 40960 1765870000 123456789\n", true},
        {"2049 131 music.mmf.NEW", true},
        {"2049 131 My Music.mmf.NEW", true},
        {"2049 131  two  spaces .mmf.NEW", true},
        {"2049 131 tab\there.mmf.NEW", true},
        {"v2 2049 131 40960 1765870000 123456789", false},    // cut short
        {"v2 2049 131 40960 1765870000 1000000000\n", false}, // no such change time
        {"v2 2049 131 040960 1765870000 1\n", false},
        {"v2 2049 131 -1 1765870000 1\n", false},
        {"v2 2049 131 40960 1765870000\n", false},
        {"2049 131 ../music.mmf", false},
        {"2049 131 ..", false},
        {"2049 131 ", false},
        {QByteArray("2049 131 a\0b", 12), false},
        {"-1 131 x", false},
        {"2049 x131 x", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<dao::CompactRecord> read = dao::ReadCompactRecord(c.text);
        ASSERT_EQ(read.has_value(), c.read);
        if (!read) continue;
        EXPECT_EQ(dao::CompactRecordText(*read), c.text);
        if (!c.text.startsWith("v2")) {
            EXPECT_TRUE(c.text.endsWith(read->copyName));
        }
    }
}

// A compaction's copy left by a kill goes, but not once the file under its name has changed since
// (as a file the user made there after deleting the copy, which may take the copy's inode).
TEST_F(FilesTest, ACompactionCopyChangedSinceItsRecordStays) {
    db->Close();
    db.reset();
    const QString copy = path + QStringLiteral(".NEW");
    const struct {
        const char* what;
        std::function<void()> change;
        bool gone;
        bool anotherUser = false; // only root can give a file away
    } cases[] = {
        {"unchanged", [] {}, true},
        {"written again in place (same device and inode)",
         [&] {
             QFile f(copy);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write("user's own bytes");
         },
         false},
        {"its mode changed", [&] { ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), 0640), 0); },
         false},
        {"given to another user",
         [&] { ASSERT_EQ(::chown(QFile::encodeName(copy).constData(), 65534, 65534), 0); }, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.anotherUser && ::geteuid() != 0) continue;
        {
            auto held = dao::DBEngine::OpenDatabase(path, true);
            dao::DBEngine::CompactDatabase(*held, copy);
            held->Close(); // as a kill: no rename, no forgetting
        }
        ASSERT_TRUE(QFile::exists(copy));
        c.change();
        dao::DBEngine::OpenDatabase(path)->Close();
        EXPECT_EQ(QFile::exists(copy), !c.gone);
        QFile::remove(copy);
    }
}

// A catalogue whose name holds spaces (File > New takes one) or any other character a name may
// hold: a kill just before its compacted copy takes its name leaves a copy the next opening removes.
TEST_F(FilesTest, ACompactionCopyOfANameWithSpacesGoes) {
    db->Close();
    db.reset();
    for (const char* name :
         {"My Music.mmf", "  two  spaces .mmf", "tab\there.mmf", "v2 1 2 3.mmf", "ünï cødé.mmf"}) {
        SCOPED_TRACE(name);
        const QString catalogue = dir.filePath(QString::fromUtf8(name));
        ASSERT_TRUE(QFile::copy(path, catalogue));
        const QString copy = catalogue + QStringLiteral(".NEW");
        {
            auto held = dao::DBEngine::OpenDatabase(catalogue, true);
            dao::DBEngine::CompactDatabase(*held, copy);
            held->Close();
        }
        ASSERT_TRUE(QFile::exists(copy));
        EXPECT_EQ(dao::RemoveLeftoverCopies(dir.path()), 1);
        EXPECT_FALSE(QFile::exists(copy));
        EXPECT_TRUE(QFile::exists(catalogue));
    }
}

// What stands in the place of a compaction's record and is not a regular file of the user's is
// refused before anything is made, with a message naming it; a named pipe never holds the
// compaction (its writer waited in open() for good).
TEST_F(FilesTest, ACompactionRefusesARecordPlaceThatIsNoFileOfTheUsers) {
    db->Close();
    db.reset();
    const QString copy = path + QStringLiteral(".NEW");
    const QString record = dir.filePath(QStringLiteral(".music.mmf.~cantorra-compact~"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    const struct {
        const char* what;
        std::function<void()> plant;
        bool anotherUser = false; // only root can give a file away
    } cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(record).constData(), 0600), 0); }},
        {"a link", [&] { ASSERT_TRUE(QFile::link(elsewhere, record)); }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(record)); }},
        {"another user's file",
         [&] {
             QFile f(record);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.close();
             ASSERT_EQ(::chown(QFile::encodeName(record).constData(), 65534, 65534), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.anotherUser && ::geteuid() != 0) continue;
        c.plant();
        auto held = dao::DBEngine::OpenDatabase(path, true);
        QString message;
        int number = 0;
        // On a thread of its own: a compaction that hangs fails the test rather than holding it.
        std::thread worker([&] {
            try {
                dao::DBEngine::CompactDatabase(*held, copy);
            } catch (const dao::DaoError& e) {
                number = e.number();
                message = e.description();
            }
        });
        const bool ended = QTest::qWaitFor([&] { return number != 0 || QFile::exists(copy); }, 20000);
        if (!ended) {
            // Frees a writer waiting on the pipe, so the test ends.
            QFile reader(record);
            reader.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        }
        worker.join();
        held->Close();
        EXPECT_EQ(number, 3051);
        EXPECT_TRUE(message.contains(record)) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.what).split(QLatin1Char(' ')).last()))
            << message.toStdString();
        EXPECT_FALSE(QFile::exists(copy));
        EXPECT_FALSE(QFile::exists(elsewhere));
        QDir().rmdir(record);
        QFile::remove(record);
        QFile::remove(copy);
    }
}

// A save of the catalogue's file running elsewhere (another process saving "Copy.mmf" through the
// safe writer) holds its temporary's lock: no opening of that catalogue and no clean-up of the
// folder removes it, and the save puts its copy in place. The temporary of a save that is over
// (unlocked) goes.
TEST_F(FilesTest, AnotherSavesLockedTemporaryOfTheCatalogueStays) {
    db->Close();
    db.reset();
    const QString copy = dir.filePath(QStringLiteral("Copy.mmf"));
    ASSERT_TRUE(QFile::copy(path, copy));
    QFile source(path);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const auto temporaries = [&] {
        return QDir(dir.path())
            .entryList({QStringLiteral(".Copy.mmf.~cantorra-tmp~*")}, QDir::Files | QDir::Hidden);
    };
    const struct {
        const char* what;
        std::function<void()> cleanUp;
    } cases[] = {
        {"an opening", [&] { dao::DBEngine::OpenDatabase(copy)->Close(); }},
        {"an exclusive opening", [&] { dao::DBEngine::OpenDatabase(copy, true)->Close(); }},
        {"the folder cleaned", [&] { EXPECT_EQ(dao::RemoveLeftoverCopies(dir.path()), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        files::SafeFile save(QFile::encodeName(copy).toStdString());
        ASSERT_TRUE(save.open());
        ASSERT_TRUE(save.write(bytes.constData(), std::size_t(bytes.size())));
        ASSERT_EQ(temporaries().size(), 1);
        c.cleanUp();
        EXPECT_EQ(temporaries().size(), 1);
        EXPECT_TRUE(save.commit()) << save.error();
        EXPECT_EQ(temporaries(), QStringList());
    }
    // A save killed midway holds no lock any more: its temporary is a leftover.
    std::string name = files::SafeFile::TemporaryTemplate(QFile::encodeName(copy).toStdString());
    const int fd = ::mkstemp(name.data());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
    dao::DBEngine::OpenDatabase(copy)->Close();
    EXPECT_EQ(temporaries(), QStringList());
}

// The folder cleaned at a start: a copy a kill left goes with its engine files, and so does an
// engine file whose copy is gone already (a kill while the copy was being removed); a copy that
// a save still running holds stays, with its engine files.
TEST_F(FilesTest, TheFolderCleanedTakesAKilledCopysEngineFilesAndKeepsAHeldOnes) {
    db->Close();
    db.reset();
    const std::string target = QFile::encodeName(dir.filePath(QStringLiteral("Copy.mmf"))).toStdString();
    const auto made = [&](const char* journal) {
        std::string name = files::SafeFile::TemporaryTemplate(target);
        const int fd = ::mkstemp(name.data());
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "copy", 4), 4);
        ::close(fd);
        QFile f(QFile::decodeName((name + journal).c_str()));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("journal");
        return QFile::decodeName(name.c_str());
    };
    const QString killed = made("-journal");
    const QString orphan = made("-wal");
    ASSERT_TRUE(QFile::remove(orphan));
    const QString held = made("-journal");
    const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    EXPECT_EQ(dao::RemoveLeftoverCopies(dir.path()), 1);
    ::close(holder);
    const QStringList left =
        QDir(dir.path()).entryList({QStringLiteral(".Copy.mmf.*")}, QDir::Files | QDir::Hidden, QDir::Name);
    EXPECT_EQ(left, QStringList({QFileInfo(held).fileName(),
                                 QFileInfo(held).fileName() + QStringLiteral("-journal")}));
}

// Compact into a marked temporary the caller made and holds: the compacted copy is whole;
// a file that is not empty is refused (3204) and left as it was.
TEST_F(FilesTest, CompactIntoWritesTheCopyIntoTheCallersEmptyFile) {
    db->Execute(QStringLiteral("INSERT INTO MediaFiles (Title) VALUES ('kept')"));
    db->Close();
    auto held = dao::DBEngine::OpenDatabase(path, true);
    std::string name;
    const int fd = files::SafeFile::LockedTemporary(QFile::encodeName(path).toStdString(), name);
    ASSERT_GE(fd, 0);
    const QString copy = QFile::decodeName(name.c_str());
    dao::DBEngine::CompactInto(*held, copy);
    const QString other = dir.filePath(QStringLiteral("other.mmf"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's");
    }
    EXPECT_EQ(daoErrorOf([&] { dao::DBEngine::CompactInto(*held, other); }), 3204);
    held->Close();
    ::close(fd);
    auto compacted = dao::DBEngine::OpenDatabase(copy);
    EXPECT_EQ(compacted->OpenRecordset(QStringLiteral("SELECT Title FROM MediaFiles"))
                  ->Value(QStringLiteral("Title"))
                  .toString(),
              QStringLiteral("kept"));
    compacted->Close();
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the user's"));
}

TEST_F(FilesTest, ClosingLeavesNoLogBesideTheFile) {
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('x')"));
    EXPECT_TRUE(dao::IsOpen(path));
    dao::Checkpoint(path);
    QFile copy(path);
    ASSERT_TRUE(copy.copy(path + QStringLiteral(".copy")));
    auto other = dao::DBEngine::OpenDatabase(path + QStringLiteral(".copy"));
    EXPECT_EQ(other->OpenRecordset(QStringLiteral("Artist"))->RecordCount(), 1);
    other->Close();
    dao::CloseAllConnections(path);
    EXPECT_FALSE(db->IsOpen());
    EXPECT_FALSE(dao::IsOpen(path));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-shm")));
    EXPECT_EQ(daoErrorOf([&] { db->Execute(QStringLiteral("DELETE * FROM Artist")); }), 3420);
}

} // namespace

namespace {

bool plainHeader(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// The engine's default password for the scope of a test.
class DefaultPassword {
public:
    explicit DefaultPassword(const QString& password) { dao::DBEngine::SetDefaultPassword(password); }
    ~DefaultPassword() { dao::DBEngine::SetDefaultPassword(QString()); }
};

} // namespace

// With a default password, every new file and every copy carries it, and an open without a
// connect string of its own passes it: nothing is written in the clear.
TEST_F(FilesTest, TheDefaultPasswordKeysEveryNewFileAndCopy) {
    db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('Plain Band')"));
    db->Close();
    ASSERT_TRUE(plainHeader(path));
    DefaultPassword key(QStringLiteral("default key"));

    // A plain file still opens (the key is no obstacle); its compacted copy carries the key.
    const QString copy = dir.filePath(QStringLiteral("copy.mmf"));
    dao::DBEngine::CompactDatabase(path, copy);
    EXPECT_FALSE(plainHeader(copy));
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    {
        auto c = dao::DBEngine::OpenDatabase(copy);
        EXPECT_EQ(c->OpenRecordset(QStringLiteral("SELECT * FROM Artist WHERE Artist = 'Plain Band'"))
                      ->RecordCount(),
                  1);
        c->Close();
    }
    EXPECT_EQ(
        daoErrorOf([&] { dao::DBEngine::OpenDatabase(copy, false, false, QStringLiteral(";pwd=other")); }),
        3031);

    const QString made = dir.filePath(QStringLiteral("new.mmf"));
    {
        auto n = dao::DBEngine::CreateDatabase(made);
        n->Execute(QStringLiteral("CREATE TABLE Artist (ID COUNTER PRIMARY KEY, Artist TEXT(50))"));
        n->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('New Band')"));
        n->Close();
    }
    EXPECT_FALSE(plainHeader(made));
    EXPECT_EQ(QFileInfo(made).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    QString out;
    EXPECT_NE(runTool(QStringLiteral("sqlite3"), {made, QStringLiteral("SELECT Artist FROM Artist;")}, &out),
              0);
    EXPECT_EQ(
        runTool(
            QStringLiteral("sqlcipher"),
            {made,
             QStringLiteral(
                 "PRAGMA key = 'default key'; PRAGMA cipher_page_size = 4096; SELECT Artist FROM Artist;")},
            &out),
        0);
    EXPECT_TRUE(out.contains(QLatin1String("New Band"))) << out.toStdString();
}

// A file that cannot be opened for a reason outside its contents says so, with its name and
// the system's words; "may be corrupt" is kept for contents that are at fault.
TEST_F(FilesTest, AnOpeningThatFailsNamesTheFileAndTheSystemsReason) {
    db->Close();
    dao::CloseAllConnections(path);
    faultvfs::Install();
    const struct {
        faultvfs::Fault fault;
        int number;
        const char* reason;
    } cases[] = {
        {faultvfs::Fault::ShmFull, 3035, "No space left on device"},
        {faultvfs::Fault::Denied, 3051, "Permission denied"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(faultvfs::Name(k.fault));
        faultvfs::Arm(k.fault, "music.mmf");
        QString description;
        int number = 0;
        try {
            dao::DBEngine::OpenDatabase(path)->Close();
        } catch (const dao::DaoError& e) {
            number = e.number();
            description = e.description();
        }
        faultvfs::Disarm();
        EXPECT_EQ(number, k.number) << description.toStdString();
        EXPECT_TRUE(description.contains(path)) << description.toStdString();
        EXPECT_TRUE(description.contains(QLatin1String(k.reason))) << description.toStdString();
        EXPECT_FALSE(description.contains(QLatin1String("corrupt"))) << description.toStdString();
        EXPECT_NO_THROW(dao::DBEngine::OpenDatabase(path)->Close());
    }

    // Damaged contents are what "may be corrupt" is for.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(100);
        f.write(QByteArray(4000, '\xff'));
    }
    QString description;
    try {
        auto d = dao::DBEngine::OpenDatabase(path);
        d->OpenRecordset(QStringLiteral("Artist"));
    } catch (const dao::DaoError& e) {
        description = e.description();
    }
    EXPECT_TRUE(description.contains(QLatin1String("corrupt"))) << description.toStdString();
}
