// The audio-CD object: the strings it sends, how it reads the replies, and
// the whole road through the cdaudio device on a CUE image.
#include "cdaudiodevice.h"
#include "cdclass.h"
#include "cueimage.h"

#include <gtest/gtest.h>
#include <map>
#include <QTemporaryDir>

namespace {

// Answers by command, records everything sent.
struct Recorder {
    // Keyed by the exact command text; a command with no entry here gets an empty reply, not an
    // error.
    std::map<QString, QString> replies;
    // Returned for every command, whatever its reply, so setting it makes all later commands
    // report that result.
    unsigned long code = 0;
    // The lambda holds this Recorder by pointer, so the Recorder must outlive the CDClass using
    // it. In return, replies and code can be changed between calls and take effect at once.
    CDClass::Sender sender() {
        return [this](const QString& command, QString& reply) {
            const auto it = replies.find(command);
            reply = it == replies.end() ? QString() : it->second;
            return code;
        };
    }
};

TEST(CDClassTest, CommandsSentInOrder) {
    Recorder rec;
    rec.replies[QStringLiteral("status cd position")] = QStringLiteral("3000");
    rec.replies[QStringLiteral("status cd mode")] = QStringLiteral("stopped");
    CDClass cd(rec.sender());
    // 3000 ms less 10 * 1000 gives -7000: the target is not clamped at zero. Mode "stopped"
    // selects seek rather than play.
    cd.fastRewind(10);
    EXPECT_EQ(cd.Sent(), (QStringList{"set cd time format ms", "status cd position", "status cd mode",
                                      "seek cd to -7000"}));

    // Sent() belongs to each CDClass, so a new object starts with an empty list although the
    // Recorder is shared.
    CDClass playing(rec.sender());
    rec.replies[QStringLiteral("status cd position")] = QStringLiteral("60000");
    rec.replies[QStringLiteral("status cd mode")] = QStringLiteral("playing");
    // 60000 + 5 * 1000 = 65000, and mode "playing" makes the jump a play command.
    playing.fastForward(5);
    EXPECT_EQ(playing.Sent().last(), QStringLiteral("play cd from 65000"));

    CDClass msf(rec.sender());
    msf.trackLengthMSF(1);
    msf.setTrack(2);
    EXPECT_EQ(msf.Sent(),
              (QStringList{"set cd time format msf", "status cd length track 1", "play cd from 2"}));
}

TEST(CDClassTest, TrackStepsStopAtTheEnds) {
    Recorder rec;
    rec.replies[QStringLiteral("status cd number of tracks")] = QStringLiteral("3");
    rec.replies[QStringLiteral("status cd current track")] = QStringLiteral("3");
    CDClass last(rec.sender());
    // Current track 3 equals the track count, so there is no next track to play.
    last.nextTrack();
    EXPECT_FALSE(last.Sent().join('|').contains(QStringLiteral("play")));
    rec.replies[QStringLiteral("status cd current track")] = QStringLiteral("1");
    CDClass first(rec.sender());
    first.prevTrack();
    EXPECT_FALSE(first.Sent().join('|').contains(QStringLiteral("play")));
    first.nextTrack();
    EXPECT_EQ(first.Sent().last(), QStringLiteral("play cd from 2"));
}

TEST(CDClassTest, RepliesReadAsNumbers) {
    Recorder rec;
    CDClass cd(rec.sender());
    // Halves round to the even second: 2.5 gives 2, 3.5 gives 4. 1499.9 gives 2 only because it is
    // first rounded to 1500 ms; dividing first would give 1.
    const struct {
        const char* reply;
        qint32 seconds; // of a millisecond position
    } cases[] = {{"2500", 2}, {"3500", 4}, {"", 0}, {"x", 0}, {"1499.9", 2}, {" 7000 ", 7}};
    for (const auto& c : cases) {
        rec.replies[QStringLiteral("status cd position")] = QString::fromLatin1(c.reply);
        EXPECT_EQ(cd.getPositionSeconds(), c.seconds) << c.reply;
    }
    // "3 tracks" must give 0: the whole reply has to be a number, leading digits are not enough.
    for (const char* bad : {"", "abc", "3 tracks"}) {
        rec.replies[QStringLiteral("status cd number of tracks")] = QString::fromLatin1(bad);
        EXPECT_EQ(cd.getNumberTracks(), 0) << bad;
    }
    rec.replies[QStringLiteral("status cd position")] = QStringLiteral("01:02:33");
    EXPECT_EQ(cd.getPositionFrames(), 33);
    // More than the bare word "playing" has to be accepted as playing.
    rec.replies[QStringLiteral("status cd mode")] = QStringLiteral("playing back");
    EXPECT_TRUE(cd.IsPlaying());
    rec.code = volume::kCdErrDeviceNotReady;
    cd.stopCD();
    EXPECT_EQ(cd.LastResult(), volume::kCdErrDeviceNotReady);
    EXPECT_EQ(cd.checkError(), QStringLiteral("The device is not ready."));
}

TEST(CDClassTest, StartRefusesWhatIsNotACdDrive) {
    Recorder rec;
    CDClass cd(rec.sender());
    QString shown;
    cd.SetMessageBox([&](const QString& text, const QString& title) { shown = title + '|' + text; });
    QTemporaryDir dir;
    EXPECT_FALSE(cd.checkCDDrive(dir.path()));
    cd.startCD(dir.path());
    EXPECT_EQ(shown, QStringLiteral(" Error|The selected drive is not a CdRom Drive"));
    // The refusal comes before any command is sent.
    EXPECT_TRUE(cd.Sent().isEmpty());
}

TEST(CDClassTest, CueImageThroughTheDevice) {
    QTemporaryDir dir;
    const QString cue =
        cdtest::WriteCueImage(dir.path(), QStringLiteral("disc"), cdtest::Seconds({200, 185, 240}));
    ASSERT_FALSE(cue.isEmpty());
    CDClass cd; // the cdaudio device of platform/volume
    ASSERT_TRUE(cd.checkCDDrive(cue));
    cd.stopCD();
    cd.closeAll();
    cd.startCD(cue);
    EXPECT_EQ(cd.LastResult(), 0u) << cd.checkError().toStdString();
    EXPECT_TRUE(cd.checkForCD());
    EXPECT_EQ(cd.getNumberTracks(), 3);
    EXPECT_EQ(cd.trackLengthMSF(2).left(5), QStringLiteral("03:05"));
    EXPECT_EQ(cd.trackLengthSeconds(3), 240);
    // 200 + 185 + 240 = 625, plus the two-second lead-in before track 1.
    EXPECT_EQ(cd.cdLengthSeconds(), 627);
    // The same two seconds count here: 2 + 200 = 202 s, which is 03:22.
    EXPECT_EQ(cd.trackPositionMSF(2), QStringLiteral("03:22:00"));
    // The alias is open once: a second start fails until everything is closed.
    cd.startCD(cue);
    EXPECT_EQ(cd.LastResult(), volume::kCdErrDuplicateAlias);
    cd.closeAll();
    EXPECT_EQ(cd.getNumberTracks(), 0);
}

} // namespace
