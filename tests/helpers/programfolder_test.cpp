/*
 * Checks where the program folder lies and how it is filled from the installed resources. Each
 * test gets its own scratch tree, and two environment variables point the code at it, so the
 * user's real folder is left alone. The filling is run twice, with changes on both sides in
 * between, to show which files are added and which are kept. The last test makes it fail, once for
 * lack of resources and once because the folder cannot be made.
 */
#include "envguard.h"
#include "filebytes.h"
#include "programfolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // On failure this leaves writeFile() only, so the test runs on without the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the name is set here. The folder is not created, so the first EnsureProgramFolder()
        // in a test meets a missing one.
        home = root.filePath(QStringLiteral("home"));
        resources = root.filePath(QStringLiteral("share/cantorra-database"));
        env.set("CANTORRA_HOME", home.toLocal8Bit());
        env.set("CANTORRA_RESOURCE_DIR", resources.toLocal8Bit());
        writeFile(resources + QStringLiteral("/default.dat"), "template");
        writeFile(resources + QStringLiteral("/options.ini"), "*.mp3\r\n");
        writeFile(resources + QStringLiteral("/Language/English.ini"), "[Info]\r\nLanguage=English\r\n");
        writeFile(resources + QStringLiteral("/Skins/Default.ini"), "[Colors]\r\n");
        writeFile(resources + QStringLiteral("/Views/Default.vin"), "view");
        writeFile(resources + QStringLiteral("/Help/contents.html"), "<html/>");
        writeFile(resources + QStringLiteral("/Help/img/logo.png"), "png");
        writeFile(resources + QStringLiteral("/icons/FILE.ICO"), "ico");
        // A file that must stay behind: the first-run test expects it to be absent from the
        // program folder.
        writeFile(resources + QStringLiteral("/README.build"), "not for the program folder");
        // An empty folder, to show that Databases is made even with nothing in it to copy.
        QDir().mkpath(resources + QStringLiteral("/Databases"));
        // Installed files are often read-only; the user's copies must not be.
        QFile::setPermissions(resources + QStringLiteral("/options.ini"),
                              QFileDevice::ReadOwner | QFileDevice::ReadOther);
    }
    // Members are destroyed in reverse order, so env, declared after root, restores the variables
    // before the scratch tree is deleted.
    QTemporaryDir root;
    EnvGuard env;
    QString home, resources;
};

} // namespace

TEST_F(ProgramFolderTest, FolderNamesFromTheEnvironment) {
    // Trailing slashes have to go, since callers add "/" and a name to the result.
    env.set("CANTORRA_HOME", (home + QStringLiteral("//")).toLocal8Bit());
    EXPECT_EQ(ProgramFolder(), QDir::cleanPath(home));
    EXPECT_FALSE(ProgramFolder().endsWith(QLatin1Char('/')));
    EXPECT_EQ(InstalledResourceDir(), QDir::cleanPath(resources));

    env.unset("CANTORRA_HOME");
    // Without the variable the folder falls back to the user's data location. Only the name is
    // compared; nothing is created there.
    EXPECT_EQ(ProgramFolder(),
              QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/cantorra-database")));
    env.unset("CANTORRA_RESOURCE_DIR");
    // The answer depends on the machine: either nothing is installed and it is empty, or it must
    // be a folder that exists.
    const QString installed = InstalledResourceDir();
    EXPECT_TRUE(installed.isEmpty() || QFileInfo(installed).isDir()) << installed.toStdString();
}

TEST_F(ProgramFolderTest, FirstRunFillsTheFolderAndLaterRunsNeverOverwrite) {
    QString error;
    ASSERT_TRUE(EnsureProgramFolder(&error)) << error.toStdString();
    const char* copied[] = {"default.dat",       "options.ini",       "Language/English.ini",
                            "Skins/Default.ini", "Views/Default.vin", "Help/contents.html",
                            "Help/img/logo.png", "icons/FILE.ICO"};
    for (const char* f : copied)
        EXPECT_EQ(FileBytes(home + QLatin1Char('/') + QLatin1String(f)),
                  FileBytes(resources + QLatin1Char('/') + QLatin1String(f)))
            << f;
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/Databases")).isDir());
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/README.build")));
    // The source was made read-only in SetUp(), so a copy that took over its permissions would
    // fail here.
    EXPECT_TRUE(QFile::permissions(home + QStringLiteral("/options.ini")) & QFileDevice::WriteOwner);

    // The user changes and deletes files; a newer installation changes others.
    writeFile(home + QStringLiteral("/options.ini"), "*.flac\r\n");
    writeFile(home + QStringLiteral("/Databases/music.mmf"), "catalogue");
    // A deleted file stands for one that is missing: the second run cannot tell it from a file
    // never copied, and brings it back.
    QFile::remove(home + QStringLiteral("/Skins/Default.ini"));
    writeFile(resources + QStringLiteral("/Language/English.ini"), "[Info]\r\nLanguage=English 2\r\n");
    writeFile(resources + QStringLiteral("/Language/Deutsch.ini"), "[Info]\r\nLanguage=Deutsch\r\n");

    // The second run adds only what is absent. The edited options.ini and the old English.ini
    // stay, although the installed English.ini is now newer, while Deutsch.ini and the deleted
    // Default.ini are copied in.
    ASSERT_TRUE(EnsureProgramFolder(&error)) << error.toStdString();
    EXPECT_EQ(FileBytes(home + QStringLiteral("/options.ini")), QByteArray("*.flac\r\n"));
    EXPECT_EQ(FileBytes(home + QStringLiteral("/Databases/music.mmf")), QByteArray("catalogue"));
    EXPECT_EQ(FileBytes(home + QStringLiteral("/Language/English.ini")),
              QByteArray("[Info]\r\nLanguage=English\r\n"));
    EXPECT_EQ(FileBytes(home + QStringLiteral("/Language/Deutsch.ini")),
              QByteArray("[Info]\r\nLanguage=Deutsch\r\n"));
    EXPECT_EQ(FileBytes(home + QStringLiteral("/Skins/Default.ini")), QByteArray("[Colors]\r\n"));
}

TEST_F(ProgramFolderTest, Failures) {
    QString error;
    // SetUp() has already set this variable; the guard saves each change and ends with the value
    // from before the test.
    env.set("CANTORRA_RESOURCE_DIR", root.filePath(QStringLiteral("nowhere")).toLocal8Bit());
    EXPECT_FALSE(EnsureProgramFolder(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(home).isDir()); // the folder itself is made

    writeFile(root.filePath(QStringLiteral("plainfile")), "x");
    env.set("CANTORRA_RESOURCE_DIR", resources.toLocal8Bit());
    // A path below a plain file can never be created, so this fails at making the folder, with
    // good resources in place.
    env.set("CANTORRA_HOME", root.filePath(QStringLiteral("plainfile/home")).toLocal8Bit());
    // Emptied so that the message of the first failure cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(EnsureProgramFolder(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("program folder"))) << error.toStdString();
}
