// The table of contents of CUE images made at test time, the serial and disc
// ID made from it, the drive record, and the cdaudio command strings.
#include "cdaudiodevice.h"
#include "cdaudiosink.h"
#include "cueimage.h"
#include "disctoc.h"
#include "driveinfo.h"
#include "mounttable.h"
#include "volumeanswers.h"

#include <gtest/gtest.h>
#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace volume;
using mci::CdSectorStream;
using mci::kSectorBytes;
using mci::MakeCdAudioSink;

namespace {

// Each test gets a new folder with an image of three tracks of 200, 185 and 240 seconds. At 75
// frames a second, after 150 frames of lead-in, they start at frames 150, 15150 and 29025, and the
// disc ends at 47025; most numbers below come from these. The cdaudio commands are free functions
// whose open devices outlast a test, so the fixture closes them.
class VolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        cue_ = cdtest::WriteCueImage(dir_.path(), QStringLiteral("disc"), cdtest::Seconds({200, 185, 240}));
        ASSERT_FALSE(cue_.isEmpty());
    }
    // An alias left open would make the next test's "alias cd" fail as a duplicate. The output
    // factory goes too: it may hold references to the locals of the test that set it, and a later
    // play must find no output unless its own test sets one.
    void TearDown() override {
        QString reply;
        CdAudioSendString(QStringLiteral("close all"), reply);
        SetCdAudioOutput(nullptr);
    }
    unsigned long send(const QString& command, QString* reply = nullptr) {
        QString r;
        const unsigned long rc = CdAudioSendString(command, r);
        if (reply) *reply = r;
        return rc;
    }
    // For commands that must succeed. A refusal is recorded with the command's text, but the test
    // goes on with whatever reply there is.
    QString ask(const QString& command) {
        QString r;
        EXPECT_EQ(CdAudioSendString(command, r), kCdOk) << command.toStdString();
        return r;
    }

    QTemporaryDir dir_;
    QString cue_;
};

TEST_F(VolumeTest, CueImageGivesTracksLengthsSerialAndDiscId) {
    DiscToc toc;
    QString error;
    ASSERT_TRUE(ReadDiscToc(cue_, toc, &error)) << error.toStdString();
    ASSERT_EQ(toc.TrackCount(), 3);
    // The lead-in is 2 * 75 = 150 frames. Track 2 starts 200 * 75 = 15000 frames after track 1,
    // track 3 another 185 * 75 = 13875 later, and the lead-out 240 * 75 = 18000 after that.
    EXPECT_EQ(toc.TrackStart(1), 150);
    EXPECT_EQ(toc.TrackStart(2), 15150);
    EXPECT_EQ(toc.TrackStart(3), 29025);
    EXPECT_EQ(toc.LeadOut(), 47025);
    EXPECT_EQ(toc.TrackFrames(2), 185 * 75);
    // 00:02:00 + 03:22:00 + 06:27:00 as M<<16|S<<8|F.
    EXPECT_EQ(AudioCdSerial(toc), 0x093300u);
    // In hex the serial is 93300, five digits, so the first four, 9330, and the last four, 3300,
    // overlap.
    EXPECT_EQ(SerialText(AudioCdSerial(toc)), QStringLiteral("93303300"));
    // The top byte is the digit sum of the start times in seconds, modulo 255: 2, 202 and 387 give
    // 2 + 4 + 18 = 24, or 0x18. The next two bytes are the seconds from track 1 to the lead-out,
    // 627 - 2 = 625 = 0x0271, and the last byte is the track count.
    EXPECT_EQ(CddbDiscId(toc), 0x18027103u);
    EXPECT_TRUE(IsCdSource(cue_));
}

TEST_F(VolumeTest, FewerThanThreeTracksAddTheDiscLengthToTheSerial) {
    const QString one = cdtest::WriteCueImage(dir_.path(), QStringLiteral("one"), cdtest::Seconds({60}));
    DiscToc toc;
    ASSERT_TRUE(ReadDiscToc(one, toc));
    // 00:02:00 is 0x200; the disc's 4500 frames are added: 0x200 + 4500.
    EXPECT_EQ(AudioCdSerial(toc), 0x1394u);
}

// The digits come from the hex text without padding, so a short number repeats some: ABCDEF gives
// ABCD and CDEF. With four digits or fewer each half is the whole text, as 1234 gives 12341234 and
// 0 gives 00.
TEST(SerialTextTest, FirstFourAndLastFourHexDigitsWithoutLeadingZeros) {
    const struct {
        quint32 serial;
        const char* text;
    } cases[] = {{0x1A2B3C4Du, "1A2B3C4D"},
                 {0xF0E1D2C3u, "F0E1D2C3"},
                 {0x00ABCDEFu, "ABCDCDEF"},
                 {0x0012ABCDu, "12ABABCD"},
                 {0x93300u, "93303300"},
                 {0x1234u, "12341234"},
                 {0xAu, "AA"},
                 {0u, "00"}};
    for (const auto& c : cases)
        EXPECT_EQ(SerialText(c.serial), QString::fromLatin1(c.text)) << c.text;
}

TEST_F(VolumeTest, HostileSourcesAreRefusedWithoutACrash) {
    // The file is closed, and so written out, when f goes out of scope, before the loop below
    // reads it.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString sources[] = {
        write(QStringLiteral("missing.cue"),
              "FILE \"nothere.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"),
        write(QStringLiteral("garbage.cue"), QByteArray(300, '\xff')),
        write(QStringLiteral("empty.cue"), QByteArray()),
        write(QStringLiteral("plain.bin"), QByteArray(4096, '\0')),
        dir_.path(),
        dir_.filePath(QStringLiteral("absent")),
        QString(),
    };
    for (const QString& s : sources) {
        DiscToc toc;
        EXPECT_FALSE(ReadDiscToc(s, toc)) << s.toStdString();
        // A refused source leaves the table empty; the track named in missing.cue, for one, must
        // not stay in it.
        EXPECT_EQ(toc.TrackCount(), 0);
    }
    EXPECT_FALSE(IsCdSource(dir_.filePath(QStringLiteral("plain.bin"))));
}

TEST_F(VolumeTest, DriveInfoOfAnImageAFolderAndNothing) {
    const DriveInfo cd = GetDriveInfo(cue_);
    EXPECT_EQ(cd.DriveType, QStringLiteral("[CD Rom Drive]"));
    EXPECT_EQ(cd.SerialNumber, QStringLiteral("93303300"));
    EXPECT_EQ(cd.FileSystem, QStringLiteral("CDFS"));
    EXPECT_TRUE(cd.Unused.isEmpty());

    const DriveInfo folder = GetDriveInfo(dir_.path());
    EXPECT_NE(folder.DriveType, QStringLiteral("[CD Rom Drive]"));
    // The folder's drive depends on the computer, so the checks hold for whatever it is: not a CD
    // and, when Qt knows the volume, with a type and a size.
    if (QStorageInfo(dir_.path()).isValid()) {
        EXPECT_NE(folder.DriveType, QStringLiteral("[Unknown]"));
        EXPECT_NE(folder.TotalBytes, QStringLiteral("0"));
        EXPECT_EQ(folder.UsedBytes.toLongLong(),
                  folder.TotalBytes.toLongLong() - folder.FreeBytes.toLongLong());
    } else {
        // A bare root (a chroot) whose mount table names no volume for the folder: the
        // folder's drive is not known, and says so as a failed query does.
        EXPECT_EQ(folder.DriveType, QStringLiteral("[Unknown]"));
        EXPECT_EQ(folder.TotalBytes, QStringLiteral("0"));
    }

    // A null path and a path with nothing there give the same record. Its serial, 00, is also what
    // SerialText makes of 0.
    for (const QString& none : {QString(), dir_.filePath(QStringLiteral("absent"))}) {
        const DriveInfo d = GetDriveInfo(none);
        EXPECT_EQ(d.DriveType, QStringLiteral("[Unknown]"));
        EXPECT_EQ(d.SerialNumber, QStringLiteral("00"));
        EXPECT_EQ(d.FreeBytes, QStringLiteral("0"));
        EXPECT_TRUE(d.VolumeName.isEmpty());
    }
}

TEST_F(VolumeTest, StatusAnswersInEachTimeFormat) {
    ASSERT_EQ(
        send(QStringLiteral("open \"") + cue_ + QStringLiteral("\" type cdaudio alias cd wait shareable")),
        kCdOk);
    EXPECT_EQ(ask(QStringLiteral("status cd media present")), QStringLiteral("true"));
    EXPECT_EQ(ask(QStringLiteral("status cd number of tracks")), QStringLiteral("3"));
    EXPECT_EQ(ask(QStringLiteral("status cd mode")), QStringLiteral("stopped"));
    EXPECT_EQ(ask(QStringLiteral("status cd time format")), QStringLiteral("msf"));
    EXPECT_EQ(ask(QStringLiteral("status cd length track 2")), QStringLiteral("03:05:00"));
    EXPECT_EQ(ask(QStringLiteral("status cd position track 3")), QStringLiteral("06:27:00"));
    // The disc's length is the time of the lead-out, 47025 / 75 = 627 seconds, so it counts the
    // two seconds before track 1.
    EXPECT_EQ(ask(QStringLiteral("status cd length")), QStringLiteral("10:27:00"));
    EXPECT_EQ(ask(QStringLiteral("status cd type track 1")), QStringLiteral("audio"));
    // The format holds until it is set again. A disc just opened stands at the start of track 1:
    // 150 frames, or 2000 ms.
    ask(QStringLiteral("set cd time format ms"));
    EXPECT_EQ(ask(QStringLiteral("status cd time format")), QStringLiteral("milliseconds"));
    EXPECT_EQ(ask(QStringLiteral("status cd length track 1")), QStringLiteral("200000"));
    EXPECT_EQ(ask(QStringLiteral("status cd length")), QStringLiteral("627000"));
    EXPECT_EQ(ask(QStringLiteral("status cd position")), QStringLiteral("2000"));
    ask(QStringLiteral("set cd time format tmsf"));
    // In tmsf the fields after the track may be left out, so 2 is the start of track 2. Replies
    // count minutes, seconds and frames from the start of the track.
    ask(QStringLiteral("seek cd to 2"));
    EXPECT_EQ(ask(QStringLiteral("status cd current track")), QStringLiteral("2"));
    EXPECT_EQ(ask(QStringLiteral("status cd position")), QStringLiteral("02:00:00:00"));
    ask(QStringLiteral("seek cd to 3:00:10:05"));
    EXPECT_EQ(ask(QStringLiteral("status cd position")), QStringLiteral("03:00:10:05"));
    // The place on the disc survives a change of format: the end, sought under tmsf, reads in msf
    // as the lead-out's 10:27:00.
    ask(QStringLiteral("seek cd to end"));
    ask(QStringLiteral("set cd time format msf"));
    EXPECT_EQ(ask(QStringLiteral("status cd position")), QStringLiteral("10:27:00"));
}

TEST_F(VolumeTest, RefusalsCarryTheirNumbers) {
    const QString open = QStringLiteral("open \"") + cue_ + QStringLiteral("\" type cdaudio alias cd");
    // The cases below need this device open and still in msf, the format it starts with: 99:00:00
    // is past the disc's 10:27:00, and 1:00:00 to 0:30:00 ends before it begins.
    ASSERT_EQ(send(open), kCdOk);
    const struct {
        QString command;
        unsigned long code;
    } cases[] = {
        {open, kCdErrDuplicateAlias},
        {QStringLiteral("status dvd mode"), kCdErrInvalidDeviceName},
        {QStringLiteral("eject cd"), kCdErrUnrecognizedCommand},
        {QString(), kCdErrMissingCommandString},
        {QStringLiteral("status cd colour"), kCdErrUnrecognizedKeyword},
        {QStringLiteral("set cd time format frames"), kCdErrBadTimeFormat},
        {QStringLiteral("status cd length track 4"), kCdErrOutOfRange},
        {QStringLiteral("status cd length track x"), kCdErrBadInteger},
        {QStringLiteral("seek cd to 99:00:00"), kCdErrOutOfRange},
        {QStringLiteral("set cd door open"), kCdErrUnsupportedFunction},
        {QStringLiteral("play cd from 1:00:00 to 0:30:00"), kCdErrOutOfRange},
        {QStringLiteral("open \"") + dir_.path() + QStringLiteral("\" type cdaudio alias other"),
         kCdErrInvalidDeviceName},
        {QStringLiteral("open \"") + cue_ + QStringLiteral("\" type waveaudio alias w"),
         kCdErrInvalidDeviceName},
    };
    // The cases share one device, so a refused command must leave it open and its time format as
    // it was, or a later case would get another number.
    for (const auto& c : cases)
        EXPECT_EQ(send(c.command), c.code) << c.command.toStdString();
    // A negative time in milliseconds, as a rewind past the start sends it.
    send(QStringLiteral("set cd time format ms"));
    // The minus sign has to pass as part of the number, so that the answer is out of range and not
    // a bad integer.
    EXPECT_EQ(send(QStringLiteral("seek cd to -7000")), kCdErrOutOfRange);
    EXPECT_FALSE(CdAudioErrorText(kCdErrOutOfRange).isEmpty());
    // Aliases match in capitals or small letters, and are forgotten once their device is closed.
    EXPECT_TRUE(IsCdAudioAlias(QStringLiteral("CD")));
    EXPECT_EQ(send(QStringLiteral("close all")), kCdOk);
    EXPECT_FALSE(IsCdAudioAlias(QStringLiteral("cd")));
    EXPECT_EQ(send(QStringLiteral("status cd mode")), kCdErrInvalidDeviceName);
}

// An output that "plays" as fast as the test says.
class StepOutput : public CdAudioOutput {
public:
    // The counter is the test's own variable and not a copy: the test moves playback on by writing
    // to it.
    explicit StepOutput(int* played) : played_(played) {}
    bool Start(const QString&, int from, int to) override {
        *played_ = 0;
        // The end frame is not part of the range, so 15150 to 29025 is 13875 frames, exactly track
        // 2.
        length_ = to - from;
        return true;
    }
    void Pause() override {}
    void Resume() override {}
    void Stop() override {}
    int PlayedFrames() const override { return *played_; }
    // Nothing is signalled at the end; the device learns of it by asking.
    bool Finished() const override { return *played_ >= length_; }

private:
    int* played_;
    int length_ = 0;
};

TEST_F(VolumeTest, PlayFollowsTheOutputAndStopsAtTheEnd) {
    ASSERT_EQ(send(QStringLiteral("open \"") + cue_ + QStringLiteral("\" alias cd")), kCdOk);
    // No sound output: play is refused and the device stays stopped.
    EXPECT_EQ(send(QStringLiteral("play cd")), kCdErrHardware);
    EXPECT_EQ(ask(QStringLiteral("status cd mode")), QStringLiteral("stopped"));

    int played = 0;
    SetCdAudioOutput([&played] { return std::make_unique<StepOutput>(&played); });
    ask(QStringLiteral("set cd time format tmsf"));
    // In tmsf this runs from the start of track 2 to the start of track 3, which is track 2 alone.
    ASSERT_EQ(send(QStringLiteral("play cd from 2 to 3")), kCdOk);
    EXPECT_EQ(ask(QStringLiteral("status cd mode")), QStringLiteral("playing"));
    // 61 seconds and 7 frames into track 2, which tmsf shows as 01:01:07 after the track number.
    played = 75 * 61 + 7;
    EXPECT_EQ(ask(QStringLiteral("status cd position")), QStringLiteral("02:01:01:07"));
    ask(QStringLiteral("pause cd"));
    EXPECT_EQ(ask(QStringLiteral("status cd mode")), QStringLiteral("paused"));
    ask(QStringLiteral("resume cd"));
    // All 13875 frames are played. The device then stands at the end of the range, frame 29025,
    // which is the first frame of track 3, so that is the current track.
    played = 185 * 75;
    EXPECT_EQ(ask(QStringLiteral("status cd mode")), QStringLiteral("stopped"));
    EXPECT_EQ(ask(QStringLiteral("status cd current track")), QStringLiteral("3"));
}

// A track's start and length read in milliseconds and played back in milliseconds are its own
// frames, first sector to last, whatever fraction of a second it ends on.
TEST_F(VolumeTest, ATrackPlayedByItsMillisecondsIsItsFramesExactly) {
    // Tracks of 226, 374 and 151 frames, none a whole number of seconds. A frame is 13.33 ms, so
    // whole milliseconds lose a fraction: track 1 ends at frame 376, or 5013.33 ms, and 5013 ms
    // simply cut off would be frame 375.
    const QString odd =
        cdtest::WriteCueImage(dir_.path(), QStringLiteral("odd"), {75 * 3 + 1, 75 * 4 + 74, 151});
    ASSERT_FALSE(odd.isEmpty());
    ASSERT_EQ(send(QStringLiteral("open \"") + odd + QStringLiteral("\" alias cd")), kCdOk);
    int played = 0;
    int from = -1, to = -1;
    // Records the range of disc frames the device made of the milliseconds, then plays it as
    // StepOutput does.
    struct Span : StepOutput {
        Span(int* played, int* from, int* to) : StepOutput(played), from_(from), to_(to) {}
        bool Start(const QString& source, int from, int to) override {
            *from_ = from;
            *to_ = to;
            return StepOutput::Start(source, from, to);
        }
        int *from_, *to_;
    };
    SetCdAudioOutput([&] { return std::make_unique<Span>(&played, &from, &to); });
    ask(QStringLiteral("set cd time format ms"));
    // The start of each track and then the lead-out, 901, so entry t - 1 is where track t starts
    // and entry t where it ends.
    const int starts[] = {150, 150 + 226, 150 + 226 + 374, 150 + 226 + 374 + 151};
    for (int t = 1; t <= 3; ++t) {
        const qint64 start = ask(QStringLiteral("status cd position track %1").arg(t)).toLongLong();
        const qint64 length = ask(QStringLiteral("status cd length track %1").arg(t)).toLongLong();
        // The end is the sum of two rounded numbers: track 2 starts at 5013.33 ms and lasts
        // 4986.67 ms, and the sum must still come out at frame 750. The counter stays at 0, so
        // from the second round on each play replaces one not yet finished.
        ASSERT_EQ(send(QStringLiteral("play cd from %1 to %2").arg(start).arg(start + length)), kCdOk);
        EXPECT_EQ(from, starts[t - 1]) << "track " << t;
        EXPECT_EQ(to, starts[t]) << "track " << t;
    }
}

// The program's own sound output on a computer without one plays the frames in silence, in real
// time, as the media player plays a file there; it is not a failure of the device.
TEST_F(VolumeTest, WithoutASoundOutputTheSinkPlaysInSilenceInRealTime) {
    if (!QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "this computer has a sound output";
    SetCdAudioOutput(MakeCdAudioSink);
    ASSERT_EQ(send(QStringLiteral("open \"") + cue_ + QStringLiteral("\" alias cd")), kCdOk);
    ask(QStringLiteral("set cd time format ms"));
    ASSERT_EQ(send(QStringLiteral("play cd from 2000 to 2400")), kCdOk);
    EXPECT_EQ(ask(QStringLiteral("status cd mode")), QStringLiteral("playing"));
    QElapsedTimer clock;
    // The clock starts after play has begun, so it can show a little less than the 400 ms; the
    // bound of 350 leaves room for that.
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ask(QStringLiteral("status cd mode")) == QLatin1String("stopped"); }, 60000));
    EXPECT_GE(clock.elapsed(), 350); // no sooner than the 400 ms played; a busy machine only adds
    EXPECT_EQ(ask(QStringLiteral("status cd position")), QStringLiteral("2400"));
}

TEST_F(VolumeTest, SectorStreamReadsTheChosenFramesOfTheImage) {
    // Each sector of a one-second disc carries its own number in every byte.
    const QString cue = cdtest::WriteCueImage(dir_.path(), QStringLiteral("marked"), {75});
    ASSERT_FALSE(cue.isEmpty());
    QFile bin(dir_.filePath(QStringLiteral("marked.bin")));
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    // The image's bin file is written over with as many sectors as the sheet describes, so that
    // each byte read back tells which sector it came from.
    for (int s = 0; s < 75; ++s)
        bin.write(QByteArray(kSectorBytes, char(s)));
    // Closed before the stream opens it, as bytes still in the buffer would be missing from the
    // file.
    bin.close();

    CdSectorStream stream;
    // Positions are disc frames, so the 150 of the lead-in come off first: 160 to 163 are sectors
    // 10, 11 and 12 of the bin file, with the end left out.
    ASSERT_TRUE(stream.openSource(cue, 150 + 10, 150 + 13));
    const QByteArray pcm = stream.readAll();
    ASSERT_EQ(pcm.size(), 3 * kSectorBytes);
    EXPECT_EQ(pcm.at(0), char(10));
    EXPECT_EQ(pcm.at(2 * kSectorBytes + 5), char(12));
    EXPECT_TRUE(stream.atEnd());

    CdSectorStream before;
    EXPECT_FALSE(before.openSource(cue, 100, 200)); // inside the lead-in
    CdSectorStream none;
    EXPECT_FALSE(none.openSource(dir_.filePath(QStringLiteral("absent.cue")), 150, 160));
}

} // namespace

// The mount table is read as the kernel writes it: any number of optional fields before "-",
// names with the kernel's octal escapes, a closing "/" dropped; a line without its fields, or with
// a mount point that is not absolute, is left out.
TEST(MountTableTest, EntriesWithEscapesOptionalFieldsAndBrokenLines) {
    const QByteArray text =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 0:38 / /mnt/My\\040Music\\134x rw,nosuid shared:20 master:3 - fuse.sshfs me@host:/a\\040b rw\n"
        "41 22 0:39 / /media/usb/ rw - vfat /dev/sdb1 rw\n"
        "42 22 0:40 / /srv/share rw - nfs4 server:/export rw,vers=4.2\n"
        "broken line without its fields\n"
        "43 22 0:41 / /tmp/cut rw - tmpfs\n"
        "44 22 0:42 / relative rw - tmpfs tmpfs rw\n"
        "\n"
        "45 22 0:43 / /dev/shm rw,nosuid - tmpfs tmpfs rw";
    const QVector<volume::MountEntry> table = volume::ParseMountInfo(text);
    const struct {
        const char* point;
        const char* source;
        const char* type;
    } expected[] = {{"/", "/dev/sda1", "ext4"},
                    {"/mnt/My Music\\x", "me@host:/a b", "fuse.sshfs"},
                    {"/media/usb", "/dev/sdb1", "vfat"},
                    {"/srv/share", "server:/export", "nfs4"},
                    {"/dev/shm", "tmpfs", "tmpfs"}};
    // Four of the nine lines are dropped: the broken one, 43, 44 and the empty one. Another count
    // ends the test here, since the loop indexes the table by the expected rows.
    ASSERT_EQ(table.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(table[qsizetype(i)].MountPoint.toStdString(), expected[i].point) << i;
        EXPECT_EQ(table[qsizetype(i)].Source.toStdString(), expected[i].source) << i;
        EXPECT_EQ(table[qsizetype(i)].FileSystem.toStdString(), expected[i].type) << i;
    }
    // This process's own table holds its root.
    bool root = false;
    for (const volume::MountEntry& m : volume::ReadMountTable())
        root = root || m.MountPoint == QLatin1String("/");
    EXPECT_TRUE(root);
}

TEST(MountTableTest, APathLiesOnTheLongestMountPointThatHoldsIt) {
    // The order matters: /home/u/share stands between / and /home, so for a path under it neither
    // the first nor the last entry that matches is the right one.
    const QVector<volume::MountEntry> table =
        volume::ParseMountInfo("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                               "40 22 0:38 / /home/u/share rw - fuse.sshfs me@host:/music rw\n"
                               "41 22 0:39 / /home rw - ext4 /dev/sda2 rw\n"
                               "42 22 0:40 / /mnt/My\\040Music rw - nfs4 server:/export rw\n");
    const struct {
        const char* path;
        const char* point;
    } cases[] = {{"/etc/fstab", "/"},
                 {"/", "/"},
                 {"/home", "/home"},
                 {"/home/u", "/home"},
                 {"/home/u/share", "/home/u/share"},
                 {"/home/u/share/a/b", "/home/u/share"},
                 {"/home/u/shared", "/home"}, // a longer name is not under the mount
                 {"/mnt/My Music/x", "/mnt/My Music"}};
    // A mount point holds a path equal to it or one that goes on with a slash, so /home/u/shared
    // falls to /home.
    for (const auto& c : cases)
        EXPECT_EQ(volume::MountPointOf(QString::fromUtf8(c.path), table).toStdString(), c.point) << c.path;
    // A table that could not be read holds no mount point.
    EXPECT_EQ(volume::MountPointOf(QStringLiteral("/home/u"), {}), QString());
}

TEST(MountTableTest, AFolderAskedOnAThreadAnswersWhatItIs) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A wait long enough for any busy machine: the answers, not the time, are what is checked.
    EXPECT_EQ(volume::AskIsFolder(dir.path(), 60000), std::optional<bool>(true));
    EXPECT_EQ(volume::AskIsFolder(dir.path() + QStringLiteral("/"), 60000), std::optional<bool>(true));
    EXPECT_EQ(volume::AskIsFolder(file.fileName(), 60000), std::optional<bool>(false));
    // A path with nothing there gets a definite false, as a file does, and not an empty optional.
    EXPECT_EQ(volume::AskIsFolder(dir.filePath(QStringLiteral("missing")), 60000),
              std::optional<bool>(false));
}
