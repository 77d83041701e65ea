// New names from tag fields, and renames that never replace a file.
#include "renameplanner.h"
#include "toolsfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace toolstest {
namespace {

RenamePlanner::Boxes boxes(const char* ticked) {
    RenamePlanner::Boxes b{};
    for (const char* p = ticked; *p; ++p)
        b[size_t(*p - '0')] = true;
    return b;
}

TEST(RenamePlannerNames, PatternPreview) {
    EXPECT_EQ(RenamePlanner::PatternPreview(boxes(""), QStringLiteral("_")), QString());
    EXPECT_EQ(RenamePlanner::PatternPreview(boxes("1"), QStringLiteral("_")), QStringLiteral("Title"));
    EXPECT_EQ(RenamePlanner::PatternPreview(boxes("01"), QStringLiteral("_")),
              QStringLiteral("ArtistName_Title"));
    EXPECT_EQ(RenamePlanner::PatternPreview(boxes("012345"), QStringLiteral(".")),
              QStringLiteral("ArtistName.Title.Album.Year.Genre.TrackNo"));
}

TEST(RenamePlannerNames, NamesFromTheTagFields) {
    struct Case {
        const char* artist;
        const char* title;
        const char* year;
        const char* format;
        const char* ticked;
        const char* separator;
        const char* expected; // nullptr: passed over
        const char* current = "current.mp3";
    } cases[] = {
        {"Zelnor", "Blue Road", "1999", "MP3", "013", "_", "Zelnor_Blue Road_1999.mp3"},
        {"Zelnor", "Blue Road", "1999", "MP3", "013", ".", "Zelnor.Blue Road.1999.mp3"},
        {"Zelnor", "Go-", "1999", "MP3", "013", "-", "Zelnor-Go--1999.mp3"},
        {"Zelnor-", "Go", "", "MP3", "01", "-", "Zelnor-Go.mp3"},
        {"Zelnor", "Blue Road", "", "MP3", "0135", "_", "Zelnor_Blue Road.mp3"},
        {"  ", "What? Now: yes", "", "MP3", "01", "_", "What~ Now~ yes.mp3"},
        {"Zelnor", "Blue", "", "MP3", "", "_", "current.mp3"},
        {"", "", "", "MP3", "01", "_", "current.mp3"},
        // A FLAC file is named from its tags as an MP3 file is; a CD track has no file.
        {"Zelnor", "Blue", "", "FLAC", "01", "_", "Zelnor_Blue.flac", "x.flac"},
        {"Zelnor", "Blue", "", "AudioCD", "01", "_", nullptr},
        {"AC/DC", "Back", "", "WMA", "01", "_", "AC~DC_Back.wma", "x.wma"},
        // The extension as written on disk, whatever the Format column says.
        {"Zelnor", "Blue", "", "OGG", "01", "_", "Zelnor_Blue.ogg", "track.ogg"},
        {"Zelnor", "Blue", "", "MP3", "01", "_", "Zelnor_Blue.Mp3", "my.song.Mp3"},
        {"Zelnor", "Blue", "", "MP3", "01", "_", "Zelnor_Blue", "noextension"},
    };
    for (const Case& c : cases) {
        RenamePlanner::Tags t;
        t.Artist = QString::fromUtf8(c.artist);
        t.Title = QString::fromUtf8(c.title);
        t.Year = QString::fromUtf8(c.year);
        t.Album = QString(); // Null counts as empty
        t.Format = QString::fromUtf8(c.format);
        bool passed = false;
        const QString name = RenamePlanner::NewFileName(t, boxes(c.ticked), QString::fromUtf8(c.separator),
                                                        QString::fromUtf8(c.current), &passed);
        if (!c.expected) {
            EXPECT_TRUE(passed) << c.format;
            EXPECT_TRUE(name.isNull());
        } else {
            EXPECT_FALSE(passed);
            EXPECT_EQ(name, QString::fromUtf8(c.expected)) << c.title;
        }
    }
}

class RenameTest : public ToolsTest {};

TEST_F(RenameTest, RenamesTheFileAndItsRow) {
    const QString old = WriteFile(QStringLiteral("a.mp3"), "audio");
    const qint32 id = AddTrack({{"FilePath", files_}, {"FileName", "a.mp3"}});
    const auto outcome = RenamePlanner::RenameTrack(*db_, id, files_, QStringLiteral("a.mp3"),
                                                    QStringLiteral("Rock'n Road.MP3"));
    EXPECT_EQ(outcome.status, RenamePlanner::Outcome::Renamed);
    EXPECT_EQ(outcome.text, QStringLiteral("Success"));
    EXPECT_FALSE(QFileInfo::exists(old));
    QFile renamed(files_ + QStringLiteral("/Rock'n Road.MP3"));
    ASSERT_TRUE(renamed.open(QIODevice::ReadOnly));
    EXPECT_EQ(renamed.readAll(), QByteArray("audio"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("FileName")).toString(),
              QStringLiteral("Rock'n Road.MP3"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("FriendlyFilePathID")).toString(),
              files_ + QStringLiteral("/Rock~n Road.MP3"));
}

TEST_F(RenameTest, ANameThatExistsIsNeverReplaced) {
    WriteFile(QStringLiteral("a.mp3"), "first");
    WriteFile(QStringLiteral("b.mp3"), "second");
    const qint32 id = AddTrack({{"FilePath", files_}, {"FileName", "a.mp3"}});
    const auto outcome =
        RenamePlanner::RenameTrack(*db_, id, files_, QStringLiteral("a.mp3"), QStringLiteral("b.mp3"));
    EXPECT_EQ(outcome.status, RenamePlanner::Outcome::Failed);
    EXPECT_EQ(outcome.text, QStringLiteral("File already exists"));
    QFile a(files_ + QStringLiteral("/a.mp3")), b(files_ + QStringLiteral("/b.mp3"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("first"));
    EXPECT_EQ(b.readAll(), QByteArray("second"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("FileName")).toString(),
              QStringLiteral("a.mp3"));
}

TEST_F(RenameTest, MissingFilesAndBadNames) {
    const qint32 id = AddTrack({{"FilePath", files_}, {"FileName", "gone.mp3"}});
    EXPECT_EQ(
        RenamePlanner::RenameTrack(*db_, id, files_, QStringLiteral("gone.mp3"), QStringLiteral("x.mp3"))
            .status,
        RenamePlanner::Outcome::Missing);
    WriteFile(QStringLiteral("here.mp3"), "x");
    for (const QString& bad :
         {QString(), QStringLiteral("sub/x.mp3"), QString(QStringLiteral("a")) + QChar(u'\0')}) {
        EXPECT_EQ(RenamePlanner::RenameTrack(*db_, id, files_, QStringLiteral("here.mp3"), bad).status,
                  RenamePlanner::Outcome::Failed);
        EXPECT_TRUE(QFileInfo::exists(files_ + QStringLiteral("/here.mp3")));
    }
}

TEST_F(RenameTest, ARowThatCannotBeWrittenKeepsTheFilesName) {
    WriteFile(QStringLiteral("a.mp3"), "x");
    // No row with this ID: the file goes back to its name.
    const auto outcome =
        RenamePlanner::RenameTrack(*db_, 4242, files_, QStringLiteral("a.mp3"), QStringLiteral("b.mp3"));
    EXPECT_EQ(outcome.status, RenamePlanner::Outcome::Failed);
    EXPECT_TRUE(QFileInfo::exists(files_ + QStringLiteral("/a.mp3")));
    EXPECT_FALSE(QFileInfo::exists(files_ + QStringLiteral("/b.mp3")));
}

} // namespace
} // namespace toolstest
