#include "catalogue_fixture.h"
#include "dao/dao.h"
#include "dao/sqlfunctions.h"
#include "faultio.h"
#include "othershell.h"
#include "password.h"
#include "registry.h"
#include "schema.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sqlcipher/sqlite3.h>

#include <cstdlib>
#include <QDir>
#include <sys/stat.h>
#include <unistd.h>

using namespace fixture;

namespace {

// QSettings fixes the per-user folder the first time it is used, so the scratch config
// folder must be in place before main() runs.
QTemporaryDir& configHome() {
    static QTemporaryDir dir;
    return dir;
}
const bool kConfigHomeSet = [] {
    setenv("XDG_CONFIG_HOME", configHome().path().toLocal8Bit().constData(), 1);
    return true;
}();

const QString kApp = QStringLiteral("Rozad");
const QString kSection = QStringLiteral("Cantorra Database");
const QString kSettingName = QStringLiteral("DatabasePassword");
const QString kBuiltIn = QStringLiteral("kT7#qz2Rw9mXc");
const QString kOnFile = QStringLiteral("DatabasePasswordOnFile");

bool plainHeader(const QString& path) {
    return FileBytes(path).left(16) == QByteArray("SQLite format 3\0", 16);
}

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Whether the file opens with exactly this password (and not without one).
bool opensWith(const QString& path, const QString& password) {
    if (plainHeader(path)) return false;
    try {
        dao::DBEngine::OpenDatabase(path, false, false, QStringLiteral(";pwd=") + password)->Close();
        return true;
    } catch (const dao::DaoError&) {
        return false;
    }
}

// Each test starts a run of its own: no password in use yet, the setting at its default; the
// catalogue is made without a password, as an older version left it.
class Password : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kConfigHomeSet);
        ASSERT_TRUE(dir.isValid());
        dao::DBEngine::SetDefaultPassword(QString());
        SaveSetting(kApp, kSection, kSettingName, QString());
        SaveSetting(kApp, kSection, kOnFile, QString());
        path = dir.filePath(QStringLiteral("music.mmf"));
        catalogue::CreateCatalogue(path);
        FillSampleRows(path);
        rows = ReadAll(path);
        ASSERT_TRUE(plainHeader(path));
    }
    void TearDown() override { dao::DBEngine::SetDefaultPassword(QString()); }
    // A new start of the program: the password in use is read from the setting again.
    static void newRun() { dao::DBEngine::SetDefaultPassword(QString()); }
    QTemporaryDir dir;
    QString path;
    Snapshot rows;
};

QString runTool(const QString& tool, const QString& file, const QString& script, int* exitCode) {
    const QString exe = QStandardPaths::findExecutable(tool);
    if (exe.isEmpty()) {
        *exitCode = -1;
        return QStringLiteral("%1 not installed").arg(tool);
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(exe, {QStringLiteral("-batch"), file});
    process.write(script.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(30000);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    return QString::fromUtf8(process.readAll());
}

} // namespace

TEST(DatabasePasswordSetting, DefaultIsWrittenAtFirstUseAndTheSettingWins) {
    ASSERT_TRUE(kConfigHomeSet);
    const QString key = QStringLiteral("DatabasePassword");
    const QString first = DatabasePassword();
    EXPECT_EQ(first.size(), 13);
    for (QChar ch : first)
        EXPECT_TRUE(ch.unicode() > 32 && ch.unicode() < 127) << ch.unicode();
    EXPECT_EQ(GetSetting(kApp, kSection, key), first);
    EXPECT_EQ(DatabasePassword(), first);

    SaveSetting(kApp, kSection, key, QStringLiteral("another value"));
    EXPECT_EQ(DatabasePassword(), QStringLiteral("another value"));
    // An emptied setting would leave catalogues unprotected: the default comes back.
    SaveSetting(kApp, kSection, key, QString());
    EXPECT_EQ(DatabasePassword(), first);
    EXPECT_EQ(GetSetting(kApp, kSection, key), first);
}

TEST_F(Password, APlainCatalogueIsKeyedOnceAtOpeningAndKeepsEveryRow) {
    const QString key = DatabasePasswordInUse();
    EXPECT_EQ(key, kBuiltIn);
    const ino_t before = inodeOf(path);
    KeyDatabaseForOpening(path);
    EXPECT_FALSE(plainHeader(path));
    EXPECT_NE(inodeOf(path), before);
    EXPECT_TRUE(opensWith(path, key));
    EXPECT_EQ(ReadAll(path), rows); // the connections carry the key
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("music.mmf")});

    // Keyed, it is never rewritten again: not at the next opening, not when it is left.
    const ino_t keyed = inodeOf(path);
    const QByteArray bytes = FileBytes(path);
    for (int i = 0; i < 2; ++i) {
        KeyDatabaseForOpening(path);
        SetDatabasePassword(path);
        newRun();
    }
    EXPECT_EQ(inodeOf(path), keyed);
    EXPECT_EQ(FileBytes(path), bytes);

    // A file left without a password while it was open (an older version, killed) is keyed
    // when it is left too.
    const QString other = dir.filePath(QStringLiteral("other.mmf"));
    dao::DBEngine::SetDefaultPassword(QString());
    catalogue::CreateCatalogue(other);
    ASSERT_TRUE(plainHeader(other));
    SetDatabasePassword(other);
    EXPECT_TRUE(opensWith(other, DatabasePasswordInUse()));
}

TEST_F(Password, AChangedSettingRekeysOnceAndTheNextStartDoesNot) {
    const QString first = DatabasePasswordInUse();
    KeyDatabaseForOpening(path);
    ASSERT_TRUE(opensWith(path, first));

    // Changed while the program runs: the connections keep the password of the run, and the
    // catalogue takes the new one when it is left.
    SaveSetting(kApp, kSection, kSettingName, QStringLiteral("second value"));
    EXPECT_EQ(DatabasePasswordInUse(), first);
    const ino_t keyed = inodeOf(path);
    SetDatabasePassword(path);
    EXPECT_NE(inodeOf(path), keyed);
    EXPECT_TRUE(opensWith(path, QStringLiteral("second value")));
    EXPECT_FALSE(opensWith(path, first));

    // The next start opens it with the new password as it is.
    const ino_t rekeyed = inodeOf(path);
    const QByteArray bytes = FileBytes(path);
    SetDatabasePassword(path);
    newRun();
    EXPECT_EQ(DatabasePasswordInUse(), QStringLiteral("second value"));
    KeyDatabaseForOpening(path);
    SetDatabasePassword(path);
    EXPECT_EQ(inodeOf(path), rekeyed);
    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_EQ(ReadAll(path), rows);
}

TEST_F(Password, ASettingChangedWhileClosedTakesOverFromTheDefaultAtOpening) {
    DatabasePasswordInUse();
    KeyDatabaseForOpening(path);
    ASSERT_TRUE(opensWith(path, kBuiltIn));
    newRun();
    SaveSetting(kApp, kSection, kSettingName, QStringLiteral("my own value"));
    EXPECT_EQ(DatabasePasswordInUse(), QStringLiteral("my own value"));
    KeyDatabaseForOpening(path);
    EXPECT_TRUE(opensWith(path, QStringLiteral("my own value")));
    EXPECT_EQ(ReadAll(path), rows);
    const ino_t rekeyed = inodeOf(path);
    newRun();
    KeyDatabaseForOpening(path);
    EXPECT_EQ(inodeOf(path), rekeyed);
}

TEST_F(Password, FileOpenElsewhereKeepsItsState) {
    // Opened by another connection without the key: the keying waits for the next opening.
    auto held = dao::DBEngine::OpenDatabase(path);
    DatabasePasswordInUse();
    KeyDatabaseForOpening(path);
    SetDatabasePassword(path);
    held->Close();
    EXPECT_TRUE(plainHeader(path));
    KeyDatabaseForOpening(path);
    EXPECT_FALSE(plainHeader(path));
}

// Whether the file holds the row the other program wrote, read with `password` (a file without
// one opens with any).
bool holdsTheShellsRow(const QString& path, const QString& password) {
    try {
        auto db = dao::DBEngine::OpenDatabase(path, false, true, QStringLiteral(";pwd=") + password);
        auto rs =
            db->OpenRecordset(QStringLiteral("SELECT count(*) FROM Artist WHERE Artist = 'From the shell'"));
        const bool there = rs->Fields(0).Value().toInt() == 1;
        rs->Close();
        db->Close();
        return there;
    } catch (const dao::DaoError&) {
        return false;
    }
}

// A catalogue reached through a link, open in the sqlcipher shell opened as the README shows,
// which has read nothing yet and so holds no lock: no route that gives the catalogue a password
// puts a file in the place of the file behind the link under it, and the shell's write is kept.
// Once the shell has gone, the same route gives the file its password in its own place, and the
// link stays.
TEST_F(Password, ACatalogueBehindALinkIsNotReplacedUnderAProgramThatOpenedItAndReadNothing) {
    if (!OtherProgram::Available()) GTEST_SKIP() << "no sqlcipher shell here";
    const QString changed = QStringLiteral("changed value");
    enum Route { KeyedAtOpening, ChangeFoundAtOpening, ChangeWhenLeft };
    const struct {
        const char* what;
        Route route;
    } cases[] = {
        {"an older catalogue without a password, keyed at its opening", KeyedAtOpening},
        {"a change of the setting made while the program was closed, at the opening", ChangeFoundAtOpening},
        {"a change of the setting made while the program ran, when it leaves the catalogue", ChangeWhenLeft},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A run of its own, a catalogue of its own: the file in a folder elsewhere, the link beside
        // where the program looks.
        newRun();
        SaveSetting(kApp, kSection, kSettingName, QString());
        SaveSetting(kApp, kSection, kOnFile, QString());
        const QString far = dir.filePath(QStringLiteral("far%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(far));
        const QString file = far + QStringLiteral("/Real.mmf");
        const QString link = dir.filePath(QStringLiteral("linked%1.mmf").arg(n));
        ASSERT_TRUE(QFile::copy(path, file));
        ASSERT_TRUE(QFile::link(file, link));
        const QString first = DatabasePasswordInUse();
        if (c.route != KeyedAtOpening) {
            KeyDatabaseForOpening(link);
            ASSERT_TRUE(opensWith(file, first));
        }
        if (c.route != KeyedAtOpening) SaveSetting(kApp, kSection, kSettingName, changed);
        if (c.route == ChangeFoundAtOpening) newRun();
        const QString carried = c.route == KeyedAtOpening ? QString() : first;
        const QString wanted = c.route == KeyedAtOpening ? first : changed;
        const auto takeTheRoute = [&] {
            if (c.route == ChangeWhenLeft) {
                SetDatabasePassword(link);
                return QString();
            }
            return KeyDatabaseForOpening(link);
        };

        const ino_t before = inodeOf(file);
        {
            OtherProgram shell(link, carried, QStringLiteral(JETNOCASE_EXTENSION),
                               OtherProgram::OpenedUnread);
            ASSERT_TRUE(shell.holding()) << shell.FirstRead().toStdString();
            const QString said = takeTheRoute();
            EXPECT_EQ(said.contains(QStringLiteral("another program has the file open")),
                      c.route == ChangeFoundAtOpening)
                << said.toStdString();
            EXPECT_EQ(inodeOf(file), before);
            EXPECT_EQ(plainHeader(file), c.route == KeyedAtOpening);
            EXPECT_EQ(
                shell.commitAndLeave(QStringLiteral("INSERT INTO Artist (Artist) VALUES ('From the shell');"))
                    .toStdString(),
                "");
        }
        EXPECT_TRUE(holdsTheShellsRow(file, carried));

        newRun();
        if (c.route == ChangeWhenLeft) dao::DBEngine::SetDefaultPassword(first); // still the same run
        EXPECT_EQ(takeTheRoute(), QString());
        EXPECT_NE(inodeOf(file), before);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(opensWith(file, wanted));
        EXPECT_TRUE(holdsTheShellsRow(file, wanted));
        EXPECT_EQ(QDir(far).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Real.mmf")});
    }
}

TEST_F(Password, MissingOrForeignFileIsLeftAlone) {
    DatabasePasswordInUse();
    const QString missing = dir.filePath(QStringLiteral("missing.mmf"));
    SetDatabasePassword(missing);
    KeyDatabaseForOpening(missing);
    EXPECT_FALSE(QFile::exists(missing));

    const QString text = dir.filePath(QStringLiteral("notes.mmf"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("just some text, not a catalogue\n").repeated(200));
    file.close();
    const QByteArray before = FileBytes(text);
    SetDatabasePassword(text);
    KeyDatabaseForOpening(text);
    EXPECT_EQ(FileBytes(text), before);

    // A catalogue locked with a value the program never knew stays locked with it.
    {
        auto db = dao::DBEngine::OpenDatabase(path, true, false, QStringLiteral(";pwd=unknown value"));
        db->NewPassword(QString(), QStringLiteral("unknown value"));
        db->Close();
    }
    const QByteArray locked = FileBytes(path);
    KeyDatabaseForOpening(path);
    SetDatabasePassword(path);
    EXPECT_EQ(FileBytes(path), locked);
    EXPECT_TRUE(opensWith(path, QStringLiteral("unknown value")));
}

// Killed as the keyed copy was about to take the catalogue's place: the catalogue opens whole,
// as it was, and the next opening keys it and removes the copy.
TEST_F(Password, AKillWhileKeyingLeavesACatalogueThatOpensWhole) {
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILL_AT_RENAME));
    env.insert(QStringLiteral("CANTORRA_KILL_AT_RENAME"), QStringLiteral("/music.mmf"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(UPGRADE_PROBE), {QStringLiteral("--key"), path});
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitStatus(), QProcess::CrashExit) << probe.readAllStandardError().toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".music.mmf.*")}, QDir::Files | QDir::Hidden).size(),
              1);
    EXPECT_TRUE(plainHeader(path));
    EXPECT_EQ(ReadAll(path), rows);

    DatabasePasswordInUse();
    KeyDatabaseForOpening(path);
    EXPECT_FALSE(plainHeader(path));
    EXPECT_EQ(ReadAll(path), rows);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("music.mmf")});
}

// The child process of the kill tests, killed at `at` ("<step>:<text>", see killatrename.c).
bool runKilled(const QStringList& arguments, const QString& at) {
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILL_AT_RENAME));
    env.insert(QStringLiteral("CANTORRA_KILL_AT"), at);
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(UPGRADE_PROBE), arguments);
    return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::CrashExit;
}

// The setting changed while the program runs; the exit gives the catalogue the new password and
// is killed at a step of it, or the next start, finishing the change, is. The start after that
// opens the catalogue with every row, and the file carries the setting's password.
TEST_F(Password, APasswordChangeKilledAtAnyStepIsFinishedAtTheNextStart) {
    const QString first = QStringLiteral("first value"), second = QStringLiteral("second value");
    const struct {
        const char* step;
        const char* at;
        const char* nextStartAt; // the next start killed too
    } cases[] = {
        {"before the copy", "temporary:/.music.mmf.", nullptr},
        {"after the copy", "chmod:/.music.mmf.", nullptr},
        {"before the rename", "rename:/music.mmf", nullptr},
        {"after the rename", "renamed:/music.mmf", nullptr},
        {"the next start before its rename", "temporary:/.music.mmf.", "rename:/music.mmf"},
        {"the next start after its rename", "rename:/music.mmf", "renamed:/music.mmf"},
        {"the next start before the setting is written", "chmod:/.music.mmf.",
         "rename:/Cantorra Database.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        QTemporaryDir caseDir;
        const QString file = caseDir.filePath(QStringLiteral("music.mmf"));
        ASSERT_TRUE(QFile::copy(path, file));
        newRun();
        SaveSetting(kApp, kSection, kOnFile, QString());
        SaveSetting(kApp, kSection, kSettingName, first);
        DatabasePasswordInUse();
        KeyDatabaseForOpening(file); // the first run keys it
        ASSERT_TRUE(opensWith(file, first));

        ASSERT_TRUE(runKilled({QStringLiteral("--change"), file, second}, QString::fromLatin1(c.at)));
        EXPECT_EQ(GetSetting(kApp, kSection, kSettingName), second);
        if (c.nextStartAt) {
            ASSERT_TRUE(runKilled({QStringLiteral("--key"), file}, QString::fromLatin1(c.nextStartAt)));
        }

        newRun();
        EXPECT_EQ(DatabasePasswordInUse(), second);
        KeyDatabaseForOpening(file);
        EXPECT_TRUE(opensWith(file, second));
        EXPECT_EQ(ReadAll(file), rows);
        EXPECT_EQ(GetSetting(kApp, kSection, kOnFile), second);
        EXPECT_EQ(QDir(caseDir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("music.mmf")});
    }
}

// Killed right after the rename that gives the catalogue its new password and before anything
// else is written (at the exit, or at the opening that finishes a change made while closed),
// then the setting changed once more while the program is closed: the next opening still finds
// the password the file carries, and gives it the setting's. So does an opening of a catalogue
// another catalogue's openings came between.
TEST_F(Password, AKillRightAfterTheRenameAndASecondChangeWhileClosedLockNothingOut) {
    const QString first = QStringLiteral("first value"), second = QStringLiteral("second value"),
                  third = QStringLiteral("third value");
    const struct {
        const char* route;
        bool changedWhileClosed; // else changed while running, and the exit rekeys
    } cases[] = {{"the exit", false}, {"the opening", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        QTemporaryDir caseDir;
        const QString file = caseDir.filePath(QStringLiteral("music.mmf"));
        const QString other = caseDir.filePath(QStringLiteral("other.mmf"));
        ASSERT_TRUE(QFile::copy(path, file));
        newRun();
        SaveSetting(kApp, kSection, kOnFile, QString());
        SaveSetting(kApp, kSection, kSettingName, first);
        DatabasePasswordInUse();
        KeyDatabaseForOpening(file);
        ASSERT_TRUE(opensWith(file, first));

        if (c.changedWhileClosed) {
            SaveSetting(kApp, kSection, kSettingName, second);
            ASSERT_TRUE(runKilled({QStringLiteral("--key"), file}, QStringLiteral("renamed:/music.mmf")));
        } else {
            ASSERT_TRUE(
                runKilled({QStringLiteral("--change"), file, second}, QStringLiteral("renamed:/music.mmf")));
        }
        ASSERT_TRUE(opensWith(file, second));

        // Another catalogue is opened by the runs between.
        ASSERT_TRUE(QFile::copy(path, other));
        SaveSetting(kApp, kSection, kSettingName, third);
        newRun();
        KeyDatabaseForOpening(other);
        ASSERT_TRUE(opensWith(other, third));

        newRun();
        KeyDatabaseForOpening(file);
        EXPECT_TRUE(opensWith(file, third));
        EXPECT_EQ(ReadAll(file), rows);
    }
}

// A catalogue is recorded with the password it carries before it takes its name (a copy of the open
// one, a new one): the entry stays though the file is not there yet, so after two changes of the
// setting made while the program is closed, each followed by a start that opens another catalogue,
// it still opens. Also when the run that made it was killed right after its rename.
TEST_F(Password, ACatalogueRecordedBeforeItTakesItsNameOpensAfterTwoChangesWhileClosed) {
    const QString first = QStringLiteral("first value"), second = QStringLiteral("second value"),
                  third = QStringLiteral("third value");
    for (const bool killedNew : {false, true}) {
        SCOPED_TRACE(killedNew ? "a new catalogue, killed right after its rename" : "a copy of the open one");
        QTemporaryDir caseDir;
        const QString music = caseDir.filePath(QStringLiteral("music.mmf"));
        // In the folder of catalogues, which a new one is made in.
        ASSERT_TRUE(QDir(caseDir.path()).mkdir(QStringLiteral("Databases")));
        const QString made = caseDir.filePath(QStringLiteral("Databases/made.mmf"));
        ASSERT_TRUE(QFile::copy(path, music));
        newRun();
        SaveSetting(kApp, kSection, kOnFile, QString());
        SaveSetting(kApp, kSection, kSettingName, first);
        DatabasePasswordInUse();
        KeyDatabaseForOpening(music);
        ASSERT_TRUE(opensWith(music, first));
        if (killedNew) {
            catalogue::CreateCatalogue(caseDir.filePath(QStringLiteral("default.dat")));
            ASSERT_TRUE(runKilled({QStringLiteral("--run"), made, caseDir.path()},
                                  QStringLiteral("renamed:/made.mmf")));
        } else {
            ASSERT_TRUE(RecordPasswordForPath(made));
            ASSERT_TRUE(QFile::copy(music, made));
            KeyDatabaseForOpening(music); // the user goes back to it
        }
        ASSERT_TRUE(opensWith(made, first));

        for (const QString& changed : {second, third}) {
            SaveSetting(kApp, kSection, kSettingName, changed);
            newRun();
            KeyDatabaseForOpening(music);
            ASSERT_TRUE(opensWith(music, changed));
        }
        newRun();
        EXPECT_EQ(KeyDatabaseForOpening(made), QString());
        EXPECT_TRUE(opensWith(made, third));
    }
}

// The setting was changed while the program was closed, and the record of the change cannot be
// written (the disk is full): the catalogue keeps the password it carries, the run opens it with
// that one and says why; once there is room, the exit gives it the setting's.
TEST_F(Password, AChangeTheRecordCannotKeepLeavesTheCatalogueOpeningWithItsOwnPassword) {
    const QString first = QStringLiteral("first value"), second = QStringLiteral("second value");
    SaveSetting(kApp, kSection, kSettingName, first);
    newRun();
    KeyDatabaseForOpening(path);
    ASSERT_TRUE(opensWith(path, first));

    SaveSetting(kApp, kSection, kSettingName, second);
    newRun();
    faultio_arm(FaultIoFull, "catalogue keys.json");
    const QString notice = KeyDatabaseForOpening(path);
    const int refused = faultio_failures();
    faultio_disarm();
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(opensWith(path, first));
    EXPECT_TRUE(notice.contains(path)) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("No space left on device"))) << notice.toStdString();
    // Every connection of the run carries the password the file has.
    EXPECT_EQ(DatabasePasswordInUse(), first);
    try {
        dao::DBEngine::OpenDatabase(path)->Close();
    } catch (const dao::DaoError& e) {
        ADD_FAILURE() << e.number() << " " << e.description().toStdString();
    }
    EXPECT_EQ(ReadAll(path), rows);

    SetDatabasePassword(path, true); // the exit, with room again
    EXPECT_TRUE(opensWith(path, second));
    newRun();
    EXPECT_EQ(KeyDatabaseForOpening(path), QString());
    EXPECT_TRUE(opensWith(path, second));
    EXPECT_EQ(ReadAll(path), rows);
}

// A record another user owns (a settings folder copied from them, a run as another user) is
// rewritten as the running user's own, readable by them alone: the other user cannot read the
// passwords written into it.
TEST_F(Password, TheRecordRewrittenOverAnotherUsersFileIsTheRunningUsersOwn) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    SaveSetting(kApp, kSection, kSettingName, QStringLiteral("first value"));
    newRun();
    KeyDatabaseForOpening(path);
    const QString record = QFileInfo(SettingsFilePath(kApp)).absolutePath() +
                           QStringLiteral("/Cantorra Database catalogue keys.json");
    const QByteArray name = QFile::encodeName(record);
    ASSERT_TRUE(QFileInfo::exists(record));
    ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(name.constData(), 0644), 0);

    SaveSetting(kApp, kSection, kSettingName, QStringLiteral("second value"));
    newRun();
    KeyDatabaseForOpening(path);
    ASSERT_TRUE(opensWith(path, QStringLiteral("second value")));
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_TRUE(FileBytes(record).contains("second value"));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// The record of which password each file carries is as private as the settings file.
TEST_F(Password, TheRecordOfEachFilesPasswordIsReadableByItsOwnerOnly) {
    SaveSetting(kApp, kSection, kSettingName, QStringLiteral("recorded value"));
    newRun();
    KeyDatabaseForOpening(path);
    const QDir config(QFileInfo(SettingsFilePath(kApp)).absolutePath());
    bool found = false;
    for (const QFileInfo& entry : config.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!FileBytes(entry.filePath()).contains("recorded value")) continue;
        found = true;
        EXPECT_EQ(entry.permissions() &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions())
            << entry.fileName().toStdString();
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(QFileInfo(config.path()).permissions() & (QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
}

TEST_F(Password, AKeyedCatalogueNeedsTheKeyInOtherTools) {
    KeyDatabaseForOpening(path);
    int code = 0;
    const QString plain =
        runTool(QStringLiteral("sqlite3"), path, QStringLiteral("SELECT count(*) FROM MediaFiles;\n"), &code);
    ASSERT_NE(code, -1) << plain.toStdString();
    EXPECT_NE(code, 0) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("not a database"))) << plain.toStdString();

    // What the README tells the user to type: the key and the page size.
    const QString keyed =
        runTool(QStringLiteral("sqlcipher"), path,
                QStringLiteral(
                    "PRAGMA key = '%1';\nPRAGMA cipher_page_size = 4096;\nSELECT count(*) FROM MediaFiles;\n"
                    "SELECT Title FROM MediaFiles WHERE ID = 3;\n")
                    .arg(DatabasePasswordInUse()),
                &code);
    ASSERT_NE(code, -1) << keyed.toStdString();
    EXPECT_EQ(code, 0) << keyed.toStdString();
    EXPECT_TRUE(keyed.contains(QStringLiteral("3\nTrack 3"))) << keyed.toStdString();

    const QString unkeyed = runTool(QStringLiteral("sqlcipher"), path,
                                    QStringLiteral("SELECT count(*) FROM MediaFiles;\n"), &code);
    EXPECT_NE(code, 0) << unkeyed.toStdString();
}

TEST_F(Password, ACatalogueKeyedInTheOldPageFormOpensAndMovesToThePresentOneWhole) {
    // An older version keyed its catalogues in the engine's old form, 1 KB pages.
    const QString key = DatabasePasswordInUse();
    const QString old = dir.filePath(QStringLiteral("old.mmf"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        dao::registerJetFunctions(db); // the indexes' collation
        const QByteArray script =
            QStringLiteral("ATTACH DATABASE '%1' AS old KEY '%2'; PRAGMA old.cipher_page_size = "
                           "1024; SELECT sqlcipher_export('old'); DETACH DATABASE old;")
                .arg(old, key)
                .toUtf8();
        const int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr);
        ASSERT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(old, path));
    auto pagesOpen = [&](int pageSize) {
        int exit = 0;
        const QString out = runTool(
            QStringLiteral("sqlcipher"), path,
            QStringLiteral(
                "PRAGMA key = '%1';\nPRAGMA cipher_page_size = %2;\nSELECT count(*) FROM MediaFiles;\n")
                .arg(key)
                .arg(pageSize),
            &exit);
        return exit == 0 && !out.contains(QStringLiteral("Error"));
    };
    ASSERT_TRUE(pagesOpen(1024));
    ASSERT_FALSE(pagesOpen(4096));
    {
        auto db = dao::DBEngine::OpenDatabase(path);
        EXPECT_TRUE(db->OldCipherPages());
        db->Close();
    }
    EXPECT_EQ(ReadAll(path), rows) << "the old form opens as it is";

    // A kill while the copy takes the file's place leaves the old file whole.
    ASSERT_TRUE(runKilled({QStringLiteral("--key"), path}, QStringLiteral("rename:/music.mmf")));
    EXPECT_TRUE(pagesOpen(1024));
    EXPECT_EQ(ReadAll(path), rows);

    // The next opening moves it, once.
    KeyDatabaseForOpening(path);
    EXPECT_TRUE(pagesOpen(4096));
    EXPECT_FALSE(pagesOpen(1024));
    EXPECT_EQ(ReadAll(path), rows);
    const ino_t moved = inodeOf(path);
    KeyDatabaseForOpening(path);
    EXPECT_EQ(inodeOf(path), moved);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("music.mmf")});
}
