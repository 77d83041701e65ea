// New names from tag fields, and renames that never replace a file.
#include "dao/dao.h"
#include "dao/rowupdate.h"
#include "faultio.h"
#include "renameplanner.h"
#include "renameplanrows.h"
#include "toolsfixture.h"

#include <iterator>
#include <map>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <tuple>
#include <utility>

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

// Files whose rows cannot be written (their tracks deleted since they were listed) get their names
// back, even where a later file of the group took the name an earlier one gave up.
TEST_F(RenameTest, FilesWhoseRowsCannotBeWrittenGetTheirNamesBackFromTheLastRename) {
    WriteFile(QStringLiteral("b_x.mp3"), "y");
    WriteFile(QStringLiteral("z.mp3"), "x");
    std::vector<RenamePlanner::Planned> waiting;
    const auto outcomes =
        RenamePlanner::RenameGroup(*db_,
                                   {{4242, files_, QStringLiteral("b_x.mp3"), QStringLiteral("a_y.mp3")},
                                    {4243, files_, QStringLiteral("z.mp3"), QStringLiteral("b_x.mp3")}},
                                   waiting);
    EXPECT_TRUE(waiting.empty());
    RenamePlanner::ForgetPlan(*db_, waiting);
    ASSERT_EQ(outcomes.size(), 2u);
    for (const auto& outcome : outcomes) {
        EXPECT_EQ(outcome.status, RenamePlanner::Outcome::Failed);
        EXPECT_EQ(outcome.text, RenamePlanner::NotListedStatus());
    }
    for (const auto& [name, bytes] : {std::pair{"b_x.mp3", "y"}, std::pair{"z.mp3", "x"}}) {
        QFile file(files_ + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(file.readAll(), QByteArray(bytes)) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(files_ + QStringLiteral("/a_y.mp3")));
}

// The planned names a stopped rename left: at the next opening each row names whichever of its
// two names the disk has, and the plan goes. A row whose file is where it says, a row renamed
// since to a third name, a row in another folder and a track deleted since are left alone.
TEST_F(RenameTest, APlanLeftByAStoppedRenameMakesEachRowNameItsFile) {
    const struct {
        const char* row;   // the FileName the row holds
        const char* from;  // the plan's old name
        const char* to;    // the plan's new name
        const char* disk;  // the name the file has on the disk ("" none)
        bool otherFolder;  // the plan names another folder
        const char* after; // the FileName afterwards
    } cases[] = {
        {"a.mp3", "a.mp3", "A.mp3", "A.mp3", false, "A.mp3"},   // renamed, row not written
        {"B.mp3", "b.mp3", "B.mp3", "b.mp3", false, "b.mp3"},   // row written, rename lost
        {"c.mp3", "c.mp3", "C.mp3", "c.mp3", false, "c.mp3"},   // not reached
        {"D.mp3", "d.mp3", "D.mp3", "D.mp3", false, "D.mp3"},   // done
        {"e3.mp3", "e.mp3", "E.mp3", "E.mp3", false, "e3.mp3"}, // renamed again since
        {"f.mp3", "f.mp3", "F.mp3", "F.mp3", true, "f.mp3"},    // the row is in another folder
        {"g.mp3", "g.mp3", "G.mp3", "", false, "g.mp3"},        // neither file there
    };
    std::vector<RenamePlanner::Planned> plan;
    std::vector<qint32> ids;
    for (const auto& c : cases) {
        if (*c.disk) WriteFile(QString::fromUtf8(c.disk), "x");
        ids.push_back(
            AddTrack({{"FilePath", files_}, {"FileName", QString::fromUtf8(c.row)}, {"Rating", "4"}}));
        plan.push_back({ids.back(), c.otherFolder ? files_ + QStringLiteral("/elsewhere") : files_,
                        QString::fromUtf8(c.from), QString::fromUtf8(c.to)});
    }
    plan.push_back({4242, files_, QStringLiteral("h.mp3"), QStringLiteral("H.mp3")}); // no such track
    WriteFile(QStringLiteral("H.mp3"), "x");
    catalogue::WriteRenamePlan(*db_, RenamePlanner::PlanText(plan));

    EXPECT_EQ(RenamePlanner::FinishInterruptedRenames(*db_).changed, 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].row);
        EXPECT_EQ(Value(QStringLiteral("MediaFiles"), ids[i], QStringLiteral("FileName")).toString(),
                  QString::fromUtf8(cases[i].after));
        EXPECT_EQ(
            Value(QStringLiteral("MediaFiles"), ids[i], QStringLiteral("FriendlyFilePathID")).toString(),
            files_ + QLatin1Char('/') + QString::fromUtf8(cases[i].after));
        EXPECT_EQ(Value(QStringLiteral("MediaFiles"), ids[i], QStringLiteral("Rating")).toInt(), 4);
    }
    EXPECT_FALSE(db_->TableDefs().Contains(QStringLiteral("PendingRenames")));
    EXPECT_EQ(RenamePlanner::FinishInterruptedRenames(*db_).changed, 0);
}

// A group stopped after any of its renames (a kill, a crash, a power cut), its rows written or not:
// at the next opening every track names the file that holds its own bytes, even where a file of
// the group took the name another one gave up. Each case is run with the plan as it is written now
// (each file known by its inode) and as an older build wrote it (names alone), which a swap
// through a temporary name cannot be told by.
TEST_F(RenameTest, AStoppedGroupLeavesEveryTrackNamingItsOwnFile) {
    struct Step {
        const char* track; // the track, by the name its file had first
        const char* from;
        const char* to;
    };
    const struct {
        const char* name;
        std::vector<const char*> tracks; // each file's first name, which is also its bytes
        std::vector<Step> steps;         // the renames in the group's order
        bool namesAlone;                 // a plan without inodes can tell where the files are
    } cases[] = {
        // Use Artist Name + Use Title: "y" by "a" leaves b_x.mp3, which "x" by "b" then takes.
        {"four",
         {"b_x.mp3", "m.mp3", "q.mp3", "z.mp3"},
         {{"b_x.mp3", "b_x.mp3", "a_y.mp3"},
          {"m.mp3", "m.mp3", "c_n.mp3"},
          {"q.mp3", "q.mp3", "d_r.mp3"},
          {"z.mp3", "z.mp3", "b_x.mp3"}},
         true},
        {"chain", {"a.mp3", "b.mp3"}, {{"b.mp3", "b.mp3", "c.mp3"}, {"a.mp3", "a.mp3", "b.mp3"}}, true},
        {"longer chain",
         {"a.mp3", "b.mp3", "c.mp3"},
         {{"c.mp3", "c.mp3", "d.mp3"}, {"b.mp3", "b.mp3", "c.mp3"}, {"a.mp3", "a.mp3", "b.mp3"}},
         true},
        {"swap",
         {"a.mp3", "b.mp3"},
         {{"a.mp3", "a.mp3", "t.mp3"}, {"b.mp3", "b.mp3", "a.mp3"}, {"a.mp3", "t.mp3", "b.mp3"}},
         false},
    };
    int folder = 0;
    for (const auto& c : cases) {
        for (const bool inodes : {true, false}) {
            if (!inodes && !c.namesAlone) continue;
            for (size_t done = 0; done <= c.steps.size(); ++done) {
                for (const bool written : {false, true}) {
                    // The rows are written once every rename of the group is done.
                    if (written && done < c.steps.size()) continue;
                    SCOPED_TRACE(QStringLiteral("%1, %2, %3 renames done%4")
                                     .arg(QLatin1String(c.name),
                                          inodes ? QStringLiteral("inodes") : QStringLiteral("names alone"))
                                     .arg(done)
                                     .arg(written ? QStringLiteral(", rows written") : QString())
                                     .toStdString());
                    const QString sub = QStringLiteral("stop%1").arg(++folder);
                    const QString dir = files_ + QLatin1Char('/') + sub;
                    ASSERT_TRUE(QDir().mkpath(dir));
                    std::map<QString, qint32> ids;
                    std::map<QString, QString> at; // where each track's file is
                    for (const char* track : c.tracks) {
                        const QString name = QString::fromUtf8(track);
                        WriteFile(sub + QLatin1Char('/') + name, track);
                        ids[name] = AddTrack({{"FilePath", dir}, {"FileName", name}, {"Rating", "4"}});
                        at[name] = name;
                    }
                    std::vector<RenamePlanner::Planned> plan;
                    for (const Step& step : c.steps) {
                        const QString track = QString::fromUtf8(step.track);
                        RenamePlanner::Planned p(ids[track], dir, QString::fromUtf8(step.from),
                                                 QString::fromUtf8(step.to));
                        if (inodes) {
                            struct stat st;
                            ASSERT_EQ(
                                ::lstat(QFile::encodeName(dir + QLatin1Char('/') + track).constData(), &st),
                                0);
                            p.device = quint64(st.st_dev);
                            p.inode = quint64(st.st_ino);
                        }
                        plan.push_back(p);
                    }
                    catalogue::WriteRenamePlan(*db_, RenamePlanner::PlanText(plan));
                    for (size_t i = 0; i < done; ++i) {
                        const Step& step = c.steps[i];
                        ASSERT_EQ(
                            RenamePlanner::RenameNoReplace(dir + QLatin1Char('/') + QLatin1String(step.from),
                                                           dir + QLatin1Char('/') + QLatin1String(step.to)),
                            QString());
                        at[QString::fromUtf8(step.track)] = QString::fromUtf8(step.to);
                    }
                    if (written)
                        for (const auto& [track, name] : at)
                            dao::UpdateRow(
                                *db_, QStringLiteral("MediaFiles"), QStringLiteral("ID"), ids[track],
                                {{QStringLiteral("FileName"), name},
                                 {QStringLiteral("FriendlyFilePathID"), dir + QLatin1Char('/') + name}});

                    RenamePlanner::FinishInterruptedRenames(*db_);
                    EXPECT_FALSE(catalogue::HasRenamePlan(*db_));
                    for (const auto& [track, id] : ids) {
                        SCOPED_TRACE(track.toStdString());
                        const QString name =
                            Value(QStringLiteral("MediaFiles"), id, QStringLiteral("FileName")).toString();
                        EXPECT_EQ(name.toStdString(), at[track].toStdString());
                        EXPECT_EQ(
                            Value(QStringLiteral("MediaFiles"), id, QStringLiteral("FriendlyFilePathID"))
                                .toString(),
                            dir + QLatin1Char('/') + name);
                        QFile file(dir + QLatin1Char('/') + name);
                        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                        EXPECT_EQ(file.readAll(), track.toUtf8());
                        EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("Rating")).toInt(),
                                  4);
                    }
                }
            }
        }
    }
}

// A plan whose files' file system was mounted anew since (a share after a restart: another device
// number, the same inode numbers) still finds each file by its inode, a swap of two names included.
TEST_F(RenameTest, APlanFindsItsFilesOnAFileSystemMountedAnew) {
    WriteFile(QStringLiteral("a.mp3"), "a");
    WriteFile(QStringLiteral("b.mp3"), "b");
    const qint32 a = AddTrack({{"FilePath", files_}, {"FileName", "a.mp3"}});
    const qint32 b = AddTrack({{"FilePath", files_}, {"FileName", "b.mp3"}});
    std::vector<RenamePlanner::Planned> plan;
    for (const auto& [id, name, to] : {std::tuple{a, "a.mp3", "b.mp3"}, std::tuple{b, "b.mp3", "a.mp3"}}) {
        struct stat st;
        ASSERT_EQ(
            ::lstat(QFile::encodeName(files_ + QLatin1Char('/') + QLatin1String(name)).constData(), &st), 0);
        RenamePlanner::Planned p(id, files_, QLatin1String(name), QLatin1String(to));
        p.device = quint64(st.st_dev) + 1;
        p.inode = quint64(st.st_ino);
        plan.push_back(p);
    }
    catalogue::WriteRenamePlan(*db_, RenamePlanner::PlanText(plan));
    // The two names swapped through a third, as the stopped group left them.
    const QString dir = files_ + QLatin1Char('/');
    ASSERT_EQ(RenamePlanner::RenameNoReplace(dir + QStringLiteral("a.mp3"), dir + QStringLiteral("t.mp3")),
              QString());
    ASSERT_EQ(RenamePlanner::RenameNoReplace(dir + QStringLiteral("b.mp3"), dir + QStringLiteral("a.mp3")),
              QString());
    ASSERT_EQ(RenamePlanner::RenameNoReplace(dir + QStringLiteral("t.mp3"), dir + QStringLiteral("b.mp3")),
              QString());
    EXPECT_EQ(RenamePlanner::FinishInterruptedRenames(*db_).changed, 2);
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), a, QStringLiteral("FileName")).toString().toStdString(),
              "b.mp3");
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), b, QStringLiteral("FileName")).toString().toStdString(),
              "a.mp3");
    EXPECT_FALSE(catalogue::HasRenamePlan(*db_));
}

// The plan a group writes knows each file by the inode it has before its rename, which the rename
// keeps.
TEST_F(RenameTest, AGroupsPlanKnowsEachFileByItsInode) {
    WriteFile(QStringLiteral("a.mp3"), "a");
    WriteFile(QStringLiteral("b.mp3"), "b");
    const qint32 a = AddTrack({{"FilePath", files_}, {"FileName", "a.mp3"}});
    const qint32 b = AddTrack({{"FilePath", files_}, {"FileName", "b.mp3"}});
    std::vector<RenamePlanner::Planned> waiting;
    const auto outcomes =
        RenamePlanner::RenameGroup(*db_,
                                   {{a, files_, QStringLiteral("a.mp3"), QStringLiteral("A.mp3")},
                                    {b, files_, QStringLiteral("b.mp3"), QStringLiteral("B.mp3")}},
                                   waiting);
    ASSERT_EQ(outcomes.size(), 2u);
    const std::vector<RenamePlanner::Planned> plan =
        RenamePlanner::ParsePlan(catalogue::ReadRenamePlan(*db_));
    ASSERT_EQ(plan.size(), 2u);
    for (const auto& p : plan) {
        SCOPED_TRACE(p.newName.toStdString());
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(files_ + QLatin1Char('/') + p.newName).constData(), &st), 0);
        EXPECT_EQ(p.device, quint64(st.st_dev));
        EXPECT_EQ(p.inode, quint64(st.st_ino));
    }
    RenamePlanner::ForgetPlan(*db_);
}

// The plan must be on the disk before a file is renamed: when the catalogue's sync is refused, no
// file of the group is renamed and each row keeps naming its file.
TEST_F(RenameTest, AGroupWhosePlanCannotReachTheDiskRenamesNothing) {
    WriteFile(QStringLiteral("a.mp3"), "x");
    WriteFile(QStringLiteral("b.mp3"), "x");
    const qint32 a = AddTrack({{"FilePath", files_}, {"FileName", "a.mp3"}});
    const qint32 b = AddTrack({{"FilePath", files_}, {"FileName", "b.mp3"}});
    faultio_arm(FaultIoSyncError, QFile::encodeName(QFileInfo(catalogue_).fileName()).constData());
    std::vector<RenamePlanner::Planned> waiting;
    const auto outcomes =
        RenamePlanner::RenameGroup(*db_,
                                   {{a, files_, QStringLiteral("a.mp3"), QStringLiteral("A.mp3")},
                                    {b, files_, QStringLiteral("b.mp3"), QStringLiteral("B.mp3")}},
                                   waiting);
    const int refused = faultio_failures();
    faultio_disarm();
    EXPECT_GT(refused, 0);
    ASSERT_EQ(outcomes.size(), 2u);
    for (const auto& outcome : outcomes)
        EXPECT_EQ(outcome.status, RenamePlanner::Outcome::Failed);
    EXPECT_TRUE(QFileInfo::exists(files_ + QStringLiteral("/a.mp3")));
    EXPECT_TRUE(QFileInfo::exists(files_ + QStringLiteral("/b.mp3")));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), a, QStringLiteral("FileName")).toString(),
              QStringLiteral("a.mp3"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), b, QStringLiteral("FileName")).toString(),
              QStringLiteral("b.mp3"));
}

// A group renamed whole leaves no plan behind; names with the characters a file name may hold
// (quotes, tabs, line ends) come back from the plan's text as they went in, and a text that is
// not a plan gives nothing.
TEST_F(RenameTest, APlanKeepsEveryNameAndGoesWithTheRename) {
    const QString odd = QStringLiteral("it's \"odd\"\t\n\u00e9\\.mp3");
    WriteFile(QStringLiteral("a.mp3"), "x");
    const qint32 id = AddTrack({{"FilePath", files_}, {"FileName", "a.mp3"}});
    std::vector<RenamePlanner::Planned> waiting;
    const auto outcomes =
        RenamePlanner::RenameGroup(*db_, {{id, files_, QStringLiteral("a.mp3"), odd}}, waiting);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].status, RenamePlanner::Outcome::Renamed);
    EXPECT_TRUE(QFileInfo::exists(files_ + QLatin1Char('/') + odd));
    RenamePlanner::ForgetPlan(*db_);
    EXPECT_FALSE(db_->TableDefs().Contains(QStringLiteral("PendingRenames")));

    const std::vector<RenamePlanner::Planned> back =
        RenamePlanner::ParsePlan(RenamePlanner::PlanText({{id, files_, QStringLiteral("a.mp3"), odd}}));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].id, id);
    EXPECT_EQ(back[0].folder, files_);
    EXPECT_EQ(back[0].oldName, QStringLiteral("a.mp3"));
    EXPECT_EQ(back[0].newName, odd);
    EXPECT_EQ(back[0].inode, 0u); // none given, none read
    // A 64-bit device and inode come back whole; an entry without both, or with one unreadable,
    // has none.
    RenamePlanner::Planned known(id, files_, QStringLiteral("a.mp3"), QStringLiteral("b.mp3"));
    known.device = 0xfedcba9876543210ull;
    known.inode = 0x8000000000000001ull;
    const auto knownBack = RenamePlanner::ParsePlan(RenamePlanner::PlanText({known}));
    ASSERT_EQ(knownBack.size(), 1u);
    EXPECT_EQ(knownBack[0].device, known.device);
    EXPECT_EQ(knownBack[0].inode, known.inode);
    for (const char* text :
         {"[{\"id\":1,\"folder\":\"/\",\"from\":\"a\",\"to\":\"b\",\"ino\":\"7\"}]",
          "[{\"id\":1,\"folder\":\"/\",\"from\":\"a\",\"to\":\"b\",\"dev\":\"x\",\"ino\":\"7\"}]",
          "[{\"id\":1,\"folder\":\"/\",\"from\":\"a\",\"to\":\"b\",\"dev\":\"1\",\"ino\":7}]"}) {
        const auto partial = RenamePlanner::ParsePlan(QString::fromUtf8(text));
        ASSERT_EQ(partial.size(), 1u) << text;
        EXPECT_EQ(partial[0].inode, 0u) << text;
        EXPECT_EQ(partial[0].device, 0u) << text;
    }
    for (const char* text :
         {"", "{}", "[1,2]", "[{\"id\":\"1\",\"folder\":\"/\",\"from\":\"a\",\"to\":\"b\"}]",
          "[{\"id\":1.5,\"folder\":\"/\",\"from\":\"a\",\"to\":\"b\"}]", "[{\"id\":1"})
        EXPECT_TRUE(RenamePlanner::ParsePlan(QString::fromUtf8(text)).empty()) << text;
}

} // namespace
} // namespace toolstest
