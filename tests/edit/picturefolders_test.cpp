/*
 * Checks how the picture folders of a catalogue are derived from its path, which names may be
 * joined to such a folder, and how a picture is copied in. The first two tests work on made-up
 * path strings, the storing ones on real files in a QTemporaryDir that goes away with the test.
 * StorePicture returns the bare name it stored the picture under, or an empty string on failure,
 * so the tests compare that name and then read the bytes back through it.
 */
#include "picturefolders.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(PictureFolders, FoldersAreNamedAfterTheCatalogueFile) {
    const PictureFolders folders(QStringLiteral("/home/u/prog/Databases/music.mmf"),
                                 QStringLiteral("/home/u/prog"));
    EXPECT_EQ(folders.Covers(), QStringLiteral("/home/u/prog/Databases/music.mmf_files/Covers"));
    EXPECT_EQ(folders.Artists(), QStringLiteral("/home/u/prog/Databases/music.mmf_files/Artists"));
}

TEST(PictureFolders, OnlyBareNamesNameAFile) {
    // A backslash is an ordinary character here, so "AC\DC.jpg" is bare, while a slash anywhere,
    // "." and ".." are refused and PathIn gives an empty path for them.
    const struct {
        const char* name;
        bool bare;
    } cases[] = {{"a.jpg", true},     {"AC\\DC.jpg", true}, {".hidden.png", true},
                 {"", false},         {".", false},         {"..", false},
                 {"../a.jpg", false}, {"sub/a.jpg", false}, {"/etc/passwd", false}};
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(PictureFolders::IsBareName(name), c.bare) << c.name;
        EXPECT_EQ(PictureFolders::PathIn(QStringLiteral("/p/Covers"), name),
                  c.bare ? QStringLiteral("/p/Covers/") + name : QString())
            << c.name;
    }
    // Built from a QChar because a null inside a C string of the table would end it early.
    EXPECT_FALSE(PictureFolders::IsBareName(QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")));
}

// A counted name ("<name> (2).jpg") of a name that filled its folder entry is cut to fit.
TEST(PictureFolders, ACountedLongNameIsCutToFit) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Covers"));
    // Each of the 125 letters takes two bytes in UTF-8: 250 + 4 = 254. Adding " (2)" would give
    // 258, over the usual limit of 255, so two letters go: 246 + 8 = 254.
    const QString name = QString(125, QChar(0x03b1)) + QStringLiteral(".jpg"); // 254 bytes
    const QString source = dir.filePath(name);
    ASSERT_TRUE(write(source, "one"));
    EXPECT_EQ(PictureFolders::StorePicture(source, folder), name);
    ASSERT_TRUE(write(source, "two"));
    const QString counted = PictureFolders::StorePicture(source, folder);
    EXPECT_EQ(counted, QString(123, QChar(0x03b1)) + QStringLiteral(" (2).jpg"));
    EXPECT_EQ(read(folder + QLatin1Char('/') + counted), QByteArray("two"));
}

TEST(PictureFolders, StoringMakesTheFolderAndNeverOverwrites) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("new/Covers"));
    const QString source = dir.filePath(QStringLiteral("cover"));
    ASSERT_TRUE(write(source, "one"));
    EXPECT_EQ(PictureFolders::StorePicture(source, folder), QStringLiteral("cover"));
    ASSERT_TRUE(write(source, "two")); // another file of the same name, without an extension
    EXPECT_EQ(PictureFolders::StorePicture(source, folder), QStringLiteral("cover (2)"));
    EXPECT_EQ(read(folder + QStringLiteral("/cover")), QByteArray("one"));
    EXPECT_EQ(read(folder + QStringLiteral("/cover (2)")), QByteArray("two"));
    QString error;
    EXPECT_EQ(PictureFolders::StorePicture(dir.filePath(QStringLiteral("missing.jpg")), folder, &error),
              QString());
    EXPECT_FALSE(error.isEmpty());
}
