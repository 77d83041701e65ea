// Playing real files through Qt Multimedia (GStreamer): a generated
// two-second MP3 is opened, its position moves while it plays, and at its end
// the position timer plays the next play-list entry (Toggle Repeat on).
// Without an audio device GStreamer plays into a sink that keeps real time.
// With a sound output of the test's own (a PulseAudio null sink), a list of
// files under accented and plain names plays round on both of Qt's back ends, and a file or a CD
// track whose sound server goes away stops, says so, and plays again once the server is back; one
// whose server stops answering never holds the window, nor does a command given as it falls silent.
// A click on the position bar in a file's last second leads on to the next entry on both back ends.
#include "actionwaits.h"
#include "cdaudiodevice.h"
#include "cdaudiosink.h"
#include "cueimage.h"
#include "loopturns.h"
#include "mcibackend.h"
#include "mcicdaudio.h"
#include "mcisend.h"
#include "mediaplayerbackend.h"
#include "mmcontrol.h"
#include "playback/mcifiledevice.h"
#include "playback/playlistview.h"
#include "playbackfixture.h"
#include "pulseloopwatch.h"
#include "pulsestreamcount.h"
#include "sharechild.h"
#include "sinkrecording.h"
#include "slider/dmslider.h"
#include "slowsoundserver.h"
#include "soundoutput.h"
#include "soundoutputwatch.h"
#include "volumeanswers.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

using playbackfixture::TrackRow;

// How long a tool that writes a fixture may take: on a machine busy past its cores ffmpeg took more
// than half a minute for a tone of two minutes. The wait ends as soon as it does.
constexpr int kToolMs = 600000;

// A tone whose pitch rises every five seconds, so a recording tells where in the file it sounded.
bool makeRisingTone(const QString& path, double seconds) {
    QProcess ffmpeg;
    ffmpeg.start(
        QStringLiteral("ffmpeg"),
        QStringList{
            "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
            QStringLiteral("aevalsrc='0.5*sin(2*PI*(220+40*floor(t/5))*t)':s=44100:d=%1").arg(seconds), "-ac",
            "1", path});
    return ffmpeg.waitForFinished(kToolMs) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0 && QFile::exists(path);
}

// A sine tone of `seconds` written by ffmpeg in the form the name's suffix says (MP3, Ogg Vorbis,
// FLAC); false when the tool is missing or fails.
bool makeTone(const QString& path, double seconds, int frequency) {
    QStringList codec;
    if (path.endsWith(QLatin1String(".ogg"))) codec = QStringList{"-c:a", "libvorbis"};
    if (path.endsWith(QLatin1String(".mp3"))) codec = QStringList{"-b:a", "64k"};
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                             QStringLiteral("sine=frequency=%1:duration=%2").arg(frequency).arg(seconds),
                             "-ac", "1", "-ar", "44100"} +
                     codec + QStringList{path});
    return ffmpeg.waitForFinished(kToolMs) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0 && QFile::exists(path);
}

// A wait that no load on the machine comes near; each ends as soon as its condition holds. Short
// waits are kept only where what is awaited must not happen.
constexpr int kLong = 60000;

template <typename Pred> bool waitFor(Pred done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QTest::qWait(50);
    }
    return true;
}

// Waits until the device opened last has its file loaded: an open returns within a second, the
// device "not ready" while the player still loads the file (as it does while GStreamer first starts).
bool DeviceLoaded() {
    return waitFor([] { return MciGetMode() != QLatin1String("not ready"); }, kLong);
}

class RealPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        mci::SetBackend(nullptr); // the Qt Multimedia player
        MciResetDeviceName();
        fx_ = std::make_unique<playbackfixture::Fixture>();
        folder_ = fx_->dir.filePath(QStringLiteral("it's \"quoted\" music"));
        QDir().mkpath(folder_);
        if (!makeTone(folder_ + "/first.mp3", 2, 440) || !makeTone(folder_ + "/second.mp3", 2, 660))
            GTEST_SKIP() << "ffmpeg could not write the MP3 files";
    }
    void TearDown() override {
        if (fx_) fx_->commands->stop_menu_Click();
        fx_.reset();
        mci::mciSendString(QStringLiteral("close all"), nullptr, 0);
        MciResetDeviceName();
    }
    // Waits until a play's start through the commands is done: a file still loading when its open
    // returned starts once it has loaded, the panel saying "loading ..." meanwhile.
    bool Started() const {
        return waitFor([&] { return !fx_->host->status[3].startsWith(QLatin1String("loading")); }, kLong);
    }
    // A catalogue row for one of the generated files.
    TrackRow tone(const char* title, const char* file) const {
        TrackRow row{QString::fromLatin1(title), QStringLiteral("Tone")};
        row.folder = folder_;
        row.file = QString::fromLatin1(file);
        return row;
    }

    // The play list of one entry: a tone of a minute ("Long", long.ogg); its ID, or none when ffmpeg
    // could not write it.
    std::vector<qint32> ListOneMinuteTone() {
        if (!makeTone(folder_ + "/long.ogg", 60, 550)) return {};
        TrackRow file = tone("Long", "long.ogg");
        file.length = QStringLiteral("1:00");
        const auto ids = playbackfixture::AddTracks(fx_->Db(), {file});
        fx_->LoadDat({QString::number(ids[0])});
        return {ids[0]};
    }

    std::unique_ptr<playbackfixture::Fixture> fx_;
    QString folder_;
};

TEST_F(RealPlayback, AGeneratedMp3PlaysItsPositionMovesAndTheNextEntryFollowsAtItsEnd) {
    const TrackRow first = tone("First", "first.mp3");
    const TrackRow second = tone("Second", "second.mp3");
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {first, second});
    fx_->LoadDat({QString::number(ids[0]), QString::number(ids[1])});
    PlaybackCommands& cmd = *fx_->commands;
    fx_->host->actions["toggle_repeat_menu"]->setChecked(true);

    cmd.setCurrentTrackID(ids[0]);
    cmd.TavButton2_Click(2);
    ASSERT_TRUE(Started()) << fx_->host->status[3].toStdString();
    ASSERT_TRUE(fx_->host->messages.isEmpty()) << fx_->host->messages.join('\n').toStdString();
    EXPECT_EQ(MciDeviceName(), "\"" + folder_ + "/first.mp3\"");
    // The length is known once the file has started: about two seconds, in milliseconds.
    const double length = fx_->panel->controls.RozadSlider1->MaxValue();
    EXPECT_GT(length, 1800);
    EXPECT_LT(length, 2300);
    EXPECT_EQ(cmd.FileLengthText(), "00:02");
    EXPECT_TRUE(fx_->panel->controls.Timer1->isActive());

    // The position moves while it plays.
    qint32 firstPosition = -1;
    ASSERT_TRUE(waitFor([&] { return MciGetMode() == QLatin1String("playing"); }, kLong))
        << MciGetMode().toStdString();
    ASSERT_TRUE(waitFor(
        [&] {
            firstPosition = MciGetPosition();
            return firstPosition > 0;
        },
        kLong));
    EXPECT_TRUE(waitFor([&] { return MciGetPosition() > firstPosition; }, kLong)) << firstPosition;
    EXPECT_LE(MciGetPosition(), qint32(length) + 100);

    // The position timer (the real one, once a second) finds the end and plays the next entry.
    ASSERT_TRUE(waitFor([&] { return cmd.CurrentTrackID() == ids[1]; }, kLong)) << MciGetMode().toStdString();
    EXPECT_EQ(MciDeviceName(), "\"" + folder_ + "/second.mp3\"");
    EXPECT_EQ(fx_->panel->controls.Label9->text(), "Second - [Tone]");
    EXPECT_TRUE(
        waitFor([&] { return fx_->host->status[3].startsWith(QLatin1String("playing ... ")); }, kLong))
        << fx_->host->status[3].toStdString();
    EXPECT_EQ(cmd.CurrentPlaylistIndex(), 2);
}

// The end of a file, reached by a click on the bar's last pixel or by playing to it with Repeat
// off: the real device stands stopped at the end, and the displays say so (status, both clocks,
// the knob), not "playing" short of the end; the track stays shown.
TEST_F(RealPlayback, TheEndOfAFileBySeekOrByItselfSaysStoppedAtTheEnd) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {tone("First", "first.mp3")});
    PlaybackCommands& cmd = *fx_->commands;
    PlaybackControls& c = fx_->panel->controls;
    const struct {
        const char* what;
        std::function<void()> reachTheEnd;
    } ends[] = {{"a seek to the end",
                 [&] {
                     cmd.Image8_MouseDown(c.Image8->width() - 1);
                     EXPECT_EQ(MciGetMode().toStdString(), "stopped");
                     EXPECT_EQ(MciGetPosition(), qint32(c.RozadSlider1->MaxValue()));
                     cmd.Timer1_Timer();
                 }},
                {"its own end", [&] {
                     EXPECT_TRUE(waitFor(
                         [&] { return fx_->host->status[3].startsWith(QLatin1String("stopped")); }, kLong))
                         << fx_->host->status[3].toStdString();
                 }}};
    for (const auto& e : ends) {
        cmd.setCurrentTrackID(ids[0]);
        cmd.TavButton2_Click(2);
        ASSERT_TRUE(fx_->host->messages.isEmpty()) << fx_->host->messages.join('\n').toStdString();
        ASSERT_TRUE(
            waitFor([&] { return fx_->host->status[3].startsWith(QLatin1String("playing ... ")); }, kLong))
            << e.what << ": " << fx_->host->status[3].toStdString();
        e.reachTheEnd();
        EXPECT_EQ(MciGetMode().toStdString(), "stopped") << e.what;
        const std::string end = cmd.FileLengthText().toStdString();
        EXPECT_EQ(fx_->host->status[3].toStdString(), "stopped ... " + end + " / " + end) << e.what;
        EXPECT_EQ(c.Label8->text().toStdString(), end) << e.what;
        EXPECT_EQ(c.Label5->text().toStdString(), end) << e.what;
        EXPECT_EQ(c.RozadSlider1->Value(), c.RozadSlider1->MaxValue()) << e.what;
        EXPECT_EQ(c.Imgbar->x(), c.Image8->x() + c.Image8->width() - c.Imgbar->width()) << e.what;
        EXPECT_EQ(c.Label9->text(), "First - [Tone]") << e.what;
        EXPECT_EQ(cmd.CurrentTrackID(), ids[0]) << e.what;
    }
}

// Two files alike in title and artist are two tracks: Play Track on the second plays the second
// file, also when the first is already in the play list.
TEST_F(RealPlayback, PlayTrackPlaysTheChosenRecordNotOneAlikeInTitleAndArtist) {
    const TrackRow first = tone("Same", "first.mp3");
    TrackRow second = first;
    second.file = QStringLiteral("second.mp3");
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {first, second});
    fx_->SetGrid(ids);
    PlaybackCommands& cmd = *fx_->commands;
    fx_->host->selectedRow = 1;
    cmd.play_menu_Click();
    ASSERT_TRUE(waitFor([&] { return MciGetMode() == QLatin1String("playing"); }, kLong));
    fx_->host->selectedRow = 2;
    cmd.play_menu_Click();
    EXPECT_EQ(cmd.CurrentTrackID(), ids[1]);
    EXPECT_EQ(MciDeviceName(), "\"" + folder_ + "/second.mp3\"");
    EXPECT_TRUE(waitFor([&] { return MciGetMode() == QLatin1String("playing"); }, kLong));
    EXPECT_EQ(cmd.PlaylistIds(), QList<qint32>({ids[0], ids[1]}));
    EXPECT_EQ(cmd.CurrentPlaylistIndex(), 2);
}

// A file whose player has not loaded it when its open's wait ends (here a wait of none; on a busy
// machine, GStreamer's first start): the Play command returns with the device "not ready" and the
// panel saying "loading ...", and then, on the window's loop: the file loads and plays from its
// start, no word said; or Stop before it has loaded leaves nothing playing and nothing said once it
// has. (What a refused file or a silent share then says: Playback.AFileStillLoadingAtItsOpen...)
TEST_F(RealPlayback, AFileStillLoadingWhenItsOpenReturnsStartsOnceLoaded) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {tone("First", "first.mp3")});
    PlaybackCommands& cmd = *fx_->commands;
    const struct {
        const char* what;
        bool stop; // Stop while it loads
    } cases[] = {{"a file that loads", false}, {"Stop while it loads", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto backend = std::make_unique<mci::MediaPlayerBackend>();
        backend->setOpenTimeout(0);
        mci::SetBackend(std::move(backend));
        fx_->host->messages.clear();
        cmd.setCurrentTrackID(ids[0]);
        cmd.TavButton2_Click(2);
        ASSERT_EQ(fx_->host->status[3].toStdString(), "loading ...") << MciGetMode().toStdString();
        EXPECT_EQ(MciGetMode().toStdString(), "not ready");
        EXPECT_TRUE(fx_->host->messages.isEmpty());
        if (k.stop) cmd.stop_menu_Click();
        ASSERT_TRUE(Started());
        if (k.stop) {
            QTest::qWait(1500);
            EXPECT_TRUE(fx_->host->messages.isEmpty()) << fx_->host->messages.join('\n').toStdString();
            EXPECT_EQ(fx_->host->status[3].toStdString(), "Ready");
            EXPECT_EQ(MciGetMode().toStdString(), "ERROR");
        } else {
            EXPECT_TRUE(waitFor([&] { return MciGetPosition() > 300; }, kLong)) << MciGetMode().toStdString();
            EXPECT_TRUE(waitFor(
                [&] { return fx_->host->status[3].startsWith(QLatin1String("playing ... ")); }, kLong))
                << fx_->host->status[3].toStdString();
            EXPECT_EQ(cmd.FileLengthText(), "00:02");
            EXPECT_TRUE(fx_->host->messages.isEmpty()) << fx_->host->messages.join('\n').toStdString();
        }
        cmd.stop_menu_Click();
        mci::mciSendString(QStringLiteral("close all"), nullptr, 0);
        // The player of the run again, before the application object goes.
        mci::SetBackend(nullptr);
    }
}

TEST_F(RealPlayback, TheRealDeviceAnswersModeSeekAndErrors) {
    const QString path = folder_ + "/first.mp3";
    EXPECT_EQ(MciOpenFile(0, path, QStringLiteral("MPEGVideo")), "Success");
    ASSERT_TRUE(DeviceLoaded());
    EXPECT_EQ(MciGetMode(), "stopped");
    EXPECT_EQ(MciGetWindowSize(QStringLiteral("cx")), 0);
    EXPECT_EQ(MciPlay(QStringLiteral("1000"), QString()), "Success");
    ASSERT_TRUE(waitFor([&] { return MciGetPosition() >= 1000; }, kLong)) << MciGetPosition();
    EXPECT_EQ(MciPause(), "Success");
    EXPECT_EQ(MciGetMode(), "paused");
    // A second open of the same file, and an open of a missing one, fail with MCI's errors.
    EXPECT_NE(MciOpenFile(0, path, QStringLiteral("MPEGVideo")), "Success");
    EXPECT_NE(MciOpenFile(0, folder_ + "/missing.mp3", QStringLiteral("MPEGVideo")), "Success");
    // The path holds quotes: as a command string it could not be written, as words it can.
    mci::Command close;
    close.verb = QStringLiteral("close");
    close.device = path;
    close.quoted = true;
    EXPECT_EQ(mci::SendCommand(close, nullptr, 0), 0u);
    MciOpenFile(0, path, QStringLiteral("MPEGVideo"));
    ASSERT_TRUE(DeviceLoaded());
    EXPECT_EQ(MciGetMode(), "stopped");
    EXPECT_EQ(MciClose(), "Success");
    EXPECT_EQ(MciGetMode(), "ERROR");
}

// A file with a picture plays inside the window the open names: a video widget filling it is shown
// while the file plays, and goes when the device is closed.
TEST_F(RealPlayback, AVideoPlaysInsideTheWindowTheOpenNames) {
    const QString path = folder_ + "/clip.mkv";
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                             "testsrc=size=160x120:rate=10:duration=3", "-f", "lavfi", "-i",
                             "sine=frequency=440:duration=3", "-c:v", "mjpeg", "-c:a", "libvorbis", path});
    ASSERT_TRUE(ffmpeg.waitForFinished(kToolMs) && ffmpeg.exitCode() == 0 && QFile::exists(path));
    QWidget host;
    host.resize(320, 240);
    host.show();
    ASSERT_EQ(MciOpenFile(qint64(host.winId()), path, QStringLiteral("MPEGVideo")), "Success");
    ASSERT_TRUE(DeviceLoaded());
    const auto shown = [&] {
        for (const QWidget* child : host.findChildren<QWidget*>())
            if (child->isVisible() && child->geometry() == host.rect()) return true;
        return false;
    };
    EXPECT_TRUE(shown());
    EXPECT_EQ(MciPlay(QString(), QString()), "Success");
    EXPECT_TRUE(waitFor([&] { return MciGetPosition() >= 1000; }, kLong)) << MciGetPosition();
    EXPECT_EQ(MciClose(), "Success");
    EXPECT_TRUE(waitFor([&] { return !shown(); }, kLong));
}

// Without a sound output the box that says so comes before the file starts: behind it the device
// is open and still, and once it is closed the file plays from its start.
TEST_F(RealPlayback, TheNoSoundOutputBoxComesBeforeTheFileStarts) {
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {tone("First", "first.mp3")});
    fx_->host->noSoundOutput = true;
    QString modeWhenTold;
    qint32 positionWhenTold = -1;
    fx_->host->duringMessage = [&] {
        // The box stays up a while, as a person reads it.
        QTest::qWait(700);
        modeWhenTold = MciGetMode();
        positionWhenTold = MciGetPosition();
    };
    fx_->commands->setCurrentTrackID(ids[0]);
    fx_->commands->TavButton2_Click(2);
    ASSERT_TRUE(Started()) << fx_->host->status[3].toStdString();
    fx_->host->duringMessage = nullptr;
    ASSERT_EQ(fx_->host->messages.size(), 1);
    EXPECT_TRUE(fx_->host->messages[0].startsWith(QLatin1String("No sound output|")));
    EXPECT_EQ(modeWhenTold.toStdString(), "stopped");
    EXPECT_EQ(positionWhenTold, 0);
    EXPECT_TRUE(waitFor([&] { return MciGetPosition() > 0; }, kLong));
    EXPECT_EQ(fx_->host->messages.size(), 1);
}

// Whatever back end the environment names, Play never takes the program down. One that is not
// installed (Qt would end the program when a player is made) and Qt's ffmpeg back end without a
// sound output (it ends the program at the first play) are refused in one message, and nothing
// moves on; ffmpeg with a sound output plays. Each in a child process of its own, so the back
// end Qt loads is the one the environment names.
TEST_F(RealPlayback, NoBackEndNamedInTheEnvironmentEndsTheProgramAtPlay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {tone("First", "first.mp3")});
    const struct {
        const char* backEnd;
        const char* refusal;
    } cases[] = {{"bogus", "could not be played: no audio back end is available"},
                 {"ffmpeg", "could not be played: the ffmpeg media back end named in QT_MEDIA_BACKEND cannot "
                            "play without a sound output"}};
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                qputenv("QT_MEDIA_BACKEND", c.backEnd);
                const bool refused = QByteArray(c.backEnd) == "bogus" || mci::SoundOutputMissing();
                fx_->commands->setCurrentTrackID(ids[0]);
                fx_->commands->TavButton2_Click(2);
                // The position moving is the play that would end the program; refused, it never moves.
                const bool moved = waitFor([&] { return MciGetPosition() > 500; }, refused ? 2000 : kLong);
                const QStringList& said = fx_->host->messages;
                const bool survived = refused ? !moved && said.size() == 1 && said[0].contains(c.refusal) &&
                                                    !fx_->panel->controls.Timer1->isActive()
                                              : moved;
                std::_Exit(survived ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "")
            << c.backEnd;
    }
}

// With a sound output, on GStreamer and on Qt's ffmpeg back end alike, a list whose entries take
// turns between accented and plain paths plays round with Repeat: each entry, a tone of a pitch of
// its own, is heard in the recorded sink in its turn, an Ogg's end leads to the accented entry after
// it, and no entry is refused. What was heard is read from the recording once the round is over, so
// a test kept off the processors a while on a busy machine misses no entry of two seconds. Each back
// end in a child process of its own (Qt takes the back end once a run) with a server of its own.
TEST_F(RealPlayback, AccentedAndPlainPathsPlayInTurnWithSoundOnBothBackEnds) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString top = fx_->dir.path();
    const struct {
        const char* folder;
        const char* file;
    } entries[] = {{"Plain", "Calm.ogg"},
                   {"Café Élégance/Ça va bien", "Naïve.mp3"},
                   {"it's \"quoted\" music", "quoted.mp3"},
                   {"Zoë Ångström", "Ünder Ice.flac"},
                   {"Plain", "Rain.mp3"},
                   {"Zoë Ångström", "Ünder Ice.ogg"}};
    std::vector<TrackRow> rows;
    std::vector<int> pitches;
    for (const auto& e : entries) {
        const QString folder = top + QLatin1Char('/') + QString::fromUtf8(e.folder);
        const QString file = QString::fromUtf8(e.file);
        pitches.push_back(330 + 110 * int(rows.size()));
        QDir().mkpath(folder);
        ASSERT_TRUE(makeTone(folder + QLatin1Char('/') + file, 2, pitches.back())) << e.file;
        TrackRow row{file, QStringLiteral("Tone")};
        row.folder = folder;
        row.file = file;
        rows.push_back(row);
    }
    const auto ids = playbackfixture::AddTracks(fx_->Db(), rows);
    QStringList lines;
    for (qint32 id : ids)
        lines << QString::number(id);
    fx_->LoadDat(lines);

    for (const char* backEnd : {"gstreamer", "ffmpeg"}) {
        EXPECT_EXIT(
            {
                int code = 0;
                {
                    qputenv("QT_MEDIA_BACKEND", backEnd);
                    NullSinkSound sound;
                    SinkRecording heard;
                    if (!StartHearing(sound, heard, "")) std::_Exit(4);
                    PlaybackCommands& cmd = *fx_->commands;
                    fx_->host->actions["toggle_repeat_menu"]->setChecked(true);
                    const bool output = !mci::SoundOutputMissing();
                    cmd.setCurrentTrackID(ids[0]);
                    cmd.TavButton2_Click(2);
                    // The round is over once the list has come back to an earlier entry: the
                    // first, after the last.
                    int last = 0;
                    const bool wrapped = waitFor(
                                             [&] {
                                                 const int index = cmd.CurrentPlaylistIndex();
                                                 const bool back = index < last;
                                                 last = index;
                                                 return back || !fx_->host->messages.isEmpty();
                                             },
                                             3 * kLong) &&
                                         fx_->host->messages.isEmpty();
                    fx_->commands->stop_menu_Click();
                    // Each entry: how long its pitch sounded, and where it first sounded steadily:
                    // a tenth of a second of windows in a row. A lone window where one entry
                    // gives way to the next, without a gap, can read as a higher pitch, that of an
                    // entry still to come.
                    const std::vector<qint16> samples = heard.Samples();
                    const auto steadyFrom = [](const std::vector<size_t>& at) -> std::optional<size_t> {
                        constexpr size_t kRow = 5;
                        for (size_t k = 0; k + kRow <= at.size(); ++k)
                            if (at[k + kRow - 1] - at[k] == (kRow - 1) * sinkmeasure::kWindow) return at[k];
                        return std::nullopt;
                    };
                    QString unheard;
                    size_t previous = 0;
                    for (size_t i = 0; i < ids.size(); ++i) {
                        const std::vector<size_t> at =
                            sinkmeasure::WindowsAt(samples, 0, samples.size(), pitches[i], 30);
                        const size_t ms = at.size() * 1000 * sinkmeasure::kWindow / SinkRecording::kRate;
                        const std::optional<size_t> first = steadyFrom(at);
                        const bool inTurn = first && (i == 0 || *first > previous);
                        // A quarter of its two seconds at least, however often a busy machine broke
                        // it; a refused entry sounds not at all.
                        if (ms < 500 || !inTurn)
                            unheard += QStringLiteral("%1 (%2 ms heard, %3) ")
                                           .arg(QString::fromUtf8(entries[i].file))
                                           .arg(ms)
                                           .arg(inTurn ? "in its turn" : "out of its turn");
                        if (first) previous = *first;
                    }
                    std::fprintf(stderr, "sound output: %d; not heard: %s; round ended: %d; said: %s\n",
                                 int(output), qPrintable(unheard), int(wrapped),
                                 qPrintable(fx_->host->messages.join(QLatin1Char('|'))));
                    code = output && unheard.isEmpty() && wrapped ? 0 : 3;
                    // Ended with its sound server still up, as a sound child is (see InSoundChild).
                    std::fflush(stderr);
                    std::_Exit(code);
                }
                std::_Exit(code);
            },
            ::testing::ExitedWithCode(0), "")
            << backEnd;
    }
}

// Ends the process with a failure when a step does not return: a hang fails the test, where it
// would hold the run for ever. The limit is far beyond any step's time on a loaded machine.
class Watchdog {
public:
    explicit Watchdog(int seconds)
        : thread_([this, seconds] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) {
                  std::fprintf(stderr, "hung at: %s\n", step_.c_str());
                  std::_Exit(5);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }
    void Step(const std::string& step) {
        std::lock_guard<std::mutex> lock(mutex_);
        step_ = step;
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::string step_ = "start";
    std::thread thread_;
};

// A child process that plays into a sound server of its own: the media back end named, the server
// started and used by this process, the CD's playback set up, a watchdog. What failed is gathered;
// InSoundChild prints it and answers the exit code (0 when all held).
struct SoundChild {
    SoundChild(int watchdogSeconds, playbackfixture::Fixture& fixture)
        : watchdog(watchdogSeconds), fx(fixture), cmd(*fixture.commands), ui(fixture.panel->controls) {}
    void Fail(const char* what, const QString& why) {
        failures << QString::fromLatin1(what) + QStringLiteral(": ") + why;
    }
    // Waits until the position of what plays moves (the timer's clocks and knob follow it) and the
    // sink has its stream.
    bool PlaysWithSound(const char* what) {
        if (!waitFor([&] { return ui.RozadSlider1->Value() > 0; }, kLong))
            Fail(what, QStringLiteral("the position never moved: ") + fx.host->status[3]);
        else if (!waitFor([&] { return sound.Streams() > 0; }, kLong))
            Fail(what, QStringLiteral("no stream in the sink"));
        return failures.isEmpty();
    }
    // Once the server answers again: the entry plays, with sound and without a word; then Stop.
    void PlaysAgain(const char* what, qint32 id) {
        fx.host->messages.clear();
        watchdog.Step(std::string(what) + ": play again");
        cmd.setCurrentTrackID(id);
        cmd.TavButton2_Click(2);
        if (!fx.host->messages.isEmpty())
            Fail(what, QStringLiteral("the next play said: ") + fx.host->messages.join(QLatin1Char('|')));
        PlaysWithSound(what);
        watchdog.Step(std::string(what) + ": Stop");
        cmd.stop_menu_Click();
    }
    // The playback's part of the exit sequence.
    void ExitSteps() {
        cmd.CloseMMControl1();
        MciClose();
        cmd.StopTimer1();
        mci::mciSendString(QStringLiteral("stop cd"), nullptr, 0);
        mci::mciSendString(QStringLiteral("close all"), nullptr, 0);
    }

    Watchdog watchdog;
    NullSinkSound sound;
    playbackfixture::Fixture& fx;
    PlaybackCommands& cmd;
    PlaybackControls& ui;
    QStringList failures;
};

int InSoundChild(const char* backEnd, int watchdogSeconds, playbackfixture::Fixture& fx,
                 const std::function<void(SoundChild&)>& body) {
    int code = 0;
    {
        SoundChild child(watchdogSeconds, fx);
        qputenv("QT_MEDIA_BACKEND", backEnd);
        StartSoundOrExit(child.sound);
        mci::SetCdAudioHandler(volume::CdAudioSendString);
        volume::SetCdAudioOutput(mci::MakeCdAudioSink);
        body(child);
        std::fprintf(stderr, "%s: %s\n", backEnd,
                     child.failures.isEmpty() ? "all held"
                                              : qPrintable(child.failures.join(QStringLiteral("; "))));
        code = child.failures.isEmpty() ? 0 : 3;
        volume::SetCdAudioOutput(nullptr);
        mci::SetCdAudioHandler(nullptr);
        // The child ends with its sound server still up (the server ends with it): one taken down
        // under a stopped player of Qt's ffmpeg back end now and then crashed the child after all
        // had held.
        std::fflush(stderr);
        std::_Exit(code);
    }
}

// The sound server goes away while a file plays and while a CD track (a CUE/BIN image) plays, on
// both of Qt's back ends: playback stops, the panel says "stopped" and a message names the sound
// output; Stop returns; once the server is back the next play plays (its position moves, the sink
// has its stream). Each back end in a child process of its own, with a server of its own.
TEST_F(RealPlayback, ALostSoundOutputStopsTheTrackAndTheNextPlayPlaysOnceItIsBack) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(makeTone(folder_ + "/long.ogg", 30, 550));
    const QString cue =
        cdtest::WriteCueImage(fx_->dir.path(), QStringLiteral("disc"), cdtest::Seconds({30, 30}));
    ASSERT_FALSE(cue.isEmpty());
    qputenv("CANTORRA_CD_IMAGES", QFile::encodeName(cue));
    const QString serial = fx_->host->DriveSerialNumber(cue);
    ASSERT_FALSE(serial.isEmpty());
    TrackRow file = tone("Long", "long.ogg");
    file.length = QStringLiteral("0:30");
    TrackRow track{QStringLiteral("Track 1"), QStringLiteral("Disc")};
    track.folder = cue;
    track.file = QStringLiteral("Track01.cda");
    track.format = QStringLiteral("AudioCD");
    track.length = QStringLiteral("00:30");
    track.cdSerial = serial;
    track.trackNo = 1;
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {file, track});
    fx_->LoadDat({QString::number(ids[0]), QString::number(ids[1])});
    const struct {
        const char* what;
        qint32 id;
    } items[] = {{"a file", ids[0]}, {"a CD track", ids[1]}};

    for (const char* backEnd : {"gstreamer", "ffmpeg"}) {
        EXPECT_EXIT(
            std::_Exit(InSoundChild(
                backEnd, 300, *fx_,
                [&](SoundChild& child) {
                    for (const auto& item : items) {
                        fx_->host->messages.clear();
                        child.watchdog.Step(std::string(item.what) + ": play");
                        child.cmd.setCurrentTrackID(item.id);
                        child.cmd.TavButton2_Click(2);
                        if (!child.PlaysWithSound(item.what)) break;

                        child.watchdog.Step(std::string(item.what) + ": the server goes");
                        child.sound.Stop();
                        if (!waitFor([&] { return !fx_->host->messages.isEmpty(); }, kLong))
                            child.Fail(item.what, QStringLiteral("nothing said; the panel says ") +
                                                      fx_->host->status[3]);
                        const QStringList said = fx_->host->messages;
                        if (said.size() != 1 || !said[0].contains(QLatin1String("sound output")))
                            child.Fail(item.what, QStringLiteral("said: ") + said.join(QLatin1Char('|')));
                        if (!fx_->host->status[3].startsWith(QLatin1String("stopped ... ")))
                            child.Fail(item.what, QStringLiteral("the panel says ") + fx_->host->status[3]);
                        if (child.ui.Timer1->isActive())
                            child.Fail(item.what, QStringLiteral("the timer still runs"));

                        child.watchdog.Step(std::string(item.what) + ": Stop without a server");
                        child.cmd.stop_menu_Click();
                        if (fx_->host->status[3] != QLatin1String("Ready"))
                            child.Fail(item.what,
                                       QStringLiteral("after Stop the panel says ") + fx_->host->status[3]);

                        child.watchdog.Step(std::string(item.what) + ": the server is back");
                        QString why;
                        if (!child.sound.Start(&why)) {
                            child.Fail(item.what, QStringLiteral("the server did not start again: ") + why);
                            break;
                        }
                        child.PlaysAgain(item.what, item.id);
                        if (!child.failures.isEmpty()) break;
                    }
                })),
            ::testing::ExitedWithCode(0), "")
            << backEnd;
    }
    qunsetenv("CANTORRA_CD_IMAGES");
}

// One step of the window's (`act`) and a slice of its own after it, the loop's turns counted
// meanwhile: a slice in which the loop did not turn is a failure of `what`.
void StepCountingTurns(SoundChild& child, LoopTurns& turns, const char* what, const char* step,
                       const std::function<void()>& act) {
    const std::string name = std::string(what) + ": " + step;
    child.watchdog.Step(name);
    turns.Begin(name);
    act();
    QTest::qWait(LoopTurns::kSliceMs + 500);
    const QString still = turns.StillSlices();
    if (!still.isEmpty()) child.Fail(what, QStringLiteral("the window stood still: ") + still);
}

// A sound server that stops answering (stopped with SIGSTOP, its clients' connections left open)
// for longer than its clients' time-out, while a file and a CD track (a CUE/BIN image) play on the
// default back end and while a CD track plays on the ffmpeg one: the window's event loop turns all
// through the stall; the track stops and a message names the sound output (nothing heard can go
// on while the server is silent); the user's Stop and the playback's part of the exit sequence
// return while the server is still silent; once the server answers again the loop turns and the
// next play plays. Each back end in a child process of its own, with a server of its own.
TEST_F(RealPlayback, ASoundServerThatStopsAnsweringNeverHoldsTheWindow) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Longer than the client library's time-out (30 s), after which Qt waited for good.
    constexpr int kStallMs = 40000;
    ASSERT_TRUE(makeTone(folder_ + "/long.ogg", 120, 550));
    const QString cue =
        cdtest::WriteCueImage(fx_->dir.path(), QStringLiteral("disc"), cdtest::Seconds({120, 30}));
    ASSERT_FALSE(cue.isEmpty());
    qputenv("CANTORRA_CD_IMAGES", QFile::encodeName(cue));
    const QString serial = fx_->host->DriveSerialNumber(cue);
    ASSERT_FALSE(serial.isEmpty());
    TrackRow file = tone("Long", "long.ogg");
    file.length = QStringLiteral("2:00");
    TrackRow track{QStringLiteral("Track 1"), QStringLiteral("Disc")};
    track.folder = cue;
    track.file = QStringLiteral("Track01.cda");
    track.format = QStringLiteral("AudioCD");
    track.length = QStringLiteral("02:00");
    track.cdSerial = serial;
    track.trackNo = 1;
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {file, track});
    fx_->LoadDat({QString::number(ids[0]), QString::number(ids[1])});
    struct Item {
        const char* what;
        qint32 id;
    };
    const struct {
        const char* backEnd;
        std::vector<Item> items;
    } runs[] = {{"gstreamer", {{"a file", ids[0]}, {"a CD track", ids[1]}}},
                {"ffmpeg", {{"a CD track", ids[1]}}}};

    for (const auto& run : runs) {
        EXPECT_EXIT(
            std::_Exit(InSoundChild(
                run.backEnd, 600, *fx_,
                [&](SoundChild& child) {
                    LoopTurns turns;
                    for (const Item& item : run.items) {
                        const auto step = [&](const char* what, const std::function<void()>& act) {
                            StepCountingTurns(child, turns, item.what, what, act);
                        };
                        fx_->host->messages.clear();
                        child.watchdog.Step(std::string(item.what) + ": play");
                        child.cmd.setCurrentTrackID(item.id);
                        child.cmd.TavButton2_Click(2);
                        if (!child.PlaysWithSound(item.what)) break;

                        // The server stays silent past the client's time-out, and on until
                        // the message has come: it comes within seconds as a rule, but one
                        // way the program learns of the silence is the client's give-up at
                        // 30 s, and a busy machine may bring the news from there late.
                        // Told or not, the loop's turns are counted all through.
                        QElapsedTimer stall;
                        step("the server stops answering", [&] {
                            child.sound.Freeze();
                            stall.start();
                            QTest::qWait(kStallMs);
                            waitFor([&] { return !fx_->host->messages.isEmpty(); }, kLong);
                        });
                        const QStringList said = fx_->host->messages;
                        if (said.size() != 1 || !said[0].contains(QLatin1String("sound output")))
                            child.Fail(
                                item.what,
                                QStringLiteral("said within %1 ms of the stall: ").arg(stall.elapsed()) +
                                    said.join(QLatin1Char('|')) + QStringLiteral("; the panel says ") +
                                    fx_->host->status[3]);
                        step("Stop while the server is silent", [&] { child.cmd.stop_menu_Click(); });
                        step("the exit's playback steps while the server is silent",
                             [&] { child.ExitSteps(); });
                        step("the server answers again", [&] { child.sound.Continue(); });

                        child.PlaysAgain(item.what, item.id);
                        if (!child.failures.isEmpty()) break;
                    }
                })),
            ::testing::ExitedWithCode(0), "")
            << run.backEnd;
    }
    qunsetenv("CANTORRA_CD_IMAGES");
}

// A track whose file lies on a share that stops answering while it plays, on both of Qt's back
// ends, as the user meets it: the sound stops where the reads stopped, the panel says "stopped" and
// one message names the file as not answering, within seconds (not the sound output: the server
// answers all along), the window's loop turning in every slice; once the share answers again the
// track plays again with sound. (On Qt's ffmpeg back end the panel kept saying "playing ..." at the
// place the sound stopped, and nothing was told.) Run again inside a share of the test's own
// (sharemount), each back end in a child process with a sound server of its own.
TEST_F(RealPlayback, ATrackWhoseShareFallsSilentWhileItPlaysIsToldOnEitherBackEnd) {
    const char* const kInside = "CANTORRA_PLAY_SHARE_AT";
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        // The parent: the share serves a tone of a minute and a half; this test runs again inside it.
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
        const ShareScratch scratch;
        ASSERT_TRUE(scratch.Made());
        ASSERT_TRUE(makeTone(scratch.root + QStringLiteral("/served/far.mp3"), 90, 660));
        scratch.RunTest(
            kInside,
            QStringLiteral("RealPlayback.ATrackWhoseShareFallsSilentWhileItPlaysIsToldOnEitherBackEnd"));
        return;
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString share = at + QStringLiteral("/share");
    const QString far = share + QStringLiteral("/far.mp3");
    ASSERT_TRUE(QFile::exists(far)) << "the share does not serve its file";
    TrackRow row{QStringLiteral("Far"), QStringLiteral("Tone")};
    row.folder = share;
    row.file = QStringLiteral("far.mp3");
    row.length = QStringLiteral("1:30");
    const qint32 id = playbackfixture::AddTracks(fx_->Db(), {row})[0];
    fx_->LoadDat({QString::number(id)});
    // The share's server, silent at SIGUSR1, answering again at SIGUSR2: this test's parent inside
    // the share, named to the child processes below (each runs this test again from its start).
    const char* const kServer = "CANTORRA_PLAY_SHARE_SERVER";
    if (qEnvironmentVariableIsEmpty(kServer)) qputenv(kServer, QByteArray::number(::getppid()));
    const pid_t server = pid_t(qEnvironmentVariableIntValue(kServer));
    const QString told = QStringLiteral("File does not answer|File \r%1\rdoes not answer.").arg(far);

    for (const char* backEnd : {"gstreamer", "ffmpeg"}) {
        EXPECT_EXIT(
            std::_Exit(InSoundChild(
                backEnd, 300, *fx_,
                [&](SoundChild& child) {
                    child.watchdog.Step("the share's track plays");
                    child.cmd.setCurrentTrackID(id);
                    child.cmd.TavButton2_Click(2);
                    if (!child.PlaysWithSound("the share's track")) return;
                    // Its reads well under way.
                    if (!waitFor([&] { return child.ui.RozadSlider1->Value() >= 2000; }, kLong)) {
                        child.Fail("the share's track",
                                   QStringLiteral("never reached two seconds: ") + fx_->host->status[3]);
                        return;
                    }
                    fx_->host->messages.clear();
                    LoopTurns turns;
                    StepCountingTurns(child, turns, "the share falls silent", "while its track plays", [&] {
                        ::kill(server, SIGUSR1);
                        // The default back end tells it within eight seconds.
                        waitFor([&] { return !fx_->host->messages.isEmpty(); }, 30000);
                    });
                    const QStringList said = fx_->host->messages;
                    if (said != QStringList(told))
                        child.Fail("the share falls silent",
                                   QStringLiteral("said: %1; the panel says %2; the device: %3 at %4")
                                       .arg(said.join(QLatin1Char('|')), fx_->host->status[3], MciGetMode())
                                       .arg(MciGetPosition()));
                    if (!fx_->host->status[3].startsWith(QLatin1String("stopped ... ")))
                        child.Fail("the share falls silent",
                                   QStringLiteral("the panel says ") + fx_->host->status[3]);
                    StepCountingTurns(child, turns, "the share falls silent", "Stop",
                                      [&] { child.cmd.stop_menu_Click(); });
                    // Answering again, the share lets go of the player's reads; the play is
                    // asked once its file is seen to answer (a play before would be told again).
                    ::kill(server, SIGUSR2);
                    child.watchdog.Step("the share answers again");
                    if (!waitFor([&] { return volume::AskPath(far).has_value(); }, kLong)) {
                        child.Fail("the share answers again", QStringLiteral("its file never answered"));
                        return;
                    }
                    child.PlaysAgain("once the share answers again", id);
                })),
            ::testing::ExitedWithCode(0), "")
            << backEnd;
    }
}

// A sound server that stops answering while a file plays, on both of Qt's back ends, as the user
// meets it: the track stops, the panel says so and the message naming the sound output comes within
// seconds (Qt's ffmpeg back end moves its position on while its sound is queued for the silent
// server, and the message came only once the client library gave up, after half a minute); once
// the server answers again, the next track played at once sounds alone, at its own pitch (a mix of
// the two reads as neither), with no stream of the track given up beside it (a stopped ffmpeg
// player kept its own, and its queued sound played on). What the server had taken before it was
// given up may sound before the next track: printed, as the server's race decides it. In a child
// process with a recorded server of its own.
TEST_F(RealPlayback, ATrackGivenUpToASilentSoundServerIsToldInSecondsAndTheNextSoundsAlone) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kFirstHz = 550, kNextHz = 330;
    ASSERT_TRUE(makeTone(folder_ + "/given up.mp3", 60, kFirstHz));
    ASSERT_TRUE(makeTone(folder_ + "/next.mp3", 60, kNextHz));
    TrackRow first = tone("Given up", "given up.mp3");
    first.length = QStringLiteral("1:00");
    TrackRow next = tone("Next", "next.mp3");
    next.length = QStringLiteral("1:00");
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {first, next});
    fx_->LoadDat({QString::number(ids[0]), QString::number(ids[1])});
    // Both back ends tell a silent server in seven to ten seconds, a busy machine's delays aside.
    // Told only once the client library gave up is told after its time-out of 30 s, which no load
    // makes shorter: the bound lies below it, as far as it may from the seconds it takes.
    constexpr qint64 kToldMs = 25000;
    constexpr int kWindow = SinkRecording::kRate / 50; // 20 ms

    for (const char* backEnd : {"gstreamer", "ffmpeg"}) {
        EXPECT_EXIT(
            std::_Exit(InSoundChild(
                backEnd, 300, *fx_,
                [&](SoundChild& child) {
                    SinkRecording heard;
                    QString why;
                    if (!heard.Start(child.sound, &why)) return child.Fail("recording", why);
                    fx_->host->messages.clear();
                    child.watchdog.Step("the first track plays");
                    child.cmd.setCurrentTrackID(ids[0]);
                    child.cmd.TavButton2_Click(2);
                    if (!child.PlaysWithSound("the first track")) return;
                    QTest::qWait(1000);

                    child.watchdog.Step("the server stops answering");
                    QElapsedTimer stall;
                    stall.start();
                    const qint32 stoppedAt = MciGetPosition();
                    child.sound.Freeze();
                    // The device's position (the panel's clock) while the server is silent: the
                    // furthest it told.
                    qint32 furthest = stoppedAt;
                    const bool told = waitFor(
                        [&] {
                            if (fx_->host->messages.isEmpty()) furthest = qMax(furthest, MciGetPosition());
                            return !fx_->host->messages.isEmpty();
                        },
                        kLong);
                    const qint64 toldMs = stall.elapsed();
                    const QString panel = fx_->host->status[3];
                    std::fprintf(stderr, "%s: the message came %lld ms after the server stopped\n", backEnd,
                                 static_cast<long long>(toldMs));
                    if (!told || toldMs > kToldMs)
                        child.Fail("the stall", QStringLiteral("told after %1 ms (bound %2); the panel says ")
                                                        .arg(toldMs)
                                                        .arg(kToldMs) +
                                                    panel);
                    const QStringList said = fx_->host->messages;
                    if (said.size() != 1 || !said[0].contains(QLatin1String("sound output")))
                        child.Fail("the stall", QStringLiteral("said: ") + said.join(QLatin1Char('|')));
                    if (!panel.startsWith(QLatin1String("stopped ... ")))
                        child.Fail("the stall", QStringLiteral("the panel says ") + panel);
                    // It stands where the sound stopped, within what the server had taken and a
                    // check's time (Qt's ffmpeg player once counted on over the silence it wrote,
                    // four seconds and more); the panel keeps the place once the device is closed.
                    constexpr qint32 kNearMs = 1500;
                    const QStringList clock =
                        panel.mid(12).section(QLatin1Char(' '), 0, 0).split(QLatin1Char(':'));
                    const qint32 givenUpAt =
                        clock.size() == 2 ? (clock[0].toInt() * 60 + clock[1].toInt()) * 1000 : -1;
                    if (furthest - stoppedAt > kNearMs || std::abs(givenUpAt - stoppedAt) > kNearMs)
                        child.Fail("the stall",
                                   QStringLiteral("the server stopped at %1 ms; the device told up "
                                                  "to %2 ms while silent and %3 ms once given up "
                                                  "(bound %4 ms); the panel says ")
                                           .arg(stoppedAt)
                                           .arg(furthest)
                                           .arg(givenUpAt)
                                           .arg(kNearMs) +
                                       panel);

                    // The user answers the message and plays the next track as the server goes on.
                    child.watchdog.Step("the server answers again; the next track");
                    const size_t resumedAt = heard.Samples().size();
                    child.sound.Continue();
                    fx_->host->messages.clear();
                    child.cmd.setCurrentTrackID(ids[1]);
                    child.cmd.TavButton2_Click(2);
                    if (!fx_->host->messages.isEmpty())
                        child.Fail("the next track",
                                   QStringLiteral("said: ") + fx_->host->messages.join(QLatin1Char('|')));
                    const int failed = child.failures.size();
                    child.PlaysWithSound("the next track");
                    if (child.failures.size() > failed) return;
                    // The track given up keeps no stream beside it (a stopped player on ffmpeg kept
                    // its own, and what it had queued played on with the next track).
                    if (!waitFor([&] { return child.sound.Streams() == 1; }, 20000))
                        child.Fail("the next track", QStringLiteral("%1 streams play into the sink beside it")
                                                         .arg(child.sound.Streams() - 1));
                    // Two seconds of the next track in the recording (the sound the server held
                    // plays before it).
                    std::vector<qint16> samples;
                    const auto windows = [&](size_t from, double hz) {
                        int n = 0;
                        for (size_t at = from; at + kWindow <= samples.size(); at += kWindow)
                            if (std::abs(sinkmeasure::Pitch(samples, at, kWindow) - hz) < 40) ++n;
                        return n;
                    };
                    waitFor(
                        [&] {
                            samples = heard.Samples();
                            return windows(resumedAt, kNextHz) >= 100;
                        },
                        kLong);
                    child.cmd.stop_menu_Click();

                    // Each 20 ms heard since the server went on: the first track's pitch, the
                    // next's, or another (a mix of the two); before the next track sounded and since.
                    int before = 0, first = 0, nextOnes = 0, other = 0;
                    for (size_t at = resumedAt; at + kWindow <= samples.size(); at += kWindow) {
                        if (!sinkmeasure::SilentStretches(samples, at, at + kWindow, 44).empty()) continue;
                        const double pitch = sinkmeasure::Pitch(samples, at, kWindow);
                        if (std::abs(pitch - kNextHz) < 40)
                            ++nextOnes;
                        else if (nextOnes == 0 && std::abs(pitch - kFirstHz) < 40)
                            ++before;
                        else if (std::abs(pitch - kFirstHz) < 40)
                            ++first;
                        else
                            ++other;
                    }
                    std::fprintf(stderr,
                                 "%s: since the server went on, %d ms of the track given up before the next "
                                 "sounded, %d ms after; %d ms of the next, %d ms of neither\n",
                                 backEnd, before * 20, first * 20, nextOnes * 20, other * 20);
                    // What the server plays of the track given up once it answers again: what it had
                    // taken before it stopped, and what the player wrote for it before its sound was
                    // held (on ffmpeg, within a second or so of the stall). The player once sounded
                    // for as long as the server had been silent, up to the 8 seconds before the give-up.
                    constexpr int kHeldMs = 1500;
                    if (before * 20 > kHeldMs)
                        child.Fail("the server going on",
                                   QStringLiteral("it played %1 ms of the track given up (bound %2)")
                                       .arg(before * 20)
                                       .arg(kHeldMs));
                    // A window or two where one sound ends and the other begins reads as neither.
                    if (first > 0 || other > 2 || nextOnes < 50)
                        child.Fail("the next track",
                                   QStringLiteral("heard with it %1 ms of the track given up and %2 ms of "
                                                  "a mix; %3 ms of it alone")
                                       .arg(first * 20)
                                       .arg(other * 20)
                                       .arg(nextOnes * 20));
                })),
            ::testing::ExitedWithCode(0), "")
            << backEnd;
    }
}

// A command on the playing file given the moment its sound server stops answering (before
// anything could have seen the stall) returns at once on the default back end: Pause, Stop, the
// next entry and the playback's part of the exit sequence each leave the window's event loop
// turning while the server stays silent; once it answers again the next play plays with sound.
// GStreamer's player waits on the server at every change of its state, for up to half a minute.
TEST_F(RealPlayback, ACommandGivenAsTheSoundServerFallsSilentLeavesTheWindowAnswering) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(makeTone(folder_ + "/long.ogg", 120, 550));
    ASSERT_TRUE(makeTone(folder_ + "/other.ogg", 120, 770));
    TrackRow first = tone("Long", "long.ogg");
    first.length = QStringLiteral("2:00");
    TrackRow second = tone("Other", "other.ogg");
    second.length = QStringLiteral("2:00");
    const auto ids = playbackfixture::AddTracks(fx_->Db(), {first, second});
    fx_->LoadDat({QString::number(ids[0]), QString::number(ids[1])});

    EXPECT_EXIT(std::_Exit(InSoundChild("gstreamer", 600, *fx_,
                                        [&](SoundChild& child) {
                                            LoopTurns turns;
                                            const struct {
                                                const char* what;
                                                std::function<void()> act;
                                            } commands[] = {
                                                {"Pause", [&] { child.cmd.cbutton_Click(2); }},
                                                {"Stop", [&] { child.cmd.stop_menu_Click(); }},
                                                {"the next entry", [&] { child.cmd.cbutton_Click(4); }},
                                                {"the exit's playback steps", [&] { child.ExitSteps(); }},
                                            };
                                            for (const auto& command : commands) {
                                                child.watchdog.Step(std::string(command.what) + ": play");
                                                child.cmd.setCurrentTrackID(ids[0]);
                                                child.cmd.TavButton2_Click(2);
                                                if (!child.PlaysWithSound(command.what)) break;
                                                StepCountingTurns(child, turns, command.what,
                                                                  "given as the server stops answering", [&] {
                                                                      child.sound.Freeze();
                                                                      command.act();
                                                                  });
                                                child.watchdog.Step(std::string(command.what) +
                                                                    ": the server answers again");
                                                child.sound.Continue();
                                                child.cmd.stop_menu_Click();
                                                mci::mciSendString(QStringLiteral("close all"), nullptr, 0);
                                                if (!child.failures.isEmpty()) break;
                                            }
                                            child.PlaysAgain("after the stalls", ids[1]);
                                        })),
                ::testing::ExitedWithCode(0), "");
}

// Going from entry to entry with the panel's Next button, on the default back end: each press
// takes the playing file's player down on its thread while the next file's player is made on
// another. GStreamer's PulseAudio sinks share one main loop, which the last sink to close frees
// while a sink being made may be locking it (the library reads the loop without a hold): that
// ended the program now and then. The main loops are watched, each free made to linger so that a
// lock that could come in the moment before it comes inside it: no loop is ever locked while it
// is being freed, every step plays, and the child ends normally. In a child process with a server
// of its own.
TEST_F(RealPlayback, EntryAfterEntryNoPlayerLocksTheSoundLoopAnotherFrees) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(makeTone(folder_ + "/long.ogg", 60, 550));
    ASSERT_TRUE(makeTone(folder_ + "/other.ogg", 60, 770));
    const auto ids =
        playbackfixture::AddTracks(fx_->Db(), {tone("Long", "long.ogg"), tone("Other", "other.ogg")});
    fx_->LoadDat({QString::number(ids[0]), QString::number(ids[1])});

    constexpr int kSteps = 60;
    constexpr int kLingerMs = 50;
    EXPECT_EXIT(std::_Exit(InSoundChild(
                    "gstreamer", 600, *fx_,
                    [&](SoundChild& child) {
                        child.cmd.setCurrentTrackID(ids[0]);
                        child.cmd.TavButton2_Click(2);
                        if (!child.PlaysWithSound("the first entry")) return;
                        pulseloopwatch_arm(kLingerMs);
                        for (int step = 1; step <= kSteps; ++step) {
                            child.watchdog.Step("Next, step " + std::to_string(step));
                            child.cmd.cbutton_Click(4);
                            if (!waitFor([&] { return MciGetPosition() > 0; }, kLong)) {
                                child.Fail("Next", QStringLiteral("step %1 never played; said: %2")
                                                       .arg(step)
                                                       .arg(fx_->host->messages.join(QLatin1Char('|'))));
                                break;
                            }
                        }
                        const int overlaps = pulseloopwatch_overlaps();
                        const int frees = pulseloopwatch_frees();
                        pulseloopwatch_disarm();
                        if (frees == 0)
                            child.Fail("Next", QStringLiteral("no sound loop was freed: "
                                                              "the watch saw nothing"));
                        if (overlaps > 0)
                            child.Fail("Next", QStringLiteral("a sound loop was locked while "
                                                              "it was being freed, %1 times "
                                                              "in %2 frees")
                                                   .arg(overlaps)
                                                   .arg(frees));
                        child.PlaysWithSound("the last entry");
                        child.cmd.stop_menu_Click();
                    })),
                ::testing::ExitedWithCode(0), "");
}

// The first play of the run on a sound server that stopped answering before the program ever used
// it: the window's event loop turns all through it (Qt's sound engine, made at the first use,
// waits on its connection for half a minute and more); the play says the sound output was lost,
// and once the server answers again the next play plays with sound. The default back end, in a
// child process with a server of its own.
TEST_F(RealPlayback, TheFirstPlayOnASilentSoundServerLeavesTheWindowAnswering) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<qint32> ids = ListOneMinuteTone();
    ASSERT_EQ(ids.size(), 1u) << "ffmpeg could not write the tone";

    EXPECT_EXIT(std::_Exit(InSoundChild("gstreamer", 300, *fx_,
                                        [&](SoundChild& child) {
                                            LoopTurns turns;
                                            fx_->host->messages.clear();
                                            StepCountingTurns(child, turns, "the first play",
                                                              "on a server that stopped answering", [&] {
                                                                  child.sound.Freeze();
                                                                  child.cmd.setCurrentTrackID(ids[0]);
                                                                  child.cmd.TavButton2_Click(2);
                                                              });
                                            const QStringList said = fx_->host->messages;
                                            if (said.size() != 1 ||
                                                !said[0].contains(QLatin1String("sound output was lost")))
                                                child.Fail("the first play", QStringLiteral("said: ") +
                                                                                 said.join(QLatin1Char('|')));
                                            child.sound.Continue();
                                            child.PlaysAgain("once the server answers", ids[0]);
                                        })),
                ::testing::ExitedWithCode(0), "");
}

// The play's one bound, and what its own work (Qt's sound engine made, a stream started) may take
// beside it on a busy machine.
constexpr long kFirstPlayStillMs = mci::ActionWaits::kActionMs + 2500;

// The first play of the run, `id` through the Play command, the window's turns counted: a failure
// when its event loop stood still longer in all than kFirstPlayStillMs, or when the command kept
// the window longer than that (its waits that turn the loop take no user's input: a click waits for
// the command's end).
void FirstPlayWithinItsBound(SoundChild& child, qint32 id) {
    LoopTurns turns;
    child.watchdog.Step("the first play");
    turns.Begin("the first play");
    child.cmd.setCurrentTrackID(id);
    QElapsedTimer inCommand;
    inCommand.start();
    child.cmd.TavButton2_Click(2);
    const qint64 held = inCommand.elapsed();
    if (held > kFirstPlayStillMs)
        child.Fail("the first play", QStringLiteral("the Play command kept the window from the user's input "
                                                    "%1 ms (bound %2); said: %3")
                                         .arg(held)
                                         .arg(kFirstPlayStillMs)
                                         .arg(child.fx.host->messages.join(QLatin1Char('|'))));
    // A few turns after it, so that its last stretch is seen ended.
    QTest::qWait(500);
    const long still = turns.StillMs();
    if (still > kFirstPlayStillMs)
        child.Fail("the first play", QStringLiteral("the window stood still %1 ms in all (bound %2)")
                                         .arg(still)
                                         .arg(kFirstPlayStillMs));
}

// The first play of the run on a sound server slow to take the program's first connections: its
// first question answered three seconds late, the output check's six (each within a bound of its
// own, or past it). The play's waits share one bound: the window's event loop stands still no
// longer in all than that bound and the play's own work (it stood still seven seconds, each wait
// taking its own). Once the server answers in time again the next play plays with sound. The
// default back end, in a child process with a server of its own.
TEST_F(RealPlayback, TheFirstPlaysWaitsOnASlowSoundServerShareOneBound) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<qint32> ids = ListOneMinuteTone();
    ASSERT_EQ(ids.size(), 1u) << "ffmpeg could not write the tone";
    // Each wait taking its own bound stands still seven seconds at least (three and four).
    static_assert(kFirstPlayStillMs < 7000, "waits of their own must be seen");

    EXPECT_EXIT(
        std::_Exit(InSoundChild(
            "gstreamer", 300, *fx_,
            [&](SoundChild& child) {
                slowsoundserver_arm(3000, 6000);
                FirstPlayWithinItsBound(child, ids[0]);
                child.watchdog.Step("the slow connections made");
                if (!waitFor([] { return slowsoundserver_made() == 2; }, kLong))
                    child.Fail(
                        "the first play",
                        QStringLiteral("%1 of the 2 slow connections made").arg(slowsoundserver_made()));
                child.PlaysAgain("once the server answers in time", ids[0]);
            })),
        ::testing::ExitedWithCode(0), "");
}

// The first play of the run while GStreamer makes its plugin list anew (a list of its own, new),
// its helper taking twenty seconds to fail, as a first start beside other work can (a new list makes
// GStreamer read every plugin): GStreamer starts on the player's thread, the Play command returns to
// the window within the play's one bound, its event loop standing still no longer than that, and
// the panel says "loading ..." while the file waits for the player; then the track plays with
// sound, and nothing is said. (The window had taken no input while the open waited for the file,
// and after fifteen seconds the play was refused: "The device is not ready.") The default back end,
// in a child process with a server of its own.
TEST_F(RealPlayback, TheFirstPlayWhileGStreamerReadsItsPluginsLeavesTheWindowAnswering) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<qint32> ids = ListOneMinuteTone();
    ASSERT_EQ(ids.size(), 1u) << "ffmpeg could not write the tone";
    constexpr int kScanSeconds = 20;
    static_assert(kScanSeconds * 1000 > 3 * kFirstPlayStillMs, "the start held on the window must be seen");
    // GStreamer then reads its plugins itself.
    const QString scanner = fx_->dir.filePath(QStringLiteral("slow-plugin-scanner"));
    {
        QFile script(scanner);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nsleep %1\nexit 1\n").arg(kScanSeconds).toLatin1());
        script.close();
        ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }
    const QString registry = fx_->dir.filePath(QStringLiteral("plugins.bin"));

    EXPECT_EXIT(std::_Exit(InSoundChild(
                    "gstreamer", 300, *fx_,
                    [&](SoundChild& child) {
                        qputenv("GST_REGISTRY", QFile::encodeName(registry));
                        qputenv("GST_PLUGIN_SCANNER", QFile::encodeName(scanner));
                        FirstPlayWithinItsBound(child, ids[0]);
                        if (fx_->host->status[3] != QLatin1String("loading ..."))
                            child.Fail("the first play",
                                       QStringLiteral("while GStreamer starts the panel says: ") +
                                           fx_->host->status[3]);
                        if (!child.PlaysWithSound("the first play")) return;
                        if (!fx_->host->messages.isEmpty())
                            child.Fail("the first play",
                                       QStringLiteral("said: ") + fx_->host->messages.join(QLatin1Char('|')));
                        if (!QFileInfo::exists(registry))
                            child.Fail("the first play", QStringLiteral("GStreamer made no plugin list"));
                        child.cmd.stop_menu_Click();
                    })),
                ::testing::ExitedWithCode(0), "");
}

// A click on the position bar while a file plays is heard from where it landed, at once and through
// the same sound output: on the default back end, into a recorded sink of the test's own, each of
// 100 clicks (MP3, Ogg and FLAC alike) is followed by the position moving on from its place, by
// the pitch of that place's five seconds in the recording, and, but for the seldom sink stuck on
// its clock, by no new stream in the sink (a new output for each seek left a second of silence
// behind it); the pitch is read where the sound has no gap. A seek whose position stands
// still is counted as stuck; after a few the run stops, as each waits out its bound.
TEST_F(RealPlayback, EverySeekOnTheDefaultBackEndPlaysOnFromWhereItLanded) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* files[] = {"rise.mp3", "rise.ogg", "rise.flac"};
    std::vector<TrackRow> rows;
    for (const char* file : files) {
        ASSERT_TRUE(makeRisingTone(folder_ + QLatin1Char('/') + QLatin1String(file), 40)) << file;
        rows.push_back(tone(file, file));
    }
    const auto ids = playbackfixture::AddTracks(fx_->Db(), rows);
    EXPECT_EXIT(
        {
            int code = 0;
            {
                qunsetenv("QT_MEDIA_BACKEND");
                NullSinkSound sound;
                SinkRecording heard;
                if (!StartHearing(sound, heard, "")) std::_Exit(4);
                PlaybackCommands& cmd = *fx_->commands;
                PlaybackControls& c = fx_->panel->controls;
                constexpr int kSeeks = 100;
                constexpr int kEnough = 4; // stuck seeks that settle the outcome
                // Seeks that may sound through a new stream: a sink seldom stuck on its clock after
                // a seek is given a new one, once, and on a machine busy past its cores a sound
                // that stood still a moment is taken for such a sink. A seek that gave up its
                // output every time made a hundred.
                constexpr int kRenewed = 5;
                constexpr int kHeardMs = 900;    // played after a seek before it is listened to
                constexpr size_t kListen = 8820; // the last fifth of a second recorded then
                int seeks = 0;
                int stuck = 0;
                int wrongPitch = 0;
                int newStreams = 0;
                QString said;
                for (size_t f = 0; f < ids.size() && stuck < kEnough; ++f) {
                    cmd.setCurrentTrackID(ids[f]);
                    cmd.TavButton2_Click(2);
                    if (!fx_->host->messages.isEmpty() ||
                        !waitFor([] { return MciGetPosition() > 0; }, kLong)) {
                        std::fprintf(stderr, "%s did not play: %s\n", files[f],
                                     qPrintable(fx_->host->messages.join(QLatin1Char('|'))));
                        std::_Exit(5);
                    }
                    QList<int> lastStream = sound.StreamNumbers();
                    const int last = c.Image8->width() - 1;
                    const double length = c.RozadSlider1->MaxValue();
                    const int share = kSeeks / int(ids.size()) + (f == 0 ? kSeeks % int(ids.size()) : 0);
                    for (int i = 0; i < share && stuck < kEnough; ++i) {
                        // Back and forth over the file's first seven stretches of five seconds, never
                        // twice in a row to the same one, a second and a half into it.
                        const int stretch = (i * 3 + int(f)) % 7;
                        const int x = qRound((stretch * 5000 + 1500) / length * last);
                        cmd.Image8_MouseDown(x);
                        ++seeks;
                        const qint32 landed = qint32(c.RozadSlider1->Value());
                        if (landed / 5000 != stretch || landed % 5000 < 700 || landed % 5000 > 2300) {
                            std::fprintf(stderr, "pixel %d of %d is %d ms, not inside stretch %d\n", x, last,
                                         landed, stretch);
                            std::_Exit(6);
                        }
                        const bool moved = waitFor(
                            [&] {
                                return MciGetMode() == QLatin1String("playing") &&
                                       MciGetPosition() > landed + kHeardMs;
                            },
                            20000);
                        if (!moved) {
                            ++stuck;
                            said += QStringLiteral("%1 at %2: mode %3, position %4; ")
                                        .arg(QLatin1String(files[f]))
                                        .arg(landed)
                                        .arg(MciGetMode())
                                        .arg(MciGetPosition());
                            continue;
                        }
                        // A renewed output's new stream sounds a moment after the position moves
                        // on, and a stretch that is partly silent reads as a lower pitch: the pitch
                        // is read once the last fifth of a second recorded holds no silence.
                        std::vector<qint16> samples;
                        const bool settled = waitFor(
                            [&] {
                                samples = heard.Samples();
                                return samples.size() > kListen &&
                                       sinkmeasure::SilentStretches(samples, samples.size() - kListen,
                                                                    samples.size(), 44)
                                           .empty();
                            },
                            20000);
                        const double pitch = sinkmeasure::Pitch(
                            samples, samples.size() > kListen ? samples.size() - kListen : 0, kListen);
                        const int expected = 220 + 40 * stretch;
                        if (!settled) {
                            ++wrongPitch;
                            said += QStringLiteral("%1 at %2 never sounded without a gap; ")
                                        .arg(QLatin1String(files[f]))
                                        .arg(landed);
                        } else if (std::abs(pitch - expected) > 12) {
                            ++wrongPitch;
                            said += QStringLiteral("%1 at %2 sounded %3 Hz, not %4; ")
                                        .arg(QLatin1String(files[f]))
                                        .arg(landed)
                                        .arg(pitch, 0, 'f', 0)
                                        .arg(expected);
                        }
                        const QList<int> stream = sound.StreamNumbers();
                        if (stream != lastStream) ++newStreams;
                        lastStream = stream;
                    }
                }
                cmd.stop_menu_Click();
                std::fprintf(stderr, "%d of %d seeks stuck, %d heard elsewhere, %d on a new stream: %s\n",
                             stuck, seeks, wrongPitch, newStreams, qPrintable(said));
                code = stuck == 0 && wrongPitch == 0 && newStreams <= kRenewed && seeks == kSeeks ? 0 : 3;
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}

// An eight-second tone written by sox, then by flac or oggenc as the name's suffix says; false when
// a tool is missing or fails.
bool makeEightSecondTone(const QString& path, int frequency) {
    const QString wav = path + QStringLiteral(".wav");
    const auto ran = [](const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(kToolMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    const bool made = ran(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "1", "-b", "16", wav, "synth",
                                                  "8", "sine", QString::number(frequency), "vol", "0.5"}) &&
                      (path.endsWith(QLatin1String(".flac"))
                           ? ran(QStringLiteral("flac"), {"--silent", "--force", "-o", path, wav})
                           : ran(QStringLiteral("oggenc"), {"--quiet", "-o", path, wav}));
    QFile::remove(wav);
    return made && QFile::exists(path);
}

// A click on the position bar in a file's last second, about six seconds into it, is the end of the
// file as its natural end is: with Repeat on, the play list moves on to the next entry once the rest
// of the file has played. On both back ends, over a list of eight-second FLAC and Ogg files played
// from a double-click on its first entry, each click at a place of the table in turn; a click after
// which the list does not move on within the rest of the file and a margin is counted as stuck (the
// panel then said "playing" at the end), and Next frees it as the user would.
TEST_F(RealPlayback, AClickInAFilesLastSecondMovesThePlayListOnWithEitherBackEnd) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* files[] = {"eight.flac", "eight.ogg"};
    std::vector<TrackRow> rows;
    for (const char* file : files) {
        if (!makeEightSecondTone(folder_ + QLatin1Char('/') + QLatin1String(file), 440))
            GTEST_SKIP() << "sox, flac or oggenc could not write " << file;
        rows.push_back(tone(file, file));
    }
    const auto ids = playbackfixture::AddTracks(fx_->Db(), rows);
    fx_->LoadDat({QString::number(ids[0]), QString::number(ids[1])});
    for (const char* backEnd : {"ffmpeg", "gstreamer"}) {
        EXPECT_EXIT(
            std::_Exit(InSoundChild(
                backEnd, 900, *fx_,
                [&](SoundChild& child) {
                    PlaybackCommands& cmd = *fx_->commands;
                    PlaybackControls& c = fx_->panel->controls;
                    fx_->host->actions["toggle_repeat_menu"]->setChecked(true);
                    fx_->window.resize(800, 600);
                    fx_->window.show();
                    c.Picture10->setGeometry(0, 100, 600, 400);
                    c.ListView1->setGeometry(0, 0, 600, 400);
                    const QRect first = c.ListView1->visualRect(c.ListView1->model()->index(0, 0));
                    QTest::mouseClick(c.ListView1->viewport(), Qt::LeftButton, {}, first.center());
                    QTest::mouseDClick(c.ListView1->viewport(), Qt::LeftButton, {}, first.center());
                    if (cmd.CurrentPlaylistIndex() != 1 || !fx_->host->messages.isEmpty()) {
                        child.Fail("the double-click", QStringLiteral("entry %1 plays, said: %2")
                                                           .arg(cmd.CurrentPlaylistIndex())
                                                           .arg(fx_->host->messages.join('|')));
                        return;
                    }
                    // Places in the last second of eight, as shares of the bar: as the entries
                    // take turns, each place meets each file once.
                    const double places[] = {0.97, 0.95, 0.98, 0.99, 0.995};
                    constexpr int kSeeks = 10;
                    constexpr int kEnough = 3;       // stuck clicks that settle the outcome
                    constexpr int kMarginMs = 15000; // beyond the rest of the file
                    int seeks = 0;
                    int stuck = 0;
                    QString said;
                    for (int i = 0; i < kSeeks && stuck < kEnough; ++i) {
                        const int entry = cmd.CurrentPlaylistIndex();
                        child.watchdog.Step("click " + std::to_string(i) + ": six seconds in");
                        if (!waitFor([] { return MciGetPosition() >= 6000; }, kLong)) {
                            child.Fail("playing",
                                       QStringLiteral("entry %1 never reached six seconds: %2; mode %3, "
                                                      "position %4, %5 streams in the sink, %6 output "
                                                      "failures, said: %7")
                                           .arg(entry)
                                           .arg(fx_->host->status[3], MciGetMode())
                                           .arg(MciGetPosition())
                                           .arg(child.sound.Streams())
                                           .arg(mci::SoundOutputFailures())
                                           .arg(fx_->host->messages.join(QLatin1Char('|'))));
                            break;
                        }
                        const double place = places[i % std::size(places)];
                        const int x = qRound(place * (c.Image8->width() - 1));
                        child.watchdog.Step("click " + std::to_string(i) + ": the click");
                        QTest::mouseClick(c.Image8, Qt::LeftButton, {}, QPoint(x, c.Image8->height() / 2));
                        ++seeks;
                        const double length = c.RozadSlider1->MaxValue();
                        const qint32 landed = qint32(c.RozadSlider1->Value());
                        if (landed < 0.94 * length || landed >= length) {
                            child.Fail(
                                "the click",
                                QStringLiteral("pixel %1 is %2 ms of %3").arg(x).arg(landed).arg(length));
                            break;
                        }
                        const bool movedOn = waitFor([&] { return cmd.CurrentPlaylistIndex() != entry; },
                                                     int(length) - landed + kMarginMs);
                        if (movedOn) continue;
                        ++stuck;
                        said += QStringLiteral("%1 at %2 of %3: %4; ")
                                    .arg(QLatin1String(files[entry - 1]))
                                    .arg(landed)
                                    .arg(length)
                                    .arg(fx_->host->status[3]);
                        QTest::mouseClick(c.cbutton[4], Qt::LeftButton);
                    }
                    std::fprintf(stderr, "%s: %d of %d clicks stuck: %s\n", backEnd, stuck, seeks,
                                 qPrintable(said));
                    if (stuck > 0 || seeks != kSeeks)
                        child.Fail("the clicks", QStringLiteral("%1 of %2 stuck").arg(stuck).arg(seeks));
                    child.ExitSteps();
                })),
            ::testing::ExitedWithCode(0), "")
            << backEnd;
    }
}

// Keeps this process on one processor, beside threads of the test's own that spin there, and Qt's
// PulseAudio thread ("threaded-ml", the client library's name for it) at the lowest priority: the
// process runs as on a machine busy far past its cores, and the server's answers reach Qt's sinks
// late, so that a player's sink deleted while an answer for it waits is met in most runs rather
// than now and then. The threads made meanwhile (the players') take the one processor from the
// window's thread that makes them; all go back to every processor when the lag ends.
class LaggingSoundThread {
public:
    LaggingSoundThread() {
        CPU_ZERO(&allowed_);
        if (sched_getaffinity(0, sizeof allowed_, &allowed_) != 0) return;
        int cpu = 0;
        while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &allowed_))
            ++cpu;
        if (cpu == CPU_SETSIZE) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const pid_t tid = pid_t(task.toInt());
            sched_setaffinity(tid, sizeof one, &one);
            QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
            if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "threaded-ml") continue;
            const sched_param idle{0};
            if (sched_setscheduler(tid, SCHED_IDLE, &idle) == 0) ++lagging_;
        }
        for (int i = 0; i < kSpinners; ++i)
            spinners_.emplace_back([this] {
                while (!stop_) {
                }
            });
    }
    ~LaggingSoundThread() {
        stop_ = true;
        for (std::thread& spinner : spinners_)
            spinner.join();
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            sched_setaffinity(pid_t(task.toInt()), sizeof allowed_, &allowed_);
    }
    // Qt's PulseAudio threads slowed (one, once its engine is made).
    int Lagging() const { return lagging_; }

private:
    static constexpr int kSpinners = 3;
    cpu_set_t allowed_;
    std::atomic<bool> stop_{false};
    int lagging_ = 0;
    std::vector<std::thread> spinners_;
};

// Track starts and ends over and over on Qt's ffmpeg back end, the sound output checked at every
// start and a few times a second while a track plays: quick Next and Previous clicks, tracks that
// end by themselves, Stop in a track's last moment and Play, `rounds` times. Every start plays
// without a word, the program lives on (Qt's sound engine answered the drain a player's sink asked
// at the track's end after the sink was deleted with its player, crashing it), and the checks make
// no stream of their own (a sink of Qt's made, started and deleted for each check met the players'
// sinks in that engine). With no round: one play whose tracks end by themselves, then Stop. In a
// child process with a sound server of its own; `lagging`: Qt's sound thread lags all along. The
// environment's `roundsVariable`, when set, gives the rounds in place of `rounds`.
void TrackStartsAndEnds(playbackfixture::Fixture& fx, const QString& folder, const char* roundsVariable,
                        int rounds, bool lagging) {
    if (NullSinkSound::Missing()) GTEST_SKIP() << "needs pulseaudio and pactl";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (qEnvironmentVariableIsSet(roundsVariable)) rounds = qEnvironmentVariableIntValue(roundsVariable);
    constexpr int kFiles = 6;
    std::vector<TrackRow> rows;
    for (int i = 0; i < kFiles; ++i) {
        const QString file = QStringLiteral("short%1.mp3").arg(i);
        ASSERT_TRUE(makeTone(folder + QLatin1Char('/') + file, 1.2, 300 + 60 * i)) << qPrintable(file);
        TrackRow row{QStringLiteral("Short"), QStringLiteral("Tone")};
        row.folder = folder;
        row.file = file;
        rows.push_back(row);
    }
    const auto ids = playbackfixture::AddTracks(fx.Db(), rows);
    QStringList lines;
    for (qint32 id : ids)
        lines << QString::number(id);
    fx.LoadDat(lines);

    EXPECT_EXIT(
        std::_Exit(InSoundChild(
            "ffmpeg", 120 + rounds * 60, fx,
            [&](SoundChild& child) {
                PlaybackCommands& cmd = child.cmd;
                fx.host->actions["toggle_repeat_menu"]->setChecked(true);
                int starts = 0;
                // A start asked of the panel: it plays, and says nothing.
                const auto started = [&](const char* what) {
                    ++starts;
                    child.watchdog.Step(std::string(what) + " at start " + std::to_string(starts));
                    if (!fx.host->messages.isEmpty())
                        child.Fail(what, QStringLiteral("said: ") + fx.host->messages.join(QLatin1Char('|')));
                    else if (!waitFor([] { return MciGetMode() == QLatin1String("playing"); }, kLong))
                        child.Fail(what, QStringLiteral("does not play: ") + fx.host->status[3]);
                    return child.failures.isEmpty();
                };
                cmd.setCurrentTrackID(ids[0]);
                cmd.TavButton2_Click(2);
                bool going = started("Play");
                // Qt's engine, and its thread, are there once the first track plays.
                std::unique_ptr<LaggingSoundThread> lag;
                if (lagging && going) {
                    lag = std::make_unique<LaggingSoundThread>();
                    if (lag->Lagging() == 0)
                        child.Fail("the lag", QStringLiteral("no sound thread of Qt's found"));
                    going = child.failures.isEmpty();
                }
                for (int round = 0; round < rounds && going; ++round) {
                    // Quick Next and Previous clicks, each as soon as the last plays.
                    for (int i = 0; i < 8 && going; ++i) {
                        const bool back = i % 4 == 3;
                        QTest::mouseClick(child.ui.cbutton[back ? 0 : 4], Qt::LeftButton);
                        going = started(back ? "Previous" : "Next");
                    }
                    // Two tracks that end by themselves, checked while they play.
                    for (int i = 0; i < 2 && going; ++i) {
                        const int entry = cmd.CurrentPlaylistIndex();
                        if (!waitFor([&] { return cmd.CurrentPlaylistIndex() != entry; }, kLong))
                            child.Fail("the end",
                                       QStringLiteral("the list did not move on: ") + fx.host->status[3]);
                        going = started("the next at an end");
                    }
                    // Stop in a track's last moment (or just past it), then Play.
                    if (going) {
                        const double length = child.ui.RozadSlider1->MaxValue();
                        const int entry = cmd.CurrentPlaylistIndex();
                        waitFor(
                            [&] {
                                return MciGetPosition() > length - 150 || cmd.CurrentPlaylistIndex() != entry;
                            },
                            kLong);
                        cmd.stop_menu_Click();
                        cmd.TavButton2_Click(2);
                        going = started("Play after Stop");
                    }
                }
                // Two tracks that end by themselves, the output checked while they play.
                for (int i = 0; i < 2 && going && rounds == 0; ++i) {
                    const int entry = cmd.CurrentPlaylistIndex();
                    if (!waitFor([&] { return cmd.CurrentPlaylistIndex() != entry; }, kLong))
                        child.Fail("the end",
                                   QStringLiteral("the list did not move on: ") + fx.host->status[3]);
                    going = started("the next at an end");
                }
                child.watchdog.Step("Stop");
                cmd.stop_menu_Click();
                lag.reset();
                const int checkStreams = pulsestreamcount_on("Sound check");
                const int streams = pulsestreamcount_all();
                std::fprintf(stderr, "%d starts; streams made: %d, by the output checks: %d\n", starts,
                             streams, checkStreams);
                if (checkStreams != 0)
                    child.Fail("the output checks", QStringLiteral("made %1 streams").arg(checkStreams));
                // (Quick clicks outrun the streams' starts while Qt's sound thread lags.)
                if (!lagging && streams - checkStreams < starts / 2)
                    child.Fail("the players", QStringLiteral("made %1 streams for %2 starts")
                                                  .arg(streams - checkStreams)
                                                  .arg(starts));
                child.ExitSteps();
            })),
        ::testing::ExitedWithCode(0), "");
}

// CANTORRA_STRESS_ROUNDS sets the rounds (for a stress of thousands of starts); the suite runs none.
TEST_F(RealPlayback, TrackStartsAndEndsBesideTheOutputChecksNeverShareASinkWithThem) {
    TrackStartsAndEnds(*fx_, folder_, "CANTORRA_STRESS_ROUNDS", 0, false);
}

// A few rounds of quick starts and track ends while Qt's sound thread lags: the answers to the
// drains the players' sinks asked at their tracks' ends come after the players went.
// CANTORRA_LAG_ROUNDS sets the rounds.
TEST_F(RealPlayback, TrackEndsWhileQtsSoundThreadLagsNeverReachAGoneSink) {
    TrackStartsAndEnds(*fx_, folder_, "CANTORRA_LAG_ROUNDS", 4, true);
}

} // namespace
