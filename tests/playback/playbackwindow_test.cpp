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
#include "tracklistwindow.h"
#include "virtualdisplay.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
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
        const auto ids = add({Track{"Waterloo", "Abba"}, Track{"Help", "Beatles"}});
        for (size_t i = 0; i < ids.size(); ++i) {
            const QString file = QStringLiteral("%1.mp3").arg(i);
            QFile(music.filePath(file)).open(QIODevice::WriteOnly);
            // The path key too, by which a play-list file's lines find their tracks.
            db->Execute(QStringLiteral("UPDATE [MediaFiles] SET [FilePath] = '%1', [FileName] = '%2', "
                                       "[FriendlyFilePathID] = '%3' WHERE [ID] = %4")
                            .arg(music.path(), file, music.filePath(file))
                            .arg(ids[i]));
            const QString name = "\"" + music.filePath(file) + "\"";
            device->Answer("status " + name + " length", 0, "6000");
            device->Answer("status " + name + " mode", 0, "playing");
            device->Answer("status " + name + " position", 0, "5000");
        }
        fill(QString());
        for (int row : {1, 2}) {
            grid()->setSelectedRow(row);
            form->addtoplaylist_menu_Click();
        }
        return ids;
    }
    static int opens(const mci::RecordingBackend* device) {
        int n = 0;
        for (const QString& line : device->Log())
            n += line.startsWith(QLatin1String("open ")) ? 1 : 0;
        return n;
    }

    QStringList messages;
    AppMessage::Handler previous_;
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
        if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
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
    auto fake = std::make_unique<mci::RecordingBackend>();
    mci::RecordingBackend* device = fake.get();
    mci::SetBackend(std::move(fake));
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
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return status() == QStringLiteral("playing ... 00:05 / 00:06"); }, 20000))
        << status().toStdString();
    const QString old = CurrentDatabasePath;

    DialogDriver driver(QStringLiteral("Form13"), [](QWidget* w) {
        auto* f = qobject_cast<Form13*>(w);
        QTest::keyClicks(f->Text1, QStringLiteral("Fresh"));
        QTest::keyClick(f->Text1, Qt::Key_Return);
    });
    form->new_database_Click();
    ASSERT_TRUE(driver.done());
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
// File > New Database makes and opens a catalogue: the recording goes on without a silent
// stretch, the track's sound being fed while the window is busy. Counted in missing samples.
TEST_F(PlaybackWindow, ACdTrackKeepsSoundingWhileNewDatabaseRuns) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir disc;
    const QString cue =
        cdtest::WriteCueImage(disc.path(), QStringLiteral("disc"), cdtest::Seconds({40}), 330);
    ASSERT_FALSE(cue.isEmpty());
    qputenv("CANTORRA_CD_IMAGES", QFile::encodeName(cue));
    const QString serial = AudioCdSerialInDrive(cue);
    ASSERT_FALSE(serial.isEmpty());
    const auto ids = add({Track{"Track 1", "Disc", "Disc", "2001", "Rock", "Unknown", "AudioCD"}});
    db->Execute(QStringLiteral("UPDATE [MediaFiles] SET [FilePath] = '%1', [FileName] = 'Track01.cda', "
                               "[AudioCDSerial] = '%2', [TrackNo] = '1', [Length] = '00:40' WHERE [ID] = %3")
                    .arg(cue, serial)
                    .arg(ids[0]));
    EXPECT_EXIT(
        {
            int code = 0;
            {
                NullSinkSound sound;
                SinkRecording heard;
                QString why;
                if (!sound.Start(&why) || !heard.Start(sound, &why)) {
                    std::fprintf(stderr, "no sound output: %s\n", qPrintable(why));
                    std::_Exit(4);
                }
                sound.UseInThisProcess();
                mci::SetCdAudioHandler(volume::CdAudioSendString);
                volume::SetCdAudioOutput(volume::MakeCdAudioSink);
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
                long missing = 0;
                for (int stretch : sinkmeasure::SilentStretches(samples, from, samples.size(), 44))
                    missing += stretch;
                form->stop_menu_Click();
                std::fprintf(stderr, "%ld samples missing of %zu while New Database ran\n", missing,
                             samples.size() - from);
                code = missing == 0 ? 0 : 3;
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
    qunsetenv("CANTORRA_CD_IMAGES");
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
    auto fake = std::make_unique<mci::RecordingBackend>();
    mci::RecordingBackend* device = fake.get();
    mci::SetBackend(std::move(fake));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return status() == QStringLiteral("playing ... 00:05 / 00:06"); }, 20000))
        << status().toStdString();
    device->Answer("status " + last + " mode", 0, "stopped");
    device->Answer("status " + last + " position", 0, "6000");
    ASSERT_TRUE(QTest::qWaitFor([&] { return status() == QStringLiteral("stopped ... 00:06 / 00:06"); }, 20000))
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
    auto fake = std::make_unique<mci::RecordingBackend>();
    mci::RecordingBackend* device = fake.get();
    mci::SetBackend(std::move(fake));
    QTemporaryDir music;
    playableList(device, music);
    QAction* repeat = form->MenuAction(QStringLiteral("toggle_repeat_menu"));
    if (!repeat->isChecked()) repeat->trigger();
    grid()->setSelectedRow(1);
    form->play_menu_Click();
    const QString first = "\"" + music.filePath(QStringLiteral("0.mp3")) + "\"";
    ASSERT_TRUE(QTest::qWaitFor([&] { return status() == QStringLiteral("playing ... 00:05 / 00:06"); }, 20000))
        << status().toStdString();
    // A list of the second track and a line that names no track.
    const QString m3u = music.filePath(QStringLiteral("list.m3u"));
    {
        QFile f(m3u);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((music.filePath(QStringLiteral("1.mp3")) + "\n" + music.filePath(QStringLiteral("gone.mp3")) + "\n")
                    .toUtf8());
    }
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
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
    EXPECT_TRUE(opened.last().contains(music.filePath(QStringLiteral("1.mp3")))) << opened.last().toStdString();
    form->stop_menu_Click();
    mci::SetBackend(nullptr);
}

} // namespace
