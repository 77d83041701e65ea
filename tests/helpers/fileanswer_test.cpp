// Whether a track's file is there, asked through the bounded ask: a name with "*" or "?" matches
// the files of its folder as FileExists matches them, and its folder is listed on the worker of
// its mount too, so a share that falls silent between the two asks never holds the caller.
#include "fileanswer.h"
#include "sharechild.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const char* const kInside = "CANTORRA_FILEANSWER_AT"; // the scratch folder, set in the child

bool touch(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

const char* said(FileAnswer a) {
    switch (a) {
    case FileAnswer::There:
        return "there";
    case FileAnswer::Missing:
        return "missing";
    case FileAnswer::NoAnswer:
        return "no answer";
    }
    return "?";
}

} // namespace

TEST(FileAnswerTest, AWildcardNameMatchesAFileOfItsFolderAsFileExistsDoes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString at = dir.path();
    ASSERT_TRUE(QDir(at).mkpath(QStringLiteral("album/Folder.mp3")));
    ASSERT_TRUE(touch(at + QStringLiteral("/album/Song.mp3")) &&
                touch(at + QStringLiteral("/album/.hidden.ogg")));
    ASSERT_TRUE(QFile::link(at + QStringLiteral("/gone"), at + QStringLiteral("/album/dangling.wma")));
    const struct {
        const char* name;
        FileAnswer expected;
    } cases[] = {
        {"Song.mp3", FileAnswer::There},
        {"so*.MP3", FileAnswer::There}, // without case
        {"S?ng.mp3", FileAnswer::There},
        {"*.ogg", FileAnswer::There},      // hidden files too
        {"dangling.*", FileAnswer::There}, // a link that leads nowhere is still a name there
        {"Fold*", FileAnswer::Missing},    // a folder is no file
        {"Folder.mp3", FileAnswer::Missing},
        {"[S]ong.mp3", FileAnswer::Missing}, // "[" is a character of the name
        {"x*.mp3", FileAnswer::Missing},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(said(AskFile(at + QStringLiteral("/album/") + QLatin1String(c.name))), said(c.expected))
            << c.name;
    EXPECT_STREQ(said(AskFile(at + QStringLiteral("/nothing/*.mp3"))), "missing");
}

// The share answers the look-up of the name itself and falls silent at the next one: a file
// matched by the name is found by listing its folder, never by looking at the name again on the
// caller's thread. Run inside the share's namespace; a caller held by the share fails the bound.
TEST(FileAnswerTest, AWildcardNameOnAShareThatFallsSilentNeverHoldsTheCaller) {
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        const ShareScratch scratch;
        ASSERT_TRUE(scratch.Made() && QDir(scratch.root).mkpath(QStringLiteral("served/album")));
        ASSERT_TRUE(touch(scratch.root + QStringLiteral("/served/album/song.mp3")));
        scratch.RunTest(
            kInside, QStringLiteral("FileAnswerTest.AWildcardNameOnAShareThatFallsSilentNeverHoldsTheCaller"),
            {QStringLiteral("--quiet-at"), QStringLiteral("so*.mp3"), QStringLiteral("2")});
        return;
    }
    EXPECT_STREQ(said(AskFile(at + QStringLiteral("/share/album/so*.mp3"))), "there");
    // Now silent: asked again, it does not answer, and is not missing.
    EXPECT_STREQ(said(AskFile(at + QStringLiteral("/share/album/so*.mp3"))), "no answer");
}
