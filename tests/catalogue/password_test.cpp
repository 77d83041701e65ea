#include "catalogue_fixture.h"
#include "dao/dao.h"
#include "password.h"
#include "registry.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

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

enum class State { Plain, Protected, Unreadable };

// How the file opens: without a password, only with the setting's password, or not at all.
State stateOf(const QString& path) {
    try {
        dao::DBEngine::OpenDatabase(path)->Close();
        return State::Plain;
    } catch (const dao::DaoError&) {
    }
    try {
        dao::DBEngine::OpenDatabase(path, false, false, QStringLiteral(";pwd=") + DatabasePassword())
            ->Close();
        return State::Protected;
    } catch (const dao::DaoError&) {
    }
    return State::Unreadable;
}

class Password : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kConfigHomeSet);
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("music.mmf"));
        catalogue::CreateCatalogue(path);
        FillSampleRows(path);
    }
    QTemporaryDir dir;
    QString path;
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

TEST_F(Password, SetAndRemoveFromEitherState) {
    const struct {
        const char* what;
        bool protectedBefore;
        bool set;
        State after;
    } cases[] = {
        {"plain, set", false, true, State::Protected},
        {"plain, remove", false, false, State::Plain},
        {"protected, set", true, true, State::Protected},
        {"protected, remove", true, false, State::Plain},
    };
    const Snapshot rows = ReadAll(path);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.protectedBefore)
            SetDatabasePassword(path);
        else
            RemoveDatabasePassword(path);
        ASSERT_EQ(stateOf(path), k.protectedBefore ? State::Protected : State::Plain);
        if (k.set)
            SetDatabasePassword(path);
        else
            RemoveDatabasePassword(path);
        EXPECT_EQ(stateOf(path), k.after);
        EXPECT_EQ(ReadAll(path, QStringLiteral(";pwd=") + DatabasePassword()), rows);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    }
}

TEST_F(Password, FileOpenElsewhereKeepsItsState) {
    for (bool protectedBefore : {false, true}) {
        SCOPED_TRACE(protectedBefore ? "protected" : "plain");
        if (protectedBefore) SetDatabasePassword(path);
        auto held =
            dao::DBEngine::OpenDatabase(path, false, false, QStringLiteral(";pwd=") + DatabasePassword());
        SetDatabasePassword(path);
        RemoveDatabasePassword(path);
        held->Close();
        EXPECT_EQ(stateOf(path), protectedBefore ? State::Protected : State::Plain);
    }
}

TEST_F(Password, MissingOrForeignFileIsLeftAlone) {
    const QString missing = dir.filePath(QStringLiteral("missing.mmf"));
    SetDatabasePassword(missing);
    RemoveDatabasePassword(missing);
    EXPECT_FALSE(QFile::exists(missing));

    const QString text = dir.filePath(QStringLiteral("notes.mmf"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("just some text, not a catalogue\n").repeated(200));
    file.close();
    const QByteArray before = FileBytes(text);
    SetDatabasePassword(text);
    RemoveDatabasePassword(text);
    EXPECT_EQ(FileBytes(text), before);

    // A catalogue locked with another value stays locked with it.
    {
        auto db = dao::DBEngine::OpenDatabase(path, true);
        db->NewPassword(QString(), QStringLiteral("other value"));
        db->Close();
    }
    RemoveDatabasePassword(path);
    SetDatabasePassword(path);
    EXPECT_EQ(stateOf(path), State::Unreadable);
    EXPECT_NO_THROW(
        dao::DBEngine::OpenDatabase(path, false, false, QStringLiteral(";pwd=other value"))->Close());
}

TEST_F(Password, ProtectedCatalogueNeedsTheKeyInOtherTools) {
    SetDatabasePassword(path);
    int code = 0;
    const QString plain =
        runTool(QStringLiteral("sqlite3"), path, QStringLiteral("SELECT count(*) FROM MediaFiles;\n"), &code);
    ASSERT_NE(code, -1) << plain.toStdString();
    EXPECT_NE(code, 0) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("not a database"))) << plain.toStdString();

    const QString keyed = runTool(
        QStringLiteral("sqlcipher"), path,
        QStringLiteral("PRAGMA key = '%1';\nSELECT count(*) FROM MediaFiles;\nSELECT Title FROM MediaFiles "
                       "WHERE ID = 3;\n")
            .arg(DatabasePassword()),
        &code);
    ASSERT_NE(code, -1) << keyed.toStdString();
    EXPECT_EQ(code, 0) << keyed.toStdString();
    EXPECT_TRUE(keyed.contains(QStringLiteral("3\nTrack 3"))) << keyed.toStdString();

    // Without the key sqlcipher cannot read it either; after removal sqlite3 can.
    const QString unkeyed = runTool(QStringLiteral("sqlcipher"), path,
                                    QStringLiteral("SELECT count(*) FROM MediaFiles;\n"), &code);
    EXPECT_NE(code, 0) << unkeyed.toStdString();
    RemoveDatabasePassword(path);
    const QString readable =
        runTool(QStringLiteral("sqlite3"), path, QStringLiteral("SELECT count(*) FROM MediaFiles;\n"), &code);
    EXPECT_EQ(code, 0) << readable.toStdString();
    EXPECT_TRUE(readable.startsWith(QStringLiteral("3"))) << readable.toStdString();
}
