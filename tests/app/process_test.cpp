// The real program in its own processes: one copy per user, SIGTERM and
// SIGINT leave like closing the window, an end that arrives during a long
// operation never returns into it, and the window drawn under Xvfb.
#include "compactrecordtext.h"
#include "dao/dao.h"
#include "filebytes.h"
#include "playback/playlistfiles.h"
#include "renameplanrows.h"
#include "safefile.h"
#include "schema.h"
#include "sharechild.h"
#include "soundoutput.h"
#include "textlines.h"
#include "trackpathkey.h"
#include "virtualdisplay.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One scratch world per test: program folder, settings, data folder.
class World {
public:
    World() : home(dir.path() + QStringLiteral("/home")), config(dir.path() + QStringLiteral("/config")) {
        QDir().mkpath(home);
        QDir().mkpath(config);
        QDir().mkpath(dir.path() + QStringLiteral("/data"));
    }
    QProcessEnvironment env(const QString& tag) const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("CANTORRA_HOME"), home);
        e.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        e.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/data"));
        e.insert(QStringLiteral("CANTORRA_AUTO_ANSWER"), QStringLiteral("yes"));
        e.insert(QStringLiteral("CANTORRA_READY_FILE"), readyFile(tag));
        if (!e.contains(QStringLiteral("QT_QPA_PLATFORM")))
            e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return e;
    }
    QString readyFile(const QString& tag) const { return dir.path() + QStringLiteral("/ready-") + tag; }
    QString setting(const QString& name) const {
        QFile f(config + QStringLiteral("/Rozad/Cantorra Database.ini"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QByteArray t = line.trimmed();
            if (t.startsWith(name.toUtf8() + '=')) return QString::fromUtf8(t.mid(name.size() + 1));
        }
        return {};
    }
    QTemporaryDir dir;
    QString home;
    QString config;
};

bool waitFor(const QString& file, int ms) {
    return QTest::qWaitFor([&file] { return QFileInfo::exists(file); }, ms);
}

void start(QProcess& p, const QString& program, const QProcessEnvironment& env,
           const QStringList& args = {}) {
    p.setProcessEnvironment(env);
    p.setProgram(program);
    p.setArguments(args);
    p.start();
    ASSERT_TRUE(p.waitForStarted(60000));
}

void signal(QProcess& p, int sig) {
    ::kill(static_cast<pid_t>(p.processId()), sig);
}

// A second program at work on `path`: the flock tool holds its lock until killed.
void holdLocked(QProcess& holder, const QString& path) {
    start(holder, QStringLiteral("flock"), QProcessEnvironment::systemEnvironment(),
          {path, QStringLiteral("sleep"), QStringLiteral("600")});
    // The lock is taken once a try without waiting fails.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QProcess probe;
            probe.start(QStringLiteral("flock"), {QStringLiteral("-n"), path, QStringLiteral("true")});
            return probe.waitForFinished(10000) && probe.exitCode() != 0;
        },
        30000));
}

bool protectedCatalogue(const QString& path) {
    // A protected file does not read as a plain SQLite database.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return !f.read(16).startsWith("SQLite format 3");
}

const QString kProgram = QStringLiteral(CANTORRA_DATABASE_EXE);

// A later start of the program in `w`: it shows its window, `meanwhile` runs while it is up, and
// SIGTERM ends it cleanly.
void startAgainAndEnd(const World& w, const std::function<void()>& meanwhile = {}) {
    QFile::remove(w.readyFile(QStringLiteral("next")));
    QProcess next;
    ASSERT_NO_FATAL_FAILURE(start(next, kProgram, w.env(QStringLiteral("next"))));
    ASSERT_TRUE(waitFor(w.readyFile(QStringLiteral("next")), 60000))
        << next.readAllStandardError().toStdString();
    if (meanwhile) meanwhile();
    signal(next, SIGTERM);
    ASSERT_TRUE(next.waitForFinished(30000));
    EXPECT_EQ(next.exitCode(), 0);
}

// The program started in `w` until it is ready, then ended as a session's end ends it; what it
// wrote to its error output.
QString startAndEnd(const World& w, const QString& tag) {
    QProcess p;
    start(p, kProgram, w.env(tag));
    EXPECT_TRUE(waitFor(w.readyFile(tag), 30000)) << p.readAllStandardError().toStdString();
    signal(p, SIGTERM);
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromLocal8Bit(p.readAllStandardError());
}

TEST(Process, SecondStartShowsOnlyTheMessageAndTheFirstGoesOn) {
    World w;
    QProcess first;
    start(first, kProgram, w.env(QStringLiteral("1")));
    ASSERT_TRUE(waitFor(w.readyFile(QStringLiteral("1")), 30000))
        << first.readAllStandardError().toStdString();

    QProcess second;
    start(second, kProgram, w.env(QStringLiteral("2")));
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(second.readAllStandardError());
    EXPECT_TRUE(
        err.contains(QStringLiteral("MsgBox: Cantorra Database: Cantorra Database it's already running.")))
        << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("MsgBox:")), 1);
    EXPECT_FALSE(QFileInfo::exists(w.readyFile(QStringLiteral("2"))));

    EXPECT_EQ(first.state(), QProcess::Running);
    signal(first, SIGTERM);
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(w.setting(QStringLiteral("LastAccessDatabase")), QStringLiteral("music.mmf"));
}

TEST(Process, WithoutRightsToTheProgramFolderTheProgramEndsAndChangesNothing) {
    World w;
    // A program folder that cannot be made: its parent is a file.
    QFile blocker(w.dir.path() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcessEnvironment env = w.env(QStringLiteral("r"));
    env.insert(QStringLiteral("CANTORRA_HOME"), blocker.fileName() + QStringLiteral("/home"));
    QProcess p;
    start(p, kProgram, env);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(
        err.contains(QStringLiteral("MsgBox: Run Program with Administrator Rights: Cantorra Database needs "
                                    "administrator's rights to run correctly. The program will exit now.")))
        << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(w.readyFile(QStringLiteral("r"))));
    EXPECT_FALSE(QFileInfo::exists(w.config + QStringLiteral("/Rozad/Cantorra Database.ini")));
}

TEST(Process, TerminationSignalsLeaveLikeClosingAndTheNextStartGoesOn) {
    World w;
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const QString tag = QString::number(sig);
        QProcess p;
        start(p, kProgram, w.env(tag));
        ASSERT_TRUE(waitFor(w.readyFile(tag), 30000)) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(protectedCatalogue(w.home + QStringLiteral("/Databases/music.mmf")));
        signal(p, sig);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(protectedCatalogue(w.home + QStringLiteral("/Databases/music.mmf")));
        EXPECT_EQ(w.setting(QStringLiteral("SplitLeft")), QStringLiteral("3400"));
        EXPECT_EQ(w.setting(QStringLiteral("ShowPlaylist")), QStringLiteral("True"));
        EXPECT_FALSE(QFileInfo::exists(w.home + QStringLiteral("/cantorra-database.lock")));
    }
}

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The artists of the catalogue, read with the password of the settings file (the program's
// connections' key); -1 when it does not open with it.
int artistCount(const World& w, const QString& catalogue) {
    try {
        auto db = dao::DBEngine::OpenDatabase(
            catalogue, false, false, QStringLiteral(";pwd=") + w.setting(QStringLiteral("DatabasePassword")));
        const int n = db->OpenRecordset(QStringLiteral("Artist"))->RecordCount();
        db->Close();
        return n;
    } catch (const dao::DaoError&) {
        return -1;
    }
}

// The program's catalogue with 50 artists, written by this test process without a key, as an
// older version left it.
QString olderCatalogue(const World& w) {
    const QString music = w.home + QStringLiteral("/Databases/music.mmf");
    QDir().mkpath(w.home + QStringLiteral("/Databases"));
    const QString inUse = dao::DBEngine::DefaultPassword();
    dao::DBEngine::SetDefaultPassword(QString());
    catalogue::CreateCatalogue(music);
    auto db = dao::DBEngine::OpenDatabase(music);
    for (int i = 0; i < 50; ++i)
        db->Execute(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('Band %1')").arg(i));
    db->Close();
    dao::DBEngine::SetDefaultPassword(inUse);
    return music;
}

// An older catalogue without a password is keyed at its first opening and keeps every row;
// from then on the file never starts with the plain header: while the program runs, after a
// kill, after an exit. A password changed in the settings is put on once, and the next start
// leaves the file alone. The settings file holding it is the user's alone.
TEST(Process, TheCatalogueIsNeverReadableWithoutThePasswordRunningKilledOrExited) {
    World w;
    const QString music = olderCatalogue(w);
    ASSERT_FALSE(protectedCatalogue(music));
    auto run = [&](const QString& tag, int sig) {
        QProcess p;
        start(p, kProgram, w.env(tag));
        EXPECT_TRUE(waitFor(w.readyFile(tag), 30000)) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(protectedCatalogue(music)) << "while running, " << tag.toStdString();
        signal(p, sig);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_TRUE(protectedCatalogue(music)) << "after the end, " << tag.toStdString();
        EXPECT_EQ(artistCount(w, music), 50) << tag.toStdString();
    };
    run(QStringLiteral("first"), SIGKILL);
    run(QStringLiteral("killed before"), SIGTERM);
    const QString settings = w.config + QStringLiteral("/Rozad/Cantorra Database.ini");
    auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0777u;
    };
    EXPECT_EQ(modeOf(settings), 0600u);
    EXPECT_EQ(modeOf(w.config + QStringLiteral("/Rozad")), 0700u);

    // The setting changed while the program was closed: the next start puts it on, once.
    const ino_t before = inodeOf(music);
    {
        QSettings store(settings, QSettings::IniFormat);
        store.setValue(QStringLiteral("Cantorra Database/DatabasePassword"), QStringLiteral("a new value"));
    }
    run(QStringLiteral("changed"), SIGTERM);
    const ino_t rekeyed = inodeOf(music);
    EXPECT_NE(rekeyed, before);
    EXPECT_EQ(w.setting(QStringLiteral("DatabasePassword")), QStringLiteral("a new value"));
    run(QStringLiteral("after the change"), SIGTERM);
    EXPECT_EQ(inodeOf(music), rekeyed);
}

// The password setting changed while the program runs; the exit, giving the catalogue the new
// password, is killed as the keyed copy is about to take the catalogue's place. The next start
// opens the catalogue with every row, and the file carries the setting's password.
TEST(Process, APasswordChangeKilledAtExitIsFinishedAtTheNextStart) {
    World w;
    const QString music = olderCatalogue(w);
    const QString folder = QFileInfo(music).path();
    const auto stop = [&](QProcess& p, const QString& tag) {
        EXPECT_TRUE(waitFor(w.readyFile(tag), 30000)) << p.readAllStandardError().toStdString();
        signal(p, SIGTERM);
        EXPECT_TRUE(p.waitForFinished(30000));
    };
    const QString settings = w.config + QStringLiteral("/Rozad/Cantorra Database.ini");
    const auto setPassword = [&](const QString& value) {
        QSettings store(settings, QSettings::IniFormat);
        store.setValue(QStringLiteral("Cantorra Database/DatabasePassword"), value);
    };
    setPassword(QStringLiteral("the user's own")); // not the built-in one, which a start tries anyway
    {
        QProcess first;
        start(first, kProgram, w.env(QStringLiteral("first")));
        stop(first, QStringLiteral("first"));
    }
    ASSERT_EQ(artistCount(w, music), 50);

    QProcessEnvironment killed = w.env(QStringLiteral("killed"));
    killed.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILL_AT_RENAME));
    killed.insert(QStringLiteral("CANTORRA_KILL_AT"), QStringLiteral("rename:/music.mmf"));
    QProcess p;
    start(p, kProgram, killed);
    ASSERT_TRUE(waitFor(w.readyFile(QStringLiteral("killed")), 30000))
        << p.readAllStandardError().toStdString();
    setPassword(QStringLiteral("changed while running"));
    signal(p, SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(w.setting(QStringLiteral("DatabasePassword")), QStringLiteral("changed while running"));
    EXPECT_EQ(artistCount(w, music), -1); // the file still carries the old password

    QProcess next;
    start(next, kProgram, w.env(QStringLiteral("next")));
    stop(next, QStringLiteral("next"));
    EXPECT_EQ(artistCount(w, music), 50);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".music.mmf*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

// Starts killed as the play list's file is about to be saved over, at the opening or at the exit,
// leave marked copies of it beside the catalogue; the next start and exit, saving the list, removes
// every one of them.
TEST(Process, WhatKilledSavesOfThePlayListLeftGoesWithItsNextSave) {
    World w;
    const QString databases = w.home + QStringLiteral("/Databases");
    const auto leftovers = [&] {
        return QDir(databases).entryList({QStringLiteral(".music.dat.*")}, QDir::Files | QDir::Hidden);
    };
    for (int i = 0; i < 3; ++i) {
        const QString tag = QStringLiteral("killed") + QString::number(i);
        QProcessEnvironment killed = w.env(tag);
        killed.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILL_AT_RENAME));
        killed.insert(QStringLiteral("CANTORRA_KILL_AT"), QStringLiteral("rename:/music.dat"));
        QProcess p;
        start(p, kProgram, killed);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QFileInfo::exists(w.readyFile(tag)) || p.state() == QProcess::NotRunning; }, 30000));
        if (p.state() != QProcess::NotRunning) signal(p, SIGTERM);
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAllStandardError().toStdString();
    }
    ASSERT_FALSE(leftovers().isEmpty());

    ASSERT_NO_FATAL_FAILURE(startAgainAndEnd(w));
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(databases + QStringLiteral("/music.dat")));
}

// Compact and Save As killed (SIGKILL) just before their copy takes its name leave the copy
// beside the catalogues, readable by its owner alone as it was all along; the next start and exit
// remove it, whatever the catalogue's name holds, and keep the user's own files whose names look
// alike: ".NEW" files and a hidden copy of the user's. A catalogue whose name is a link has its
// Compact copy beside the file the link leads to, which goes all the same. A Save As killed just
// after its copy, as it saves the copy's play list, leaves the list's temporary, which the next
// start removes too.
TEST(Process, ACopyThatAKilledCompactOrSaveAsLeftGoesAtTheNextStart) {
    const struct {
        const char* operation;
        QString catalogue;          // the one the start opens
        QStringList leftover;       // name filters of what the killed operation left
        QString file = QString();   // under the test's folder: the file the catalogue's link leads to
        QString killAt = QString(); // where the operation is killed, when not as its copy takes its name
    } cases[] = {
        {"compact", QStringLiteral("music.mmf"), {QStringLiteral(".music.mmf.~cantorra-tmp~*")}},
        {"compact", QStringLiteral("My Music.mmf"), {QStringLiteral(".My Music.mmf.~cantorra-tmp~*")}},
        {"saveas", QStringLiteral("music.mmf"), {QStringLiteral(".Copy.mmf.~cantorra-tmp~*")}},
        {"compact",
         QStringLiteral("Linked.mmf"),
         {QStringLiteral(".Real.mmf.~cantorra-tmp~*")},
         QStringLiteral("far/Real.mmf")},
        {"saveas",
         QStringLiteral("music.mmf"),
         {QStringLiteral(".Copy.dat.~cantorra-tmp~*")},
         QString(),
         QStringLiteral("rename:/Copy.dat")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.catalogue.toStdString());
        World w;
        const QString databases = w.home + QStringLiteral("/Databases");
        const QString file = c.file.isEmpty() ? databases + QLatin1Char('/') + c.catalogue
                                              : w.dir.path() + QLatin1Char('/') + c.file;
        const QString folder = QFileInfo(file).path(); // where the copy is written
        if (c.catalogue != QLatin1String("music.mmf")) {
            // A first start makes the catalogue the next one opens under its own name.
            QProcess first;
            start(first, kProgram, w.env(QStringLiteral("first")));
            ASSERT_TRUE(waitFor(w.readyFile(QStringLiteral("first")), 30000));
            signal(first, SIGTERM);
            ASSERT_TRUE(first.waitForFinished(30000));
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(QFile::copy(databases + QStringLiteral("/music.mmf"), file));
            if (!c.file.isEmpty()) {
                ASSERT_TRUE(QFile::link(file, databases + QLatin1Char('/') + c.catalogue));
            }
            QSettings store(w.config + QStringLiteral("/Rozad/Cantorra Database.ini"), QSettings::IniFormat);
            store.setValue(QStringLiteral("Cantorra Database/LastAccessDatabase"), c.catalogue);
        }
        const QStringList usersOwn = {QStringLiteral("Rock.mmf.NEW"), QStringLiteral(".Rock.mmf.backup"),
                                      QFileInfo(file).fileName() + QStringLiteral(".NEW")};
        const auto present = [&](const QStringList& filters) {
            return QDir(folder).entryList(filters, QDir::Files | QDir::Hidden);
        };
        QProcess killed;
        QProcessEnvironment env = w.env(QStringLiteral("killed"));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILL_AT_RENAME));
        QStringList arguments = {QLatin1String(c.operation)};
        if (!c.killAt.isEmpty()) arguments << c.killAt;
        start(killed, QStringLiteral(CANTORRA_COPYKILL_PROBE_EXE), env, arguments);
        ASSERT_TRUE(killed.waitForFinished(60000));
        ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << killed.readAllStandardError().toStdString();
        ASSERT_EQ(present(c.leftover).size(), 1) << present({QStringLiteral("*")}).join(' ').toStdString();
        struct stat st {};
        ASSERT_EQ(
            ::stat(QFile::encodeName(folder + QLatin1Char('/') + present(c.leftover).first()).constData(),
                   &st),
            0);
        // A catalogue's copy; a play list's temporary is not one.
        if (c.killAt.isEmpty()) {
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
        for (const QString& name : usersOwn) {
            QFile f(folder + QLatin1Char('/') + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'u'));
        }

        ASSERT_NO_FATAL_FAILURE(startAgainAndEnd(w));
        EXPECT_EQ(present(c.leftover), QStringList());
        EXPECT_EQ(present(usersOwn).size(), usersOwn.size());
        EXPECT_EQ(present({QStringLiteral("*~cantorra-*"), QStringLiteral("*.NEW-*")}), QStringList());
        EXPECT_TRUE(protectedCatalogue(file));
        if (!c.file.isEmpty()) {
            EXPECT_TRUE(QFileInfo(databases + QLatin1Char('/') + c.catalogue).isSymLink());
        }
    }
}

// Records planted beside the catalogues by someone with write access to the folder (or left
// garbled) name or match the open catalogue or another one: the start removes neither, makes no
// new catalogue in their place, and says nothing.
TEST(Process, ThePlantedCompactionRecordsOfAStartRemoveNoCatalogue) {
    World w;
    const QString databases = w.home + QStringLiteral("/Databases");
    const QString music = databases + QStringLiteral("/music.mmf");
    const QString rock = databases + QStringLiteral("/Rock.mmf");
    startAndEnd(w, QStringLiteral("first"));
    ASSERT_TRUE(QFile::copy(music, rock));
    const struct {
        const char* what;
        const char* record;
        std::function<QByteArray()> text;
    } cases[] = {
        {"another name's record naming the open catalogue", ".Ghost.mmf.~cantorra-compact~",
         [&] { return OlderCompactRecord(music, "music.mmf"); }},
        {"the open catalogue's record naming another", ".music.mmf.~cantorra-compact~",
         [&] { return OlderCompactRecord(rock, "Rock.mmf"); }},
        {"a record with the open catalogue's figures", ".Ghost.mmf.~cantorra-compact~",
         [&] { return CompactRecordFigures(music); }},
        {"a record with another catalogue's figures", ".music.mmf.~cantorra-compact~",
         [&] { return CompactRecordFigures(rock); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ino_t musicInode = inodeOf(music), rockInode = inodeOf(rock);
        {
            QFile f(databases + QLatin1Char('/') + QLatin1String(c.record));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.text());
        }
        const QString told = startAndEnd(w, QStringLiteral("planted"));
        QFile::remove(w.readyFile(QStringLiteral("planted")));
        EXPECT_EQ(inodeOf(music), musicInode);
        EXPECT_EQ(inodeOf(rock), rockInode);
        EXPECT_FALSE(told.contains(QStringLiteral("MsgBox:"))) << told.toStdString();
        EXPECT_TRUE(protectedCatalogue(music));
    }
}

// A world whose catalogue a first start made under `password`, with a folder for the tracks'
// files (made by the test), for Rename Files killed by the probe and the start after it.
class RenameWorld : public World {
public:
    explicit RenameWorld(const QString& catalogue_password)
        : password(catalogue_password), music(home + QStringLiteral("/Databases/music.mmf")),
          files(dir.path() + QStringLiteral("/files")) {
        {
            QSettings store(config + QStringLiteral("/Rozad/Cantorra Database.ini"), QSettings::IniFormat);
            store.setValue(QStringLiteral("Cantorra Database/DatabasePassword"), password);
        }
        startAndEnd(*this, QStringLiteral("first"));
    }
    // The rename probe, run with `killed` until the kill it asks for ends it.
    static void runKilled(const QProcessEnvironment& killed) {
        QProcess p;
        start(p, QStringLiteral(CANTORRA_RENAME_PROBE_EXE), killed);
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAllStandardError().toStdString();
    }
    auto open() const {
        return dao::DBEngine::OpenDatabase(music, false, false, QStringLiteral(";pwd=") + password);
    }
    // `count` tracks t1.mp3, t2.mp3, ... in `files`, each file holding its own name.
    bool addTracks(int count) const {
        if (!QDir().mkpath(files)) return false;
        auto db = open();
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("t%1.mp3").arg(i);
            QFile f(files + QLatin1Char('/') + name);
            if (!f.open(QIODevice::WriteOnly) || f.write(name.toUtf8()) != name.toUtf8().size()) return false;
            db->Execute(QStringLiteral("INSERT INTO [MediaFiles] ([Title], [FilePath], [FileName], [Format]) "
                                       "VALUES ('Song %1', '%2', '%3', 'MP3')")
                            .arg(i)
                            .arg(files, name));
        }
        db->Close();
        return true;
    }

    QString password;
    QString music;
    QString files;
};

// A play list loaded (an .m3u of 31 tracks, through the list's Load picture), then the program
// killed (SIGKILL) a moment later, as a crash or a power cut ends it: the next start shows the list
// loaded, in its order. The kill comes once the list's file holds the list, which it does within
// moments of the load.
TEST(Process, APlayListLoadedAMomentBeforeAKillIsShownAtTheNextStart) {
    RenameWorld w(QStringLiteral("play list kill"));
    ASSERT_TRUE(QDir().mkpath(w.files));
    const QString m3u = w.dir.path() + QStringLiteral("/evening.m3u");
    {
        QStringList lines{QStringLiteral("#EXTM3U")};
        auto db = w.open();
        for (int i = 1; i <= 31; ++i) {
            const QString name = QStringLiteral("Ladder %1.mp3").arg(i, 2, 10, QLatin1Char('0'));
            db->Execute(QStringLiteral(
                            "INSERT INTO [MediaFiles] ([Title], [Artist], [FilePath], [FileName], "
                            "[FriendlyFilePathID], [Format]) VALUES ('%1', 'Tone', '%2', '%3', '%4', 'MP3')")
                            .arg(name, w.files, name, catalogue::TrackPathKey(w.files, name)));
            // Listed last to first, so the list's order is the file's, not the catalogue's.
            lines.insert(1, w.files + QLatin1Char('/') + name);
        }
        db->Close();
        ASSERT_TRUE(WriteTextLines(m3u, lines));
    }
    const auto idsIn = [](const QString& file) {
        QStringList lines;
        QList<qint32> ids;
        if (ReadTextLines(file, &lines)) ids = playlistfiles::ReadPlaylistIds(lines);
        return ids;
    };
    const QString dat = playlistfiles::PlaylistFileFor(w.music);
    const auto run = [&](const QString& tag, const QStringList& args, QProcess& p) {
        const QString markers = w.dir.path() + QLatin1Char('/') + tag;
        QDir().mkpath(markers);
        QProcessEnvironment env = w.env(tag);
        env.insert(QStringLiteral("PROBE_MARKER_DIR"), markers);
        start(p, QStringLiteral(CANTORRA_PLAYLISTKILL_PROBE_EXE), env, args);
        return markers;
    };

    QProcess killed;
    const QString first = run(QStringLiteral("killed"), {m3u}, killed);
    ASSERT_TRUE(waitFor(first + QStringLiteral("/loaded"), 60000))
        << killed.readAllStandardError().toStdString();
    const QList<qint32> loaded = idsIn(first + QStringLiteral("/loaded"));
    ASSERT_EQ(loaded.size(), 31);
    EXPECT_TRUE(QTest::qWaitFor([&] { return idsIn(dat) == loaded; }, 60000))
        << "the list's file was not written while the program ran";
    signal(killed, SIGKILL);
    ASSERT_TRUE(killed.waitForFinished(30000));
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit);

    QProcess next;
    const QString second = run(QStringLiteral("next"), {}, next);
    ASSERT_TRUE(waitFor(second + QStringLiteral("/shown"), 60000))
        << next.readAllStandardError().toStdString();
    EXPECT_EQ(idsIn(second + QStringLiteral("/shown")), loaded);
    signal(next, SIGTERM);
    ASSERT_TRUE(next.waitForFinished(30000));
    EXPECT_EQ(next.exitCode(), 0);
}

// Rename Files killed in the middle of a group (SIGKILL as it asks for the 150th of 300 renames,
// which lies in the second group of 100): the next start of the program finds every track naming
// a file that exists, each renamed file under its new name, and every rating kept.
TEST(Process, AKillDuringRenameFilesLeavesEveryTrackNamingItsFile) {
    RenameWorld w(QStringLiteral("kill during rename"));
    const QString& files = w.files;
    ASSERT_TRUE(QDir().mkpath(files));
    constexpr int kTracks = 300;
    {
        auto db = w.open();
        db->BeginTrans();
        for (int i = 1; i <= kTracks; ++i) {
            const QString name = QStringLiteral("t%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
            QFile f(files + QLatin1Char('/') + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(name.toUtf8());
            db->Execute(
                QStringLiteral("INSERT INTO [MediaFiles] ([Title], [Artist], [FilePath], [FileName], "
                               "[Format], [Rating]) VALUES ('Song %1', 'Zelnor', '%2', '%3', 'MP3', %4)")
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(files, name)
                    .arg(i % 5 + 1));
        }
        db->CommitTrans();
        db->Close();
    }

    QProcessEnvironment killed = w.env(QStringLiteral("killed"));
    killed.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILL_AT_RENAME));
    killed.insert(QStringLiteral("CANTORRA_KILL_AT"), QStringLiteral("rename:/Song 150.mp3"));
    ASSERT_NO_FATAL_FAILURE(RenameWorld::runKilled(killed));
    // The kill came inside the second group: files of it were renamed on disk already.
    const QStringList renamedFiles = QDir(files).entryList({QStringLiteral("Song *.mp3")}, QDir::Files);
    ASSERT_EQ(renamedFiles.size(), 149);

    startAndEnd(w, QStringLiteral("next"));
    auto db = w.open();
    int rows = 0, renamed = 0;
    for (auto rs = db->OpenRecordset(QStringLiteral("SELECT [ID], [Title], [FilePath], [FileName], [Rating] "
                                                    "FROM [MediaFiles] ORDER BY [ID]"));
         !rs->Eof(); rs->MoveNext()) {
        ++rows;
        const QString name = rs->Value(QStringLiteral("FileName")).toString();
        const int i = rs->Value(QStringLiteral("Title")).toString().mid(5).toInt();
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(
            QFileInfo(rs->Value(QStringLiteral("FilePath")).toString() + QLatin1Char('/') + name).isFile());
        EXPECT_EQ(rs->Value(QStringLiteral("Rating")).toInt(), i % 5 + 1);
        if (name == rs->Value(QStringLiteral("Title")).toString() + QStringLiteral(".mp3"))
            ++renamed;
        else
            EXPECT_EQ(name, QStringLiteral("t%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(rows, kTracks);
    EXPECT_EQ(renamed, 149);
    EXPECT_FALSE(db->TableDefs().Contains(QStringLiteral("PendingRenames")));
    db->Close();
}

// Rename Files with Use Artist Name and Use Title over four tracks of one folder, where "y" by
// "a" leaves b_x.mp3 for a_y.mp3 and "x" by "b" then takes b_x.mp3, killed just after that
// fourth rename, before the rows are written: the next start gives each track the file that holds
// its own bytes, with its rating, and no file is left without its track.
TEST(Process, AKillAfterAFileTookANameAnotherGaveUpLeavesEachTrackOnItsOwnFile) {
    RenameWorld w(QStringLiteral("kill after a name was taken"));
    const QString& files = w.files;
    ASSERT_TRUE(QDir().mkpath(files));
    const struct {
        const char *file, *artist, *title, *renamed;
        int rating;
    } tracks[] = {{"b_x.mp3", "a", "y", "a_y.mp3", 5},
                  {"m.mp3", "c", "n", "c_n.mp3", 2},
                  {"q.mp3", "d", "r", "d_r.mp3", 3},
                  {"z.mp3", "b", "x", "b_x.mp3", 1}};
    {
        auto db = w.open();
        for (const auto& t : tracks) {
            QFile f(files + QLatin1Char('/') + QLatin1String(t.file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("the bytes of ") + t.title);
            db->Execute(
                QStringLiteral("INSERT INTO [MediaFiles] ([Title], [Artist], [FilePath], [FileName], "
                               "[FriendlyFilePathID], [Format], [Rating]) "
                               "VALUES ('%1', '%2', '%3', '%4', '%3/%4', 'MP3', %5)")
                    .arg(QLatin1String(t.title), QLatin1String(t.artist), files, QLatin1String(t.file))
                    .arg(t.rating));
        }
        db->Close();
    }

    QProcessEnvironment killed = w.env(QStringLiteral("killed"));
    killed.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILL_AT_RENAME));
    killed.insert(QStringLiteral("CANTORRA_KILL_AT"), QStringLiteral("renamed:/b_x.mp3"));
    killed.insert(QStringLiteral("CANTORRA_RENAME_WITH_ARTIST"), QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(RenameWorld::runKilled(killed));
    // Every file was renamed on the disk; no row was written.
    ASSERT_EQ(QDir(files).entryList(QDir::Files, QDir::Name).join(QStringLiteral(", ")).toStdString(),
              "a_y.mp3, b_x.mp3, c_n.mp3, d_r.mp3");

    startAndEnd(w, QStringLiteral("next"));
    auto db = w.open();
    QStringList named;
    for (const auto& t : tracks) {
        SCOPED_TRACE(t.title);
        auto rs =
            db->OpenRecordset(QStringLiteral("SELECT [FilePath], [FileName], [FriendlyFilePathID], [Rating] "
                                             "FROM [MediaFiles] WHERE [Title] = '%1'")
                                  .arg(QLatin1String(t.title)));
        ASSERT_FALSE(rs->Eof());
        const QString name = rs->Value(QStringLiteral("FileName")).toString();
        EXPECT_EQ(name.toStdString(), t.renamed);
        EXPECT_EQ(rs->Value(QStringLiteral("FriendlyFilePathID")).toString(),
                  files + QLatin1Char('/') + name);
        EXPECT_EQ(rs->Value(QStringLiteral("Rating")).toInt(), t.rating);
        QFile f(rs->Value(QStringLiteral("FilePath")).toString() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("the bytes of ") + t.title);
        named << name;
        rs->MoveNext();
        EXPECT_TRUE(rs->Eof());
    }
    named.sort();
    EXPECT_EQ(named.join(QStringLiteral(", ")).toStdString(),
              QDir(files).entryList(QDir::Files, QDir::Name).join(QStringLiteral(", ")).toStdString());
    EXPECT_FALSE(db->TableDefs().Contains(QStringLiteral("PendingRenames")));
    db->Close();
}

// A folder variable holding a byte that is not valid text: the program says which folder it
// cannot use, naming its bytes, and ends; nothing is made, neither under that name nor under the
// name Qt would read it as. (The value goes to the program as bytes, through this process's own
// environment.)
TEST(Process, AFolderNamedWithBytesThatAreNotTextIsRefusedAndNothingIsMade) {
    const struct {
        const char* variable;
        const char* folder;
        bool withoutProgramFolder; // CANTORRA_HOME unset, so that the data folder names it
    } cases[] = {{"CANTORRA_HOME", "/home\xff", false},
                 {"XDG_DATA_HOME", "/data\xff", true},
                 {"XDG_CONFIG_HOME", "/config\xff", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        World w;
        const QByteArray root = QFile::encodeName(w.dir.path()) + "/world";
        ASSERT_EQ(::mkdir(root.constData(), 0700), 0);
        const QStringList variables = {QStringLiteral("CANTORRA_HOME"), QStringLiteral("XDG_DATA_HOME"),
                                       QStringLiteral("XDG_CONFIG_HOME"),
                                       QStringLiteral("CANTORRA_READY_FILE")};
        QList<QPair<QByteArray, QByteArray>> saved;
        for (const QString& v : variables)
            saved.append({v.toLatin1(), qgetenv(v.toLatin1().constData())});
        qputenv("CANTORRA_HOME", root + "/home");
        qputenv("XDG_DATA_HOME", root + "/data");
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("CANTORRA_READY_FILE", QFile::encodeName(w.readyFile(QStringLiteral("bytes"))));
        if (c.withoutProgramFolder) qunsetenv("CANTORRA_HOME");
        qputenv(c.variable, root + c.folder);
        QProcess p; // no environment of its own: this process's, byte for byte
        p.start(kProgram, {});
        const bool ended = p.waitForFinished(30000);
        for (const auto& v : saved)
            v.second.isNull() ? qunsetenv(v.first.constData()) : qputenv(v.first.constData(), v.second);
        ASSERT_TRUE(ended);
        EXPECT_EQ(p.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("MsgBox:"))) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.variable) + QStringLiteral(" names:\n") +
                                 QFile::decodeName(root) + QString::fromLatin1(c.folder).chopped(1) +
                                 QStringLiteral("\\xFF")))
            << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(w.readyFile(QStringLiteral("bytes"))));
        EXPECT_EQ(
            QDir(QFile::decodeName(root)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }
}

// Every user starts the program from the build tree as from an installed copy: the shared files
// it fills a program folder from are readable by all, and their folders open to all (the
// catalogue template holds no data and no password).
TEST(BuildTree, EveryUserReadsTheSharedFilesTheProgramStartsFrom) {
    const QString share = QStringLiteral(CANTORRA_RESOURCE_DIR);
    ASSERT_TRUE(QFileInfo(share + QStringLiteral("/default.dat")).isFile());
    QStringList closed;
    QDirIterator it(share, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        const mode_t needed = S_ISDIR(st.st_mode) ? (S_IROTH | S_IXOTH) : S_IROTH;
        if (!S_ISLNK(st.st_mode) && (st.st_mode & needed) != needed)
            closed << QDir(share).relativeFilePath(path) + QStringLiteral(" ") +
                          QString::number(st.st_mode & 0777, 8);
    }
    EXPECT_EQ(closed, QStringList());
}

TEST(Process, EndDuringAYieldingOperationNeverReturnsIntoIt) {
    World w;
    QProcessEnvironment env = w.env(QStringLiteral("probe"));
    env.insert(QStringLiteral("PROBE_MARKER_DIR"), w.dir.path());
    QProcess p;
    start(p, QStringLiteral(CANTORRA_EXIT_PROBE_EXE), env);
    ASSERT_TRUE(waitFor(w.dir.path() + QStringLiteral("/busy"), 30000))
        << p.readAllStandardError().toStdString();
    signal(p, SIGTERM);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    // The operation yielded many times before and never ran again after the exit began.
    EXPECT_FALSE(QFileInfo::exists(w.dir.path() + QStringLiteral("/resumed")));
    QFile steps(w.dir.path() + QStringLiteral("/steps"));
    ASSERT_TRUE(steps.open(QIODevice::ReadOnly));
    EXPECT_GT(steps.readAll().toInt(), 0);
    EXPECT_EQ(w.setting(QStringLiteral("LastAccessDatabase")), QStringLiteral("music.mmf"));
    EXPECT_TRUE(protectedCatalogue(w.home + QStringLiteral("/Databases/music.mmf")));
}

// Under a real X server (Xvfb) the window draws its bands where the layout
// puts them. Set CANTORRA_KEEP_SCREENSHOT to a file name to keep the picture.
TEST(Process, WindowDrawsItsBandsUnderXvfb) {
    const QString xvfbProgram = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfbProgram.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    QProcess xvfb;
    // -displayfd 1: the server picks a free display and writes its number to us.
    xvfb.start(xvfbProgram, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
    ASSERT_TRUE(xvfb.waitForStarted(60000));
    QByteArray display;
    for (int i = 0; i < 600 && !display.contains('\n'); ++i) { // a minute at most
        xvfb.waitForReadyRead(100);
        display += xvfb.readAllStandardOutput();
    }
    ASSERT_TRUE(display.contains('\n')) << "Xvfb did not start";

    World w;
    QProcessEnvironment env = w.env(QStringLiteral("x"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display.trimmed()));
    const QString shot = w.dir.path() + QStringLiteral("/main-window.png");
    env.insert(QStringLiteral("CANTORRA_SCREENSHOT"), shot);
    QProcess p;
    start(p, kProgram, env);
    const bool ready = waitFor(w.readyFile(QStringLiteral("x")), 60000);
    if (ready) {
        signal(p, SIGTERM);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0);
    } else {
        p.kill();
        p.waitForFinished();
    }
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    ASSERT_TRUE(ready) << p.readAllStandardError().toStdString();
    const QString keep = qEnvironmentVariable("CANTORRA_KEEP_SCREENSHOT");
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(shot, keep);
    }

    QImage img(shot);
    ASSERT_FALSE(img.isNull());
    // A 1280 x 1024 screen is 19200 x 15360 twips: the window is 0.85 of its
    // height (13056) and, 1.5 times that being wider than the screen less
    // 1000, the screen's width less 1000 (18200).
    EXPECT_EQ(img.height(), 13056 / 15);
    EXPECT_EQ(img.width(), 18200 / 15);
    auto isWhite = [&](int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; };
    auto isDark = [&](int x, int y) {
        const QColor c = img.pixelColor(x, y);
        return qAbs(c.red() - 64) < 8 && qAbs(c.green() - 64) < 8 && qAbs(c.blue() - 64) < 8;
    };
    // The side panels' header strips are blue bands 225 twips (15 pixels) high.
    auto isStrip = [&](int x, int y) {
        const QColor c = img.pixelColor(x, y);
        return c.blue() > 80 && c.blue() - c.red() > 30;
    };
    // The top of the lowest strip at or above row `from` in column x; -1 when none.
    auto stripAbove = [&](int x, int from) {
        int y = from;
        while (y > 0 && !isStrip(x, y))
            --y;
        if (y <= 0) return -1;
        const int bottom = y;
        while (y > 0 && isStrip(x, y - 1))
            --y;
        return bottom - y + 1 == 15 ? y : -1;
    };
    const int gridLeft = 3460 / 15;
    // Play panel (1800 twips high) across the bottom, right above the status bar.
    const int playTop = stripAbove(2, img.height() - 1);
    ASSERT_GT(playTop, 0);
    EXPECT_GE(img.height() - playTop - 120, 18); // a status bar below it
    EXPECT_LE(img.height() - playTop - 120, 34);
    // Play list panel (1500 twips) on the play panel, from the grid's left edge.
    const int listTop = stripAbove(gridLeft + 4, playTop - 1);
    EXPECT_EQ(listTop + 100, playTop);
    EXPECT_FALSE(isStrip(gridLeft - 6, listTop + 5)); // it does not reach into the tree column
    // Album cover panel (1620 twips) under the tree, ending beside the play list panel.
    const int coverTop = stripAbove(180, playTop - 1);
    EXPECT_NEAR(coverTop + 108, playTop + 1, 1);
    // The grid right of the splitter is white, the tree left of it has the
    // skin's darker tree colour (its fixed nodes are drawn in light colours);
    // the search bar above the grid has the skin's dark colour.
    EXPECT_TRUE(isWhite(img.width() * 6 / 10, listTop - 30));
    EXPECT_EQ(img.pixelColor(gridLeft / 2, coverTop - 30), QColor(0x30, 0x30, 0x30));
    EXPECT_TRUE(isDark(gridLeft + 3, 85));
}

} // namespace

// Another process saving the last catalogue, "Copy.mmf", through the safe writer holds its
// temporary locked, and so does its save of a play list beside it; the start that opens that
// catalogue leaves both, and each save puts its file in place.
TEST(Process, AStartLeavesAnotherProcesssSaveOfItsCatalogue) {
    World w;
    const QString databases = w.home + QStringLiteral("/Databases");
    const QString copy = databases + QStringLiteral("/Copy.mmf");
    startAndEnd(w, QStringLiteral("first"));
    ASSERT_TRUE(QFile::copy(databases + QStringLiteral("/music.mmf"), copy));
    {
        QSettings store(w.config + QStringLiteral("/Rozad/Cantorra Database.ini"), QSettings::IniFormat);
        store.setValue(QStringLiteral("Cantorra Database/LastAccessDatabase"), QStringLiteral("Copy.mmf"));
    }
    QFile source(copy);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    files::SafeFile save(QFile::encodeName(copy).toStdString());
    ASSERT_TRUE(save.open());
    ASSERT_TRUE(save.write(bytes.constData(), std::size_t(bytes.size())));
    // And a save of a play list of that folder, still running too.
    files::SafeFile list(QFile::encodeName(databases + QStringLiteral("/Other.dat")).toStdString());
    ASSERT_TRUE(list.open());
    ASSERT_TRUE(list.write(" 1 \n", 4));
    const auto temporaries = [&] {
        return QDir(databases).entryList(
            {QStringLiteral(".Copy.mmf.~cantorra-tmp~*"), QStringLiteral(".Other.dat.~cantorra-tmp~*")},
            QDir::Files | QDir::Hidden);
    };
    ASSERT_EQ(temporaries().size(), 2);
    startAndEnd(w, QStringLiteral("second"));
    EXPECT_EQ(w.setting(QStringLiteral("LastAccessDatabase")), QStringLiteral("Copy.mmf"));
    EXPECT_EQ(temporaries().size(), 2);
    EXPECT_TRUE(save.commit()) << save.error();
    EXPECT_TRUE(list.commit()) << list.error();
}

// Compact and Save As killed (SIGKILL) at points inside a long copy (10,000 tracks): at a write
// of the copy or its journal early and midway, and between the whole copy and its rename.
// Whatever the kill left beside the catalogue (the copy, its journal) goes at the next start;
// files of the user's whose names look alike stay, and so do a copy and its journal that a second
// program still running holds.
TEST(Process, WhatACompactOrSaveAsKilledInsideItsCopyLeftGoesAtTheNextStart) {
    if (QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty()) GTEST_SKIP() << "no flock tool";
    RenameWorld w(QStringLiteral("kill inside a copy"));
    {
        auto db = w.open();
        db->BeginTrans();
        for (int i = 1; i <= 10000; ++i)
            db->Execute(
                QStringLiteral("INSERT INTO [MediaFiles] ([Title], [Artist], [FilePath], [FileName], "
                               "[Format]) VALUES ('Song %1 %3', 'Zelnor', '/music/%2', 't%1.mp3', 'MP3')")
                    .arg(i)
                    .arg(i % 97)
                    .arg(QString(200, QLatin1Char('x'))));
        db->CommitTrans();
        db->Close();
    }
    const QString databases = w.home + QStringLiteral("/Databases");
    const auto ours = [&] {
        return QDir(databases).entryList({QStringLiteral("*~cantorra-tmp~*"), QStringLiteral("*.NEW*")},
                                         QDir::Files | QDir::Hidden, QDir::Name);
    };
    const struct {
        const char* operation;
        const char* kill;
        const char* writes; // CANTORRA_KILL_AT_WRITE
    } cases[] = {
        {"compact", "write:/.music.mmf.~cantorra-tmp~", "5"},
        {"compact", "write:/.music.mmf.~cantorra-tmp~", "400"},
        {"compact", "chmod:/.music.mmf.~cantorra-tmp~", ""},
        {"saveas", "write:/.Copy.mmf.~cantorra-tmp~", "2"},
        {"saveas", "chmod:/.Copy.mmf.~cantorra-tmp~", ""},
    };
    // Files of the user's named like the program's, and a copy of a second program at work.
    const QString held = QStringLiteral(".Rock.mmf.~cantorra-tmp~Held01");
    QStringList kept = {QStringLiteral("Rock.mmf.NEW"),
                        QStringLiteral("Rock.mmf.NEW-journal"),
                        QStringLiteral(".music.mmf.backup"),
                        QStringLiteral(".Copy.mmf.backup"),
                        held,
                        held + QStringLiteral("-journal")};
    kept.sort();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.kill + " " + c.writes);
        ASSERT_EQ(ours(), QStringList());
        QProcessEnvironment env = w.env(QStringLiteral("killed"));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILL_AT_RENAME));
        env.insert(QStringLiteral("CANTORRA_KILL_AT_WRITE"), QLatin1String(c.writes));
        QProcess killed;
        start(killed, QStringLiteral(CANTORRA_COPYKILL_PROBE_EXE), env,
              {QLatin1String(c.operation), QLatin1String(c.kill)});
        ASSERT_TRUE(killed.waitForFinished(120000));
        ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << killed.readAllStandardError().toStdString();
        const QStringList left = ours();
        ASSERT_FALSE(left.isEmpty());
        // Inside the copy: its first pages are written.
        if (QByteArray(c.writes) == "400") {
            EXPECT_GT(QFileInfo(databases + QLatin1Char('/') + left.first()).size(), 0)
                << left.first().toStdString();
        }
        for (const QString& name : kept) {
            QFile f(databases + QLatin1Char('/') + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'u'));
        }
        QProcess holder;
        ASSERT_NO_FATAL_FAILURE(holdLocked(holder, databases + QLatin1Char('/') + held));
        ASSERT_NO_FATAL_FAILURE(startAgainAndEnd(w));
        signal(holder, SIGKILL);
        holder.waitForFinished(30000);
        QStringList now =
            ours() + QDir(databases).entryList({QStringLiteral("*.backup")}, QDir::Files | QDir::Hidden);
        now.sort();
        EXPECT_EQ(now, kept) << "left by the kill: " << left.join(QLatin1Char(' ')).toStdString();
        for (const QString& name : kept) {
            EXPECT_EQ(FileBytes(databases + QLatin1Char('/') + name), QByteArray(4096, 'u'))
                << name.toStdString();
            QFile::remove(databases + QLatin1Char('/') + name);
        }
        EXPECT_TRUE(protectedCatalogue(w.music));
        auto db = w.open();
        EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM [MediaFiles]"))
                      ->Value(QStringLiteral("n"))
                      .toInt(),
                  10000);
        db->Close();
    }
}

// Copy File(s) To Folder killed (SIGKILL) inside a large file (8 MiB, at its third block), as the
// copy takes its name, and before its record exists: the next start removes the hidden temporary
// the kill left in the destination, and its own record, beside the window; the files copied
// before the kill, the user's files there whose names look alike (a ".backup", a
// temporary-looking name of a file the run did not copy) and a temporary that a second program
// still running holds stay.
TEST(Process, WhatACopyToFolderKilledInsideAFileLeftGoesAtTheNextStart) {
    if (QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty()) GTEST_SKIP() << "no flock tool";
    RenameWorld w(QStringLiteral("kill inside a copy to a folder"));
    ASSERT_TRUE(QDir().mkpath(w.files));
    const QString dest = w.dir.path() + QStringLiteral("/stick");
    ASSERT_TRUE(QDir().mkpath(dest));
    {
        auto db = w.open();
        for (const char* name : {"a.mp3", "big.mp3", "c.mp3"}) {
            QFile f(w.files + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(qstrcmp(name, "big.mp3") == 0 ? 8 << 20 : 1000, name[0]));
            db->Execute(QStringLiteral("INSERT INTO [MediaFiles] ([Title], [FilePath], [FileName], [Format]) "
                                       "VALUES ('%1', '%2', '%1', 'MP3')")
                            .arg(QLatin1String(name), w.files));
        }
        db->Close();
    }
    const auto inDest = [&] {
        return QDir(dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                                    QDir::Name);
    };
    const auto records = [&] {
        return QDir(w.home).entryList({QStringLiteral("*copy-to-folder*")}, QDir::AllEntries | QDir::Hidden);
    };
    const struct {
        const char* kill;
        const char* writes;
        int left; // temporaries of big.mp3 the kill left
    } cases[] = {
        {"write:/.big.mp3.~cantorra-tmp~", "3", 1},
        {"rename:/big.mp3", "", 1},
        {"temporary:/.copy-to-folder.~cantorra-tmp~", "", 0},
    };
    const QString held = QStringLiteral(".big.mp3.~cantorra-tmp~Held01");
    const QStringList usersOwn = {QStringLiteral(".big.mp3.backup"),
                                  QStringLiteral(".other.mp3.~cantorra-tmp~a1B2c3"), held};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kill) + " " + c.writes);
        for (const QString& name : inDest())
            QFile::remove(dest + QLatin1Char('/') + name);
        QProcessEnvironment env = w.env(QStringLiteral("killed"));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILL_AT_RENAME));
        env.insert(QStringLiteral("CANTORRA_KILL_AT_WRITE"), QLatin1String(c.writes));
        env.insert(QStringLiteral("CANTORRA_COPY_TO"), dest);
        QProcess killed;
        start(killed, QStringLiteral(CANTORRA_COPYKILL_PROBE_EXE), env,
              {QStringLiteral("copyto"), QLatin1String(c.kill)});
        ASSERT_TRUE(killed.waitForFinished(120000));
        ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << killed.readAllStandardError().toStdString();
        const QStringList left = inDest().filter(QStringLiteral(".big.mp3.~cantorra-tmp~"));
        ASSERT_EQ(left.size(), c.left) << inDest().join(QLatin1Char(' ')).toStdString();
        const QStringList copied = inDest().filter(QRegularExpression(QStringLiteral("^[a-z]+\\.mp3$")));
        for (const QString& name : usersOwn) {
            QFile f(dest + QLatin1Char('/') + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the user's");
        }
        QProcess holder;
        ASSERT_NO_FATAL_FAILURE(holdLocked(holder, dest + QLatin1Char('/') + held));
        ASSERT_NO_FATAL_FAILURE(startAgainAndEnd(w, [&] {
            EXPECT_TRUE(QTest::qWaitFor([&] { return records().isEmpty(); }, 60000))
                << records().join(QLatin1Char(' ')).toStdString();
        }));
        signal(holder, SIGKILL);
        holder.waitForFinished(30000);
        QStringList expected = copied + usersOwn;
        expected.sort();
        EXPECT_EQ(inDest(), expected) << "left by the kill: " << left.join(QLatin1Char(' ')).toStdString();
        for (const QString& name : usersOwn)
            EXPECT_EQ(FileBytes(dest + QLatin1Char('/') + name), QByteArray("the user's"))
                << name.toStdString();
    }
}

// A probe program run under sharemount, its printed lines read as they come. Whatever happens,
// nothing is left behind: the probe and the harness are ended with it, the mounts going with
// their server.
class MountedProbe {
public:
    // Inside the test's own share already, `program` is the probe itself.
    MountedProbe(const QProcessEnvironment& env, const QStringList& args,
                 const QString& program = QStringLiteral(CANTORRA_SHAREMOUNT_EXE)) {
        start(mounts, program, env, args);
    }
    ~MountedProbe() {
        if (mounts.state() == QProcess::NotRunning) return;
        if (probe > 0) ::kill(pid_t(probe), SIGKILL);
        mounts.kill();
        mounts.waitForFinished(30000);
    }
    // Waits, `bound` (three minutes) at most, until the probe printed one of `last` or the harness
    // ended; false when neither came. The probe's pid is read from its first line.
    bool Settle(const QStringList& last, int bound = 180000) {
        const auto read = [&] {
            while (mounts.canReadLine())
                lines << QString::fromLocal8Bit(mounts.readLine()).trimmed();
            for (const QString& line : last)
                if (lines.contains(line)) return true;
            return false;
        };
        const bool settled =
            QTest::qWaitFor([&] { return read() || mounts.state() == QProcess::NotRunning; }, bound);
        read();
        for (const QString& line : lines)
            if (line.startsWith(QStringLiteral("pid "))) probe = line.mid(4).toLongLong();
        return settled && probe > 0;
    }
    // No namespace or mount could be made here.
    bool Cannot() const { return mounts.state() == QProcess::NotRunning && mounts.exitCode() == 77; }
    // What the probe printed and what the harness said on its error output.
    std::string Told() {
        stderr_ += QString::fromLocal8Bit(mounts.readAllStandardError());
        return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + stderr_).toStdString();
    }

    QProcess mounts;
    qint64 probe = 0;
    QStringList lines;

private:
    QString stderr_;
};

// After SIGTERM to a program that a share which stopped answering may hold: its exit sequence ran
// (the lock released, the play list saved), though the kernel may keep its process entry while
// it holds a thread, and a new start of the program works meanwhile. What the kernel holds goes
// with the mounts, when the harness is ended (MountedProbe).
void expectEndedAndStartedAgain(const RenameWorld& w, const std::string& told) {
    const QString lock = w.home + QStringLiteral("/cantorra-database.lock");
    const QString playList = w.home + QStringLiteral("/Databases/music.dat");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !QFileInfo::exists(lock) && QFileInfo::exists(playList); }, 30000))
        << "the exit sequence did not run\n"
        << told;
    startAgainAndEnd(w);
}

// The share's side of the open-file dialogs' tests: a user's home folder holding the share's mount
// point ("share"), and the folder it serves, whose "music" holds a play list naming the first
// track and a picture.
struct DialogShare {
    explicit DialogShare(const RenameWorld& w)
        : root(QFileInfo(w.dir.path()).canonicalFilePath()), user(root + QStringLiteral("/user")),
          served(root + QStringLiteral("/served")), music(user + QStringLiteral("/share/music")) {}
    bool Made(const RenameWorld& w) const {
        if (!QDir().mkpath(user + QStringLiteral("/share")) ||
            !QDir().mkpath(served + QStringLiteral("/music")))
            return false;
        QFile list(served + QStringLiteral("/music/list.m3u"));
        QImage cover(8, 8, QImage::Format_RGB32);
        cover.fill(Qt::red);
        return list.open(QIODevice::WriteOnly) &&
               list.write(
                   (QStringLiteral("#EXTM3U\r\n") + w.files + QStringLiteral("/t1.mp3\r\n")).toUtf8()) > 0 &&
               cover.save(served + QStringLiteral("/music/cover.png"));
    }
    // sharemount's arguments for the probe's route `what`, after `options`.
    QStringList Args(const QString& what, const QStringList& options = {}) const {
        return options + QStringList{user + QStringLiteral("/share"), served, QStringLiteral("--"),
                                     QStringLiteral(CANTORRA_FILEDIALOG_PROBE_EXE), what};
    }
    QString root, user, served, music;
};

// Load Playlist, Make Playlist, Export Selected Tracks and Edit Track's Select Album Cover, each
// with a file in a share (mounted in the user's home folder, sharemount) that stopped answering,
// its path typed into the dialog and Return, as the user does: the share silent before the dialog
// opened (after a list was loaded from it), or falling silent just after the dialog's own ask
// answered, as the file is read or written. Each says the file does not answer, naming it (and the
// dialog the folder of its last choice, where it would have opened), and nothing stands still: the
// window's loop turns in every slice. SIGTERM then runs the exit sequence while a thread waits on
// the share, and a new start works with the share still silent. Skipped where no such namespace or
// mount can be made.
TEST(Process, TheOpenFileDialogsWithAFileOnAShareThatStopsAnsweringNeverHoldTheWindow) {
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
    RenameWorld w(QStringLiteral("file dialogs"));
    ASSERT_TRUE(w.addTracks(2));
    const DialogShare share(w);
    ASSERT_TRUE(share.Made(w));
    QProcessEnvironment env = w.env(QStringLiteral("probe"));
    env.insert(QStringLiteral("HOME"), share.user);
    const QString music = share.music;
    const auto file = [&music](const char* name) { return music + QLatin1Char('/') + QLatin1String(name); };
    const auto folderSilent = [&music](const char* title) {
        return QStringLiteral("box %1: The folder \"%2\" does not answer.").arg(QLatin1String(title), music);
    };
    const auto fileSilent = [&file](const char* title, const char* name, const char* more = "") {
        return QStringLiteral("box %1: The file \"%2\" does not answer.%3")
            .arg(QLatin1String(title), file(name), QLatin1String(more));
    };
    const QString playList = w.home + QStringLiteral("/Databases/music.dat");
    const struct {
        const char* route;
        const char* quietAt; // the name whose second look-up the share falls silent at
        QStringList boxes;   // what the user is told, in any order
    } cases[] = {
        {"silent",
         nullptr,
         {QStringLiteral("box Load Playlist: No line of|%1|names a track of this catalogue. The play list is "
                         "unchanged.")
              .arg(file("list.m3u")),
          folderSilent("Load Playlist"), fileSilent("Load Playlist", "list.m3u"),
          folderSilent("Make Playlist"), fileSilent("Make Playlist", "out.m3u"),
          folderSilent("Export to Text File"), fileSilent("Export to Text File", "out.txt"),
          folderSilent("Select Album Cover"), fileSilent("Select Album Cover", "cover.png")}},
        {"load", "list.m3u", {fileSilent("Load Playlist", "list.m3u", " The play list is unchanged.")}},
        {"make", "out.m3u", {fileSilent("Cantorra Database", "out.m3u", " It was not written.")}},
        {"export", "out.txt", {fileSilent("Cantorra Database", "out.txt", " It was not written.")}},
        {"picture", "cover.png", {fileSilent("Cantorra Database", "cover.png")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        QFile::remove(playList);
        QStringList options;
        if (c.quietAt)
            options << QStringLiteral("--quiet-at") << QLatin1String(c.quietAt) << QStringLiteral("2");
        MountedProbe run(env, share.Args(QLatin1String(c.route), options));
        // A route takes a slice or two of five seconds; a window stuck for 30 s ends the probe.
        const bool settled = run.Settle({QStringLiteral("waiting")});
        const auto told = [&] { return run.Told(); };
        if (run.Cannot()) GTEST_SKIP() << told();
        if (!settled || !run.lines.contains(QStringLiteral("waiting"))) {
            ADD_FAILURE() << "the route never ended:\n" << told();
            continue;
        }
        EXPECT_TRUE(run.lines.filter(QStringLiteral("still ")).isEmpty()) << told();
        EXPECT_TRUE(run.lines.filter(QStringLiteral("no name box")).isEmpty()) << told();
        QStringList boxes = run.lines.filter(QRegularExpression(QStringLiteral("^box ")));
        QStringList expected = c.boxes;
        boxes.sort();
        expected.sort();
        EXPECT_EQ(boxes, expected) << told();
        // Nothing was written into the share.
        EXPECT_FALSE(QFileInfo::exists(share.served + QStringLiteral("/music/out.m3u")));
        EXPECT_FALSE(QFileInfo::exists(share.served + QStringLiteral("/music/out.txt")));

        ::kill(pid_t(run.probe), SIGTERM);
        expectEndedAndStartedAgain(w, told());
    }
}

// The program on a virtual display with openbox, Load Playlist open on a share that stopped
// answering, a thread held in the kernel by the file typed there: SIGTERM runs the exit sequence
// and no window of the program stays on the display (asked of the X server), though the kernel
// keeps the process's entry until the share answers (sharemount --keep-held); a new start works
// meanwhile. Skipped where no such namespace or mount can be made, or without Xvfb and openbox.
TEST(Process, AfterSigtermNoWindowOfTheProgramStaysWhileAThreadWaitsOnASilentShare) {
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
    if (VirtualDisplay::Missing() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs Xvfb, openbox and xdotool";
    VirtualDisplay display;
    QString why;
    ASSERT_TRUE(display.Start(&why)) << why.toStdString();
    RenameWorld w(QStringLiteral("dialog term"));
    ASSERT_TRUE(w.addTracks(1));
    const DialogShare share(w);
    ASSERT_TRUE(share.Made(w));
    QProcessEnvironment env = w.env(QStringLiteral("probe"));
    for (const QString& key : {QStringLiteral("DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")})
        env.insert(key, display.Environment().value(key));
    env.insert(QStringLiteral("HOME"), share.user);
    // The X server's windows of the process `pid` (by the window manager's pid property) and those
    // titled "Load Playlist", mapped or not.
    const auto windows = [&display](qint64 pid) {
        QStringList found;
        for (const QStringList& args :
             {QStringList{QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid)},
              QStringList{QStringLiteral("search"), QStringLiteral("--name"),
                          QStringLiteral("^Load Playlist$")}}) {
            QProcess xdotool;
            xdotool.setProcessEnvironment(display.Environment());
            xdotool.start(QStringLiteral("xdotool"), args);
            if (!xdotool.waitForFinished(30000)) return QStringList(QStringLiteral("xdotool did not answer"));
            found << QString::fromLatin1(xdotool.readAllStandardOutput())
                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        found.removeDuplicates();
        return found;
    };
    MountedProbe run(env, share.Args(QStringLiteral("term"), {QStringLiteral("--keep-held")}));
    const bool settled = run.Settle({QStringLiteral("waiting")});
    const auto told = [&] { return run.Told(); };
    if (run.Cannot()) GTEST_SKIP() << told();
    ASSERT_TRUE(settled && run.lines.contains(QStringLiteral("waiting"))) << told();
    EXPECT_TRUE(run.lines.contains(
        QStringLiteral("box Load Playlist: The file \"%1/list.m3u\" does not answer.").arg(share.music)))
        << told();
    EXPECT_TRUE(run.lines.filter(QStringLiteral("still ")).isEmpty()) << told();
    ASSERT_FALSE(windows(run.probe).isEmpty()) << "the program shows no window\n" << told();

    ::kill(pid_t(run.probe), SIGTERM);
    const QString lock = w.home + QStringLiteral("/cantorra-database.lock");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(lock); }, 30000))
        << "the exit sequence did not run\n"
        << told();
    // The process has ended but for the thread the kernel holds: its entry stays.
    const auto state = [&run] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(run.probe));
        if (!stat.open(QIODevice::ReadOnly)) return QByteArray("gone");
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 2, 1);
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return state() == "Z"; }, 30000)) << state().constData();
    QStringList left;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (left = windows(run.probe)).isEmpty(); }, 10000))
        << "left on the display: " << left.join(QLatin1Char(' ')).toStdString() << "\n"
        << told();
    EXPECT_EQ(state(), "Z") << "the kernel let the process go before its windows were looked at";

    // A new start works with the share still silent.
    startAgainAndEnd(w);

    // The share answers: the held thread ends, and with it the process.
    ::kill(pid_t(run.mounts.processId()), SIGUSR2);
    ASSERT_TRUE(run.mounts.waitForFinished(60000)) << told();
    EXPECT_EQ(run.mounts.exitCode(), 0) << told();
}

// Mounts whose server answered the kernel's handshake and then nothing, one named like a network
// share and one like a disk (which the folder tree shows), in the home folder and in a mount
// namespace of the test's own: with its four tracks ticked, the program takes Edit › Copy File(s)
// To Folder... (three times) or the toolbar's Add, where the share's folder is clicked; the window
// shows, the event loop turns in every slice, the folder dialog lists the disk and not the share,
// a click on either takes the tree back home and says the folder does not answer, one thread at
// most waits on each, and SIGTERM then ends the program. Skipped where no such namespace or mount
// can be made.
TEST(Process, AMountWhoseServerWentSilentNeverHoldsTheWindow) {
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
    RenameWorld w(QStringLiteral("silent mount"));
    ASSERT_TRUE(w.addTracks(4));
    // The user's home folder holds the mounts, so the trees list them as its sub-folders.
    const QString home = QFileInfo(w.dir.path()).canonicalFilePath();
    const QString share = home + QStringLiteral("/share"), disk = home + QStringLiteral("/disk");
    ASSERT_TRUE(QDir().mkpath(share) && QDir().mkpath(disk));
    QProcessEnvironment env = w.env(QStringLiteral("probe"));
    env.insert(QStringLiteral("HOME"), home);

    const struct {
        const char* step;
        int times;                                 // the window opened so many times in a row
        QString click;                             // what is clicked in its folder tree
        int waiting;                               // threads left waiting on a silent mount
        std::function<bool(const QString&)> shows; // what the window shows
    } cases[] = {
        // The folder dialog's drives: "/", the disk, and any the machine has besides; never the share.
        // A click on the disk's node takes the tree back home and says the disk does not answer.
        {"copy", 3, disk, 1,
         [&](const QString& shown) {
             const QStringList list = shown.section(QStringLiteral(" then "), 0, 0).split(QLatin1Char('|'));
             return list.contains(QStringLiteral("/")) && list.contains(disk) && !list.contains(share) &&
                    shown.section(QStringLiteral(" then "), 1) ==
                        QStringLiteral("%1, told: The folder \"%2\" does not answer.").arg(home, disk);
         }},
        // The share typed into the folder dialog's box: neither Return nor OK takes it, and OK says
        // it does not answer. Its ask keeps one thread beside the disk's.
        {"typed", 1, share, 2,
         [&](const QString& shown) {
             return shown == QStringLiteral("tree %1, not taken, message The folder \"%2\" does not answer. "
                                            "Type or choose a folder, or Cancel.")
                                 .arg(home, share);
         }},
        // The share's folder node, clicked in Add Music Files' tree, takes the tree back home too.
        {"add", 1, share, 2,
         [&](const QString& shown) {
             return shown == QStringLiteral("Form2 then %1, told: The folder \"%2\" does not answer.")
                                 .arg(home, share);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        MountedProbe run(env,
                         {share, QStringLiteral("fileserver:/music"), disk,
                          QStringLiteral("/dev/cantorra-silent"), QStringLiteral("--"),
                          QStringLiteral(CANTORRA_SILENTMOUNT_PROBE_EXE), QLatin1String(c.step), c.click});
        // The probe's step takes about a slice of five seconds; a window stuck for 30 s ends it.
        const bool settled = run.Settle({QStringLiteral("waiting")});
        const std::string told = run.Told();
        if (run.Cannot()) GTEST_SKIP() << told;
        QProcess& mounts = run.mounts;
        const QStringList& lines = run.lines;
        const qint64 probe = run.probe;
        // Each route fails on its own: the next one is tried still.
        const QStringList shown = lines.filter(QStringLiteral("shown %1: ").arg(QLatin1String(c.step)));
        if (!settled || shown.size() != c.times) {
            ADD_FAILURE() << "the window never showed:\n" << told;
            continue;
        }
        for (const QString& line : shown)
            EXPECT_TRUE(c.shows(line.section(QStringLiteral(": "), 1))) << told;
        // The disk was asked by one thread however often the tree was built; the share only when
        // clicked, by one more (where the kernel says where threads wait).
        const QStringList waiting = lines.filter(QStringLiteral("threads waiting on a silent mount: "));
        ASSERT_EQ(waiting.size(), 1) << told;
        if (!waiting.first().endsWith(QStringLiteral(": -1"))) {
            EXPECT_TRUE(waiting.first().endsWith(QStringLiteral(": %1").arg(c.waiting))) << told;
        }
        EXPECT_TRUE(lines.filter(QStringLiteral("still ")).isEmpty()) << told;
        if (!lines.contains(QStringLiteral("waiting"))) {
            ADD_FAILURE() << "the program ended before its step did:\n" << told;
            continue;
        }

        ::kill(pid_t(probe), SIGTERM);
        ASSERT_TRUE(mounts.waitForFinished(30000)) << "SIGTERM did not end the program";
        EXPECT_EQ(mounts.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(mounts.exitCode(), 0) << mounts.readAllStandardError().toStdString();
    }
}

// A share that answers and then falls silent (a folder served by sharemount, which then reads each
// request and waits), reached by every route the window has: the home folder and its desktop hold
// links into it (a folder and a single song), and the share lies in a folder outside home. While it
// answers, Add Music Files chooses that folder and the ticked tracks are copied into the share;
// once it is silent, Copy File(s) To Folder opens (its start the silent destination) and says the
// folder typed does not answer, Add Music Files opens on the folder outside home and a click on the
// share takes its tree home and says the share does not answer; the window's loop turns in every
// slice, and SIGTERM ends the program.
TEST(Process, AShareThatFallsSilentNeverHoldsTheWindowByAnyRoute) {
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
    RenameWorld w(QStringLiteral("silent share"));
    ASSERT_TRUE(w.addTracks(2));
    const QString root = QFileInfo(w.dir.path()).canonicalFilePath();
    const QString home = root + QStringLiteral("/home"), outside = root + QStringLiteral("/outside");
    const QString served = root + QStringLiteral("/served"), share = outside + QStringLiteral("/share");
    ASSERT_TRUE(QDir().mkpath(served + QStringLiteral("/music")) && QDir().mkpath(share) &&
                QDir().mkpath(home + QStringLiteral("/Desktop")));
    {
        QFile song(served + QStringLiteral("/music/own.mp3"));
        ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(share + QStringLiteral("/music"), home + QStringLiteral("/nas")));
    ASSERT_TRUE(QFile::link(share + QStringLiteral("/music"), home + QStringLiteral("/Desktop/nas")));
    ASSERT_TRUE(
        QFile::link(share + QStringLiteral("/music/own.mp3"), home + QStringLiteral("/Desktop/own.mp3")));
    QProcessEnvironment env = w.env(QStringLiteral("probe"));
    env.insert(QStringLiteral("HOME"), home);

    QProcess mounts;
    start(mounts, QStringLiteral(CANTORRA_SHAREMOUNT_EXE), env,
          {share, served, QStringLiteral("--"), QStringLiteral(CANTORRA_SILENTMOUNT_PROBE_EXE),
           QStringLiteral("share"), outside});
    qint64 probe = 0;
    const auto cleanUp = qScopeGuard([&] {
        if (mounts.state() == QProcess::NotRunning) return;
        if (probe > 0) ::kill(pid_t(probe), SIGKILL);
        mounts.kill();
        mounts.waitForFinished(30000);
    });
    QStringList lines;
    const auto readLines = [&] {
        while (mounts.canReadLine())
            lines << QString::fromLocal8Bit(mounts.readLine()).trimmed();
        return lines.contains(QStringLiteral("waiting"));
    };
    const bool settled =
        QTest::qWaitFor([&] { return readLines() || mounts.state() == QProcess::NotRunning; }, 240000);
    readLines();
    const std::string told = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n') +
                              QString::fromLocal8Bit(mounts.readAllStandardError()))
                                 .toStdString();
    if (mounts.state() == QProcess::NotRunning && mounts.exitCode() == 77) GTEST_SKIP() << told;
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("pid "))) probe = line.mid(4).toLongLong();
    ASSERT_TRUE(settled && probe > 0) << told;
    const QStringList expected = {
        QStringLiteral("shown add: chose ") + outside,
        QStringLiteral("shown copy: taken ") + share + QStringLiteral("/music"),
        QStringLiteral("copied: own.mp3 t1.mp3 t2.mp3"),
        QStringLiteral("shown fill: own.mp3 No answer, t1.mp3 No answer, t2.mp3 No answer"),
        QStringLiteral("shown silent copy: message The folder \"%1/music\" does not answer. Type or choose a "
                       "folder, or Cancel.")
            .arg(share),
        QStringLiteral("shown silent add: started at %1, at %2, the share clicked, then %1, told: The "
                       "folder \"%3\" does not answer.")
            .arg(home, outside, share),
        QStringLiteral("shown silent copy tree: at %1, the share clicked, then %2, told: The folder \"%3\" "
                       "does not answer.")
            .arg(outside, home, share),
    };
    for (const QString& line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << told;
    EXPECT_TRUE(lines.filter(QStringLiteral("still ")).isEmpty()) << told;
    ASSERT_TRUE(lines.contains(QStringLiteral("waiting"))) << told;

    ::kill(pid_t(probe), SIGTERM);
    ASSERT_TRUE(mounts.waitForFinished(30000)) << "SIGTERM did not end the program";
    EXPECT_EQ(mounts.exitCode(), 0) << mounts.readAllStandardError().toStdString();
}

// Tracks whose files lie on a share of the test's own (sharemount, in a mount namespace of its
// own) that answers and then falls silent, beside a local track ("Near", two seconds of sound), a
// large local file and two local tracks whose files are gone, one of them ("Lost") stored through
// a link and ".." whose folder, cleaned of the "..", names a folder of the share. Once the share
// is silent: the toolbar's Play on the share's track says it does not answer; with Repeat the
// list moves on past it at each end of Near; Update Tracks' Check and Edit › Update File Path
// never take it for missed, and Update Path's folder dialog for Lost opens without asking the
// share for Lost's nearest folder, and its Update Folder on a local folder whose "lost.mp3" is a
// link into the share says that file does not answer; Copy File(s) To Folder copies the local
// files and names the share's as not answering. A copy into the share that falls silent under it
// ends at Cancel or Escape, its thread let go of, which removes its temporary once the share
// answers again. A share that falls silent just after the window's ask found its file there holds
// neither Play (the player cannot open it) nor the copy (the file is named as not answering). In
// each the window's loop turns in every slice. SIGTERM runs the exit sequence, during a copy too:
// the lock is released and the play list saved, and a new start works, while a thread the kernel
// holds on the share keeps the process until the share answers; with a share that reads no
// request, the process ends, a copy into it that it fell silent for as it began included.
// Skipped where no such namespace or mount can be made.
TEST(Process, TracksOnAShareThatFallsSilentNeverHoldTheWindow) {
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
    RenameWorld w(QStringLiteral("silent share tracks"));
    const QString root = QFileInfo(w.dir.path()).canonicalFilePath();
    const QString share = root + QStringLiteral("/share"), served = root + QStringLiteral("/served");
    const QString dest = root + QStringLiteral("/stick"), quiet = root + QStringLiteral("/quiet");
    ASSERT_TRUE(QDir().mkpath(w.files) && QDir().mkpath(share) && QDir().mkpath(served) &&
                QDir().mkpath(dest));
    const QString near = w.files + QStringLiteral("/near.mp3");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  "sine=frequency=440:duration=2", "-ac", "1", "-b:a", "64k", near});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        GTEST_SKIP() << "ffmpeg could not write an MP3";
    // Long enough to be playing still when the share falls silent under it.
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                            "sine=frequency=660:duration=60", "-ac", "1", "-b:a", "64k",
                                            served + QStringLiteral("/far.mp3")});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        GTEST_SKIP() << "ffmpeg could not write an MP3";
    {
        QFile big(w.files + QStringLiteral("/big.mp3"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Large enough that its copy is still under way when the share falls silent.
        for (int i = 0; i < 64; ++i)
            big.write(QByteArray(1 << 20, 'b'));
    }
    const QString far = share + QStringLiteral("/far.mp3");
    // The kernel takes "way/.." from where the link leads, a local folder without "share"; the
    // path cleaned of its ".." lies in the share.
    const QString lost = root + QStringLiteral("/way/../share/gone");
    // A local folder whose "lost.mp3" is a link to the share's file.
    const QString links = root + QStringLiteral("/links");
    ASSERT_TRUE(QDir().mkpath(links) &&
                QFile::link(share + QStringLiteral("/far.mp3"), links + QStringLiteral("/lost.mp3")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/local/deep")) &&
                QFile::link(root + QStringLiteral("/local/deep"), root + QStringLiteral("/way")));
    {
        auto db = w.open();
        const struct {
            const char *title, *file;
            QString folder;
        } tracks[] = {{"Big", "big.mp3", w.files},
                      {"Near", "near.mp3", w.files},
                      {"Lost", "lost.mp3", lost},
                      {"Gone", "gone.mp3", w.files},
                      {"Far", "far.mp3", share}};
        for (const auto& t : tracks)
            db->Execute(QStringLiteral("INSERT INTO [MediaFiles] ([Title], [FilePath], [FileName], [Format]) "
                                       "VALUES ('%1', '%2', '%3', 'MP3')")
                            .arg(QLatin1String(t.title), t.folder, QLatin1String(t.file)));
        db->Close();
    }
    const QString lock = w.home + QStringLiteral("/cantorra-database.lock");
    const QString playList = w.home + QStringLiteral("/Databases/music.dat");
    const auto temporaries = [&] {
        return QDir(served).entryList({QStringLiteral("*~cantorra-tmp~*")}, QDir::Files | QDir::Hidden) +
               QDir(w.home).entryList({QStringLiteral("*copy-to-folder*")}, QDir::Files | QDir::Hidden);
    };
    const QString farSilent = QStringLiteral("The file \"%1\" does not answer.").arg(far);
    const QString notMissed = QStringLiteral(" Its track is not marked Missed.");
    // Copy File(s) To Folder copied the local files and named the share's as not answering.
    const auto copiedButFar = [&](const QStringList& told) {
        EXPECT_TRUE(told.contains(QStringLiteral("box Copy File(s): 2 files copied to %1/. 2 not copied: the "
                                                 "file is missing or was kept.||%2 It was not copied.")
                                      .arg(dest, farSilent)));
        EXPECT_EQ(FileBytes(dest + QStringLiteral("/near.mp3")), FileBytes(near));
    };
    // Lost relinked to the links' folder, its key the file its link leads to in the share.
    const auto lostRelinked = [&] {
        auto db = w.open();
        auto rs = db->OpenRecordset(QStringLiteral(
            "SELECT [FilePath], [FriendlyFilePathID] FROM [MediaFiles] WHERE [Title] = 'Lost'"));
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Value(QStringLiteral("FilePath")).toString().toStdString(), links.toStdString());
        EXPECT_EQ(rs->Value(QStringLiteral("FriendlyFilePathID")).toString().toStdString(),
                  catalogue::TrackPathKey(far).toStdString());
        rs.reset();
        db->Close();
    };
    // The look at the share's file at which the share falls silent in the relinks: the one after
    // the window's asks (the list's, the folder dialog's and Update Path's own, or Replace Path's)
    // found it there.
    constexpr int kUpdateFolderLook = 5, kReplacePathLook = 3;
    // What the end of a case awaits once the window's part is told.
    enum class End {
        Held,     // SIGTERM with a thread the kernel holds on the silent share
        Answered, // the share answers again first: nothing is held, SIGTERM ends the process
        Unread,   // the share reads no request: SIGTERM ends the process
    };
    const struct {
        const char* step;
        QString folder;
        End end;
        std::function<void(const QStringList&)> check; // what the window told, a line each
        // The share falls silent at this look at the share's file (0: by the probe alone): after
        // the window's own ask answered that it is there.
        int late = 0;
    } cases[] = {
        {"play", dest, End::Held,
         [&](const QStringList& told) {
             // Played while it answered, without a box of its own; then told as not answering.
             EXPECT_EQ(
                 told.filter(QStringLiteral("box File ")),
                 QStringList(QStringLiteral("box File does not answer: File |%1|does not answer.").arg(far)));
         }},
        {"play", dest, End::Unread,
         [&](const QStringList& told) {
             EXPECT_TRUE(told.contains(
                 QStringLiteral("box File does not answer: File |%1|does not answer.").arg(far)));
         }},
        {"play-stall", dest, End::Held,
         [&](const QStringList& told) {
             // Told as its file not answering, not as a lost sound output.
             EXPECT_TRUE(told.contains(
                 QStringLiteral("box File does not answer: File |%1|does not answer.").arg(far)));
             EXPECT_TRUE(told.filter(QStringLiteral("sound output was lost")).isEmpty());
             EXPECT_TRUE(told.filter(QStringLiteral("never played")).isEmpty());
             EXPECT_EQ(told.filter(QRegularExpression(QStringLiteral("^panel: stopped \\.\\.\\. "))).size(),
                       1);
         }},
        {"play-late", dest, End::Held,
         [&](const QStringList& told) {
             // Refused for what it is: its share does not answer (not "The device is not ready.").
             EXPECT_EQ(told.filter(QStringLiteral("could not be played")).size(), 1);
             EXPECT_EQ(told.filter(QStringLiteral("could not be played: The file does not answer")).size(),
                       1);
         },
         2},
        {"end", dest, End::Held,
         [&](const QStringList& told) {
             // Played again after an end, the share's entry passed over without a box.
             EXPECT_EQ(told.filter(QRegularExpression(QStringLiteral("^plays [1-9]"))).size(), 1);
             EXPECT_TRUE(told.filter(far).isEmpty());
         }},
        {"check", dest, End::Held,
         [&](const QStringList& told) {
             EXPECT_EQ(told.filter(QStringLiteral("rows: ")),
                       QStringList({QStringLiteral("rows: lost.mp3=Missed gone.mp3=Missed"),
                                    QStringLiteral("rows: lost.mp3=Missed gone.mp3=Missed")}));
             EXPECT_EQ(told.filter(QStringLiteral("box ")),
                       QStringList(QStringLiteral("box Check Database: ") + farSilent + notMissed));
         }},
        {"path", dest, End::Held,
         [&](const QStringList& told) {
             EXPECT_TRUE(told.contains(QStringLiteral("box Update Tracks: ") + farSilent + notMissed));
             EXPECT_EQ(
                 told.filter(QStringLiteral("rows: ")),
                 QStringList(QStringLiteral(
                     "rows: big.mp3=OK near.mp3=OK lost.mp3=Missed gone.mp3=Missed far.mp3=No answer")));
             // Lost's nearest folder is not asked of the silent share: the dialog opens at home.
             EXPECT_EQ(told.filter(QStringLiteral("shown update path: ")),
                       QStringList(QStringLiteral("shown update path: Track: Lost|File sought: lost.mp3|Last "
                                                  "folder: %1, at %2")
                                       .arg(lost, QDir::homePath())));
         }},
        {"path-link", links, End::Held,
         [&](const QStringList& told) {
             // Update Folder on a folder that answers, its file a link into the silent share.
             EXPECT_TRUE(told.contains(QStringLiteral("box Update Folder: The file \"%1/lost.mp3\" does not "
                                                      "answer. Type or choose a folder, or Cancel.")
                                           .arg(links)));
         }},
        // Update Folder, then Replace Path, on a folder whose "lost.mp3" is a link into the share,
        // which falls silent just after the window's own asks found the file there: the track is
        // relinked, its key spelt from what the ask found (the file is not asked again).
        {"path-link-late", links, End::Held,
         [&](const QStringList& told) {
             EXPECT_EQ(told.filter(QStringLiteral("rows: ")),
                       QStringList(QStringLiteral(
                           "rows: big.mp3=OK near.mp3=OK lost.mp3=OK gone.mp3=Missed far.mp3=OK")));
             EXPECT_TRUE(told.filter(QStringLiteral("box ")).isEmpty());
             lostRelinked();
         },
         kUpdateFolderLook},
        {"replace-late", links, End::Held,
         [&](const QStringList& told) {
             EXPECT_EQ(told.filter(QStringLiteral("rows: ")),
                       QStringList(QStringLiteral(
                           "rows: big.mp3=OK near.mp3=OK lost.mp3=OK gone.mp3=Missed far.mp3=OK")));
             EXPECT_EQ(told.filter(QStringLiteral("box ")),
                       QStringList(QStringLiteral("box Replace Path: 1 path replaced.")));
             lostRelinked();
         },
         kReplacePathLook},
        {"copyfrom", dest, End::Held, copiedButFar},
        {"copyfrom-late", dest, End::Held, copiedButFar, 2},
        {"copyinto-cancel", share, End::Answered,
         [&](const QStringList& told) {
             EXPECT_TRUE(told.contains(QStringLiteral("ended")));
             EXPECT_EQ(told.filter(QStringLiteral("box Copy File(s): Copy cancelled: ")).size(), 1);
             EXPECT_EQ(told.filter(QStringLiteral("The folder does not answer")).size(), 1);
         }},
        {"copyinto-escape", share, End::Answered,
         [&](const QStringList& told) { EXPECT_TRUE(told.contains(QStringLiteral("ended"))); }},
        {"copyinto-term", share, End::Held, [&](const QStringList&) {}},
        // Silent, its requests unread, from the folder dialog's OK on: SIGTERM once the copy's run
        // has begun.
        {"copyinto-start", share, End::Unread, [&](const QStringList&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.end == End::Unread ? " (requests unread)" : ""));
        // Lost is missing again, wherever a case relinked it.
        {
            auto db = w.open();
            db->Execute(
                QStringLiteral("UPDATE [MediaFiles] SET [FilePath] = '%1', [FriendlyFilePathID] = Null "
                               "WHERE [Title] = 'Lost'")
                    .arg(lost));
            db->Close();
        }
        QFile::remove(quiet);
        QFile::remove(playList);
        for (const QString& folder : {dest, served})
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                if (name != QLatin1String("far.mp3")) QFile::remove(folder + QLatin1Char('/') + name);
        QStringList args;
        if (c.end == End::Unread) args << QStringLiteral("--unread");
        if (c.late > 0)
            args << QStringLiteral("--quiet-at") << QStringLiteral("far.mp3") << QString::number(c.late);
        args << QStringLiteral("--quiet-file") << quiet << share << served << QStringLiteral("--")
             << QStringLiteral(CANTORRA_SHARETRACKS_PROBE_EXE) << QLatin1String(c.step) << c.folder << quiet;
        MountedProbe run(w.env(QStringLiteral("share")), args);
        // A step takes a slice or two of five seconds; a window stuck for 30 s ends the probe.
        QStringList last = {QStringLiteral("waiting"), QStringLiteral("the progress window stays")};
        // Ended by SIGTERM during the copy: the probe's own, or the test's once the run began.
        const bool terminates = QLatin1String(c.step) == QLatin1String("copyinto-term") ||
                                QLatin1String(c.step) == QLatin1String("copyinto-start");
        if (terminates) last << QStringLiteral("copying");
        const bool settled = run.Settle(last);
        const auto told = [&] { return run.Told(); };
        if (run.Cannot()) GTEST_SKIP() << told();
        QProcess& mounts = run.mounts;
        const QStringList& lines = run.lines;
        const qint64 probe = run.probe;
        if (!settled || lines.contains(QStringLiteral("the progress window stays"))) {
            ADD_FAILURE() << "the step never ended:\n" << told();
            continue;
        }
        const auto answerAgain = [&] {
            if (mounts.state() != QProcess::NotRunning) ::kill(pid_t(mounts.processId()), SIGUSR2);
        };
        if (!terminates) {
            EXPECT_TRUE(lines.filter(QStringLiteral("still ")).isEmpty()) << told();
            SCOPED_TRACE(told());
            c.check(lines);
        }
        if (c.end == End::Answered) {
            // The share answers again: the thread let go of ends, taking its temporary and record.
            answerAgain();
            EXPECT_TRUE(QTest::qWaitFor([&] { return temporaries().isEmpty(); }, 60000))
                << temporaries().join(QLatin1Char(' ')).toStdString();
        }
        if (QLatin1String(c.step) == QLatin1String("copyinto-start")) {
            // The copy's run has begun once its record is made; the window's thread is in the copy.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return !QDir(w.home)
                                .entryList({QStringLiteral("*copy-to-folder*")}, QDir::Files | QDir::Hidden)
                                .isEmpty() ||
                           mounts.state() == QProcess::NotRunning;
                },
                60000))
                << told();
        }
        QFile::remove(playList);
        if (QLatin1String(c.step) != QLatin1String("copyinto-term")) ::kill(pid_t(probe), SIGTERM);
        if (c.end != End::Held) {
            ASSERT_TRUE(mounts.waitForFinished(30000)) << "SIGTERM did not end the program\n" << told();
            EXPECT_EQ(mounts.exitCode(), 0) << told();
            EXPECT_FALSE(QFileInfo::exists(lock)) << "the exit sequence did not run\n" << told();
            EXPECT_TRUE(QFileInfo::exists(playList)) << "the exit sequence did not run\n" << told();
            continue;
        }
        expectEndedAndStartedAgain(w, told());
    }
}

// Qt's PulseAudio sink drains its stream at a track's end and hands itself to the drain's answer,
// which may come after the sink is gone; the program's own binary stands a guard before the client
// library's drain (sinkdrain.h). The real program, on a virtual display with a sound server of the
// test's own and Qt's ffmpeg back end (whose players play through that sink), plays a short track
// to its end (its row clicked, then Play › Play Track by the keyboard), a watch of the drains that
// reach the client library loaded beside it (drainwatch.c): drains that hand the sink to their
// answer came, and every one came through the guard, its answer the program's own. Skipped without
// Xvfb, openbox, xdotool or a sound server.
TEST(Process, TheProgramsOwnBinaryGuardsTheSinksDrains) {
    if (VirtualDisplay::Missing() || NullSinkSound::Missing() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, pulseaudio and pactl";
    RenameWorld w(QStringLiteral("drains"));
    ASSERT_TRUE(QDir().mkpath(w.files));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                            "sine=frequency=440:duration=1.5", "-ac", "1", "-b:a", "64k",
                                            w.files + QStringLiteral("/short.mp3")});
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0) GTEST_SKIP() << "ffmpeg wrote no MP3";
    {
        auto db = w.open();
        db->Execute(QStringLiteral("INSERT INTO [MediaFiles] ([Title], [FilePath], [FileName], [Format]) "
                                   "VALUES ('Short', '%1', 'short.mp3', 'MP3')")
                        .arg(w.files));
        db->Close();
    }
    VirtualDisplay display;
    QString why;
    ASSERT_TRUE(display.Start(&why)) << why.toStdString();
    NullSinkSound sound;
    ASSERT_TRUE(sound.Start(&why)) << why.toStdString();
    const QString log = w.dir.path() + QStringLiteral("/drains");
    QProcessEnvironment env = w.env(QStringLiteral("drains"));
    for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM"})
        env.insert(QLatin1String(name), display.Environment().value(QLatin1String(name)));
    for (const QString& name : sound.ClientEnvironment().keys())
        env.insert(name, sound.ClientEnvironment().value(name));
    env.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("ffmpeg"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(CANTORRA_DRAINWATCH_LIB));
    env.insert(QStringLiteral("CANTORRA_DRAIN_LOG"), log);
    QProcess program;
    start(program, kProgram, env);
    const auto ended = qScopeGuard([&] {
        signal(program, SIGTERM);
        if (!program.waitForFinished(30000)) program.kill();
        program.waitForFinished(30000);
    });
    ASSERT_TRUE(waitFor(w.readyFile(QStringLiteral("drains")), 60000))
        << program.readAllStandardError().toStdString();
    const auto xdotool = [&](const QStringList& args) {
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), args);
        tool.waitForFinished(60000);
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    };
    const QString main = xdotool({"search", "--sync", "--onlyvisible", "--pid",
                                  QString::number(program.processId()), "--name", "^Cantorra Database"})
                             .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(main.isEmpty()) << "the main window never showed";
    const auto lines = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly)
                   ? QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   : QStringList();
    };
    const auto guarded = [&] {
        return !lines().filter(QRegularExpression(QStringLiteral("^guarded$"))).isEmpty();
    };
    // The track the list shows is chosen with a click on its row (the list's first, below its
    // captions); then the Play menu, the fourth: Alt, then Right to it, Down opens it on Play Track.
    // A track's end does not always drain with the sink handed to the answer (on a busy machine the
    // player may close its sink first): the track is played again, a few times at most.
    xdotool({"windowactivate", "--sync", main});
    xdotool({"mousemove", "--window", main, "360", "140", "click", "1"});
    int plays = 0;
    for (; plays < 5 && !guarded(); ++plays) {
        const qsizetype before = lines().size();
        for (const char* key : {"alt", "Right", "Right", "Right", "Down", "Return"}) {
            xdotool({"key", "--window", main, key});
            QTest::qWait(300);
        }
        // The track's end starts the drains.
        EXPECT_TRUE(QTest::qWaitFor([&] { return lines().size() > before; }, 60000))
            << "no drain came: " << program.readAllStandardError().toStdString();
        (void)QTest::qWaitFor(guarded, 5000);
    }
    const QStringList drains = lines();
    EXPECT_EQ(drains.filter(QStringLiteral("unguarded")), QStringList())
        << drains.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(guarded()) << "no drain handed the sink in " << plays << " plays:\n"
                           << drains.join(QLatin1Char('\n')).toStdString();
}

// Rename Files and the openings after it beside a share of the test's own (sharemount), this test
// run again in its mount namespace: a world of three tracks, "Far" and "Wide" with their files on
// the share and "Near" on the local disk, each file holding "the bytes of <its name>", and the real
// program run there.
class ShareRenameWorld : public RenameWorld {
public:
    static constexpr const char* kInside = "CANTORRA_PROCESS_SHARE_AT"; // the scratch folder, in the child

    // The parent's part: lays out the share and runs `test` again inside it, the share falling
    // silent once "quiet" in its folder exists. True in the child.
    static bool Inside(const char* test, bool* skipped) {
        if (qEnvironmentVariableIsSet(kInside)) return true;
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
            *skipped = true;
            return false;
        }
        const ShareScratch scratch;
        EXPECT_TRUE(scratch.Made());
        for (const char* name : {"far.mp3", "wide.mp3"}) {
            QFile f(scratch.root + QStringLiteral("/served/") + QLatin1String(name));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("the bytes of ") + name);
        }
        scratch.RunTest(kInside, QStringLiteral("Process.") + QLatin1String(test),
                        {QStringLiteral("--quiet-file"), scratch.root + QStringLiteral("/quiet")});
        return false;
    }

    ShareRenameWorld() : RenameWorld(QStringLiteral("rename on a share")) {
        QDir().mkpath(files);
        QFile f(files + QStringLiteral("/near.mp3"));
        if (f.open(QIODevice::WriteOnly)) f.write("the bytes of near.mp3");
        auto db = open();
        for (const auto& [title, folder, file] :
             {std::tuple{"Far", share, "far.mp3"}, std::tuple{"Wide", share, "wide.mp3"},
              std::tuple{"Near", files, "near.mp3"}})
            db->Execute(QStringLiteral("INSERT INTO [MediaFiles] ([Title], [Artist], [FilePath], [FileName], "
                                       "[FriendlyFilePathID], [Format]) VALUES ('%1', 'Zelnor', '%2', '%3', "
                                       "'%2/%3', 'MP3')")
                            .arg(QLatin1String(title), folder, QLatin1String(file)));
        db->Close();
    }

    // Each track's file, "Title=FileName" in the order of the titles.
    std::string Named() const {
        QStringList rows;
        auto db = open();
        for (auto rs = db->OpenRecordset(
                 QStringLiteral("SELECT [Title], [FileName] FROM [MediaFiles] ORDER BY [Title]"));
             !rs->Eof(); rs->MoveNext())
            rows << rs->Value(QStringLiteral("Title")).toString() + QLatin1Char('=') +
                        rs->Value(QStringLiteral("FileName")).toString();
        db->Close();
        return rows.join(QLatin1Char(' ')).toStdString();
    }
    // The plan of a stopped rename the catalogue keeps; null for none.
    QString Plan() const {
        auto db = open();
        const QString text = catalogue::ReadRenamePlan(*db);
        db->Close();
        return text;
    }
    // The share falls silent, or answers again.
    void Silent() const {
        QFile made(quiet);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    void AnswerAgain() const {
        QFile::remove(quiet);
        ASSERT_EQ(::kill(::getppid(), SIGUSR2), 0);
    }
    // SIGTERM: the exit sequence runs (the lock goes, the play list is saved), though the process
    // may stay while the kernel holds a thread of it on the silent share.
    void Terminate(qint64 pid, const std::string& told) const {
        const QString lock = home + QStringLiteral("/cantorra-database.lock");
        const QString playList = home + QStringLiteral("/Databases/music.dat");
        QFile::remove(playList);
        ASSERT_GT(pid, 0) << told; // never the test's own process group
        ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0) << told;
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !QFileInfo::exists(lock) && QFileInfo::exists(playList); }, 30000))
            << "the exit sequence did not run\n"
            << told;
    }
    // The real program started until it is ready, then SIGTERM; what it wrote on its error output,
    // where CANTORRA_AUTO_ANSWER has each box written as "MsgBox: <title>: <text>". The process is
    // left to end: a thread of it may wait on the silent share.
    QString StartAndEnd(QProcess& p, const QString& tag) const {
        start(p, kProgram, env(tag));
        EXPECT_TRUE(waitFor(readyFile(tag), 60000)) << p.readAllStandardError().toStdString();
        Terminate(p.processId(), std::string());
        return QString::fromLocal8Bit(p.readAllStandardError());
    }
    // The share's tracks probe taking `step`, until it waits: a minute at most, well within the
    // bound the parent gives this run, so that a window held for good is told from here.
    std::unique_ptr<MountedProbe> Probe(const QString& step, const QString& tag) const {
        auto run = std::make_unique<MountedProbe>(env(tag), QStringList{step, QString(), quiet},
                                                  QStringLiteral(CANTORRA_SHARETRACKS_PROBE_EXE));
        EXPECT_TRUE(run->Settle({QStringLiteral("waiting")}, 60000)) << run->Told();
        return run;
    }

    QString at = qEnvironmentVariable(kInside);
    QString share = at + QStringLiteral("/share"), served = at + QStringLiteral("/served");
    QString quiet = at + QStringLiteral("/quiet");
};

// The program ended once it could (perhaps already, while the test waited), with its exit code 0.
void Ended(QProcess& p) {
    EXPECT_TRUE(p.state() == QProcess::NotRunning || p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

// Tools › Rename Files with every track ticked, Use Title, Preview; the share falls silent; Rename
// Files, Yes: the local file is renamed, the share's rows keep their names and their files are
// named in one box as not answering, the window turning in every slice. SIGTERM runs the exit
// sequence, a new start works with the share still silent, and nothing is left planned.
TEST(Process, RenameFilesOnAShareThatFellSilentNeverHoldsTheWindow) {
    bool skipped = false;
    if (!ShareRenameWorld::Inside("RenameFilesOnAShareThatFellSilentNeverHoldsTheWindow", &skipped)) {
        if (skipped) GTEST_SKIP() << "no /dev/fuse on this machine";
        return;
    }
    const ShareRenameWorld w;
    const auto renaming = w.Probe(QStringLiteral("rename"), QStringLiteral("rename"));
    {
        const QStringList& told = renaming->lines;
        SCOPED_TRACE(renaming->Told());
        EXPECT_TRUE(told.filter(QStringLiteral("still ")).isEmpty());
        EXPECT_EQ(told.filter(QStringLiteral("rename rows: ")),
                  QStringList(
                      QStringLiteral("rename rows: far.mp3=No answer wide.mp3=No answer Near.mp3=Success")));
        EXPECT_EQ(told.filter(QStringLiteral("box ")),
                  QStringList({QStringLiteral("box Rename Files: Are you sure you want to rename files? This "
                                              "action will affect files in your hard disk."),
                               QStringLiteral("box Rename Files: These 2 files do not answer:|%1/far.mp3|%1/"
                                              "wide.mp3|Their tracks keep their names until the files answer "
                                              "again.")
                                   .arg(w.share)}));
    }
    ASSERT_NO_FATAL_FAILURE(w.Terminate(renaming->probe, renaming->Told()));
    EXPECT_EQ(w.Named(), "Far=far.mp3 Near=Near.mp3 Wide=wide.mp3");
    EXPECT_TRUE(w.Plan().isNull());
    QProcess next;
    const QString said = w.StartAndEnd(next, QStringLiteral("next"));
    EXPECT_FALSE(said.contains(QStringLiteral("MsgBox: "))) << said.toStdString();
    // Both end once the share answers (a thread of the new start may have asked it too).
    ASSERT_NO_FATAL_FAILURE(w.AnswerAgain());
    Ended(next);
    EXPECT_TRUE(renaming->mounts.state() == QProcess::NotRunning || renaming->mounts.waitForFinished(60000))
        << renaming->Told();
    EXPECT_EQ(QDir(w.served).entryList(QDir::Files, QDir::Name).join(QLatin1Char(' ')).toStdString(),
              "far.mp3 wide.mp3");
}

// A Rename Files with Use Artist Name and Use Title killed just after its last rename (the local
// file's, after the share's two), before its rows are written, leaves its plan. The opening with
// the share silent shows the window, its loop turning in every slice from the program's start,
// says once which files do not answer and keeps the plan whole; SIGTERM runs the exit sequence,
// and the start after it does the same. Once the share answers, the next opening gives every
// track the file that holds its own bytes, and the plan goes.
TEST(Process, TheOpeningWithAStoppedRenameOnASilentShareShowsTheWindowAndKeepsThePlanWhole) {
    bool skipped = false;
    if (!ShareRenameWorld::Inside(
            "TheOpeningWithAStoppedRenameOnASilentShareShowsTheWindowAndKeepsThePlanWhole", &skipped)) {
        if (skipped) GTEST_SKIP() << "no /dev/fuse on this machine";
        return;
    }
    const ShareRenameWorld w;
    {
        QProcessEnvironment killed = w.env(QStringLiteral("killed"));
        killed.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILL_AT_RENAME));
        killed.insert(QStringLiteral("CANTORRA_KILL_AT"), QStringLiteral("renamed:/Zelnor_Near.mp3"));
        killed.insert(QStringLiteral("CANTORRA_RENAME_WITH_ARTIST"), QStringLiteral("1"));
        ASSERT_NO_FATAL_FAILURE(RenameWorld::runKilled(killed));
    }
    EXPECT_EQ(QDir(w.served).entryList(QDir::Files, QDir::Name).join(QLatin1Char(' ')).toStdString(),
              "Zelnor_Far.mp3 Zelnor_Wide.mp3");
    EXPECT_EQ(w.Named(), "Far=far.mp3 Near=near.mp3 Wide=wide.mp3");
    const QString stopped = w.Plan();
    ASSERT_FALSE(stopped.isEmpty());

    ASSERT_NO_FATAL_FAILURE(w.Silent());
    const QString told =
        QStringLiteral("Rename Files: These 2 files do not answer:\n%1/far.mp3\n%1/wide.mp3\nA "
                       "Rename Files that was stopped may have renamed them. Their tracks keep "
                       "their names until the catalogue is opened with the files answering.")
            .arg(w.share);
    const auto opening = w.Probe(QStringLiteral("open"), QStringLiteral("open"));
    {
        SCOPED_TRACE(opening->Told());
        EXPECT_TRUE(opening->lines.filter(QStringLiteral("still ")).isEmpty());
        EXPECT_EQ(
            opening->lines.filter(QStringLiteral("box ")),
            QStringList(QStringLiteral("box ") + QString(told).replace(QLatin1Char('\n'), QLatin1Char('|'))));
    }
    ASSERT_NO_FATAL_FAILURE(w.Terminate(opening->probe, opening->Told()));
    EXPECT_EQ(w.Plan().toStdString(), stopped.toStdString());
    EXPECT_EQ(w.Named(), "Far=far.mp3 Near=near.mp3 Wide=wide.mp3");
    QProcess again;
    const QString said = w.StartAndEnd(again, QStringLiteral("again"));
    EXPECT_EQ(said.count(QStringLiteral("MsgBox: ")), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("MsgBox: ") + told)) << said.toStdString();
    EXPECT_EQ(w.Plan().toStdString(), stopped.toStdString());

    ASSERT_NO_FATAL_FAILURE(w.AnswerAgain());
    EXPECT_TRUE(opening->mounts.state() == QProcess::NotRunning || opening->mounts.waitForFinished(60000))
        << opening->Told();
    Ended(again);
    QProcess answering;
    const QString saidAnswering = w.StartAndEnd(answering, QStringLiteral("answering"));
    EXPECT_FALSE(saidAnswering.contains(QStringLiteral("MsgBox: "))) << saidAnswering.toStdString();
    Ended(answering);
    EXPECT_EQ(w.Named(), "Far=Zelnor_Far.mp3 Near=Zelnor_Near.mp3 Wide=Zelnor_Wide.mp3");
    EXPECT_TRUE(w.Plan().isNull());
    auto db = w.open();
    for (auto rs = db->OpenRecordset(QStringLiteral(
             "SELECT [Title], [FilePath], [FileName], [FriendlyFilePathID] FROM [MediaFiles]"));
         !rs->Eof(); rs->MoveNext()) {
        const QString path = rs->Value(QStringLiteral("FilePath")).toString() + QLatin1Char('/') +
                             rs->Value(QStringLiteral("FileName")).toString();
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(rs->Value(QStringLiteral("FriendlyFilePathID")).toString().toStdString(),
                  path.toStdString());
        EXPECT_EQ(FileBytes(path), QByteArray("the bytes of ") +
                                       rs->Value(QStringLiteral("Title")).toString().toLower().toUtf8() +
                                       ".mp3");
    }
    db->Close();
}
