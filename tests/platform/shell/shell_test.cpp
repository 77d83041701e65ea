/*
 * Runs the shell layer against real files and Qt's own services: opening documents and addresses,
 * copying, trashing, naming file types and finding special folders. Opened URLs go to a QObject
 * registered as Qt's handler for their scheme, so a test can compare what arrives with the path it
 * passed. Trash is steered by XDG_DATA_HOME into a scratch folder, which must still be absent when
 * the trash test starts. Tests that write files do so in temporary directories that are removed
 * with their contents.
 */
#include "documents.h"
#include "filebytes.h"
#include "fileoperations.h"
#include "filetypes.h"
#include "specialfolders.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// The trash lives under $XDG_DATA_HOME; give the tests their own, not yet
// created, so the layer must make it.
QTemporaryDir& scratchRoot() {
    // Built on the first call, so the initialiser of kDataHomeSet can use it before main whatever
    // the order of the other globals.
    static QTemporaryDir dir;
    return dir;
}
// Put back in place at each use: the shared scratch folders are set before main as well, in an
// order between the two settings that nothing fixes.
QString dataHome() {
    const QString home = scratchRoot().path() + QStringLiteral("/data-home");
    qputenv("XDG_DATA_HOME", home.toLocal8Bit());
    return home;
}
const bool kDataHomeSet = [] {
    setenv("XDG_DATA_HOME", dataHome().toLocal8Bit().constData(), 1);
    return true;
}();

// A failed ASSERT here leaves only this helper; the calling test goes on with the failure
// recorded. The bytes reach the disk when f closes on return.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Stands in for the desktop's launcher, so no program starts during tests.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Qt calls this slot by the name "open" given to setUrlHandler, which needs Q_OBJECT and the
    // moc include at the end.
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

TEST(Documents, PathsTravelAsUrlsNeverAsCommandLines) {
    QTemporaryDir dir;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    // Besides shell characters, the names hold "#" and "%20": parsed as URL text, "#" would start
    // a fragment and "%20" would become a space, so the path comes back equal only if it was
    // converted as a file path.
    const QString names[] = {QStringLiteral("plain.mp3"), QStringLiteral("two words.m3u"),
                             QStringLiteral("a\"b';rm -rf ~;$(x)`y`&.mp3"),
                             QStringLiteral("AC\\DC #1 %20.mp3")};
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        writeFile(path, "x");
        catcher.urls.clear();
        EXPECT_TRUE(shell::OpenDocument(path)) << name.toStdString();
        ASSERT_EQ(catcher.urls.size(), 1);
        EXPECT_TRUE(catcher.urls.first().isLocalFile());
        EXPECT_EQ(catcher.urls.first().toLocalFile(), path);
    }
    // Emptied so that the check below proves neither refused path reached the handler.
    catcher.urls.clear();
    EXPECT_FALSE(shell::OpenDocument(dir.filePath(QStringLiteral("missing.mp3"))));
    EXPECT_FALSE(shell::OpenDocument(QString()));
    EXPECT_TRUE(catcher.urls.isEmpty());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    EXPECT_TRUE(shell::OpenAddress(QUrl(QStringLiteral("https://example.org/help"))));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first().toString(), QStringLiteral("https://example.org/help"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST(FileOperations, CopyKeepsTimeAndReplacesOnlyWhenAsked) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("song.mp3"));
    const QString target = dir.filePath(QStringLiteral("copy.mp3"));
    writeFile(source, "new contents");
    // Thirty days is 2,592,000 seconds, so a copy stamped with the current time falls far outside
    // the one second allowed below.
    const QDateTime past = QDateTime::currentDateTime().addDays(-30);
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
    }

    QString error;
    ASSERT_TRUE(shell::CopyFile(source, target, false, &error)) << error.toStdString();
    EXPECT_EQ(FileBytes(target), QByteArray("new contents"));
    EXPECT_LE(qAbs(QFileInfo(target).lastModified().secsTo(past)), 1);

    writeFile(target, "old contents");
    EXPECT_FALSE(shell::CopyFile(source, target, false));
    EXPECT_EQ(FileBytes(target), QByteArray("old contents"));
    EXPECT_TRUE(shell::CopyFile(source, target, true, &error)) << error.toStdString();
    EXPECT_EQ(FileBytes(target), QByteArray("new contents"));
    EXPECT_LE(qAbs(QFileInfo(target).lastModified().secsTo(past)), 1);

    // Onto itself (also through another spelling of the path) would destroy it.
    EXPECT_FALSE(shell::CopyFile(source, dir.path() + QStringLiteral("/./song.mp3"), true));
    // Replacing was allowed in that call, so the refusal has to come from both paths naming one
    // file.
    EXPECT_EQ(FileBytes(source), QByteArray("new contents"));
    EXPECT_FALSE(shell::CopyFile(dir.filePath(QStringLiteral("missing")), target, true));
    EXPECT_FALSE(shell::CopyFile(source, dir.filePath(QStringLiteral("no/folder/x.mp3")), false));
    // Only song.mp3 and copy.mp3 may remain; hidden files are listed too, so a dot-named temporary
    // would raise the count to 3.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no scratch left
}

TEST(FileOperations, TrashGoesToTheUsersTrashFolder) {
    ASSERT_TRUE(kDataHomeSet);
    ASSERT_FALSE(QFileInfo::exists(dataHome()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doomed.mp3"));
    writeFile(path, "bytes");
    // A listing of the working directory, compared after the move to catch anything created there
    // by a relative path.
    const QString cwdBefore =
        QDir::current().entryList(QDir::AllEntries | QDir::Hidden).join(QLatin1Char('|'));

    QString error;
    ASSERT_TRUE(shell::MoveToTrash(path, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(FileBytes(dataHome() + QStringLiteral("/Trash/files/doomed.mp3")), QByteArray("bytes"));
    EXPECT_TRUE(QFileInfo::exists(dataHome() + QStringLiteral("/Trash/info/doomed.mp3.trashinfo")));
    EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::Hidden).join(QLatin1Char('|')), cwdBefore);

    // Starts at 0 so that a nonzero value shows the failed call filled it in.
    int code = 0;
    EXPECT_FALSE(shell::MoveToTrash(dir.filePath(QStringLiteral("missing.mp3")), &error, &code));
    EXPECT_NE(code, 0);
}

TEST(FileTypes, NamesComeFromTheMimeDatabase) {
    const QString mp3 = shell::FileTypeName(QStringLiteral("mp3"));
    EXPECT_FALSE(mp3.isEmpty());
    // "MP3 File" is the form an unknown extension gets, upper-cased with " File" added, as "zq9"
    // gives "ZQ9 File" below.
    EXPECT_NE(mp3, QStringLiteral("MP3 File")); // the database knows it
    EXPECT_EQ(shell::FileTypeName(QStringLiteral("MP3")), mp3);
    EXPECT_EQ(shell::FileTypeName(QStringLiteral(".mp3")), mp3);
    EXPECT_FALSE(shell::FileTypeName(QStringLiteral("flac")).isEmpty());
    EXPECT_EQ(shell::FileTypeName(QStringLiteral("zq9")), QStringLiteral("ZQ9 File"));
    EXPECT_EQ(shell::FileTypeName(QString()), QString());

    // A hostile extension is only a name to look up: nothing is created.
    const QString before = QDir::current().entryList(QDir::AllEntries | QDir::Hidden).join(QLatin1Char('|'));
    EXPECT_EQ(shell::FileTypeName(QStringLiteral("x/../../evil")), QStringLiteral("X/../../EVIL File"));
    EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::Hidden).join(QLatin1Char('|')), before);
}

TEST(SpecialFolders, HomeAndTemp) {
    EXPECT_EQ(shell::SpecialFolderPath(shell::SpecialFolder::Home), QDir::cleanPath(QDir::homePath()));
    EXPECT_TRUE(QFileInfo(shell::SpecialFolderPath(shell::SpecialFolder::Temp)).isDir());
    // Only the form of the Music path is checked, not that the folder exists.
    EXPECT_FALSE(shell::SpecialFolderPath(shell::SpecialFolder::Music).endsWith(QLatin1Char('/')));
}

#include "shell_test.moc"
