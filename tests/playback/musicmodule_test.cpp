// MusicModule against the recording MCI back end: the command strings of
// each member, ChangePosition's two branches, the derived times, the play
// list round trip through a list box, and MyAppDefault's two values read
// back from the registry store; and its device name on the real layer.
#include "cdaudiodevice.h"
#include "cueimage.h"
#include "mcibackend.h"
#include "mcicdaudio.h"
#include "mcisend.h"
#include "musicmodule.h"
#include "recordingbackend.h"
#include "registry.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class MusicModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<mci::RecordingBackend>();
        fake_ = fake.get();
        mci::SetBackend(std::move(fake));
    }
    void TearDown() override { mci::SetBackend(nullptr); }
    mci::RecordingBackend* fake_ = nullptr;
    MusicModule module_;
};

TEST_F(MusicModuleTest, EachMemberSendsItsCommands) {
    QString name = QStringLiteral("/music/a b/all.mp3");
    module_.Play(name);
    EXPECT_EQ(name, QStringLiteral("\"/music/a b/all.mp3\""));
    EXPECT_EQ(fake_->Log(), QStringList({"close /music/a b/all.mp3", "open \"/music/a b/all.mp3\"",
                                         "play \"/music/a b/all.mp3\""}));
    // The unquoted close still names the file alone, never every device.
    EXPECT_EQ(fake_->Commands().front().device, QStringLiteral("/music/a b/all.mp3"));
    EXPECT_TRUE(fake_->IsOpen(QStringLiteral("/music/a b/all.mp3")));

    const struct {
        void (*call)(MusicModule&, const QString&);
        QStringList sent;
    } cases[] = {
        {[](MusicModule& m, const QString& n) { m.Pause(n); }, {"stop \"/music/a b/all.mp3\""}},
        {[](MusicModule& m, const QString& n) { m.ResumePlay(n); }, {"play \"/music/a b/all.mp3\""}},
        {[](MusicModule& m, const QString& n) { m.PositioninMS(n); },
         {"set \"/music/a b/all.mp3\" time format milliseconds", "status \"/music/a b/all.mp3\" position"}},
        {[](MusicModule& m, const QString& n) { m.DurationInMS(n); },
         {"status \"/music/a b/all.mp3\" length"}},
        {[](MusicModule& m, const QString& n) { m.IsPlaying(n); }, {"status \"/music/a b/all.mp3\" mode"}},
        {[](MusicModule& m, const QString& n) { m.StopPlay(n); }, {"close \"/music/a b/all.mp3\""}},
    };
    for (const auto& c : cases) {
        fake_->ClearLog();
        c.call(module_, name);
        EXPECT_EQ(fake_->Log(), c.sent);
    }
    EXPECT_FALSE(fake_->IsOpen(QStringLiteral("/music/a b/all.mp3")));
}

TEST_F(MusicModuleTest, ChangePositionPlaysFromOrSeeksTo) {
    const QString name = QStringLiteral("\"/m/x.mp3\"");
    const struct {
        const char* mode;
        const char* moved;
    } cases[] = {{"playing", "play \"/m/x.mp3\" from 75000"},
                 {"paused", "seek \"/m/x.mp3\" to 75000"},
                 {"stopped", "seek \"/m/x.mp3\" to 75000"}};
    for (const auto& c : cases) {
        fake_->ClearLog();
        fake_->Answer(QStringLiteral("status \"/m/x.mp3\" mode"), 0, QLatin1String(c.mode));
        module_.ChangePosition(name, 75);
        EXPECT_EQ(fake_->Log(), QStringList({"status \"/m/x.mp3\" mode", c.moved})) << c.mode;
    }
}

TEST_F(MusicModuleTest, TimesDerivedFromPositionAndLength) {
    const QString name = QStringLiteral("\"/m/x.mp3\"");
    const struct {
        const char* position;
        const char* length;
        qint32 positionSec, lengthSec, remainingMs, remainingSec;
        const char *formatPosition, *formatDuration, *formatRemaining;
        bool end;
    } cases[] = {
        {"2500", "185500", 2, 186, 183000, 183, "0:02", "3:06", "3:03", false},
        {"3500", "3500", 4, 4, 0, 0, "0:04", "0:04", "0:00", true},
        {"", "", 0, 0, 0, 0, "0:00", "0:00", "0:00", true}, // nothing open: the replies are empty
        {"3725000", "3600000", 3725, 3600, -125000, -125, "62:05", "60:00", "-2:05", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        fake_->Answer(QStringLiteral("set"), 0);
        fake_->Answer(QStringLiteral("status \"/m/x.mp3\" position"), 0, QLatin1String(c.position));
        fake_->Answer(QStringLiteral("status \"/m/x.mp3\" length"), 0, QLatin1String(c.length));
        EXPECT_EQ(module_.PositioninSec(name), c.positionSec);
        EXPECT_EQ(module_.DurationInSec(name), c.lengthSec);
        EXPECT_EQ(module_.TimeRemaininginMS(name), c.remainingMs);
        EXPECT_EQ(module_.TimeRemaininginSec(name), c.remainingSec);
        EXPECT_EQ(module_.FormatPosition(name), QLatin1String(c.formatPosition));
        EXPECT_EQ(module_.FormatDuration(name), QLatin1String(c.formatDuration));
        EXPECT_EQ(module_.FormatTimeRemaining(name), QLatin1String(c.formatRemaining));
        EXPECT_EQ(module_.EndOfSong(name), c.end);
    }
}

TEST_F(MusicModuleTest, ALastResultIsTheCodeOfTheLastCommand) {
    const QString name = QStringLiteral("\"/m/x.mp3\"");
    fake_->Answer(QStringLiteral("set"), 0);
    fake_->Answer(QStringLiteral("status"), 263);
    EXPECT_EQ(module_.PositioninMS(name), 0);
    EXPECT_EQ(module_.LastResult(), 263UL);
    fake_->Answer(QStringLiteral("stop"), 0);
    module_.Pause(name);
    EXPECT_EQ(module_.LastResult(), 0UL);
}

TEST_F(MusicModuleTest, PlaylistRoundTripAndNamesWithoutFolderOrExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QListWidget list;
    const QStringList entries = {"/music/Ünder Söngs/01 first.mp3", "/music/two.part.ogg", "no folder",
                                 "/music/.hidden"};
    list.addItems(entries);
    const QString file = dir.filePath(QStringLiteral("list.txt"));
    ASSERT_TRUE(MusicModule::SavePlaylist(&list, file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), entries.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");

    QListWidget read;
    read.addItem(QStringLiteral("left over"));
    ASSERT_TRUE(MusicModule::OpenPlaylist(&read, file));
    QStringList back;
    for (int i = 0; i < read.count(); ++i)
        back << read.item(i)->text();
    EXPECT_EQ(back, entries);
    // A file that cannot be read leaves the list as it was.
    EXPECT_FALSE(MusicModule::OpenPlaylist(&read, dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_EQ(read.count(), entries.size());
    // A folder cannot be written over: said, and nothing is left behind.
    QString reason;
    EXPECT_FALSE(MusicModule::SavePlaylist(&list, dir.path(), &reason));
    EXPECT_FALSE(reason.isEmpty());

    QListWidget names;
    names.addItem(QStringLiteral("kept"));
    MusicModule::ListNoChar(&list, &names);
    MusicModule::ListSingleNoChar(&list, &names);
    QStringList got;
    for (int i = 0; i < names.count(); ++i)
        got << names.item(i)->text();
    EXPECT_EQ(got, QStringList({"kept", "01 first", "two.part", "no folder", "", ""}));
    QListWidget empty;
    MusicModule::ListSingleNoChar(&empty, &names);
    EXPECT_EQ(names.count(), got.size());
}

TEST(MusicModuleRegistry, MyAppDefaultWritesTheTypeAndItsOpenCommand) {
    MusicModule::MyAppDefault(QStringLiteral(".ctr"), QStringLiteral("Cantorra.Track"),
                              QStringLiteral("\"/opt/cantorra/cantorra\" \"%1\""));
    EXPECT_EQ(GetSetting(QStringLiteral("Rozad"), QStringLiteral("HKEY_CLASSES_ROOT\\.ctr"),
                         QStringLiteral("(Default)")),
              QStringLiteral("Cantorra.Track"));
    EXPECT_EQ(GetSetting(QStringLiteral("Rozad"),
                         QStringLiteral("HKEY_CLASSES_ROOT\\Cantorra.Track\\Shell\\Open\\Command"),
                         QStringLiteral("(Default)")),
              QStringLiteral("\"/opt/cantorra/cantorra\" \"%1\""));
}

} // namespace

namespace {

// TimeOut waits with the program answering: what is due meanwhile runs.
TEST(MusicModuleWaits, TimeOutLetsTheProgramAnswer) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    MusicModule::TimeOut(0.05);
    EXPECT_TRUE(ran);
}

} // namespace

namespace {

// A name is one word on the real command layer too: a module whose name is the word "all" (in
// any letter case) addresses a device of that name, never every device. A file plays on Qt
// Multimedia and a CD image stands open on the cdaudio device beside it; neither is closed.
TEST(MusicModuleOnTheRealLayer, TheNameAllClosesNoOtherDevice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString song = dir.filePath(QStringLiteral("tone.wav"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                            "sine=frequency=440:duration=60", "-ar", "8000", song});
    // A bound no load comes near: a skip for a slow tool would hide the test.
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0) GTEST_SKIP() << "ffmpeg wrote no tone";
    const QString cue = cdtest::WriteCueImage(dir.path(), QStringLiteral("disc"), cdtest::Seconds({20, 15}));
    ASSERT_FALSE(cue.isEmpty());
    mci::SetBackend(nullptr); // the Qt Multimedia player
    mci::SetCdAudioHandler(volume::CdAudioSendString);
    const auto send = [](const QString& command) { return mci::mciSendString(command, nullptr, 0); };
    const auto mode = [](const QString& device) {
        QString reply;
        const unsigned long rc = mci::mciSendString("status " + device + " mode", &reply, 128);
        return (rc == 0 ? reply : QStringLiteral("error %1").arg(rc)).toStdString();
    };
    ASSERT_EQ(send("open \"" + song + "\" alias song"), 0u);
    // An open returns within a second; the device says when the player has loaded its file.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            QString ready;
            return mci::mciSendString(QStringLiteral("status song ready"), &ready, 128) == 0 &&
                   ready == QLatin1String("true");
        },
        60000));
    ASSERT_EQ(send("open \"" + cue + "\" type cdaudio alias cd"), 0u);
    ASSERT_EQ(send(QStringLiteral("play song")), 0u);

    const struct {
        const char* what;
        void (*call)(MusicModule&, QString&);
    } cases[] = {
        {"StopPlay", [](MusicModule& m, QString& n) { m.StopPlay(n); }},
        {"Pause", [](MusicModule& m, QString& n) { m.Pause(n); }},
        {"Play", [](MusicModule& m, QString& n) { m.Play(n); }},
    };
    for (const char* word : {"all", "ALL", "All"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + word);
            MusicModule module;
            QString name = QString::fromLatin1(word);
            c.call(module, name);
            EXPECT_EQ(mode(QStringLiteral("song")), "playing");
            EXPECT_EQ(mode(QStringLiteral("cd")), "stopped");
        }
    }
    // The words of the layer itself still close everything.
    EXPECT_EQ(send(QStringLiteral("close all")), 0u);
    EXPECT_EQ(mode(QStringLiteral("song")), "error 263");
    EXPECT_EQ(mode(QStringLiteral("cd")), "error 263");
    mci::SetCdAudioHandler(nullptr);
}

} // namespace
