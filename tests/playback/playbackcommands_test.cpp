// The playback commands on a host of the test's own, with the MCI layer's
// recording fake: the dispatcher, the position timer, the play list and its
// files, the panel's pictures and the drawn scroll bar.
#include "appmessage.h"
#include "dao/dao.h"
#include "filebytes.h"
#include "mcierrors.h"
#include "mcisend.h"
#include "mmcontrol.h"
#include "playback/mcifiledevice.h"
#include "playback/playlistpositionlist.h"
#include "playback/playlistview.h"
#include "playbackfixture.h"
#include "recordingbackend.h"
#include "schema.h"
#include "slider/dmslider.h"
#include "textlines.h"
#include "videowindow.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <unistd.h>

namespace {

using playbackfixture::TrackRow;

void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

class Playback : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<mci::RecordingBackend>();
        fake_ = fake.get();
        mci::SetBackend(std::move(fake));
        MciResetDeviceName();
        fx_ = std::make_unique<playbackfixture::Fixture>();
        music_ = fx_->dir.filePath(QStringLiteral("music"));
    }
    void TearDown() override {
        fx_.reset();
        mci::SetBackend(nullptr);
        MciResetDeviceName();
    }
    // Tracks whose files exist, in the music folder.
    std::vector<qint32> addPlayable(const QStringList& titles) {
        std::vector<TrackRow> rows;
        for (const QString& t : titles) {
            TrackRow r{t, QStringLiteral("Artist ") + t};
            r.folder = music_;
            touch(music_ + QLatin1Char('/') + t + QStringLiteral(".mp3"));
            rows.push_back(r);
        }
        return playbackfixture::AddTracks(fx_->Db(), rows);
    }
    void loadIds(const std::vector<qint32>& ids) {
        QStringList lines;
        for (qint32 id : ids)
            lines << QString::number(id);
        fx_->LoadDat(lines);
    }
    // "A" and "B" in the play list, "A" playing at `position` of `length` milliseconds after the
    // timer's first tick; A's quoted path, as the device's status commands name it.
    QString playFirstOfTwo(std::vector<qint32>* ids, const char* length, const char* position) {
        *ids = addPlayable({"A", "B"});
        loadIds(*ids);
        const QString a = "\"" + music_ + "/A.mp3\"";
        fake_->Answer("status " + a + " length", 0, length);
        fake_->Answer("status " + a + " mode", 0, "playing");
        fake_->Answer("status " + a + " position", 0, position);
        cmd().setCurrentTrackID((*ids)[0]);
        cmd().TavButton2_Click(2);
        cmd().Timer1_Timer();
        return a;
    }
    PlaybackCommands& cmd() { return *fx_->commands; }
    PlaybackControls& ui() { return fx_->panel->controls; }
    playbackfixture::Host& host() { return *fx_->host; }
    QStringList opens() const {
        QStringList out;
        for (const QString& line : fake_->Log())
            if (line.startsWith(QLatin1String("open "))) out << line;
        return out;
    }

    mci::RecordingBackend* fake_ = nullptr;
    std::unique_ptr<playbackfixture::Fixture> fx_;
    QString music_;
};

// ---- The catalogue's play list file

TEST_F(Playback, DatLoadKeepsIdsOfTracksThatExistUpToTheFirstBlankLine) {
    const auto ids =
        playbackfixture::AddTracks(fx_->Db(), {{"One", "A"}, {"Two", "B"}, {"Gone", "C"}, {"Four", "D"}});
    fx_->Db().Execute(QStringLiteral("DELETE * FROM [MediaFiles] WHERE [ID]=") + QString::number(ids[2]));
    fx_->LoadDat({" " + QString::number(ids[0]) + " ", "abc", QString::number(ids[2]),
                  QString::number(ids[1]), QString::number(ids[0]) + "; DELETE * FROM [MediaFiles]", "",
                  QString::number(ids[3])});
    EXPECT_EQ(cmd().PlaylistIds(), QList<qint32>({ids[0], ids[1]}));
    EXPECT_EQ(ui().ListView1->Model().Text(0, 0), "One");
    EXPECT_EQ(ui().ListView1->Model().Text(1, 1), "B");
    EXPECT_EQ(ui().ListView1->Model().Text(1, 2), "3:00");
    EXPECT_EQ(ui().List1->count(), 2);
    EXPECT_EQ(ui().List1->LineText(1), "Two - B");
    EXPECT_EQ(ui().List1->currentRow(), 0);
    EXPECT_EQ(cmd().ScrollItemCount(), 2);
    // The next save writes the list as it stands, in the print format.
    cmd().SavePlaylist();
    EXPECT_EQ(FileBytes(fx_->DatFile()),
              QStringLiteral(" %1 \r\n %2 \r\n").arg(ids[0]).arg(ids[1]).toLatin1());
    // And the rows are all still there.
    auto rs = fx_->Db().OpenRecordset(QStringLiteral("SELECT Count(*) FROM [MediaFiles]"));
    EXPECT_EQ(rs->Fields(0).Value().toInt(), 3);
}

TEST_F(Playback, AMissingDatFileGivesAnEmptyListAndAnEmptyListSavesAnEmptyFile) {
    cmd().OpenPlaylist();
    EXPECT_EQ(ui().ListView1->count(), 0);
    EXPECT_EQ(ui().List1->currentRow(), -1);
    cmd().SavePlaylist();
    EXPECT_EQ(FileBytes(fx_->DatFile()), QByteArray());
}

TEST_F(Playback, ASaveReplacesTheListFileByRenameNeverInPlace) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {{"One", "A"}, {"Two", "B"}});
    fx_->LoadDat({QString::number(ids[0])});
    const QByteArray before = FileBytes(fx_->DatFile());
    // A second name for the old file: a save that wrote into the file in place would
    // change what it holds too.
    const QString link = fx_->dir.filePath(QStringLiteral("old-list"));
    ASSERT_EQ(::link(QFile::encodeName(fx_->DatFile()).constData(), QFile::encodeName(link).constData()), 0);
    cmd().addtoplaylist_menu_Click();
    fx_->SetGrid({ids[1]});
    host().selectedRow = 1;
    cmd().addtoplaylist_menu_Click();
    cmd().SavePlaylist();
    EXPECT_EQ(FileBytes(link), before);
    EXPECT_EQ(FileBytes(fx_->DatFile()),
              QStringLiteral(" %1 \r\n %2 \r\n").arg(ids[0]).arg(ids[1]).toLatin1());
    EXPECT_EQ(QDir(fx_->dir.path()).entryList({"music.dat*"}, QDir::Files), QStringList({"music.dat"}));
}

// A list changed while the program runs is written a moment later, without a save; a write that
// fails (the file's name taken by a folder) is said, naming the file.
TEST_F(Playback, AChangedListIsWrittenAMomentLaterAndAWriteThatFailsIsSaid) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {{"One", "A"}, {"Two", "B"}, {"Three", "C"}});
    loadIds(ids);
    const QString dat = fx_->DatFile();
    const auto removeFirst = [&] {
        ui().ListView1->setCurrentRow(0);
        cmd().ListView1_Click();
        cmd().deletetrack_Click();
    };
    removeFirst();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return FileBytes(dat) == QStringLiteral(" %1 \r\n %2 \r\n").arg(ids[1]).arg(ids[2]).toLatin1();
        },
        30000));
    ASSERT_TRUE(QFile::remove(dat));
    ASSERT_TRUE(QDir().mkdir(dat));
    removeFirst();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host().messages.isEmpty(); }, 30000));
    EXPECT_EQ(host().messages.size(), 1);
    EXPECT_TRUE(host().messages[0].contains(QStringLiteral("The file could not be written:\r") + dat))
        << host().messages[0].toStdString();
    EXPECT_TRUE(QFileInfo(dat).isDir());
}

// ---- Adding, removing, emptying

TEST_F(Playback, AddFindsAnEntryByItsTrackOrAppendsOne) {
    const auto ids =
        playbackfixture::AddTracks(fx_->Db(), {{"Waterloo", "Abba"}, {"SOS", "Abba"}, {"Waterloo", "Abba"}});
    fx_->SetGrid(ids);
    cmd().addtoplaylist_menu_Click();
    EXPECT_EQ(host().messages, QStringList({"No Selection|Please, select a track from list first"}));
    host().selectedRow = 2;
    cmd().addtoplaylist_menu_Click();
    host().selectedRow = 1;
    cmd().addtoplaylist_menu_Click();
    EXPECT_EQ(cmd().AddedPlaylistIndex(), 2);
    // Another record with the same title and artist is a track of its own.
    host().selectedRow = 3;
    cmd().addtoplaylist_menu_Click();
    EXPECT_EQ(cmd().AddedPlaylistIndex(), 3);
    host().selectedRow = 1;
    cmd().addtoplaylist_menu_Click();
    EXPECT_EQ(cmd().AddedPlaylistIndex(), 2);
    EXPECT_EQ(cmd().PlaylistIds(), QList<qint32>({ids[1], ids[0], ids[2]}));
    EXPECT_EQ(ui().List1->count(), 3);
    // A list not read from the catalogue's file is never written to it.
    EXPECT_FALSE(QFile::exists(fx_->DatFile()));
}

TEST_F(Playback, RemovingTakesThePositionsLineAndTheSelectedEntry) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {{"One", "A"}, {"Two", "B"}, {"Three", "C"}});
    loadIds(ids);
    ui().ListView1->setCurrentRow(1);
    cmd().ListView1_Click();
    EXPECT_EQ(ui().List1->currentRow(), 1);
    cmd().deletetrack_Click();
    EXPECT_EQ(cmd().PlaylistIds(), QList<qint32>({ids[0], ids[2]}));
    EXPECT_EQ(ui().List1->count(), 2);
    cmd().SavePlaylist();
    EXPECT_EQ(FileBytes(fx_->DatFile()),
              QStringLiteral(" %1 \r\n %2 \r\n").arg(ids[0]).arg(ids[2]).toLatin1());
    cmd().Newpl_Click();
    cmd().Newpl_Click();
    EXPECT_EQ(ui().List1->count(), 0);
    cmd().SavePlaylist();
    EXPECT_EQ(FileBytes(fx_->DatFile()), QByteArray());
}

// What the panel's views show: the play list's columns under their headers, the hidden lines;
// removing takes the position's line and the selected entry even when they differ.
TEST_F(Playback, TheViewsShowTheEntriesAndRemovingTakesEachViewsOwnRow) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {{"One", "A"}, {"Two", "B"}, {"Three", "C"}});
    loadIds(ids);
    const QAbstractItemModel* shown = ui().ListView1->model();
    ASSERT_EQ(shown->columnCount(), 3);
    QStringList headers, cells;
    for (int column = 0; column < 3; ++column)
        headers << shown->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"Title", "Artist", "Length"}));
    for (int row = 0; row < shown->rowCount(); ++row)
        for (int column = 0; column < 3; ++column)
            cells << shown->index(row, column).data().toString();
    EXPECT_EQ(cells, QStringList({"One", "A", "3:00", "Two", "B", "3:00", "Three", "C", "3:00"}));
    EXPECT_EQ(shown->index(2, 0).data(Qt::UserRole).toInt(), ids[2]);
    EXPECT_EQ(ui().List1->model()->index(2, 0).data().toString(), "Three - C");

    ui().List1->setCurrentRow(0);
    ui().ListView1->setCurrentRow(2);
    cmd().deletetrack_Click();
    EXPECT_EQ(cmd().PlaylistIds(), QList<qint32>({ids[0], ids[1]}));
    EXPECT_EQ(ui().List1->count(), 2);
    EXPECT_EQ(ui().List1->LineText(0), "Two - B");
    EXPECT_EQ(ui().List1->LineText(1), "Three - C");
    // With no entry selected only the position's line goes.
    ui().ListView1->clearSelection();
    cmd().deletetrack_Click();
    EXPECT_EQ(cmd().PlaylistIds(), QList<qint32>({ids[0], ids[1]}));
    EXPECT_EQ(ui().List1->count(), 1);
}

// ---- .m3u files and the export

TEST_F(Playback, AnM3uSavedAndLoadedAgainGivesTheSameEntriesWithAnApostropheInThePath) {
    TrackRow a{"Don't Stop", "Fleetwood"};
    a.folder = fx_->dir.filePath(QStringLiteral("it's music"));
    a.file = QStringLiteral("Don't Stop.mp3");
    TrackRow b{"Plain", "Band"};
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {a, b, {"Never listed", "X"}});
    loadIds({ids[1], ids[0]});
    host().nextFile = fx_->dir.filePath(QStringLiteral("list"));
    cmd().SavePlaylistAsM3u();
    const QString written = fx_->dir.filePath(QStringLiteral("list.m3u"));
    EXPECT_EQ(FileBytes(written),
              ("#EXTM3U\r\n/music/Plain.mp3\r\n" + a.folder + "/Don't Stop.mp3\r\n").toUtf8());
    EXPECT_EQ(host().dialogs.last(), "Make Playlist|*.m3u|*.m3u|80000");

    cmd().Newpl_Click();
    host().nextFile = written;
    cmd().OpenPlaylist_general();
    EXPECT_EQ(cmd().PlaylistIds(), QList<qint32>({ids[1], ids[0]}));
    EXPECT_EQ(host().dialogs.last(), "Load Playlist|*.m3u|80000");
    EXPECT_EQ(ui().List1->currentRow(), 0);
    EXPECT_EQ(cmd().ScrollItemCount(), 2);
}

// A list chosen in the dialog whose name holds a byte that is not valid text reaches the command
// with U+FFFD in its place: the save is refused with a message naming it, and no file of another
// name is written beside it.
TEST_F(Playback, AnM3uNamedWithBytesThatAreNotTextIsNotSavedUnderAnotherName) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {{"Plain", "Band"}});
    loadIds({ids[0]});
    const QByteArray folder = QFile::encodeName(fx_->dir.path());
    const QByteArray raw = folder + "/list\xff.m3u";
    host().nextFile = QFile::decodeName(raw);
    host().messages.clear();
    cmd().SavePlaylistAsM3u();
    ASSERT_EQ(host().messages.size(), 1);
    EXPECT_TRUE(host().messages.first().contains(QFile::decodeName(raw)))
        << host().messages.first().toStdString();
    EXPECT_TRUE(host().messages.first().contains(QStringLiteral("another name")));
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(folder + "/list\xef\xbf\xbd.m3u")));
    EXPECT_NE(::access(raw.constData(), F_OK), 0);
}

TEST_F(Playback, AForeignM3uLoadsEveryPathLineResolvingRelativeOnesAndSaysHowManyWereNotFound) {
    const QString lists = fx_->dir.filePath(QStringLiteral("lists"));
    TrackRow beside{"Beside", "D"};
    beside.folder = lists + QStringLiteral("/album");
    const auto ids =
        playbackfixture::AddTracks(fx_->Db(), {{"One", "A"}, {"Two", "B"}, {"Three", "C"}, beside});
    const QString file = lists + QStringLiteral("/foreign.m3u");
    QDir().mkpath(lists);
    WriteTextLines(file, {"#extm3u", "#EXTINF:180,A - One", "/music/One.mp3", "/music/Two.mp3 ", "",
                          "album/Beside.mp3", "../lists/album/./Beside.mp3", "# a comment",
                          "/music/' OR '1'='1", "/music/Two.mp3", "", "/music/Three.mp3"});
    loadIds({ids[2]});
    host().nextFile = file;
    cmd().OpenPlaylist_general();
    EXPECT_EQ(cmd().PlaylistIds(), QList<qint32>({ids[0], ids[3], ids[3], ids[1], ids[2]}));
    EXPECT_EQ(host().messages, QStringList({"Load Playlist|2 of 7 lines of\r" + file +
                                            "\rwere not found in this catalogue."}));
    EXPECT_EQ(ui().List1->currentRow(), 0);
    EXPECT_EQ(cmd().ScrollItemCount(), 5);
}

// Loading replaces the list only with what a file yields: a cancelled dialog, a file that
// cannot be read, or one none of whose lines is catalogued keeps the list (and the last two
// say why).
TEST_F(Playback, ALoadThatYieldsNoEntryKeepsTheCurrentList) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {{"One", "A"}, {"Two", "B"}});
    const QString none = fx_->dir.filePath(QStringLiteral("none.m3u"));
    WriteTextLines(none, {"#EXTM3U", "/elsewhere/Song.mp3", "", "# only comments"});
    const QString empty = fx_->dir.filePath(QStringLiteral("empty.m3u"));
    WriteTextLines(empty, {});
    const QString unreadable = fx_->dir.filePath(QStringLiteral("missing.m3u"));
    const struct {
        QString answer;
        QString message; // "" for none
    } cases[] = {
        {QStringLiteral("  "), QString()},
        {none, "Load Playlist|No line of\r" + none +
                   "\rnames a track of this catalogue. The play list is unchanged."},
        {empty, "Load Playlist|No line of\r" + empty +
                    "\rnames a track of this catalogue. The play list is unchanged."},
        {unreadable,
         "Load Playlist|The file could not be read:\r" + unreadable + "\rNo such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        loadIds({ids[1], ids[0]});
        host().messages.clear();
        host().nextFile = c.answer;
        cmd().OpenPlaylist_general();
        EXPECT_EQ(cmd().PlaylistIds(), QList<qint32>({ids[1], ids[0]}));
        EXPECT_EQ(host().messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

TEST_F(Playback, MakePlaylistWritesTheTickedRowsAndAsksOnlyWithATick) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {{"One", "A"}, {"Two", "B"}, {"Three", "C"}});
    fx_->SetGrid(ids);
    cmd().make_playlist_Click();
    EXPECT_EQ(host().messages, QStringList({"|No Selection"}));
    EXPECT_TRUE(host().dialogs.isEmpty());
    fx_->SetGrid(ids, {true, false, true});
    host().nextFile = fx_->dir.filePath(QStringLiteral("ticked.M3U"));
    cmd().make_playlist_Click();
    EXPECT_EQ(FileBytes(host().nextFile), QByteArray("#EXTM3U\r\n/music/One.mp3\r\n/music/Three.mp3\r\n"));

    host().messages.clear();
    cmd().play_to_winamp_Click();
    const QString temp = fx_->dir.filePath(QStringLiteral("playtemp.m3u"));
    EXPECT_EQ(host().opened, QStringList({temp}));
    EXPECT_EQ(FileBytes(temp), QByteArray("#EXTM3U\r\n/music/One.mp3\r\n/music/Three.mp3\r\n"));
    EXPECT_TRUE(host().messages.isEmpty());

    // No program takes the list: the user is told, naming the file.
    host().canOpen = false;
    cmd().play_to_winamp_Click();
    ASSERT_EQ(host().messages.size(), 1);
    EXPECT_TRUE(host().messages[0].startsWith("|No program could be started to open:\r" + temp))
        << host().messages[0].toStdString();
}

TEST_F(Playback, TheExportWritesShownCellsByTheBlankRuleAndSaysSoOnlyWhenWritten) {
    host().gridColumns = 5;
    host().grid = {{"", "A", "", "B", "1"},
                   {"", "", "X", "Y", "2"},
                   {"", "skip", "me", "", "3"},
                   {"", "Tab\tin", "two\r\nlines", "", "4"}};
    host().ticked = {true, true, false, true};
    // A bare name gets the text file's extension; a name with one keeps it.
    host().nextFile = fx_->dir.filePath(QStringLiteral("export"));
    cmd().export_playlist_Click();
    EXPECT_FALSE(QFile::exists(host().nextFile));
    EXPECT_EQ(FileBytes(host().nextFile + ".txt"), QByteArray("A\t\tB\r\nX\tY\r\nTab in\ttwo  lines\t\r\n"));
    host().nextFile = fx_->dir.filePath(QStringLiteral("export.tsv"));
    cmd().export_playlist_Click();
    EXPECT_TRUE(QFile::exists(host().nextFile));
    EXPECT_FALSE(QFile::exists(host().nextFile + ".txt"));
    host().messages.removeLast();
    EXPECT_EQ(host().messages, QStringList({"|Data successfully exported."}));
    EXPECT_EQ(host().dialogs.last(), "Export to Text File|*.txt|*.txt|80000");

    host().messages.clear();
    host().nextFile = fx_->dir.filePath(QStringLiteral("no such folder/export.txt"));
    cmd().export_playlist_Click();
    ASSERT_EQ(host().messages.size(), 1);
    EXPECT_FALSE(host().messages[0].contains("successfully"));
    EXPECT_TRUE(host().messages[0].contains("could not be written"));
}

// ---- The dispatcher

TEST_F(Playback, PlayingAnEntryOpensThePathAndFillsTheDisplays) {
    TrackRow r{"Song", "Singer"};
    r.folder = music_;
    r.lyrics = QStringLiteral("la la");
    touch(music_ + "/Song.mp3");
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {r});
    loadIds(ids);
    fake_->Answer("status \"" + music_ + "/Song.mp3\" length", 0, "296000");
    fake_->Answer("Where", 0, "0 0 0 0");
    cmd().setCurrentTrackID(ids[0]);
    cmd().TavButton2_Click(2);
    const QString d = "\"" + music_ + "/Song.mp3\"";
    ASSERT_EQ(opens().size(), 1);
    EXPECT_TRUE(opens()[0].startsWith("open " + d + " type MPEGVideo parent "));
    EXPECT_TRUE(fake_->Log().contains("play " + d + " from 0 to 296000"));
    EXPECT_EQ(ui().Label9->text(), "Song - [Singer]");
    EXPECT_EQ(ui().Label4->text(), "Singer");
    EXPECT_EQ(ui().Label15->text(), "Album");
    EXPECT_EQ(ui().Text2->toPlainText(), "la la");
    EXPECT_EQ(cmd().FileLengthText(), "04:56");
    EXPECT_EQ(ui().RozadSlider1->MaxValue(), 296000);
    EXPECT_EQ(cmd().SliderTag(), "mp3");
    EXPECT_EQ(cmd().PlayingFormat(), "MP3");
    EXPECT_EQ(cmd().CurrentPlaylistIndex(), 1);
    EXPECT_EQ(host().artistPanels, std::vector<qint32>({ids[0]}));
    EXPECT_TRUE(ui().Timer1->isActive());
    EXPECT_FALSE(cmd().VideoWindow()->isVisible());
}

TEST_F(Playback, AVideoShowsItsWindowSizedToThePictureAndStopHidesIt) {
    const auto ids = addPlayable({"Clip"});
    fake_->Answer("Where", 0, "0 0 320 240");
    cmd().setCurrentTrackID(ids[0]);
    cmd().TavButton2_Click(2);
    Form19* video = cmd().VideoWindow();
    EXPECT_TRUE(video->isVisible());
    EXPECT_EQ(video->Picture1()->width() * 15, 4800);
    EXPECT_EQ(video->Picture1()->height() * 15, 3600);
    EXPECT_EQ(video->width() * 15, 5100);
    EXPECT_EQ(video->windowTitle(), "Clip");
    // Closed by the user it only hides.
    video->close();
    EXPECT_FALSE(video->isVisible());
    EXPECT_EQ(cmd().VideoWindow(), video);
    video->show();
    cmd().stop_menu_Click();
    EXPECT_FALSE(video->isVisible());
}

TEST_F(Playback, NullTitleAndAlbumShowTheirStandIns) {
    TrackRow r{"x", "Singer"};
    r.folder = music_;
    touch(music_ + "/x.mp3");
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {r});
    fx_->Db().Execute("UPDATE [MediaFiles] SET [Title]=Null, [Album]=Null WHERE [ID]=" +
                      QString::number(ids[0]));
    cmd().setCurrentTrackID(ids[0]);
    cmd().TavButton2_Click(2);
    EXPECT_EQ(ui().Label9->text(), "  - [Singer]");
    EXPECT_EQ(ui().Label15->text(), "Album: - ");
    EXPECT_EQ(cmd().CurrentPlaylistIndex(), -1);
}

TEST_F(Playback, NextAndPreviousWrapAroundTheList) {
    const auto ids = addPlayable({"A", "B", "C"});
    loadIds(ids);
    cmd().setCurrentTrackID(ids[2]);
    cmd().TavButton2_Click(2);
    EXPECT_EQ(cmd().CurrentPlaylistIndex(), 3);
    cmd().TavButton2_Click(0);
    EXPECT_EQ(cmd().CurrentTrackID(), ids[0]);
    EXPECT_EQ(cmd().CurrentPlaylistIndex(), 1);
    EXPECT_EQ(ui().List1->currentRow(), 0);
    cmd().TavButton2_Click(1);
    EXPECT_EQ(cmd().CurrentTrackID(), ids[2]);
    EXPECT_EQ(ui().ListView1->currentRow(), 2);
    EXPECT_EQ(opens().size(), 3);
    // Each play closes the device before it opens the next.
    EXPECT_TRUE(fake_->Log().contains("Close \"" + music_ + "/A.mp3\""));
}

TEST_F(Playback, EmptyListsAndGoneTracksPlayNothing) {
    cmd().TavButton2_Click(0);
    cmd().TavButton2_Click(1);
    cmd().setCurrentTrackID(12345);
    cmd().TavButton2_Click(2);
    cmd().cbutton_Click(0);
    cmd().cbutton_Click(4);
    EXPECT_TRUE(opens().isEmpty());
    EXPECT_TRUE(host().messages.isEmpty());
}

TEST_F(Playback, NextAfterATrackOutsideTheListPlaysNothingAndPreviousPlaysTheLast) {
    const auto ids = addPlayable({"A", "B", "Outside"});
    loadIds({ids[0], ids[1]});
    ui().List1->setCurrentRow(1);
    cmd().setCurrentTrackID(ids[2]);
    cmd().TavButton2_Click(2);
    EXPECT_EQ(cmd().CurrentPlaylistIndex(), -1);
    EXPECT_EQ(ui().List1->currentRow(), 1);
    cmd().TavButton2_Click(0);
    EXPECT_EQ(cmd().CurrentTrackID(), ids[2]);
    EXPECT_EQ(opens().size(), 1);
    cmd().setCurrentTrackID(ids[2]);
    cmd().TavButton2_Click(2);
    cmd().TavButton2_Click(1);
    EXPECT_EQ(cmd().CurrentTrackID(), ids[1]);
    EXPECT_EQ(opens().size(), 3);
}

TEST_F(Playback, ShuffleWithOneEntryPlaysThatEntry) {
    const auto ids = addPlayable({"Only"});
    loadIds(ids);
    host().actions["toggle_shuffle_repeat"]->setChecked(true);
    cmd().TavButton2_Click(0);
    EXPECT_EQ(cmd().CurrentTrackID(), ids[0]);
    cmd().TavButton2_Click(1);
    EXPECT_EQ(cmd().CurrentTrackID(), ids[0]);
    EXPECT_EQ(opens().size(), 2);
}

TEST_F(Playback, AMissingFileIsReportedAndTheListStillFollows) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {{"Lost", "Nobody"}});
    loadIds(ids);
    ui().Text2->setPlainText("old lyrics");
    cmd().setCurrentTrackID(ids[0]);
    cmd().TavButton2_Click(2);
    EXPECT_EQ(host().messages, QStringList({"File not found|File \r/music/Lost.mp3\rdoesn't exist."}));
    EXPECT_TRUE(ui().Text2->toPlainText().isEmpty());
    EXPECT_EQ(cmd().CurrentPlaylistIndex(), 1);
    EXPECT_TRUE(opens().isEmpty());
    EXPECT_FALSE(ui().Timer1->isActive());
}

TEST_F(Playback, TheTimerLeavesTheDispatcherAloneWhileItsMessageBoxIsOpen) {
    const auto played = addPlayable({"Ended"});
    const auto lost = playbackfixture::AddTracks(fx_->Db(), {{"Lost", "Nobody"}});
    loadIds({played[0], lost[0]});
    fake_->Answer("status", 0, "1000");
    cmd().setCurrentTrackID(played[0]);
    cmd().TavButton2_Click(2);
    host().actions["toggle_repeat_menu"]->setChecked(true);
    // The played file has ended; the user asks for the missing one and its box stays open
    // while the timer ticks.
    fake_->Answer("status \"" + music_ + "/Ended.mp3\" mode", 0, "stopped");
    int logDuringBox = -1;
    host().duringMessage = [&] {
        const int before = int(fake_->Log().size());
        cmd().Timer1_Timer();
        cmd().Timer1_Timer();
        logDuringBox = int(fake_->Log().size()) - before;
    };
    cmd().setCurrentTrackID(lost[0]);
    cmd().TavButton2_Click(2);
    EXPECT_EQ(logDuringBox, 0);
    EXPECT_EQ(host().messages.size(), 1);
    EXPECT_EQ(cmd().CurrentTrackID(), lost[0]);
    // Once the box is closed the next tick moves on, passing the missing file silently.
    host().duringMessage = nullptr;
    cmd().Timer1_Timer();
    EXPECT_EQ(host().messages.size(), 1);
    EXPECT_TRUE(cmd().ReportMissingFiles());
}

TEST_F(Playback, TheTimerShowsThePositionAndMovesOnAtTheEndOnlyWithRepeat) {
    std::vector<qint32> ids;
    const QString a = playFirstOfTwo(&ids, "296000", "83456");
    EXPECT_EQ(host().status[3], "playing ... 01:23 / 04:56");
    EXPECT_EQ(ui().Label5->text(), "01:23");
    EXPECT_EQ(ui().Label8->text(), "01:23");
    EXPECT_EQ(ui().RozadSlider1->Value(), 83456);
    const int expectedX =
        ui().Image8->x() + int(83456.0 * (ui().Image8->width() - ui().Imgbar->width()) / 296000);
    EXPECT_EQ(ui().Imgbar->x(), expectedX);

    // The end without repeat: the track stays, the displays say it stopped at its end, and the
    // end is final: the timer stops.
    fake_->Answer("status " + a + " mode", 0, "stopped");
    cmd().Timer1_Timer();
    EXPECT_EQ(cmd().CurrentTrackID(), ids[0]);
    EXPECT_EQ(host().status[3], "stopped ... 04:56 / 04:56");
    EXPECT_EQ(ui().Label5->text(), "04:56");
    EXPECT_EQ(ui().Label8->text(), "04:56");
    EXPECT_EQ(ui().Imgbar->x(), ui().Image8->x() + ui().Image8->width() - ui().Imgbar->width());
    EXPECT_FALSE(ui().Timer1->isActive());
    // With repeat the next entry plays at the end.
    host().actions["toggle_repeat_menu"]->setChecked(true);
    cmd().setCurrentTrackID(ids[0]);
    cmd().TavButton2_Click(2);
    cmd().Timer1_Timer();
    EXPECT_EQ(cmd().CurrentTrackID(), ids[1]);
    EXPECT_EQ(opens().size(), 3);
}

TEST_F(Playback, PauseAndStopAreNotTakenForTheEndOfTheTrack) {
    const auto ids = addPlayable({"A", "B"});
    loadIds(ids);
    host().actions["toggle_repeat_menu"]->setChecked(true);
    fake_->Answer("status", 0, "5000");
    cmd().setCurrentTrackID(ids[0]);
    cmd().TavButton2_Click(2);
    fake_->Answer("status \"" + music_ + "/A.mp3\" mode", 0, "paused");
    cmd().cbutton_Click(2);
    EXPECT_TRUE(cmd().StoppedByUser());
    EXPECT_TRUE(fake_->Log().contains("Pause \"" + music_ + "/A.mp3\""));
    cmd().Timer1_Timer();
    EXPECT_EQ(cmd().CurrentTrackID(), ids[0]);
    EXPECT_EQ(opens().size(), 1);
    EXPECT_EQ(host().status[3], "Ready");
    EXPECT_EQ(ui().Label8->text(), "00:00");
    EXPECT_EQ(ui().Imgbar->x(), ui().Image8->x());
    EXPECT_FALSE(ui().Timer1->isActive());
    EXPECT_GE(host().cdStops, 1);
}

// After Stop, or a track that cannot be played, the panel shows no track: not the last one's
// title and clock beside the grid's artist.
TEST_F(Playback, AfterStopOrAFailureThePanelShowsNoTrack) {
    const auto ids = addPlayable({"Good", "Bad"});
    fake_->Answer("status", 0, "5000");
    fake_->Answer("open \"" + music_ + "/Bad.mp3\"", mci::kErrInvalidFile);
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"Stop", [&] { cmd().stop_menu_Click(); }},
        {"the panel's stop", [&] { cmd().cbutton_Click(3); }},
        {"a failure",
         [&] {
             cmd().setCurrentTrackID(ids[1]);
             cmd().TavButton2_Click(2);
         }},
    };
    for (const auto& c : cases) {
        cmd().setCurrentTrackID(ids[0]);
        cmd().TavButton2_Click(2);
        fake_->Answer("status \"" + music_ + "/Good.mp3\" mode", 0, "playing");
        fake_->Answer("status \"" + music_ + "/Good.mp3\" position", 0, "3000");
        cmd().Timer1_Timer();
        ASSERT_EQ(ui().Label9->text(), "Good - [Artist Good]") << c.what;
        ASSERT_EQ(ui().Label5->text(), "00:03") << c.what;
        c.act();
        EXPECT_EQ(host().status[3], "Ready") << c.what;
        for (QLabel* l : {ui().Label9, ui().Label4, ui().Label15})
            EXPECT_EQ(l->text(), "") << c.what;
        EXPECT_EQ(ui().Text2->toPlainText(), "") << c.what;
        EXPECT_EQ(ui().Label5->text(), "00:00") << c.what;
        EXPECT_EQ(ui().Label8->text(), "00:00") << c.what;
        EXPECT_EQ(ui().Imgbar->x(), ui().Image8->x()) << c.what;
        EXPECT_EQ(host().artistPanels.back(), 0) << c.what;
    }
}

TEST_F(Playback, StopWhileNothingPlaysStillResetsTheDisplays) {
    ui().Label8->setText("12:34");
    ui().Imgbar->move(200, ui().Imgbar->y());
    cmd().stop_menu_Click();
    EXPECT_EQ(host().status[3], "Ready");
    EXPECT_EQ(ui().Label8->text(), "00:00");
    EXPECT_EQ(ui().Imgbar->x(), ui().Image8->x());
    EXPECT_TRUE(cmd().StoppedByUser());
    EXPECT_TRUE(cmd().PlayingFormat().isEmpty());
}

// A file whose device is still "not ready" when its open returns (the player loads it on): the Play
// command returns with the panel saying "loading ...", no play sent and nothing said; then what the
// device says once the load is over is what the user meets, as at an open: the file plays from its
// start to its length; the player refused it, said once with the reason, nothing playing; its share
// stopped answering, said as such, the panel stopped. A click on the position bar meanwhile seeks
// nowhere.
TEST_F(Playback, AFileStillLoadingAtItsOpenGoesOnAsItsDeviceSaysOnceLoaded) {
    const struct {
        const char* what;
        unsigned long code; // the device's answer to "status mode" once loaded
        const char* mode;
        const char* said;   // the one message's start, or none
        const char* status; // the panel's start afterwards
    } cases[] = {
        {"loaded", mci::kNoError, "stopped", nullptr, "playing ... 00:00 / 04:56"},
        {"refused", mci::kErrInvalidFile, "", "|The file\r%1\rcould not be played: The file cannot be played",
         "Ready"},
        {"its share stopped answering", mci::kErrFileNotAnswering, "",
         "File does not answer|File \r%1\rdoes not answer.", "stopped ... "},
    };
    const auto ids = addPlayable({"A"});
    const QString path = music_ + "/A.mp3";
    const QString d = "\"" + path + "\"";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake_->ClearLog();
        host().messages.clear();
        fake_->Answer("status " + d + " length", 0, "296000");
        fake_->Answer("status " + d + " mode", 0, "not ready");
        cmd().setCurrentTrackID(ids[0]);
        cmd().TavButton2_Click(2);
        EXPECT_EQ(host().status[3], "loading ...");
        EXPECT_TRUE(fake_->Log().filter(QRegularExpression("^play ")).isEmpty())
            << fake_->Log().join('\n').toStdString();
        EXPECT_TRUE(host().messages.isEmpty());
        // Still loading a while: nothing more is sent but the question.
        QTest::qWait(300);
        const int sent = int(fake_->Log().size());
        ui().RozadSlider1->setValue(1000);
        cmd().RozadSlider1_Click();
        EXPECT_EQ(int(fake_->Log().size()), sent) << fake_->Log().mid(sent).join('\n').toStdString();
        EXPECT_EQ(host().status[3], "loading ...");

        fake_->Answer("status " + d + " mode", c.code, QLatin1String(c.mode));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !host().status[3].startsWith(QLatin1String("loading")); }, 60000));
        EXPECT_TRUE(host().status[3].startsWith(QLatin1String(c.status))) << host().status[3].toStdString();
        if (c.said) {
            ASSERT_EQ(host().messages.size(), 1) << host().messages.join('\n').toStdString();
            EXPECT_TRUE(host().messages[0].startsWith(QString::fromLatin1(c.said).arg(path)))
                << host().messages[0].toStdString();
            EXPECT_TRUE(fake_->Log().filter(QRegularExpression("^play ")).isEmpty());
            EXPECT_FALSE(ui().Timer1->isActive());
        } else {
            EXPECT_TRUE(host().messages.isEmpty()) << host().messages.join('\n').toStdString();
            EXPECT_TRUE(fake_->Log().contains("play " + d + " from 0 to 296000"));
            EXPECT_EQ(cmd().FileLengthText(), "04:56");
            EXPECT_TRUE(ui().Timer1->isActive());
        }
        cmd().stop_menu_Click();
    }
}

TEST_F(Playback, ASliderClickPlaysFromItsValueToTheEnd) {
    const auto ids = addPlayable({"A"});
    fake_->Answer("status", 0, "296000");
    cmd().setCurrentTrackID(ids[0]);
    cmd().TavButton2_Click(2);
    fake_->ClearLog();
    ui().RozadSlider1->setValue(30000);
    cmd().RozadSlider1_Click();
    const QString d = "\"" + music_ + "/A.mp3\"";
    EXPECT_EQ(fake_->Log(), QStringList({"set " + d + " time format frames", "status " + d + " length",
                                         "play " + d + " from 30000 to 296000"}));
    EXPECT_TRUE(ui().Timer1->isActive());
}

// The bar's whole width is the track: its first pixel the start, its last the end, the
// marker inside the bar.
TEST_F(Playback, AClickOnThePositionBarSeeksToThatShareOfItsWholeWidth) {
    const auto ids = addPlayable({"A"});
    fake_->Answer("status", 0, "100000");
    cmd().setCurrentTrackID(ids[0]);
    cmd().TavButton2_Click(2);
    const int last = ui().Image8->width() - 1;
    const int room = ui().Image8->width() - ui().Imgbar->width();
    const struct {
        int x;
        double value;
    } cases[] = {{0, 0},
                 {last / 2, std::nearbyint(100000.0 * (last / 2) / last)},
                 {last - 4, std::nearbyint(100000.0 * (last - 4) / last)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        fake_->ClearLog();
        cmd().Image8_MouseDown(c.x);
        EXPECT_EQ(ui().RozadSlider1->Value(), c.value);
        EXPECT_LT(ui().RozadSlider1->Value(), 100000);
        EXPECT_EQ(ui().Imgbar->x(), ui().Image8->x() + int(c.value * room / 100000));
        ASSERT_FALSE(fake_->Log().isEmpty());
        EXPECT_TRUE(fake_->Log().last().contains(QStringLiteral(" from %1 to ").arg(qint64(c.value))));
    }
}

// A seek to the end is the end of the track: the displays show the end, and the next tick
// takes the end's action (the next entry with Repeat).
TEST_F(Playback, ASeekToTheEndEndsTheTrack) {
    std::vector<qint32> ids;
    const QString a = playFirstOfTwo(&ids, "75000", "3000");
    cmd().Image8_MouseDown(ui().Image8->width() - 1);
    EXPECT_EQ(ui().RozadSlider1->Value(), 75000);
    EXPECT_EQ(ui().Imgbar->x(), ui().Image8->x() + ui().Image8->width() - ui().Imgbar->width());
    EXPECT_EQ(host().status[3], "stopped ... 01:15 / 01:15");
    EXPECT_EQ(ui().Label8->text(), "01:15");
    fake_->Answer("status " + a + " mode", 0, "stopped");
    host().actions["toggle_repeat_menu"]->setChecked(true);
    cmd().Timer1_Timer();
    EXPECT_EQ(cmd().CurrentTrackID(), ids[1]);
}

// A file the device refuses is said once, with the device's reason, and nothing moves on by
// itself: with Repeat on the timer does not walk the list trying each entry.
TEST_F(Playback, AFileThatCannotBePlayedIsSaidOnceAndNothingAdvances) {
    const auto ids = addPlayable({"Good", "Bad", "Worse"});
    loadIds(ids);
    host().actions["toggle_repeat_menu"]->setChecked(true);
    fake_->Answer("status", 0, "5000");
    cmd().setCurrentTrackID(ids[0]);
    cmd().TavButton2_Click(2);
    const QString bad = "\"" + music_ + "/Bad.mp3\"";
    const QString worse = "\"" + music_ + "/Worse.mp3\"";
    fake_->Answer("open " + bad, mci::kErrInvalidFile);
    fake_->Answer("open " + worse, mci::kErrInvalidFile);
    // The good file ends; the timer moves to the bad one.
    fake_->Answer("status \"" + music_ + "/Good.mp3\" mode", 0, "stopped");
    cmd().Timer1_Timer();
    EXPECT_EQ(cmd().CurrentTrackID(), ids[1]);
    ASSERT_EQ(host().messages.size(), 1);
    EXPECT_EQ(host().messages[0], "|The file\r" + music_ + "/Bad.mp3\rcould not be played: " +
                                      mci::ErrorText(mci::kErrInvalidFile));
    EXPECT_FALSE(ui().Timer1->isActive());
    EXPECT_TRUE(cmd().StoppedByUser());
    EXPECT_EQ(host().status[3], "Ready");
    for (int tick = 0; tick < 3; ++tick)
        cmd().Timer1_Timer();
    EXPECT_EQ(cmd().CurrentTrackID(), ids[1]);
    EXPECT_EQ(host().messages.size(), 1);
}

// ---- The grid's and the panel's transport commands

TEST_F(Playback, GridNextAndPreviousStopAtTheEnds) {
    const auto ids = addPlayable({"A", "B"});
    fx_->SetGrid(ids);
    host().selectedRow = 2;
    cmd().next_track_Click();
    host().selectedRow = 1;
    cmd().previous_track_Click();
    host().selectedRow = 0;
    cmd().next_track_Click();
    EXPECT_TRUE(opens().isEmpty());
    host().selectedRow = 1;
    cmd().next_track_Click();
    EXPECT_EQ(host().selectedRow, 2);
    EXPECT_EQ(cmd().CurrentTrackID(), ids[1]);
    EXPECT_EQ(opens().size(), 1);
}

TEST_F(Playback, PlayTrackAddsTheGridRowAndPlaysItsEntry) {
    const auto ids = addPlayable({"A", "B"});
    fx_->SetGrid(ids);
    cmd().play_menu_Click();
    EXPECT_TRUE(opens().isEmpty());
    host().messages.clear();
    host().selectedRow = 2;
    cmd().play_menu_Click();
    EXPECT_EQ(cmd().PlaylistIds(), QList<qint32>({ids[1]}));
    EXPECT_EQ(cmd().CurrentTrackID(), ids[1]);
    EXPECT_EQ(opens().size(), 1);
}

TEST_F(Playback, ThePanelsPreviousAndNextWrapAndSelectThePlayedEntry) {
    const auto ids = addPlayable({"A", "B", "C"});
    loadIds({ids[0], ids[1], ids[2]});
    cmd().cbutton_Click(0);
    EXPECT_EQ(cmd().CurrentTrackID(), ids[2]);
    EXPECT_EQ(ui().List1->currentRow(), 2);
    EXPECT_EQ(ui().ListView1->currentRow(), 2);
    cmd().cbutton_Click(4);
    EXPECT_EQ(cmd().CurrentTrackID(), ids[0]);
    EXPECT_EQ(ui().List1->currentRow(), 0);
    // Play with no selected entry plays the current track again.
    ui().ListView1->clearSelection();
    cmd().cbutton_Click(1);
    EXPECT_EQ(cmd().CurrentTrackID(), ids[0]);
    EXPECT_EQ(opens().size(), 3);
}

TEST_F(Playback, APlayListEntryThatRepeatsAnIdSelectsTheFirst) {
    const auto ids = addPlayable({"A", "B"});
    loadIds({ids[0], ids[1], ids[0]});
    ui().List1->setCurrentRow(1);
    cmd().cbutton_Click(4);
    EXPECT_EQ(cmd().CurrentTrackID(), ids[0]);
    EXPECT_EQ(cmd().CurrentPlaylistIndex(), 1);
    EXPECT_EQ(ui().List1->currentRow(), 0);
}

TEST_F(Playback, TheViewTogglesFollowTheirMarks) {
    host().actions["playlist_menu"]->setChecked(true);
    cmd().playlist_menu_Click();
    EXPECT_TRUE(ui().Picture10->isHidden());
    EXPECT_FALSE(host().actions["playlist_menu"]->isChecked());
    cmd().playlist_menu_Click();
    EXPECT_FALSE(ui().Picture10->isHidden());
    EXPECT_EQ(host().resized, 2);
}

// ---- The panel as the user drives it: its pictures clicked, the real position timer ticking

class PanelDriven : public Playback {
protected:
    void SetUp() override {
        Playback::SetUp();
        ui().ListView1->setGeometry(0, 0, 320, 160);
        fx_->window.resize(640, 400);
        fx_->window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fx_->window));
    }
    void click(QLabel* picture) { QTest::mouseClick(picture, Qt::LeftButton); }
    // Waits for the position timer's ticks to bring `done` about; false when they do not within
    // a margin no load can cross. (QTRY_* would end a failing test unseen, passing.)
    static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 20000); }
    // The device's answers for a playing file of the music folder.
    void answer(const QString& title, const char* length, const char* mode, const char* position) {
        const QString device = "\"" + music_ + "/" + title + ".mp3\"";
        fake_->Answer("status " + device + " length", 0, length);
        fake_->Answer("status " + device + " mode", 0, mode);
        fake_->Answer("status " + device + " position", 0, position);
    }
    // Tracks of these titles in the catalogue's list, Repeat set, and the entry at `row` played with
    // the panel's Play picture, the device answering for it with its length and place.
    std::vector<qint32> playFromList(const QStringList& titles, bool repeat, int row, const char* length,
                                     const char* position) {
        const auto ids = addPlayable(titles);
        loadIds(ids);
        host().actions["toggle_repeat_menu"]->setChecked(repeat);
        answer(titles[row], length, "playing", position);
        ui().ListView1->setCurrentRow(row);
        click(ui().cbutton[1]);
        return ids;
    }
    // An .m3u of these titles' files, loaded with the panel's load picture.
    void loadM3u(const QString& name, const QStringList& titles) {
        QStringList lines{"#EXTM3U"};
        for (const QString& t : titles)
            lines << music_ + "/" + t + ".mp3";
        const QString file = fx_->dir.filePath(name);
        ASSERT_TRUE(WriteTextLines(file, lines));
        host().nextFile = file;
        click(ui().loadpl);
    }
};

// Repeat on and the list emptied while a track plays: at the track's end playback stops and the
// panel says so; a list loaded afterwards plays nothing until the user asks. The list is emptied by
// the panel's New picture, or by a switch to a new catalogue, which loads that catalogue's (empty)
// list as File > New Database does.
TEST_F(PanelDriven, RepeatWithTheListEmptiedStopsAtTheEndAndALaterListPlaysOnlyOnACommand) {
    for (const bool newCatalogue : {false, true}) {
        SCOPED_TRACE(newCatalogue ? "a new catalogue" : "the panel's New");
        const QString a = newCatalogue ? "A2" : "A1", b = newCatalogue ? "B2" : "B1";
        const auto ids = playFromList({a, b}, true, 0, "6000", "5000");
        ASSERT_EQ(cmd().CurrentTrackID(), ids[0]);
        ASSERT_TRUE(waitFor([&] { return host().status[3] == QStringLiteral("playing ... 00:05 / 00:06"); }))
            << host().status[3].toStdString();
        if (newCatalogue) {
            const QString empty = fx_->dir.filePath(QStringLiteral("new.mmf"));
            catalogue::CreateCatalogue(empty);
            host().SetCatalogueFile(empty);
            cmd().OpenPlaylist();
        } else {
            click(ui().Newpl);
        }
        ASSERT_EQ(ui().ListView1->count(), 0);
        answer(a, "6000", "stopped", "6000");
        ASSERT_TRUE(waitFor([&] { return host().status[3] == QStringLiteral("stopped ... 00:06 / 00:06"); }))
            << host().status[3].toStdString();
        EXPECT_EQ(ui().Label5->text(), QStringLiteral("00:06"));
        EXPECT_FALSE(ui().Timer1->isActive());
        const int opened = int(opens().size());
        // Lists loaded now start nothing (no tick comes): the catalogue's own list as Open
        // Database loads it (its file holding the two entries again), then an .m3u.
        host().SetCatalogueFile(fx_->catalogue);
        loadIds(ids);
        ASSERT_EQ(ui().ListView1->count(), 2);
        loadM3u(QStringLiteral("later.m3u"), {b, a});
        ASSERT_EQ(ui().ListView1->count(), 2);
        EXPECT_FALSE(ui().Timer1->isActive());
        EXPECT_EQ(opens().size(), opened);
        EXPECT_EQ(cmd().CurrentTrackID(), ids[0]);
        // Play does: the chosen entry.
        ui().ListView1->setCurrentRow(0);
        click(ui().cbutton[1]);
        EXPECT_EQ(cmd().CurrentTrackID(), ids[1]);
        click(ui().cbutton[3]);
        host().status.clear();
    }
}

// A list loaded while a track plays on with Repeat: the track's end moves on to the new list's first
// entry, not to the entry after the old list's place.
TEST_F(PanelDriven, RepeatAfterANewListGoesOnFromItsFirstEntry) {
    const auto ids = playFromList({"A", "B", "C"}, true, 1, "6000", "1000");
    ASSERT_EQ(cmd().CurrentPlaylistIndex(), 2);
    loadM3u(QStringLiteral("new.m3u"), {"C", "A", "B"});
    answer("C", "6000", "playing", "0");
    const int before = int(opens().size());
    answer("B", "6000", "stopped", "6000");
    ASSERT_TRUE(waitFor([&] { return opens().size() > before; }));
    EXPECT_TRUE(opens()[before].contains(QStringLiteral("/C.mp3"))) << opens()[before].toStdString();
    EXPECT_EQ(cmd().CurrentTrackID(), ids[2]);
    EXPECT_EQ(cmd().CurrentPlaylistIndex(), 1);
}

// Each advance shows the new track's clock at its start under the new title at once, not the old
// track's until the position timer's next tick: by the Next picture and by Repeat at the end.
TEST_F(PanelDriven, AnAdvanceShowsTheNewTracksClockAtOnce) {
    for (const bool byEnd : {false, true}) {
        SCOPED_TRACE(byEnd ? "Repeat at the end" : "the Next picture");
        const QString a = byEnd ? "A2" : "A1", b = byEnd ? "B2" : "B1";
        answer(b, "185000", "playing", "0");
        const auto ids = playFromList({a, b}, byEnd, 0, "296000", "83456");
        ASSERT_TRUE(waitFor([&] { return ui().Label5->text() == QStringLiteral("01:23"); }))
            << ui().Label5->text().toStdString();
        ASSERT_EQ(host().status[3], QStringLiteral("playing ... 01:23 / 04:56"));
        if (byEnd) {
            answer(a, "296000", "stopped", "296000");
            ASSERT_TRUE(waitFor([&] { return cmd().CurrentTrackID() == ids[1]; }));
        } else {
            click(ui().cbutton[4]);
            ASSERT_EQ(cmd().CurrentTrackID(), ids[1]);
        }
        EXPECT_EQ(ui().Label9->text(), b + " - [Artist " + b + "]");
        EXPECT_EQ(ui().Label5->text(), QStringLiteral("00:00"));
        EXPECT_EQ(ui().Label8->text(), QStringLiteral("00:00"));
        EXPECT_EQ(ui().RozadSlider1->Value(), 0);
        EXPECT_EQ(ui().Imgbar->x(), ui().Image8->x());
        EXPECT_EQ(host().status[3], QStringLiteral("playing ... 00:00 / 03:05"));
        click(ui().cbutton[3]);
    }
}

// A loaded .m3u shows its first entry at the top of the list, wherever the list was scrolled to.
TEST_F(PanelDriven, ALoadedListShowsItsFirstEntryAtTheTop) {
    QStringList titles;
    for (int i = 0; i < 200; ++i)
        titles << QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'));
    addPlayable(titles);
    loadM3u(QStringLiteral("first.m3u"), titles);
    ASSERT_EQ(ui().ListView1->count(), 200);
    QScrollBar* bar = ui().ListView1->verticalScrollBar();
    // Scrolled to its end, as with the scroll bar's thumb, once the rows are laid out.
    ASSERT_TRUE(waitFor([&] { return bar->maximum() > 0; }));
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    ASSERT_GT(bar->value(), 0);
    QStringList reversed(titles.rbegin(), titles.rend());
    loadM3u(QStringLiteral("second.m3u"), reversed);
    ASSERT_EQ(ui().ListView1->Model().Text(0, 0), QStringLiteral("T199"));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(ui().ListView1->indexAt(QPoint(2, 2)).row(), 0);
    EXPECT_EQ(cmd().ScrollTop(), 10);
}

// ---- The drawn scroll bar

class ScrollBar : public Playback {
protected:
    void SetUp() override {
        Playback::SetUp();
        std::vector<TrackRow> rows;
        for (int i = 0; i < 41; ++i)
            rows.push_back({QStringLiteral("T%1").arg(i), QStringLiteral("A")});
        ids_ = playbackfixture::AddTracks(fx_->Db(), rows);
        loadIds(ids_);
    }
    std::vector<qint32> ids_;
};

TEST_F(ScrollBar, ATrackClickBelowStepsRoundedAndAboveStepsRoundedDown) {
    cmd().setScrollTop(100);
    ui().List1->setCurrentRow(5);
    cmd().Image24_MouseDown(200);
    EXPECT_EQ(cmd().ScrollScale(), 20);
    EXPECT_EQ(cmd().ScrollTop(), 220);
    EXPECT_EQ(ui().List1->currentRow(), 11);
    cmd().Image24_MouseDown(190);
    EXPECT_EQ(cmd().ScrollTop(), 180);
    EXPECT_EQ(ui().List1->currentRow(), 9);
}

TEST_F(ScrollBar, ATrackClickPastTheLastEntryStopsAfterThatStep) {
    cmd().setScrollTop(700);
    ui().List1->setCurrentRow(39);
    cmd().Image24_MouseDown(760);
    // Steps: 4; the second would pass entry 41.
    EXPECT_EQ(cmd().ScrollTop(), 740);
    EXPECT_EQ(ui().List1->currentRow(), 40);
}

TEST_F(ScrollBar, DraggingTheThumbSelectsEntriesAndKeepsItsBounds) {
    cmd().setScrollTop(200);
    cmd().scroll_MouseDown(500);
    cmd().scroll_MouseMove(1, 510); // 150 twips down: top 350, entry floor(350/20)+1 = 18
    EXPECT_EQ(cmd().ScrollTop(), 350);
    EXPECT_EQ(ui().ListView1->currentRow(), 17);
    cmd().scroll_MouseMove(1, 511); // one pixel: nothing moves
    EXPECT_EQ(cmd().ScrollTop(), 350);
    cmd().scroll_MouseMove(1, 480); // up to 0: entry 1, top held at 10
    EXPECT_EQ(cmd().ScrollTop(), 10);
    EXPECT_EQ(ui().ListView1->currentRow(), 0);
    cmd().scroll_MouseMove(1, 540); // down to 910: no entry 46, the movement ends unbounded
    EXPECT_EQ(cmd().ScrollTop(), 910);
    cmd().scroll_MouseMove(1, 541);
    EXPECT_EQ(cmd().ScrollTop(), 890);
    EXPECT_EQ(ui().ListView1->currentRow(), 40);
}

TEST_F(ScrollBar, AnEmptyListKeepsTheOldScale) {
    cmd().scroll_MouseDown(0);
    EXPECT_EQ(cmd().ScrollScale(), 20);
    cmd().Newpl_Click();
    cmd().scroll_MouseMove(0, 0);
    EXPECT_EQ(cmd().ScrollItemCount(), 0);
    cmd().Image24_MouseDown(500);
    EXPECT_EQ(cmd().ScrollScale(), 20);
}

} // namespace
