// The settings store's value forms, visiblefields.dat, the scan patterns of
// options.ini and the line files they share.
#include "appenv.h"
#include "scan/scanpatterns.h"
#include "settingsstore.h"
#include "textlines.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QFile>

namespace {

// Checks the settings code against exact bytes on disk: a test writes a file with writeBytes,
// calls the reader or writer, and compares the parsed value or the bytes that readBytes gives
// back. Both helpers leave line ends untouched, because those are part of what is compared, and
// readBytes gives an empty array for a file it cannot open. The scan pattern tests also share the
// global FilesTypesForScan, which loading fills and saving writes out.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Unreadable or empty text must give no value instead of false, so that a caller can fall back to
// its default. Numbers other than 0 count as true, -1 and 2 among them, and blanks around them are
// ignored.
TEST(SettingsStore, BooleansAcceptWordsAndNumbers) {
    struct Case {
        const char* text;
        std::optional<bool> value;
    } cases[] = {{"True", true}, {"false", false}, {"0", false},          {"1", true},       {"-1", true},
                 {" 2 ", true},  {"0.0", false},   {"abc", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(SettingsStore::ParseBool(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(SettingsStore, UnreadableBooleanFallsBackToTheDefault) {
    appenv::ClearSettings();
    appenv::SetSetting(QStringLiteral("ShowGrid"), QStringLiteral("abc"));
    EXPECT_FALSE(SettingsStore::ReadBool(QStringLiteral("ShowGrid"), QStringLiteral("0")));
    EXPECT_TRUE(SettingsStore::ReadBool(QStringLiteral("ShowAlbumCover"), QStringLiteral("1"))); // missing
    // A readable value wins over the default: False is kept against a default of 1.
    appenv::SetSetting(QStringLiteral("ShowAlbumCover"), QStringLiteral("False"));
    EXPECT_FALSE(SettingsStore::ReadBool(QStringLiteral("ShowAlbumCover"), QStringLiteral("1")));
}

TEST(SettingsStore, HalvesRoundToTheEvenNeighbour) {
    // 3412.5 lies midway between 3412 and 3413 and goes down to the even one, while 3413.5 goes up
    // to 3414. Rounding halves upward would give 3413 for the first.
    EXPECT_EQ(SettingsStore::RoundHalfEven(3412.5), 3412);
    EXPECT_EQ(SettingsStore::RoundHalfEven(3413.5), 3414);
    EXPECT_EQ(SettingsStore::RoundHalfEven(3412.6), 3413);
    // A value beyond a 32-bit integer is held at the largest one, not wrapped round.
    EXPECT_EQ(SettingsStore::RoundHalfEven(1e12), 2147483647);
}

TEST(SettingsStore, VisibleFieldsStopAtTheFirstBlankLineAndAreTrimmed) {
    const QString path = appenv::Root() + QStringLiteral("/visiblefields-a.dat");
    writeBytes(path, "Title\r\n  Artist \r\n\r\nAlbum\r\n");
    EXPECT_EQ(SettingsStore::ReadVisibleFields(path), (QStringList{"Title", "Artist"}));
    ASSERT_TRUE(SettingsStore::WriteVisibleFields(path, SettingsStore::ReadVisibleFields(path)));
    // Album stood after the blank line, so it was never read, and writing the list back drops it
    // together with the blank line and the spaces round Artist.
    EXPECT_EQ(readBytes(path), QByteArray("Title\r\nArtist\r\n"));
    EXPECT_TRUE(SettingsStore::ReadVisibleFields(appenv::Root() + QStringLiteral("/missing.dat")).isEmpty());
}

// The section a message names is the one a person finds in the file.
TEST(SettingsStore, TheLocationNamesTheSectionAsTheFileWritesIt) {
    // Something is stored first, so that the file has the section the message names.
    appenv::SetSetting(QStringLiteral("ShowPlaylist"), QStringLiteral("1"));
    const QString where = SettingsStore::Location();
    const qsizetype open = where.indexOf(QLatin1Char('[')), close = where.indexOf(QLatin1Char(']'));
    ASSERT_GE(open, 0);
    ASSERT_GT(close, open);
    // The + 1 keeps the closing bracket, so the text can be compared with a whole section line.
    const QByteArray section = where.mid(open, close - open + 1).toUtf8();
    const QString file = where.mid(where.indexOf(QStringLiteral(" of ")) + 4);
    const QList<QByteArray> lines = readBytes(file).split('\n');
    EXPECT_TRUE(
        std::any_of(lines.begin(), lines.end(), [&](const QByteArray& l) { return l.trimmed() == section; }))
        << where.toStdString() << "\n"
        << readBytes(file).toStdString();
}

TEST(TextLines, Windows1252FilesAreReadAsSuch) {
    const QString path = appenv::Root() + QStringLiteral("/cp1252.txt");
    // E9 and F6 are not valid UTF-8 where they stand, so the file has to be read as Windows-1252.
    // The last line has no line end and must still be returned.
    writeBytes(path, "Beyonc\xE9\r\nMot\xF6rhead\nlast");
    QStringList lines;
    ASSERT_TRUE(ReadTextLines(path, &lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Beyonc\u00e9"), QStringLiteral("Mot\u00f6rhead"), "last"}));
    // With a byte order mark in front the same reader takes UTF-8: CE B1 is one letter, not two.
    // The list from the first read must be replaced, not extended.
    writeBytes(path, "\xEF\xBB\xBF\xCE\xB1\r\n");
    ASSERT_TRUE(ReadTextLines(path, &lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("\u03b1")});
}

TEST(ScanPatterns, LoadKeepsEveryLineAndSaveWritesThemBack) {
    const QString home = appenv::NewProgramFolder();
    // The empty line and the blank before *.flac are there to show that loading neither stops at
    // the one nor trims the other, unlike the visible fields.
    writeBytes(home + QStringLiteral("/options.ini"), "*.mp3\r\n\r\n*.ogg\r\n *.flac\r\n");
    ASSERT_TRUE(LoadFilesTypesForScan());
    EXPECT_EQ(FilesTypesForScan, (QStringList{"*.mp3", "", "*.ogg", " *.flac"}));
    FilesTypesForScan.append(QStringLiteral("*.wma"));
    ASSERT_TRUE(SaveFilesTypesForScan());
    EXPECT_EQ(readBytes(home + QStringLiteral("/options.ini")),
              QByteArray("*.mp3\r\n\r\n*.ogg\r\n *.flac\r\n*.wma\r\n"));
}

TEST(ScanPatterns, MissingFileFailsAndLeavesNoPatterns) {
    appenv::NewProgramFolder();
    // A leftover entry shows that a failed load still empties the list.
    FilesTypesForScan = QStringList{QStringLiteral("*.old")};
    EXPECT_FALSE(LoadFilesTypesForScan());
    EXPECT_TRUE(FilesTypesForScan.isEmpty());
}

} // namespace
