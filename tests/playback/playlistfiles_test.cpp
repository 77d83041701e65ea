// The play-list file formats: the catalogue's .dat, .m3u and the export line.
#include "filebytes.h"
#include "playback/playlistfiles.h"
#include "safefile.h"
#include "textlines.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace playlistfiles;

TEST(PlaylistFiles, DatLinesAreTrimmedIdsUpToTheFirstBlankLine) {
    const struct {
        QStringList lines;
        QList<qint32> ids;
    } cases[] = {
        {{" 42 ", "42", "7"}, {42, 42, 7}},
        {{"1", "2", "   ", "3"}, {1, 2}},
        {{"abc", "5", "4x", "-3", "+6", "0", "2147483648", "99999999999", "1.0", "8"}, {5, 8}},
        {{"3; DROP TABLE MediaFiles", "9"}, {9}},
        {{}, {}},
        {{"", "1"}, {}},
        {{"\t12\t"}, {12}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadPlaylistIds(c.lines), c.ids) << c.lines.join('|').toStdString();
}

TEST(PlaylistFiles, DatLinesAreWrittenInThePrintFormatAndReadBack) {
    const QList<qint32> ids{42, 1, 2147483647};
    const QStringList lines = PlaylistLines(ids);
    EXPECT_EQ(lines, QStringList({" 42 ", " 1 ", " 2147483647 "}));
    EXPECT_EQ(ReadPlaylistIds(lines), ids);
}

TEST(PlaylistFiles, TheDatFileSitsBesideTheCatalogue) {
    EXPECT_EQ(PlaylistFileFor("/p/Databases/music.mmf"), "/p/Databases/music.dat");
    EXPECT_EQ(PlaylistFileFor("/p/Databases/music"), "/p/Databases/music.dat");
    EXPECT_EQ(PlaylistFileFor("/p/Data.bases/my.music.mmf"), "/p/Data.bases/my.music.dat");
    EXPECT_EQ(PlaylistFileFor(""), "");
}

// What a killed save of a play list left beside the catalogues goes, whole or not; a save still
// running, the lists themselves, the user's files named alike, a catalogue's copy (its own clean-up
// removes that) and anything that is not a regular file stay.
TEST(PlaylistFiles, WhatAKilledSaveOfAListLeftGoesAndNothingElse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const struct {
        const char* name;
        QByteArray bytes; // written, a file made; see below for the others
        bool goes;
    } files[] = {
        {".music.dat.~cantorra-tmp~Ab12Cd", " 42 \n 7 \n", true}, // whole
        {".Copy.dat.~cantorra-tmp~zZ9y8X", "", true},             // made, nothing written yet
        {".My List.dat.~cantorra-tmp~000000", " 4", true},        // cut short
        {"music.dat", " 42 \n", false},
        {".music.dat.backup", " 42 \n", false},
        {".music.dat.~cantorra-tmp~Ab12Cd7", " 42 \n", false}, // not the program's name
        {".music.mmf.~cantorra-tmp~Qq11qQ", "SQLite format 3", false},
        {".music.txt.~cantorra-tmp~Tx11tX", " 42 \n", false},
    };
    for (const auto& f : files)
        ASSERT_TRUE(put(QLatin1String(f.name), f.bytes)) << f.name;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".Folder.dat.~cantorra-tmp~Fo12ld")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("music.dat")),
                            dir.filePath(QStringLiteral(".Link.dat.~cantorra-tmp~Li12nk"))));
    files::SafeFile running(QFile::encodeName(dir.filePath(QStringLiteral("Running.dat"))).toStdString());
    ASSERT_TRUE(running.open());
    ASSERT_TRUE(running.write(" 1 \n", 4));
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);

    EXPECT_EQ(RemovePlaylistLeftovers(dir.path()), 3);
    QStringList left = before;
    for (const auto& f : files)
        if (f.goes) left.removeAll(QLatin1String(f.name));
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
        left);
    EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("music.dat"))), QByteArray(" 42 \n"));
    EXPECT_TRUE(running.commit()) << running.error();
    EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("Running.dat"))), QByteArray(" 1 \n"));
    EXPECT_EQ(RemovePlaylistLeftovers(dir.path() + QStringLiteral("/missing")), 0);
}

TEST(PlaylistFiles, M3uReadingSkipsCommentsAndBlankLinesAndResolvesRelativePaths) {
    const QStringList lines{"#EXTM3U",
                            "#EXTINF:123,Abba - SOS",
                            "/music/a.mp3",
                            "#extm3u",
                            "/music/b.mp3 ",
                            "relative.mp3",
                            "  ",
                            "",
                            "../up/c.mp3",
                            "sub/./d.mp3",
                            "/music/after.mp3"};
    EXPECT_EQ(ReadM3uPaths(lines, "/lists/mine"),
              QStringList({"/music/a.mp3", "/music/b.mp3 ", "/lists/mine/relative.mp3", "/lists/up/c.mp3",
                           "/lists/mine/sub/d.mp3", "/music/after.mp3"}));
}

TEST(PlaylistFiles, M3uNamesGetTheirExtensionOnce) {
    EXPECT_EQ(WithM3uExtension("/tmp/list"), "/tmp/list.m3u");
    EXPECT_EQ(WithM3uExtension("/tmp/LIST.M3U"), "/tmp/LIST.M3U");
    EXPECT_EQ(WithM3uExtension("/tmp/list.m3u8"), "/tmp/list.m3u8.m3u");
    EXPECT_EQ(M3uLines({"/a.mp3"}), QStringList({"#EXTM3U", "/a.mp3"}));
}

TEST(PlaylistFiles, ExportLinesFollowTheBlankRuleAndNeverSplitARow) {
    const struct {
        QStringList cells;
        const char* line;
    } cases[] = {
        {{"A", "", "B"}, "A\t\tB"},
        {{"", "  ", "A", "B"}, "A\tB"},
        {{"A", "B", ""}, "A\tB\t"},
        {{"", ""}, ""},
        {{"Tab\there", "two\r\nlines"}, "Tab here\ttwo  lines"},
        {{"\n", "X"}, "X"},
        // A bit rate, or a frequency without its mode, loses the scan's dangling separator.
        {{"Song", "96 kbit / sec, ", "44100 hz, ", "44100 hz, stereo"},
         "Song\t96 kbit / sec\t44100 hz\t44100 hz, stereo"},
        {{"Smith, ", "96 kbit / sec, x"}, "Smith, \t96 kbit / sec, x"},
    };
    for (const auto& c : cases) {
        const QString line = ExportLine(c.cells);
        EXPECT_EQ(line, QString::fromLatin1(c.line)) << c.cells.join('|').toStdString();
        EXPECT_EQ(SplitTextLines(line + "\r\n").size(), 1);
    }
}

namespace {

// The lines a LineReader hands on for these bytes, fed in blocks of `block` bytes (0: whole).
QStringList linesOf(const QByteArray& bytes, qsizetype block, int stopAfter = -1) {
    QStringList lines;
    LineReader reader([&](QStringView line) {
        lines << line.toString();
        return stopAfter < 0 || lines.size() < stopAfter;
    });
    const qsizetype step = block > 0 ? block : qMax<qsizetype>(1, bytes.size());
    bool more = true;
    for (qsizetype at = 0; at < bytes.size() && more; at += step)
        more = reader.Feed(QByteArrayView(bytes).sliced(at, qMin(step, bytes.size() - at)));
    reader.Finish();
    return lines;
}

} // namespace

// Each line is decoded on its own, a byte-order mark is dropped, every kind of line end ends a
// line once, and a line longer than a path can be is dropped whole: the same however the bytes
// arrive.
TEST(PlaylistFiles, TheLineReaderSplitsAndDecodesEachLineOnItsOwn) {
    const QByteArray overlong = "/" + QByteArray(kMaxLineBytes, 'x');
    const QByteArray longest = "/" + QByteArray(kMaxLineBytes - 1, 'y');
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"\xEF\xBB\xBF/a.mp3\r\n/b.mp3", {"/a.mp3", "/b.mp3"}},
        {"/caf\xC3\xA9.mp3\r\n/na\xEFve.mp3\r\n/\xC3\x96lung.mp3\r\n",
         {"/café.mp3", "/naïve.mp3", "/Ölung.mp3"}},
        {"/\x93quoted\x94\n/\xE2\x80\x9Cquoted\xE2\x80\x9D\n", {"/“quoted”", "/“quoted”"}},
        {"a\r\rb\n\nc\r\n\r\nd", {"a", "", "b", "", "c", "", "d"}},
        {"\r\n", {""}},
        {"", {}},
        {"\xEF\xBB\xBF", {}},
        {"\xEF\xBB", {"ï»"}},
        {"first\n" + overlong + "\n" + longest + "\r\n" + overlong, {"first", QString::fromLatin1(longest)}},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "x",
         {"\uFEFFx"}},
    };
    for (const auto& c : cases)
        for (const qsizetype block :
             {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(4096)})
            EXPECT_EQ(linesOf(c.bytes, block), c.lines)
                << c.bytes.left(40).toPercentEncoding().toStdString() << " in blocks of " << block;
    // A reader told to stop takes nothing more.
    EXPECT_EQ(linesOf("1\n2\n3\n", 1, 2), QStringList({"1", "2"}));
}
