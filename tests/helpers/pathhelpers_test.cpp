/*
 * Pins down the path helpers, mostly with tables of input and expected output. The first tests
 * work on strings alone and touch no disk: splitting a path, cleaning a name and cutting it to
 * length. The last one builds a scratch folder, because matching wildcards and resolving links
 * depend on what is really there. Two helpers also change the string they are given, so their
 * tests check the variable as well as the result.
 */
#include "pathhelpers.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
void touch(const QString& path) {
    QFile f(path);
    // A failed ASSERT returns from touch() only; the calling test is marked as failed but runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

TEST(PathHelpers, FileNameFromPath) {
    const struct {
        const char* path;
        // True keeps the extension, false cuts the name at its last dot: "archive.tar.gz" becomes
        // "archive.tar", and ".hidden", whose only dot comes first, becomes empty.
        bool keep;
        const char* expected;
    } cases[] = {
        {"music.mmf", true, ""}, // no separator
        {"/home/u/Databases/music.mmf", false, "music"},
        {"/home/u/Databases/music.mmf", true, "music.mmf"},
        {"/Music/", true, ""},
        {"/Music/a.b/song.mp3", false, "song"}, // only the name is searched for the dot
        {"/Music/a.b/README", false, "README"},
        {"/x/archive.tar.gz", false, "archive.tar"},
        {"/x/.hidden", false, ""},
        {"/x/AC\\DC.mp3", true, "AC\\DC.mp3"}, // a backslash is part of the name
        {"", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFileNameFromPath(QString::fromUtf8(c.path), c.keep), QString::fromUtf8(c.expected))
            << c.path << " keep=" << c.keep;
}

TEST(PathHelpers, FolderFromPath) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/Music/a.mp3", "/Music"}, {"/a.mp3", ""}, // the root, spelt without its "/" like "C:"
        {"/Music/", "/Music"},      {"a.mp3", ""},  {"/Music/AC\\DC/x.mp3", "/Music/AC\\DC"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFolderFromPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

TEST(PathHelpers, ParentFolderChangesTheCallersVariable) {
    const struct {
        const char* path;
        // What the caller's string holds after the call. A trailing slash is stripped from it:
        // "/Music/Album/" becomes "/Music/Album" while "/Music/" is returned. A path without one
        // stays as it was.
        const char* variableAfter;
        const char* expected;
    } cases[] = {
        {"/Music/a.mp3", "/Music/a.mp3", "/Music/"},
        {"/Music/Album/", "/Music/Album", "/Music/"},
        {"/a.mp3", "/a.mp3", "/"},
        {"/", "", ""},
        {"a.mp3", "a.mp3", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // A named variable made anew for each row, since the call may change it.
        QString variable = QString::fromUtf8(c.path);
        EXPECT_EQ(GetParentFolder(variable), QString::fromUtf8(c.expected)) << c.path;
        EXPECT_EQ(variable, QString::fromUtf8(c.variableAfter)) << c.path;
    }
}

TEST(PathHelpers, UrlFileName) {
    EXPECT_EQ(GetUrlFileName(QStringLiteral("http://host/dir/sub/cover.jpg")), QStringLiteral("cover.jpg"));
    EXPECT_EQ(GetUrlFileName(QStringLiteral("dir/sub/cover.jpg")), QStringLiteral("cover.jpg"));
    // A URL that ends in a slash names no file, and neither does a bare name without any slash, as
    // the next check shows.
    EXPECT_EQ(GetUrlFileName(QStringLiteral("http://host/dir/")), QString());
    EXPECT_EQ(GetUrlFileName(QStringLiteral("cover.jpg")), QString());
}

TEST(PathHelpers, FileNameGuards) {
    QString name = QStringLiteral("AC/DC: Live? \"1991\" <a|b>*\\");
    EXPECT_EQ(ReplaceInvalidFileNameChars(name), QStringLiteral("AC~DC~ Live~ \"1991\" ~a~b~~~"));
    // The argument itself is rewritten too, not only the returned string. Quotes and spaces are
    // kept, while each replaced character becomes one "~", so the length stays the same.
    EXPECT_EQ(name, QStringLiteral("AC~DC~ Live~ \"1991\" ~a~b~~~"));

    // A refused character gives 0 and an accepted one gives itself back, so the result serves both
    // as a test and as the character.
    for (char c : QByteArray("\\/:*<>|"))
        EXPECT_EQ(IsValidFileNameChar(c), 0) << c;
    // "?" passes here although ReplaceInvalidFileNameChars turns it into "~": the two helpers do
    // not share one set of characters. Backspace passes as well.
    for (int c : {int('?'), int('"'), int('a'), int(' '), 0x3A9 /* Greek capital omega */, 8 /* backspace */})
        EXPECT_EQ(IsValidFileNameChar(c), c) << c;
}

// Names longer than a folder entry's 255 bytes are cut by bytes, on a character boundary,
// keeping the extension; shorter ones are left alone.
TEST(PathHelpers, FitFileNameCutsByBytesKeepingTheExtension) {
    const QString alpha = QStringLiteral("\u03b1");    // 2 bytes
    const QString clef = QStringLiteral("\U0001D11E"); // 4 bytes, two UTF-16 units
    struct Case {
        const char* what;
        // The tag goes between the stem and the extension, and its bytes count towards the 255.
        QString name, tag, out;
    } cases[] = {
        {"short", QStringLiteral("cover.jpg"), QString(), QStringLiteral("cover.jpg")},
        {"255 bytes exactly", QString(251, QLatin1Char('a')) + QStringLiteral(".jpg"), QString(),
         QString(251, QLatin1Char('a')) + QStringLiteral(".jpg")},
        {"180 Greek letters", QString(180, alpha[0]) + QStringLiteral(".jpg"), QString(),
         QString(125, alpha[0]) + QStringLiteral(".jpg")},
        {"four-byte letters", clef.repeated(70) + QStringLiteral(".png"), QString(),
         clef.repeated(62) + QStringLiteral(".png")},
        {"with a counter", QString(130, alpha[0]) + QStringLiteral(".jpg"), QStringLiteral(" (2)"),
         QString(123, alpha[0]) + QStringLiteral(" (2).jpg")},
        {"no extension", QString(300, QLatin1Char('b')), QString(), QString(255, QLatin1Char('b'))},
        {"a long tail is no extension",
         QString(240, QLatin1Char('c')) + QStringLiteral(".") + QString(30, QLatin1Char('d')), QString(),
         (QString(240, QLatin1Char('c')) + QStringLiteral(".") + QString(30, QLatin1Char('d'))).left(255)},
    };
    // With ".jpg" taking 4 of the 255 bytes, 251 are left: 125 Greek letters of 2 bytes fill 250.
    // The clefs take 4 bytes each, so 62 fit in 248. The counter " (2)" takes 4 more, leaving 247
    // bytes for 123 letters. The long tail is cut like plain text, to 240 "c", the dot and 14 "d".
    for (const Case& c : cases) {
        const QString out = FitFileName(c.name, c.tag);
        EXPECT_EQ(out, c.out) << c.what;
        EXPECT_LE(out.toUtf8().size(), 255) << c.what;
    }
}

TEST(PathHelpers, FileExistsAndLongFileName) {
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("song.mp3")));
    touch(dir.filePath(QStringLiteral(".hidden.mp3")));
    touch(dir.filePath(QStringLiteral("a[1].ogg")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Album")));
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("song.mp3")), dir.filePath(QStringLiteral("link.mp3"))));

    const struct {
        const char* name;
        bool exists;
    } cases[] = {
        {"song.mp3", true},     {".hidden.mp3", true}, {"Album", false}, // a folder is not a file
        {"missing.mp3", false}, {"SONG.MP3", false},                     // exact names are exact on Linux
        {"*.MP3", true},        {"s?ng.*", true},      {"*.flac", false},
        {"a[1].ogg", true},     {"a[1]*", true},       {"a1*", false}, // "[" is no wildcard
        {"link.mp3", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileExists(dir.filePath(QString::fromLatin1(c.name))), c.exists) << c.name;
    EXPECT_FALSE(FileExists(QString()));

    // The scratch folder's own path may lead through a link, so the expected names start from its
    // resolved form.
    const QString canonical = QDir(dir.path()).canonicalPath();
    EXPECT_EQ(GetLongFileName(dir.path() + QStringLiteral("/Album/../song.mp3")),
              canonical + QStringLiteral("/song.mp3"));
    // A link gives the name of the file it leads to, not its own.
    EXPECT_EQ(GetLongFileName(dir.filePath(QStringLiteral("link.mp3"))),
              canonical + QStringLiteral("/song.mp3"));
    EXPECT_EQ(GetLongFileName(dir.filePath(QStringLiteral("Album"))), canonical + QStringLiteral("/Album"));
    // A name that leads nowhere gives an empty string, whereas a folder is resolved like a file.
    EXPECT_EQ(GetLongFileName(dir.filePath(QStringLiteral("missing.mp3"))), QString());
    EXPECT_EQ(GetLongFileName(QString()), QString());
}
