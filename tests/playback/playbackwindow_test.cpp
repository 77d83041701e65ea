// The playback commands in the started main window: the play list survives a
// restart through the catalogue's <name>.dat, the panel's pictures take mouse
// clicks, and the toolbar's stop and the menu's toggles reach the commands.
#include "appglobals.h"
#include "appmessage.h"
#include "audiocdregistration.h"
#include "cataloguenamedialog.h"
#include "cdaudiodevice.h"
#include "cdaudiosink.h"
#include "cueimage.h"
#include "dao/dao.h"
#include "dialogdriver.h"
#include "exitwindow.h"
#include "filedialogchoice.h"
#include "mainwindow.h"
#include "mcibackend.h"
#include "mcicdaudio.h"
#include "playback/playlistfiles.h"
#include "playback/playlistpositionlist.h"
#include "playback/playlistview.h"
#include "recordingbackend.h"
#include "sinkrecording.h"
#include "soundoutput.h"
#include "textlines.h"
#include "tracklistwindow.h"
#include "virtualdisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using trackfixture::Track;

class PlaybackWindow : public TrackListWindow {
protected:
    void SetUp() override {
        TrackListWindow::SetUp();
        previous_ = AppMessage::SetHandler([this](const MessageRequest& r) {
            messages << r.title + QLatin1Char('|') + r.text;
            return vb::vbOK;
        });
    }
    void TearDown() override {
        AppMessage::SetHandler(previous_);
        TrackListWindow::TearDown();
    }
    PlaylistView* playlist() const { return control<PlaylistView>("ListView1"); }
    QTimer* timer() const { return form->findChild<QTimer*>(QStringLiteral("Timer1")); }
    QString status() const { return statusBar()->panelText(3); }

    // Tracks whose files (empty, the fake device plays them) lie in `music`, added to the play
    // list in order; the fake device answers for the first as a file of six seconds at 00:05.
    std::vector<qint32> playableList(mci::RecordingBackend* device, const QTemporaryDir& music) {
        return listOf(device, music.path(), {Track{"Waterloo", "Abba"}, Track{"Help", "Beatles"}});
    }
    // The tracks, with the files 0.mp3, 1.mp3, ... in `folder`, added to the play list in order;
    // the fake device answers for each as a file of six seconds playing at 00:05. Without a fake
    // device the files already there are played as they are.
    std::vector<qint32> listOf(mci::RecordingBackend* device, const QString& folder,
                               const std::vector<Track>& tracks) {
        QDir().mkpath(folder);
        const auto ids = add(tracks);
        for (size_t i = 0; i < ids.size(); ++i) {
            const QString file = QStringLiteral("%1.mp3").arg(i);
            const QString path = folder + QLatin1Char('/') + file;
            if (!device) {
                EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
            } else {
                QFile(path).open(QIODevice::WriteOnly);
            }
            // The path key too, by which a play-list file's lines find their tracks.
            db->Execute(QStringLiteral("UPDATE [MediaFiles] SET [FilePath] = '%1', [FileName] = '%2', "
                                       "[FriendlyFilePathID] = '%3' WHERE [ID] = %4")
                            .arg(folder, file, path)
                            .arg(ids[i]));
            if (device) playsAt(device, path, "5000");
        }
        fill(QString());
        for (int row = 1; row <= int(ids.size()); ++row) {
            grid()->setSelectedRow(row);
            form->addtoplaylist_menu_Click();
        }
        return ids;
    }
    // The fake device plays the file, six seconds long, at `position`.
    static void playsAt(mci::RecordingBackend* device, const QString& path, const char* position) {
        const QString name = "\"" + path + "\"";
        device->Answer("status " + name + " length", 0, "6000");
        device->Answer("status " + name + " mode", 0, "playing");
        device->Answer("status " + name + " position", 0, position);
    }
    // The file stands stopped at its end.
    static void ends(mci::RecordingBackend* device, const QString& path) {
        const QString name = "\"" + path + "\"";
        device->Answer("status " + name + " mode", 0, "stopped");
        device->Answer("status " + name + " position", 0, "6000");
    }
    // The file the device last opened.
    static QString lastOpened(const mci::RecordingBackend* device) {
        const QStringList opened = device->Log().filter(QRegularExpression(QStringLiteral("^open ")));
        return opened.isEmpty() ? QString() : opened.last();
    }
    // A click on the play list's entry (from 0), as the user selects it.
    void clickEntry(int row) {
        PlaylistView* view = playlist();
        // The entry scrolled into view first, as the user would.
        view->scrollTo(view->model()->index(row, 0));
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        ASSERT_TRUE(rect.isValid()) << row;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Whether Save As or Compact holds the catalogue alone now: what the dispatcher meets.
    static bool catalogueHeld() {
        try {
            dao::DBEngine::OpenDatabase(CurrentDatabasePath)->Close();
        } catch (const dao::DaoError& e) {
            return e.number() == dao::DaoError::fileInUse(QString()).number();
        }
        return false;
    }
    void repeatOn() {
        QAction* repeat = form->MenuAction(QStringLiteral("toggle_repeat_menu"));
        if (!repeat->isChecked()) repeat->trigger();
        ASSERT_TRUE(repeat->isChecked());
    }
    // A fake device in place of the real one, for the test to answer for; the test sets the
    // backend back to nullptr at its end.
    static mci::RecordingBackend* fakeDevice() {
        auto fake = std::make_unique<mci::RecordingBackend>();
        mci::RecordingBackend* device = fake.get();
        mci::SetBackend(std::move(fake));
        return device;
    }
    // Waits for the position timer to show the playing track at 00:05; false if it never does.
    bool playing() {
        return QTest::qWaitFor([&] { return status() == QStringLiteral("playing ... 00:05 / 00:06"); },
                               20000);
    }
    // Tracks by "Tone" titled `titles`, listed by listOf with their files in a folder of their own.
    std::vector<qint32> tonesListed(mci::RecordingBackend* device,
                                    std::initializer_list<const char*> titles) {
        std::vector<Track> tracks;
        for (const char* title : titles)
            tracks.push_back(Track{QString::fromUtf8(title), QStringLiteral("Tone")});
        return listOf(device, songsFolder(), tracks);
    }
    QString songsFolder() const { return songs_.filePath(QStringLiteral("songs")); }
    // The file of the list's entry (from 0), as listOf names it.
    QString songFile(int entry) const { return songsFolder() + QStringLiteral("/%1.mp3").arg(entry); }
    // On the first turn of the event loop that finds the catalogue held, the playing first song
    // ends and `atHold` runs, inside the hold; `seen` tells whether that turn came.
    void whenHeld(QTimer& probe, bool& seen, mci::RecordingBackend* device, std::function<void()> atHold) {
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [this, &seen, device, atHold] {
            if (seen || !catalogueHeld()) return;
            seen = true;
            ends(device, songFile(0));
            atHold();
        });
        probe.start();
    }
    // Questions answered Yes, as Save As and Compact ask them; every box noted.
    void answerYes() {
        AppMessage::SetHandler([this](const MessageRequest& r) {
            messages << r.title + QLatin1Char('|') + r.text;
            return (r.flags & 7) == vb::vbYesNo ? vb::vbYes : vb::vbOK;
        });
    }
    // File > New Database named "Fresh"; whether its name box was met and answered.
    bool newFresh() {
        DialogDriver driver(QStringLiteral("Form13"), [](QWidget* w) {
            auto* f = qobject_cast<Form13*>(w);
            QTest::keyClicks(f->Text1, QStringLiteral("Fresh"));
            QTest::keyClick(f->Text1, Qt::Key_Return);
        });
        form->new_database_Click();
        return driver.done();
    }
    // File > Save As to the name "Copy"; whether its name box was met and answered.
    bool saveAsCopy() {
        DialogDriver driver(QStringLiteral("Form13"), [](QWidget* w) {
            auto* f = qobject_cast<Form13*>(w);
            f->Text1->setText(QStringLiteral("Copy"));
            QTest::keyClick(f->Text1, Qt::Key_Return);
        });
        form->save_database_Click();
        return driver.done();
    }
    static int opens(const mci::RecordingBackend* device) {
        int n = 0;
        for (const QString& line : device->Log())
            n += line.startsWith(QLatin1String("open ")) ? 1 : 0;
        return n;
    }
    // The playing file ends: the file opened next is `next`.
    static void expectOpenedAfterEnd(mci::RecordingBackend* device, const QString& playing,
                                     const QString& next) {
        const int opened = opens(device);
        ends(device, playing);
        ASSERT_TRUE(QTest::qWaitFor([&] { return opens(device) > opened; }, 20000));
        EXPECT_TRUE(lastOpened(device).contains(next)) << lastOpened(device).toStdString();
    }

    // A track of a CUE/BIN image of a steady tone `seconds` long, written in `disc` and named by
    // CANTORRA_CD_IMAGES (the test unsets it), in the catalogue; false when the image was not made.
    bool cdTrackAdded(const QTemporaryDir& disc, int seconds) {
        const QString cue =
            cdtest::WriteCueImage(disc.path(), QStringLiteral("disc"), cdtest::Seconds({seconds}), 330);
        if (cue.isEmpty()) return false;
        qputenv("CANTORRA_CD_IMAGES", QFile::encodeName(cue));
        const QString serial = AudioCdSerialInDrive(cue);
        if (serial.isEmpty()) return false;
        const auto ids = add({Track{"Track 1", "Disc", "Disc", "2001", "Rock", "Unknown", "AudioCD"}});
        db->Execute(QStringLiteral("UPDATE [MediaFiles] SET [FilePath] = '%1', [FileName] = 'Track01.cda', "
                                   "[AudioCDSerial] = '%2', [TrackNo] = '1', [Length] = '%3' WHERE [ID] = %4")
                        .arg(cue, serial)
                        .arg(QStringLiteral("00:%1").arg(seconds, 2, 10, QLatin1Char('0')))
                        .arg(ids[0]));
        return true;
    }

    QStringList messages;
    AppMessage::Handler previous_;
    QTemporaryDir songs_;
};

TEST_F(PlaybackWindow, ThePlayListIsAddedToSavedAtTheEndAndLoadedAtTheStart) {
    const auto ids = add({Track{"Waterloo", "Abba"}, Track{"Help", "Beatles"}});
    fill(QString());
    grid()->setSelectedRow(2);
    form->addtoplaylist_menu_Click();
    grid()->setSelectedRow(1);
    form->addtoplaylist_menu_Click();
    ASSERT_EQ(playlist()->count(), 2);
    const QString datFile = playlistfiles::PlaylistFileFor(CurrentDatabasePath);
    restart();
    EXPECT_TRUE(QFile::exists(datFile));
    ASSERT_EQ(playlist()->count(), 2);
    // In the order added: the second grid row first.
    EXPECT_EQ(playlist()->Model().Id(0), ids[1]);
    EXPECT_EQ(playlist()->Model().Text(0, 0), "Help");
    EXPECT_EQ(playlist()->Model().Id(1), ids[0]);
    EXPECT_EQ(playlist()->Model().Text(1, 1), "Abba");
    EXPECT_EQ(control<PlaylistPositionList>("List1")->currentRow(), 0);
}

// A changed play list is written to its catalogue's file while the program runs. A change made
// just before Save As or New lands under the catalogue it was made in; after Save As the copy goes
// on with the list and its changes land under the copy's name, the catalogue left keeping its list.
TEST_F(PlaybackWindow, AChangedPlayListIsWrittenUnderTheCatalogueItWasChangedIn) {
    const auto ids =
        add({Track{"Waterloo", "Abba"}, Track{"Help", "Beatles"}, Track{"Yesterday", "Beatles"}});
    fill(QString());
    answerYes();
    const auto idsIn = [](const QString& catalogue) {
        QStringList lines;
        QList<qint32> read;
        if (ReadTextLines(playlistfiles::PlaylistFileFor(catalogue), &lines))
            read = playlistfiles::ReadPlaylistIds(lines);
        return read;
    };
    const auto addRow = [&](int row) {
        grid()->setSelectedRow(row);
        form->addtoplaylist_menu_Click();
    };
    const QString music = CurrentDatabasePath;
    addRow(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return idsIn(music) == QList<qint32>{ids[0]}; }, 30000));

    addRow(2);
    // The window's own connection is the only one: the test's would keep Save As off.
    db->Close();
    db.reset();
    ASSERT_TRUE(saveAsCopy());
    const QString copy = CurrentDatabasePath;
    ASSERT_NE(copy, music);
    EXPECT_EQ(idsIn(music), (QList<qint32>{ids[0], ids[1]}));
    EXPECT_EQ(idsIn(copy), (QList<qint32>{ids[0], ids[1]}));

    fill(QString());
    addRow(3);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return idsIn(copy) == QList<qint32>{ids[0], ids[1], ids[2]};
        },
        30000))
        << idsIn(copy).size();
    EXPECT_EQ(idsIn(music), (QList<qint32>{ids[0], ids[1]}));

    QTest::mouseClick(control<QLabel>("Newpl"), Qt::LeftButton);
    ASSERT_TRUE(newFresh());
    ASSERT_NE(CurrentDatabasePath, copy);
    EXPECT_TRUE(QFileInfo::exists(playlistfiles::PlaylistFileFor(copy)));
    EXPECT_EQ(idsIn(copy), QList<qint32>());
    EXPECT_EQ(idsIn(music), (QList<qint32>{ids[0], ids[1]}));
    EXPECT_EQ(playlist()->count(), 0);
}

TEST_F(PlaybackWindow, APlayedFileThatIsMissingIsReportedAndTheStopPictureResetsTheDisplays) {
    add({Track{"Waterloo", "Abba"}});
    fill(QString());
    grid()->setSelectedRow(1);
    form->play_menu_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("File not found|File \r/music/"));
    EXPECT_TRUE(messages[0].endsWith("\rdoesn't exist."));

    control<QLabel>("Label8")->setText("01:00");
    QLabel* stop = control<QLabel>("cbutton", 3);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->toolTip(), "Stop(S)");
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(statusBar()->panelText(3), "Ready");
    EXPECT_EQ(control<QLabel>("Label8")->text(), "00:00");

    control<QLabel>("Label8")->setText("01:00");
    form->McToolBar1_Click(22);
    EXPECT_EQ(control<QLabel>("Label8")->text(), "00:00");
}

// A long title, artist and album are cut with an ellipsis to their labels, which lie apart; the
// whole text is the label's tip. Stop empties them.
TEST_F(PlaybackWindow, LongTrackTextsAreCutWithAnEllipsisAndTheirLabelsLieApart) {
    mci::SetBackend(std::make_unique<mci::RecordingBackend>());
    QTemporaryDir music;
    QFile(music.filePath(QStringLiteral("long.mp3"))).open(QIODevice::WriteOnly);
    const QString title = QStringLiteral("Variations on a Theme that Goes On ").repeated(6).left(200);
    const QString artist = QStringLiteral("The Orchestra of the Long Name and Its Friends ").repeated(3);
    const QString album = QStringLiteral("Collected Recordings of Every Year ").repeated(3);
    const auto ids = add({Track{title, artist, album}});
    db->Execute(
        QStringLiteral("UPDATE [MediaFiles] SET [FilePath] = '%1', [FileName] = 'long.mp3' WHERE [ID] = %2")
            .arg(music.path())
            .arg(ids[0]));
    fill(QString());
    grid()->setSelectedRow(1);
    form->play_menu_Click();
    // Played: at most the word that this computer has no sound output.
    for (const QString& m : messages)
        ASSERT_TRUE(m.startsWith("No sound output|")) << m.toStdString();
    const struct {
        const char* name;
        QString whole;
    } labels[] = {{"Label9", title + " - [" + artist + "]"}, {"Label4", artist}, {"Label15", album}};
    for (const auto& l : labels) {
        QLabel* label = control<QLabel>(l.name);
        ASSERT_NE(label, nullptr) << l.name;
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << l.name << ": " << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << l.name;
        EXPECT_EQ(label->toolTip(), l.whole) << l.name;
    }
    EXPECT_LE(control<QLabel>("Label4")->geometry().right(), control<QLabel>("Label15")->geometry().left());
    EXPECT_LE(control<QLabel>("Label9")->geometry().bottom(), control<QLabel>("Label4")->geometry().top());
    form->stop_menu_Click();
    for (const auto& l : labels) {
        EXPECT_EQ(control<QLabel>(l.name)->text(), "") << l.name;
        EXPECT_EQ(control<QLabel>(l.name)->toolTip(), "") << l.name;
    }
    mci::SetBackend(nullptr);
}

// The real program under a window manager with its own fonts: a 200-character title and a long
// artist and album are cut with an ellipsis inside their labels, which lie apart.
TEST(PlayPanelDrawn, LongTextsAreCutWithAnEllipsisUnderAWindowManager) {
    if (VirtualDisplay::Missing())
        GTEST_SKIP() << "needs Xvfb and openbox (scripts/deps.sh --test installs them)";
    VirtualDisplay session;
    QString why;
    ASSERT_TRUE(session.Start(&why)) << why.toStdString();
    QTemporaryDir scratch;
    const QString music = scratch.filePath(QStringLiteral("music"));
    QDir().mkpath(music);
    const QString longTitle =
        QStringLiteral("A title of two hundred characters that goes on and on ").repeated(5).left(200);
    const struct {
        const char* file;
        QString title, artist, album;
        int seconds;
    } files[] = {{"01.mp3", "Short tone", "Some Artist", "An Album", 2},
                 {"02.mp3", "Other song", "Another Artist", "Another Album", 2},
                 {"03.mp3", longTitle, "The Orchestra of the Very Long Name and All Its Friends Together",
                  "Collected Recordings of Every Single Year of the Orchestra", 20}};
    for (const auto& f : files) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                      QStringLiteral("sine=frequency=440:duration=%1").arg(f.seconds), "-metadata",
                      "title=" + f.title, "-metadata", "artist=" + f.artist, "-metadata", "album=" + f.album,
                      music + QLatin1Char('/') + QLatin1String(f.file)});
        // A bound no load comes near: a skip for a slow tool would hide the test.
        if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0)
            GTEST_SKIP() << "ffmpeg could not write the files";
    }
    QProcessEnvironment env = session.Environment();
    for (const char* dir : {"home", "config", "data", "shots"})
        QDir().mkpath(scratch.filePath(QLatin1String(dir)));
    env.insert(QStringLiteral("HOME"), scratch.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("CANTORRA_HOME"), scratch.filePath(QStringLiteral("home/cantorra")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("CANTORRA_AUTO_ANSWER"), QStringLiteral("yes"));
    env.insert(QStringLiteral("CANTORRA_SHOTS_DIR"), scratch.filePath(QStringLiteral("shots")));
    env.insert(QStringLiteral("CANTORRA_SHOTS_MUSIC"), music);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(CANTORRA_PLAYBACK_SCREENS_EXE), {});
    ASSERT_TRUE(program.waitForFinished(240000));
    const QString said = QString::fromUtf8(program.readAllStandardOutput());
    EXPECT_EQ(said.count(QStringLiteral("fits: ")), 3)
        << said.toStdString() << program.readAllStandardError().toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("does not fit"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("apart\n"))) << said.toStdString();
}

// The play list's four buttons lie apart, each with its tip.
TEST_F(PlaybackWindow, ThePlayListButtonsLieApartAndSayWhatTheyDo) {
    const struct {
        const char* name;
        const char* tip;
    } buttons[] = {{"deletetrack", "Delete files from playlist"},
                   {"Newpl", "New playlist"},
                   {"savepl", "Save playlist as .m3u"},
                   {"loadpl", "Load playlist (.m3u)"}};
    QList<QRect> places;
    for (const auto& b : buttons) {
        QLabel* button = control<QLabel>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(b.tip));
        EXPECT_GE(button->width(), 20) << b.name;
        EXPECT_GE(button->height(), 20) << b.name;
        for (const QRect& other : places)
            EXPECT_FALSE(button->geometry().intersects(other)) << b.name;
        EXPECT_TRUE(button->parentWidget()->rect().contains(button->geometry())) << b.name;
        places << button->geometry();
    }
}

// Repeat on, a track playing from the play list, and File > New Database: the new catalogue's list is
// empty, so the track's end stops playback and the panel says so; opening the first catalogue
// again, whose list names the tracks, starts nothing.
TEST_F(PlaybackWindow, RepeatAfterNewDatabaseStopsAtTheTracksEndAndAnotherListPlaysNothing) {
    mci::RecordingBackend* device = fakeDevice();
    QTemporaryDir music;
    const auto ids = add({Track{"Waterloo", "Abba"}, Track{"Help", "Beatles"}});
    for (size_t i = 0; i < ids.size(); ++i) {
        const QString file = QStringLiteral("%1.mp3").arg(i);
        QFile(music.filePath(file)).open(QIODevice::WriteOnly);
        db->Execute(
            QStringLiteral("UPDATE [MediaFiles] SET [FilePath] = '%1', [FileName] = '%2' WHERE [ID] = %3")
                .arg(music.path(), file)
                .arg(ids[i]));
    }
    const QString first = "\"" + music.filePath(QStringLiteral("0.mp3")) + "\"";
    device->Answer("status " + first + " length", 0, "6000");
    device->Answer("status " + first + " mode", 0, "playing");
    device->Answer("status " + first + " position", 0, "5000");
    fill(QString());
    for (int row : {1, 2}) {
        grid()->setSelectedRow(row);
        form->addtoplaylist_menu_Click();
    }
    ASSERT_EQ(playlist()->count(), 2);
    form->MenuAction(QStringLiteral("toggle_repeat_menu"))->setChecked(true);
    grid()->setSelectedRow(1);
    form->play_menu_Click();
    const auto status = [this] { return statusBar()->panelText(3); };
    // The position timer's ticks bring these about; a failed wait is this test's failure.
    ASSERT_TRUE(playing()) << status().toStdString();
    const QString old = CurrentDatabasePath;

    ASSERT_TRUE(newFresh());
    ASSERT_NE(CurrentDatabasePath, old);
    EXPECT_EQ(playlist()->count(), 0);

    device->Answer("status " + first + " mode", 0, "stopped");
    device->Answer("status " + first + " position", 0, "6000");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return status() == QStringLiteral("stopped ... 00:06 / 00:06"); }, 20000))
        << status().toStdString();
    auto* timer = form->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    const auto opens = [device] {
        int n = 0;
        for (const QString& line : device->Log())
            n += line.startsWith(QLatin1String("open ")) ? 1 : 0;
        return n;
    };
    const int opened = opens();
    // As File > Open Database opens it.
    form->OpenDatabaseRozad(QFileInfo(old).fileName());
    ASSERT_EQ(CurrentDatabasePath, old);
    EXPECT_EQ(playlist()->count(), 2);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(opens(), opened);
    EXPECT_EQ(control<QLabel>("Label5")->text(), QStringLiteral("00:06"));
    form->stop_menu_Click();
    mci::SetBackend(nullptr);
}

// A CD track (a CUE/BIN image of a steady tone) plays into a recorded sink of the test's own while
// File > New Database makes and opens a catalogue: the recording goes on without a silent stretch
// longer than those the same recording has without New Database, the track's sound being fed
// while the window is busy.
TEST_F(PlaybackWindow, ACdTrackKeepsSoundingWhileNewDatabaseRuns) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir disc;
    ASSERT_TRUE(cdTrackAdded(disc, 40));
    EXPECT_EXIT(
        {
            int code = 0;
            {
                NullSinkSound sound;
                SinkRecording heard;
                if (!StartHearing(sound, heard, "")) std::_Exit(4);
                mci::SetCdAudioHandler(volume::CdAudioSendString);
                volume::SetCdAudioOutput(mci::MakeCdAudioSink);
                constexpr size_t kSecond = SinkRecording::kRate;
                // Sound in the sink's last tenth of a second.
                const auto sounding = [&] {
                    const std::vector<qint16> s = heard.Samples();
                    return s.size() > kSecond / 10 &&
                           sinkmeasure::Pitch(s, s.size() - kSecond / 10, kSecond / 10) > 300;
                };
                fill(QString());
                grid()->setSelectedRow(1);
                form->play_menu_Click();
                if (!QTest::qWaitFor(sounding, 60000)) {
                    std::fprintf(stderr, "the track did not sound: %s\n", qPrintable(messages.join('|')));
                    std::_Exit(5);
                }
                // Three seconds of the same recording without New Database, just before it.
                const size_t baseFrom = heard.Samples().size();
                if (!QTest::qWaitFor([&] { return heard.Samples().size() > baseFrom + kSecond * 3; },
                                     60000)) {
                    std::fprintf(stderr, "the recording stopped\n");
                    std::_Exit(7);
                }
                const size_t from = heard.Samples().size();
                DialogDriver driver(QStringLiteral("Form13"), [](QWidget* w) {
                    auto* f = qobject_cast<Form13*>(w);
                    QTest::keyClicks(f->Text1, QStringLiteral("Fresh"));
                    QTest::keyClick(f->Text1, Qt::Key_Return);
                });
                const QString old = CurrentDatabasePath;
                form->new_database_Click();
                if (!driver.done() || CurrentDatabasePath == old) {
                    std::fprintf(stderr, "New Database did not open a catalogue\n");
                    std::_Exit(6);
                }
                // A second and a half more of the track, then the recording is measured.
                if (!QTest::qWaitFor([&] { return heard.Samples().size() > from + kSecond * 3 / 2; },
                                     60000)) {
                    std::fprintf(stderr, "the recording stopped\n");
                    std::_Exit(7);
                }
                const std::vector<qint16> samples = heard.Samples();
                form->stop_menu_Click();
                // The longest silent stretch (a millisecond at least) of [a, b), and the samples missing.
                const auto gaps = [&](size_t a, size_t b) {
                    int longest = 0;
                    long missing = 0;
                    for (int stretch : sinkmeasure::SilentStretches(samples, a, b, 44)) {
                        longest = std::max(longest, stretch);
                        missing += stretch;
                    }
                    return std::make_pair(longest, missing);
                };
                const auto base = gaps(baseFrom, from);
                const auto during = gaps(from, samples.size());
                // On a loaded machine a thread of the sound's kept off the processors underruns the
                // stream, and the server plays silence until it has refilled it: 40 ms to 0.32 s
                // seen at loads of 30 to 40, with or without New Database. A window that fed the
                // sink itself fell silent for as long as New Database held it: 1.3 s to 4 s. So the
                // stretch may outdo the baseline's longest gap by 0.6 s at most, about twice the
                // first and under half the second.
                constexpr int kSlack = SinkRecording::kRate * 6 / 10;
                const int allowed = base.first + kSlack;
                std::fprintf(stderr,
                             "longest silence %d samples (%ld missing of %zu) while New Database ran, "
                             "%d (%ld missing of %zu) without; %d allowed\n",
                             during.first, during.second, samples.size() - from, base.first, base.second,
                             from - baseFrom, allowed);
                code = during.first <= allowed ? 0 : 3;
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
    qunsetenv("CANTORRA_CD_IMAGES");
}

// The threads of this process named `name`, as the system lists them.
int threadsNamed(const QString& name) {
    int n = 0;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == name) ++n;
    }
    return n;
}

// Exit (the window's close) 0.3 s after the sound server of a playing CD track (a CUE/BIN image)
// stopped answering (SIGSTOP, its connections left open): the exit sequence ends the process within
// a file track's bound, never waiting on the CD sound's thread, which the server holds; once the
// server goes on, that thread, left behind, ends by itself without harm. In a child process with a
// server of its own.
TEST_F(PlaybackWindow, ExitWhileACdTrackPlaysOnASilentSoundServerEndsTheProgramWithinAFilesBound) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A file track's exit at such a stall ends in about 5.3 s (the exit timer's second, the sound
    // output's check of 4 s); the CD thread's own wait made it 11 s and more.
    constexpr qint64 kBoundMs = 8000;
    const QString cdSound = QStringLiteral("CD sound");
    QTemporaryDir disc;
    ASSERT_TRUE(cdTrackAdded(disc, 60));
    EXPECT_EXIT(
        {
            int code = 0;
            {
                NullSinkSound sound;
                StartSoundOrExit(sound);
                mci::SetCdAudioHandler(volume::CdAudioSendString);
                volume::SetCdAudioOutput(mci::MakeCdAudioSink);
                fill(QString());
                grid()->setSelectedRow(1);
                form->play_menu_Click();
                if (!QTest::qWaitFor(
                        [&] {
                            return sound.Streams() > 0 && status().startsWith(QLatin1String("playing")) &&
                                   threadsNamed(cdSound) == 1;
                        },
                        60000)) {
                    std::fprintf(stderr, "the track did not play: %s | %s\n", qPrintable(status()),
                                 qPrintable(messages.join('|')));
                    std::_Exit(5);
                }
                sound.Freeze();
                QTest::qWait(300); // the user's Alt+F4 comes a moment later
                QElapsedTimer clock;
                qint64 endedAfter = -1;
                const Form15::EndProcess old =
                    Form15::SetEndProcess([&](int) { endedAfter = clock.elapsed(); });
                clock.start();
                form->close();
                (void)QTest::qWaitFor([&] { return endedAfter >= 0; }, 60000);
                Form15::SetEndProcess(old);
                sound.Continue();
                std::fprintf(stderr, "the process ended %lld ms after the close\n", endedAfter);
                code = endedAfter >= 0 && endedAfter < kBoundMs ? 0 : 3;
                if (!QTest::qWaitFor([&] { return threadsNamed(cdSound) == 0; }, 60000)) {
                    std::fprintf(stderr, "the CD sound's thread did not end once the server went on\n");
                    code = 3;
                }
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
    qunsetenv("CANTORRA_CD_IMAGES");
}

// Ladder 00 to 05, each a tone of a pitch of its own, play into a recorded sink of the test's own.
// With Ladder 02 playing, its entry leaves the list (Edit > Delete Track(s) > Yes on its ticked
// row, or the play list's own delete picture on it): the panel's Next then plays Ladder 03, the
// entry that took its place, as the track's end would; Previous plays Ladder 01. Judged by the
// pitch the sink plays.
TEST_F(PlaybackWindow, ThePanelsNextAfterThePlayingEntryLeftPlaysTheEntryThatTookItsPlace) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kEntries = 6, kPlaying = 2;
    const auto pitchOf = [](int entry) { return 300 + 100 * entry; };
    const QString folder = songs_.filePath(QStringLiteral("ladder"));
    QDir().mkpath(folder);
    for (int entry = 0; entry < kEntries; ++entry) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                      QStringLiteral("sine=frequency=%1:duration=40").arg(pitchOf(entry)), "-ac", "1", "-b:a",
                      "64k", folder + QStringLiteral("/%1.mp3").arg(entry)});
        if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
            GTEST_SKIP() << "ffmpeg could not write the files";
    }
    // Run in the child; what it heard is said on its error output.
    const auto heardAfterRemovals = [&] {
        int code = 0;
        {
            NullSinkSound sound;
            SinkRecording heard;
            if (!StartHearing(sound, heard, "")) std::_Exit(4);
            answerYes();
            // The entry whose tone the sink's last two tenths of a second hold, each; -1 for none (a
            // tenth that holds a change of track, or silence and a tone, measures no entry's pitch).
            const auto sounding = [&] {
                const std::vector<qint16> s = heard.Samples();
                constexpr size_t kTenth = SinkRecording::kRate / 10;
                if (s.size() < 2 * kTenth) return -1;
                const auto entryAt = [&](size_t from) {
                    const double pitch = sinkmeasure::Pitch(s, from, kTenth);
                    for (int entry = 0; entry < kEntries; ++entry)
                        if (std::abs(pitch - pitchOf(entry)) < 20) return entry;
                    return -1;
                };
                const int last = entryAt(s.size() - kTenth);
                return last == entryAt(s.size() - 2 * kTenth) ? last : -1;
            };
            const struct {
                const char* what;
                std::function<void()> remove;
                int button; // the panel's picture: 4 Next, 0 Previous
                int heard;
            } cases[] = {
                {"Delete Track(s), then Next",
                 [&] {
                     list().TickGridRow(kPlaying + 1);
                     form->MenuAction(QStringLiteral("del_track"))->trigger();
                 },
                 4, 3},
                {"the list's delete picture, then Next",
                 [&] {
                     clickEntry(kPlaying);
                     QTest::mouseClick(control<QLabel>("deletetrack"), Qt::LeftButton);
                 },
                 4, 3},
                {"Delete Track(s), then Previous",
                 [&] {
                     list().TickGridRow(kPlaying + 1);
                     form->MenuAction(QStringLiteral("del_track"))->trigger();
                 },
                 0, 1},
            };
            for (const auto& c : cases) {
                form->stop_menu_Click();
                QTest::mouseClick(control<QLabel>("Newpl"), Qt::LeftButton);
                db->Execute(QStringLiteral("DELETE FROM [MediaFiles]"));
                std::vector<Track> tracks;
                for (int entry = 0; entry < kEntries; ++entry)
                    tracks.push_back(
                        Track{QStringLiteral("Ladder %1").arg(entry, 2, 10, QLatin1Char('0')), "Tone"});
                listOf(nullptr, folder, tracks);
                grid()->setSelectedRow(kPlaying + 1);
                form->play_menu_Click();
                if (!QTest::qWaitFor([&] { return sounding() == kPlaying; }, 60000)) {
                    std::fprintf(stderr, "%s: Ladder 02 did not sound: %s\n", c.what,
                                 qPrintable(messages.join('|')));
                    std::_Exit(5);
                }
                c.remove();
                if (playlist()->count() != kEntries - 1) {
                    std::fprintf(stderr, "%s: %d entries left\n", c.what, playlist()->count());
                    std::_Exit(6);
                }
                QTest::mouseClick(control<QLabel>("cbutton", c.button), Qt::LeftButton);
                int now = -1;
                if (!QTest::qWaitFor(
                        [&] {
                            now = sounding();
                            return now >= 0 && now != kPlaying;
                        },
                        60000)) {
                    std::fprintf(stderr, "%s: no other entry sounded\n", c.what);
                    std::_Exit(7);
                }
                std::fprintf(stderr, "%s: Ladder %02d sounded, Ladder %02d expected\n", c.what, now, c.heard);
                if (now != c.heard) code = 3;
            }
            form->stop_menu_Click();
        }
        return code;
    };
    EXPECT_EXIT(std::_Exit(heardAfterRemovals()), ::testing::ExitedWithCode(0), "");
}

TEST_F(PlaybackWindow, TheNewPictureEmptiesTheListAndTheClosePictureHidesThePanel) {
    add({Track{"Waterloo", "Abba"}});
    fill(QString());
    grid()->setSelectedRow(1);
    form->addtoplaylist_menu_Click();
    ASSERT_EQ(playlist()->count(), 1);
    QTest::mouseClick(control<QLabel>("Newpl"), Qt::LeftButton);
    EXPECT_EQ(playlist()->count(), 0);

    QWidget* panel = control<QWidget>("Picture10");
    QAction* mark = form->MenuAction(QStringLiteral("playlist_menu"));
    ASSERT_TRUE(mark->isChecked());
    QTest::mouseClick(control<QLabel>("Image9"), Qt::LeftButton);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(mark->isChecked());
    mark->trigger();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(mark->isChecked());
}

// Repeat off: the list's last entry plays to its end and the panel says "stopped"; Toggle Repeat
// from the menu afterwards starts nothing, however many ticks the timer would have had.
TEST_F(PlaybackWindow, RepeatTurnedOnAfterTheLastEntryEndedStartsNothing) {
    mci::RecordingBackend* device = fakeDevice();
    QTemporaryDir music;
    playableList(device, music);
    ASSERT_EQ(playlist()->count(), 2);
    QAction* repeat = form->MenuAction(QStringLiteral("toggle_repeat_menu"));
    if (repeat->isChecked()) repeat->trigger();
    ASSERT_FALSE(repeat->isChecked());
    // The list's last entry, by Play Track on its grid row.
    grid()->setSelectedRow(2);
    form->play_menu_Click();
    const QString last = "\"" + music.filePath(QStringLiteral("1.mp3")) + "\"";
    ASSERT_TRUE(playing()) << status().toStdString();
    device->Answer("status " + last + " mode", 0, "stopped");
    device->Answer("status " + last + " position", 0, "6000");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return status() == QStringLiteral("stopped ... 00:06 / 00:06"); }, 20000))
        << status().toStdString();
    const int opened = opens(device);

    QSignalSpy ticks(timer(), &QTimer::timeout);
    repeat->trigger();
    ASSERT_TRUE(repeat->isChecked());
    // Two ticks are more than the first entry would need to start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timer()->isActive() || ticks.count() >= 2; }, 20000));
    EXPECT_EQ(opens(device), opened);
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(status(), QStringLiteral("stopped ... 00:06 / 00:06"));
    form->stop_menu_Click();
    mci::SetBackend(nullptr);
}

// A box of a play-list load waits for its answer while the playing track ends: the list moves on
// behind it, to the new list's first entry, without waiting for the box.
TEST_F(PlaybackWindow, ThePlayListMovesOnWhileABoxOfALoadWaits) {
    mci::RecordingBackend* device = fakeDevice();
    QTemporaryDir music;
    playableList(device, music);
    QAction* repeat = form->MenuAction(QStringLiteral("toggle_repeat_menu"));
    if (!repeat->isChecked()) repeat->trigger();
    grid()->setSelectedRow(1);
    form->play_menu_Click();
    const QString first = "\"" + music.filePath(QStringLiteral("0.mp3")) + "\"";
    ASSERT_TRUE(playing()) << status().toStdString();
    // A list of the second track and a line that names no track.
    const QString m3u = music.filePath(QStringLiteral("list.m3u"));
    {
        QFile f(m3u);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((music.filePath(QStringLiteral("1.mp3")) + "\n" + music.filePath(QStringLiteral("gone.mp3")) +
                 "\n")
                    .toUtf8());
    }
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<OpenFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        chooser.stop();
        ChooseInFileDialog(dialog, m3u);
    });
    chooser.start(10);
    const int before = opens(device);
    bool movedOnBehindTheBox = false;
    QString boxText;
    AppMessage::SetHandler([&](const MessageRequest& r) {
        boxText = r.text;
        // The box stays open as the track ends; the user reads it a while.
        device->Answer("status " + first + " mode", 0, "stopped");
        device->Answer("status " + first + " position", 0, "6000");
        movedOnBehindTheBox = QTest::qWaitFor([&] { return opens(device) > before; }, 20000);
        return vb::vbOK;
    });
    QTest::mouseClick(control<QLabel>("loadpl"), Qt::LeftButton);
    EXPECT_TRUE(boxText.startsWith(QStringLiteral("1 of 2 lines of"))) << boxText.toStdString();
    EXPECT_TRUE(movedOnBehindTheBox);
    const QStringList opened = device->Log().filter(QRegularExpression(QStringLiteral("^open ")));
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_TRUE(opened.last().contains(music.filePath(QStringLiteral("1.mp3"))))
        << opened.last().toStdString();
    form->stop_menu_Click();
    mci::SetBackend(nullptr);
}

// Save As and Compact hold the catalogue alone while they copy it. A track that ends meanwhile is
// followed at once by the next entry, as always: the list plays on during the copy, and after it
// goes on from there, passing no entry over.
TEST_F(PlaybackWindow, ThePlayListPlaysOnWhileSaveAsOrCompactHoldsTheCatalogue) {
    mci::RecordingBackend* device = fakeDevice();
    const auto ids = tonesListed(device, {"One", "Two", "Three", "Four"});
    ASSERT_EQ(playlist()->count(), 4);
    repeatOn();
    // The window's own connection is the only one: the test's would keep Save As and Compact off.
    db->Close();
    db.reset();
    answerYes();
    const struct {
        const char* command;
        std::function<void()> run;
    } cases[] = {
        {"Save As", [&] { EXPECT_TRUE(saveAsCopy()); }},
        {"Compact", [&] { form->compact_database_Click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        for (int entry = 0; entry < 4; ++entry)
            playsAt(device, songFile(entry), "5000");
        // The first entry plays, from a double click in the list.
        form->stop_menu_Click();
        clickEntry(0);
        QTest::mouseDClick(playlist()->viewport(), Qt::LeftButton, {},
                           playlist()->visualRect(playlist()->model()->index(0, 0)).center());
        ASSERT_TRUE(lastOpened(device).contains(songFile(0))) << lastOpened(device).toStdString();
        ASSERT_TRUE(playing()) << status().toStdString();
        const QString before = lastOpened(device);
        const int opened = opens(device);
        messages.clear();
        auto* artistBox = control<QLineEdit>("Text30", 0);
        ASSERT_NE(artistBox, nullptr);
        ASSERT_EQ(artistBox->text(), QStringLiteral("Tone"));

        // It ends while the catalogue is held; the program's timer ticks on.
        bool heldSeen = false, nextStarted = false, stillHeld = false;
        QString heldStatus, heldOpen;
        int heldRow = -1;
        QTimer probe;
        whenHeld(probe, heldSeen, device, [&] {
            nextStarted = QTest::qWaitFor([&] { return opens(device) > opened; }, 60000);
            heldStatus = status();
            heldOpen = lastOpened(device);
            heldRow = playlist()->currentRow();
            stillHeld = catalogueHeld();
        });
        // The position timer also ticks at the first turn that finds the hold gone while the
        // command still runs (the window's reading of the catalogue not yet bound again), as it
        // may on a busy machine.
        QTimer afterHold;
        afterHold.setInterval(0);
        bool tickedAfterHold = false;
        QObject::connect(&afterHold, &QTimer::timeout, [&] {
            if (!heldSeen || tickedAfterHold || catalogueHeld()) return;
            tickedAfterHold = true;
            form->Timer1_Timer();
        });
        afterHold.start();
        c.run();
        afterHold.stop();
        probe.stop();
        ASSERT_TRUE(heldSeen) << "the command held the catalogue at no turn of the event loop";
        EXPECT_TRUE(stillHeld);
        EXPECT_TRUE(nextStarted) << "nothing followed the ended track during the copy; still "
                                 << before.toStdString();
        EXPECT_TRUE(heldOpen.contains(songFile(1))) << heldOpen.toStdString();
        EXPECT_EQ(heldStatus, QStringLiteral("playing ... 00:00 / 00:06"));
        EXPECT_EQ(heldRow, 1);
        EXPECT_EQ(opens(device), opened + 1);
        for (const QString& m : messages)
            EXPECT_FALSE(m.contains(QStringLiteral("in use"))) << m.toStdString();
        // The artist panel, which cannot read the held catalogue, shows the playing track's
        // artist once it can (the timer's next ticks; the wait is for a busy machine).
        EXPECT_TRUE(QTest::qWaitFor([&] { return artistBox->text() == QLatin1String("Tone"); }, 60000))
            << artistBox->text().toStdString() << (tickedAfterHold ? " (a tick came after the hold)" : "");

        // After the command the list goes on from the entry that played during it.
        ends(device, songFile(1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return opens(device) > opened + 1; }, 20000));
        EXPECT_TRUE(lastOpened(device).contains(songFile(2))) << lastOpened(device).toStdString();
        EXPECT_EQ(playlist()->currentRow(), 2);
    }
    form->stop_menu_Click();
    mci::SetBackend(nullptr);
}

// With Shuffle the entry drawn next was read before the hold too: a track that ends during
// Compact is followed by an entry of the list at once.
TEST_F(PlaybackWindow, ShufflePlaysOnWhileCompactHoldsTheCatalogue) {
    mci::RecordingBackend* device = fakeDevice();
    tonesListed(device, {"One", "Two", "Three"});
    repeatOn();
    QAction* shuffle = form->MenuAction(QStringLiteral("toggle_shuffle_repeat"));
    if (!shuffle->isChecked()) shuffle->trigger();
    ASSERT_TRUE(shuffle->isChecked());
    grid()->setSelectedRow(1);
    form->play_menu_Click();
    ASSERT_TRUE(playing()) << status().toStdString();
    db->Close();
    db.reset();
    answerYes();
    const int opened = opens(device);
    bool heldSeen = false, nextStarted = false;
    QString heldStatus, heldOpen;
    QTimer probe;
    whenHeld(probe, heldSeen, device, [&] {
        nextStarted = QTest::qWaitFor([&] { return opens(device) > opened; }, 60000);
        heldStatus = status();
        heldOpen = lastOpened(device);
    });
    form->compact_database_Click();
    probe.stop();
    ASSERT_TRUE(heldSeen);
    EXPECT_TRUE(nextStarted);
    EXPECT_TRUE(heldOpen.contains(songsFolder() + QLatin1Char('/'))) << heldOpen.toStdString();
    EXPECT_EQ(heldStatus, QStringLiteral("playing ... 00:00 / 00:06"));
    form->stop_menu_Click();
    shuffle->trigger();
    mci::SetBackend(nullptr);
}

// An entry whose row was not read before the catalogue was held (added to the list while the
// track before it played) waits for the copy to end, with the panel saying so, and then plays: it
// is never passed over, and nothing says "playing" while nothing plays.
TEST_F(PlaybackWindow, AnEntryNotReadBeforeSaveAsWaitsForItAndThenPlays) {
    mci::RecordingBackend* device = fakeDevice();
    const auto ids = tonesListed(device, {"One", "Two", "Three"});
    repeatOn();
    // A list of the first track alone plays it; the second is added while it plays.
    QTest::mouseClick(control<QLabel>("Newpl"), Qt::LeftButton);
    grid()->setSelectedRow(1);
    form->play_menu_Click();
    ASSERT_TRUE(playing()) << status().toStdString();
    messages.clear();
    grid()->setSelectedRow(2);
    form->addtoplaylist_menu_Click();
    ASSERT_EQ(playlist()->count(), 2);
    db->Close();
    db.reset();
    const int opened = opens(device);

    bool heldSeen = false, said = false, ticked = false;
    QString heldStatus;
    int heldRow = -1, heldOpens = 0;
    QTimer probe;
    whenHeld(probe, heldSeen, device, [&] {
        said = QTest::qWaitFor([&] { return status().startsWith(QStringLiteral("waiting")); }, 10000);
        // Two more ticks change nothing.
        QSignalSpy ticks(timer(), &QTimer::timeout);
        ticked = QTest::qWaitFor([&] { return ticks.count() >= 2; }, 10000);
        heldStatus = status();
        heldRow = playlist()->currentRow();
        heldOpens = opens(device);
    });
    const bool saved = saveAsCopy();
    probe.stop();
    ASSERT_TRUE(saved);
    ASSERT_TRUE(heldSeen);
    EXPECT_TRUE(said) << status().toStdString();
    EXPECT_TRUE(ticked);
    EXPECT_EQ(heldStatus, QStringLiteral("waiting ... catalogue in use"));
    EXPECT_EQ(heldRow, 1);
    EXPECT_EQ(heldOpens, opened);
    // Once the copy is the open catalogue the due entry plays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opens(device) > opened; }, 20000));
    EXPECT_TRUE(lastOpened(device).contains(songFile(1))) << lastOpened(device).toStdString();
    EXPECT_EQ(playlist()->currentRow(), 1);
    EXPECT_TRUE(status().startsWith(QStringLiteral("playing ... "))) << status().toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    form->stop_menu_Click();
    mci::SetBackend(nullptr);
}

// Repeat on, a list of two: the first track's file is deleted while it plays, the second's folder
// renamed while it plays. When the second ends no file of the list can be found: playback stops,
// the panel says so, the timer stops, and one message names both files.
TEST_F(PlaybackWindow, ARoundOfTheListThatFindsNoFileStopsAndSaysSoOnce) {
    mci::RecordingBackend* device = fakeDevice();
    tonesListed(device, {"One", "Two"});
    repeatOn();
    grid()->setSelectedRow(1);
    form->play_menu_Click();
    ASSERT_TRUE(playing()) << status().toStdString();
    ASSERT_TRUE(QFile::remove(songFile(0)));
    int opened = opens(device);
    ends(device, songFile(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opens(device) > opened; }, 20000));
    ASSERT_TRUE(lastOpened(device).contains(songFile(1)));
    ASSERT_TRUE(playing()) << status().toStdString();
    ASSERT_TRUE(QDir().rename(songsFolder(), songsFolder() + QStringLiteral(" moved")));
    opened = opens(device);
    messages.clear();
    ends(device, songFile(1));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !timer()->isActive(); }, 10000))
        << "still " << status().toStdString();
    EXPECT_EQ(status(), QStringLiteral("stopped ... files not found"));
    EXPECT_EQ(control<QLabel>("Label5")->text(), QStringLiteral("00:00"));
    EXPECT_EQ(control<QLabel>("Label9")->text(), QString());
    EXPECT_EQ(opens(device), opened);
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("File not found|"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(songFile(0))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(songFile(1))) << messages[0].toStdString();
    // The device of the last track is let go of.
    EXPECT_TRUE(device->Log().last().startsWith(QStringLiteral("close")))
        << device->Log().last().toStdString();
    mci::SetBackend(nullptr);
}

// One missing file in a list of three is passed over at once, without a word: the tick that finds
// the playing track's end starts the entry after the missing one.
TEST_F(PlaybackWindow, RepeatPassesAMissingFileOverAtOnceAndSaysNothing) {
    mci::RecordingBackend* device = fakeDevice();
    tonesListed(device, {"One", "Two", "Three"});
    repeatOn();
    grid()->setSelectedRow(1);
    form->play_menu_Click();
    ASSERT_TRUE(playing()) << status().toStdString();
    ASSERT_TRUE(QFile::remove(songFile(1)));
    const int opened = opens(device);
    messages.clear();
    QSignalSpy ticks(timer(), &QTimer::timeout);
    ends(device, songFile(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opens(device) > opened; }, 20000));
    // The tick that finds the end starts the entry after the missing one: no tick of silence.
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_TRUE(lastOpened(device).contains(songFile(2))) << lastOpened(device).toStdString();
    EXPECT_EQ(opens(device), opened + 1);
    EXPECT_EQ(playlist()->currentRow(), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    form->stop_menu_Click();
    mci::SetBackend(nullptr);
}

// Repeat on, a list A, B, C, D: an entry removed (a click on it, then the delete picture) while
// one plays. The position follows the removal: the playing track's end plays the entry that
// follows it in the list as it now is.
TEST_F(PlaybackWindow, RemovingAnEntryWhileOnePlaysKeepsTheNextEntryDue) {
    mci::RecordingBackend* device = fakeDevice();
    const auto ids = tonesListed(device, {"A", "B", "C", "D"});
    repeatOn();
    const struct {
        const char* what;
        int playing; // entries counted from 0: A is 0
        int removed;
        int next;
    } cases[] = {
        {"before the playing entry", 1, 0, 2},    {"the playing entry", 1, 1, 2},
        {"after the playing entry", 1, 2, 3},     {"the playing entry, the last", 3, 3, 0},
        {"the first, the last playing", 3, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole list again, in order.
        QTest::mouseClick(control<QLabel>("Newpl"), Qt::LeftButton);
        for (int row = 1; row <= 4; ++row) {
            grid()->setSelectedRow(row);
            form->addtoplaylist_menu_Click();
            playsAt(device, songFile(row - 1), "5000");
        }
        ASSERT_EQ(playlist()->count(), 4);
        grid()->setSelectedRow(c.playing + 1);
        form->play_menu_Click();
        ASSERT_TRUE(lastOpened(device).contains(songFile(c.playing)));
        ASSERT_TRUE(playing()) << status().toStdString();

        clickEntry(c.removed);
        QTest::mouseClick(control<QLabel>("deletetrack"), Qt::LeftButton);
        ASSERT_EQ(playlist()->count(), 3);
        ASSERT_FALSE(playlist()->Model().Id(0) == ids[size_t(c.removed)] ||
                     playlist()->Model().Id(1) == ids[size_t(c.removed)] ||
                     playlist()->Model().Id(2) == ids[size_t(c.removed)]);

        expectOpenedAfterEnd(device, songFile(c.playing), songFile(c.next));
        form->stop_menu_Click();
    }
    mci::SetBackend(nullptr);
}

// Edit > Delete Track(s) / Album(s) / Artist(s) > Yes: the entries of the tracks that went leave
// the play list at once, and the entry due next is the one a removal by hand would leave due.
TEST_F(PlaybackWindow, DeletingTracksFromTheCatalogueTakesTheirEntriesOutOfThePlayList) {
    mci::RecordingBackend* device = fakeDevice();
    answerYes();
    repeatOn();
    const struct {
        const char* menu;
        int playing; // entries counted from 0: A, B (Ann, First), C, D (Bob, Second)
        int ticked;
        std::vector<int> gone;
        int next;
    } cases[] = {
        {"del_track", 1, 0, {0}, 2},     // before the playing entry
        {"del_track", 1, 1, {1}, 2},     // the playing entry
        {"del_track", 1, 2, {2}, 3},     // after it
        {"del_album", 2, 0, {0, 1}, 3},  // an album before it
        {"del_artist", 1, 0, {0, 1}, 2}, // an artist, the playing entry among them
        {"del_artist", 0, 3, {2, 3}, 1}, // an artist after it
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, playing %2, ticked %3")
                         .arg(c.menu)
                         .arg(c.playing)
                         .arg(c.ticked)
                         .toStdString());
        // Four tracks of their own, the whole list of them in order.
        form->stop_menu_Click();
        QTest::mouseClick(control<QLabel>("Newpl"), Qt::LeftButton);
        db->Execute(QStringLiteral("DELETE FROM [MediaFiles]"));
        const QString folder = songs_.filePath(QStringLiteral("round%1").arg(++round));
        const auto ids = listOf(device, folder,
                                {Track{"A", "Ann", "First"}, Track{"B", "Ann", "First"},
                                 Track{"C", "Bob", "Second"}, Track{"D", "Bob", "Second"}});
        ASSERT_EQ(playlist()->count(), 4);
        const auto file = [&](int entry) { return folder + QStringLiteral("/%1.mp3").arg(entry); };
        grid()->setSelectedRow(c.playing + 1);
        form->play_menu_Click();
        ASSERT_TRUE(lastOpened(device).contains(file(c.playing)));
        ASSERT_TRUE(playing()) << status().toStdString();

        messages.clear();
        list().TickGridRow(c.ticked + 1);
        QAction* command = form->MenuAction(QLatin1String(c.menu));
        ASSERT_TRUE(command);
        command->trigger();
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString(); // the question, answered Yes
        for (const int entry : c.gone)
            ASSERT_TRUE(
                db->OpenRecordset(
                      QStringLiteral("SELECT [ID] FROM [MediaFiles] WHERE [ID] = %1").arg(ids[size_t(entry)]))
                    ->Eof());

        // Gone from the list and its hidden twin at once, the others kept in order.
        QList<qint32> kept;
        for (int entry = 0; entry < 4; ++entry)
            if (std::find(c.gone.begin(), c.gone.end(), entry) == c.gone.end()) kept << ids[size_t(entry)];
        QList<qint32> listed, positions;
        for (int row = 0; row < playlist()->count(); ++row)
            listed << playlist()->Model().Id(row);
        auto* hidden = control<PlaylistPositionList>("List1");
        for (int row = 0; row < hidden->count(); ++row)
            positions << hidden->Model().Id(row);
        EXPECT_EQ(listed, kept);
        EXPECT_EQ(positions, kept);

        expectOpenedAfterEnd(device, file(c.playing), file(c.next));
        form->stop_menu_Click();
    }
    mci::SetBackend(nullptr);
}

// The entries of the list in order, and the hidden position list's.
QList<qint32> entryIds(const PlaylistModel& model) {
    QList<qint32> ids;
    for (int row = 0; row < model.Count(); ++row)
        ids << model.Id(row);
    return ids;
}

// Counts the passes a removal makes over a model: one per removal signal or reset.
struct RemovalPasses {
    explicit RemovalPasses(const PlaylistModel& model)
        : removed(&model, &QAbstractItemModel::rowsRemoved), reset(&model, &QAbstractItemModel::modelReset) {}
    int count() const { return int(removed.count() + reset.count()); }
    QSignalSpy removed, reset;
};

// Edit > Delete Track(s) > Yes on many ticked tracks of a long list: their entries leave the list
// and its hidden twin in one pass each, not one a row; the rest keep their order, the current
// entry stays current or, when it went, the next entry that stays (else the one before) is current
// and chosen, as a removal by hand leaves it; the entry due next is the one a removal by hand
// would leave due.
TEST_F(PlaybackWindow, TickedTracksLeaveTheListInOnePassWhereverTheyLie) {
    mci::RecordingBackend* device = fakeDevice();
    answerYes();
    repeatOn();
    constexpr int kEntries = 30;
    const auto range = [](int first, int last) {
        std::vector<int> rows;
        for (int row = first; row <= last; ++row)
            rows.push_back(row);
        return rows;
    };
    const struct {
        const char* what;
        std::vector<int> gone; // entries, from 0
        int playing;
        int clicked;      // the entry the user then clicks; -1: the playing one stays current
        int currentAfter; // -1: no entry is current
        int next;         // the entry played when the playing one ends; -1: none is left
    } cases[] = {
        {"every tenth", {0, 10, 20}, 15, -1, 15, 16},
        {"every tenth, the playing entry among them", {0, 10, 20}, 10, -1, 11, 11},
        {"every tenth, the playing entry among them, another current", {0, 10, 20}, 20, 5, 5, 21},
        {"every tenth to the end, the current entry the last", {9, 19, 29}, 12, 29, 28, 13},
        {"a run at the start, the current entry in it", range(0, 4), 12, 3, 5, 13},
        {"a run at the end, the current entry the last", range(25, 29), 12, 29, 24, 13},
        {"a run at the end, the playing entry the last", range(25, 29), 29, -1, 24, 0},
        {"a single entry, the playing one", {7}, 7, -1, 8, 8},
        {"every entry", range(0, kEntries - 1), 15, -1, -1, -1},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form->stop_menu_Click();
        QTest::mouseClick(control<QLabel>("Newpl"), Qt::LeftButton);
        db->Execute(QStringLiteral("DELETE FROM [MediaFiles]"));
        const QString folder = songs_.filePath(QStringLiteral("tickedround%1").arg(++round));
        std::vector<Track> tracks;
        for (int entry = 0; entry < kEntries; ++entry)
            tracks.push_back(Track{QStringLiteral("T%1").arg(entry, 2, 10, QLatin1Char('0')), "Tone"});
        const auto ids = listOf(device, folder, tracks);
        ASSERT_EQ(playlist()->count(), kEntries);
        const auto file = [&](int entry) { return folder + QStringLiteral("/%1.mp3").arg(entry); };
        grid()->setSelectedRow(c.playing + 1);
        form->play_menu_Click();
        ASSERT_TRUE(lastOpened(device).contains(file(c.playing)));
        ASSERT_TRUE(playing()) << status().toStdString();
        if (c.clicked >= 0) clickEntry(c.clicked);
        auto* hidden = control<PlaylistPositionList>("List1");
        ASSERT_EQ(playlist()->currentRow(), c.clicked >= 0 ? c.clicked : c.playing);
        ASSERT_EQ(hidden->currentRow(), playlist()->currentRow());

        messages.clear();
        for (const int entry : c.gone)
            list().TickGridRow(entry + 1);
        const RemovalPasses shown(playlist()->Model()), positions(hidden->Model());
        QAction* command = form->MenuAction(QStringLiteral("del_track"));
        ASSERT_TRUE(command);
        command->trigger();
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString(); // the question, answered Yes
        for (const int entry : c.gone)
            ASSERT_TRUE(
                db->OpenRecordset(
                      QStringLiteral("SELECT [ID] FROM [MediaFiles] WHERE [ID] = %1").arg(ids[size_t(entry)]))
                    ->Eof());

        EXPECT_EQ(shown.count(), 1);
        EXPECT_EQ(positions.count(), 1);
        // The others kept in order, each with its own texts.
        QList<qint32> kept;
        QStringList titles, lines;
        for (int entry = 0; entry < kEntries; ++entry) {
            if (std::find(c.gone.begin(), c.gone.end(), entry) != c.gone.end()) continue;
            kept << ids[size_t(entry)];
            titles << tracks[size_t(entry)].title;
            lines << tracks[size_t(entry)].title + QStringLiteral(" - Tone");
        }
        EXPECT_EQ(entryIds(playlist()->Model()), kept);
        EXPECT_EQ(entryIds(hidden->Model()), kept);
        QStringList shownTitles, shownLines;
        for (int row = 0; row < playlist()->count(); ++row)
            shownTitles << playlist()->Model().Text(row, 0);
        for (int row = 0; row < hidden->count(); ++row)
            shownLines << hidden->LineText(row);
        EXPECT_EQ(shownTitles, titles);
        EXPECT_EQ(shownLines, lines);
        const qint32 current = c.currentAfter >= 0 ? ids[size_t(c.currentAfter)] : 0;
        EXPECT_EQ(playlist()->Model().Id(playlist()->currentRow()), current);
        EXPECT_EQ(hidden->Model().Id(hidden->currentRow()), current);
        if (current != 0) {
            EXPECT_TRUE(playlist()->isCurrentRowSelected());
            // In view, as the user left it or as Qt's removal scrolls to the entry that took over.
            const QRect shownAt = playlist()->visualRect(playlist()->currentIndex());
            EXPECT_TRUE(playlist()->viewport()->rect().intersects(shownAt));
        }

        if (c.next >= 0) {
            expectOpenedAfterEnd(device, file(c.playing), file(c.next));
        }
        form->stop_menu_Click();
    }
    mci::SetBackend(nullptr);
}

// Database > Empty Database > Yes with a list of every track, an entry in its middle current: the
// list and its hidden twin are left empty in one pass each.
TEST_F(PlaybackWindow, EmptyDatabaseEmptiesThePlayListInOnePass) {
    answerYes();
    std::vector<Track> tracks;
    for (int entry = 0; entry < 12; ++entry)
        tracks.push_back(Track{QStringLiteral("T%1").arg(entry, 2, 10, QLatin1Char('0')), "Tone"});
    add(tracks);
    fill(QString());
    for (int row = 1; row <= 12; ++row) {
        grid()->setSelectedRow(row);
        form->addtoplaylist_menu_Click();
    }
    ASSERT_EQ(playlist()->count(), 12);
    clickEntry(6);
    auto* hidden = control<PlaylistPositionList>("List1");
    ASSERT_EQ(hidden->currentRow(), 6);

    messages.clear();
    const RemovalPasses shown(playlist()->Model()), positions(hidden->Model());
    QAction* command = form->MenuAction(QStringLiteral("empty_database"));
    ASSERT_TRUE(command);
    command->trigger();
    // However the command runs, it is over when it says so.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return messages.filter(QStringLiteral("Completed successfully.")).size() == 1; }, 60000))
        << messages.join('\n').toStdString();
    EXPECT_EQ(playlist()->count(), 0);
    EXPECT_EQ(hidden->count(), 0);
    EXPECT_EQ(playlist()->currentRow(), -1);
    EXPECT_EQ(hidden->currentRow(), -1);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(positions.count(), 1);
}

} // namespace
