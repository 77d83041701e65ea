// The MCI layer: splitting command strings, reply numbers, the audio-CD hook,
// and the file device procedures' exact commands against the recording fake.
#include "mcibackend.h"
#include "mcicdaudio.h"
#include "mcicommand.h"
#include "mcierrors.h"
#include "mcisend.h"
#include "playback/mcifiledevice.h"
#include "recordingbackend.h"

#include <gtest/gtest.h>

namespace {

// Puts a recording backend behind the MCI calls. The backend, the CD handler and the remembered
// device name outlast a single test, so TearDown resets all three; the tests that expect no open
// device or no CD handler depend on that.
class FakeMci : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<mci::RecordingBackend>();
        // The pointer is taken before the move, which hands the backend over. It may be used only
        // while that backend stays installed.
        fake_ = fake.get();
        mci::SetBackend(std::move(fake));
        MciResetDeviceName();
    }
    void TearDown() override {
        mci::SetBackend(nullptr);
        mci::SetCdAudioHandler(nullptr);
        MciResetDeviceName();
    }
    mci::RecordingBackend* fake_ = nullptr;
};

TEST(MciCommand, AQuotedRunIsOneWordAndTheTextIsRebuiltAsWritten) {
    // Starts at a value other than success, so the check below proves that ParseCommand writes the
    // error on success too.
    unsigned long error = 99;
    const auto c = mci::ParseCommand(QStringLiteral("open \"/a b/c d.mp3\" type MPEGVideo parent 7"), &error);
    ASSERT_TRUE(c);
    EXPECT_EQ(error, mci::kNoError);
    EXPECT_EQ(c->verb, "open");
    EXPECT_EQ(c->device, "/a b/c d.mp3");
    EXPECT_TRUE(c->quoted);
    EXPECT_EQ(c->args, QStringList({"type", "MPEGVideo", "parent", "7"}));
    // Option names are found whatever their case: "TYPE" finds the value after "type".
    EXPECT_EQ(c->ValueOf("TYPE").value_or(""), "MPEGVideo");
    EXPECT_EQ(c->Text(), "open \"/a b/c d.mp3\" type MPEGVideo parent 7");
}

TEST(MciCommand, TextsThatCannotBeSplitGiveTheirErrors) {
    unsigned long error = 0;
    EXPECT_FALSE(mci::ParseCommand(QStringLiteral("open \"/a b.mp3 type x"), &error));
    EXPECT_EQ(error, mci::kErrNoClosingQuote);
    EXPECT_FALSE(mci::ParseCommand(QStringLiteral("   "), &error));
    EXPECT_EQ(error, mci::kErrMissingCommandString);
    // The old text shows that a failing command clears the reply and does not leave a stale answer
    // in it.
    QString reply = QStringLiteral("old");
    EXPECT_EQ(mci::mciSendString(QStringLiteral("status \"x mode"), &reply, 128), mci::kErrNoClosingQuote);
    EXPECT_TRUE(reply.isEmpty());
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Reading stops at the first
// character that cannot continue the number, an exponent included, so "1e3" gives 1. Text without
// a leading number gives 0, and a number too large for 32 bits is held at 2147483647.
TEST(MciCommand, ReplyNumbersTakeTheLeadingNumberRoundedHalfToEven) {
    const struct {
        const char* reply;
        qint32 number;
    } cases[] = {{"", 0},
                 {"abc", 0},
                 {"12345", 12345},
                 {"  42 ms", 42},
                 {"2.5", 2},
                 {"3.5", 4},
                 {"-1", -1},
                 {"17abc", 17},
                 {".", 0},
                 {"1e3", 1},
                 {"99999999999", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(mci::ReplyNumber(QString::fromLatin1(c.reply)), c.number) << c.reply;
}

TEST_F(FakeMci, TheFileDeviceSendsExactlyTheseCommands) {
    const QString path = QStringLiteral("/music/My Song.mp3");
    // The same answer serves in either time format, so 2011 is both the end of each play command
    // and the length in milliseconds.
    fake_->Answer(QStringLiteral("status \"/music/My Song.mp3\" length"), 0, QStringLiteral("2011"));
    EXPECT_EQ(MciOpenFile(4242, path, QStringLiteral("MPEGVideo")), "Success");
    EXPECT_EQ(MciPlay(QString(), QString()), "Success");
    EXPECT_EQ(MciPause(), "Success");
    EXPECT_EQ(MciPlay(QStringLiteral("30000"), QString()), "Success");
    EXPECT_EQ(MciGetLengthMs(), 2011);
    EXPECT_EQ(MciClose(), "Success");
    const QString d = QStringLiteral("\"/music/My Song.mp3\"");
    // The whole log is compared, so order, spelling and case all count. Each play first sets the
    // format to frames and asks for the length, which becomes the end; an empty start becomes 0,
    // and a given one is passed on as it is. Reading the length in milliseconds switches the
    // format and then puts frames back, so later commands find the device in frames.
    EXPECT_EQ(fake_->Log(), QStringList({
                                "open " + d + " type MPEGVideo parent 4242 Style 1073741824",
                                "set " + d + " time format frames",
                                "status " + d + " length",
                                "play " + d + " from 0 to 2011",
                                "Pause " + d,
                                "set " + d + " time format frames",
                                "status " + d + " length",
                                "play " + d + " from 30000 to 2011",
                                "set " + d + " time format ms",
                                "status " + d + " length",
                                "set " + d + " time format frames",
                                "Close " + d,
                            }));
    // Closing does not clear the name, so later commands still address the closed device.
    EXPECT_EQ(MciDeviceName(), d);
}

// If the path ended at its first inner quote, the words after it would be read as options and the
// file would be opened as a cdaudio device with the alias cd. The whole path must stay the device,
// with MPEGVideo as the type and no alias.
TEST_F(FakeMci, APathHoldingQuotesStaysOneArgument) {
    const QString path = QStringLiteral("/music/say \"hi\" type cdaudio alias cd.mp3");
    MciOpenFile(1, path, QStringLiteral("MPEGVideo"));
    // ASSERT is needed here because front() requires a command to be there.
    ASSERT_EQ(fake_->Commands().size(), 1u);
    const mci::Command& c = fake_->Commands().front();
    EXPECT_EQ(c.device, path);
    EXPECT_EQ(c.ValueOf("type").value_or(""), "MPEGVideo");
    EXPECT_EQ(c.Find("alias"), -1);
    EXPECT_TRUE(fake_->IsOpen(path));
    // An empty mode means that the query succeeded with an empty reply; a failed one would give
    // "ERROR".
    EXPECT_EQ(MciGetMode(), "");
}

// With no device opened, the mode query reports failure as "ERROR" and the numeric ones as -1, so
// that 0 stays a valid position or length. MciClose returns the error's text, also when called
// again.
TEST_F(FakeMci, BeforeTheFirstOpenQueriesFailAndCloseGivesAnErrorText) {
    EXPECT_EQ(MciGetMode(), "ERROR");
    EXPECT_EQ(MciGetPosition(), -1);
    EXPECT_EQ(MciGetLengthMs(), -1);
    EXPECT_EQ(MciGetLengthFrames(), -1);
    EXPECT_NE(MciClose(), "Success");
    EXPECT_FALSE(MciClose().isEmpty());
}

TEST_F(FakeMci, AClosedDeviceIsStillAddressedAndFails) {
    MciOpenFile(1, QStringLiteral("/a.mp3"), QStringLiteral("MPEGVideo"));
    MciClose();
    EXPECT_EQ(MciGetMode(), "ERROR");
    // The expected text is looked up from the error number, so the test does not depend on its
    // wording.
    QString expected;
    mci::mciGetErrorString(mci::kErrInvalidDeviceName, &expected, 128);
    EXPECT_EQ(MciClose(), expected);
}

// Of the reply "0 0 352 288" the third number is the width and the fourth the height. The names cx
// and cy are taken in either case.
TEST_F(FakeMci, WindowSizeReadsWidthAndHeightForCxAndCyOnly) {
    MciOpenFile(1, QStringLiteral("/v.mpg"), QStringLiteral("MPEGVideo"));
    fake_->Answer(QStringLiteral("Where"), 0, QStringLiteral("0 0 352 288"));
    fake_->ClearLog();
    EXPECT_EQ(MciGetWindowSize(QStringLiteral("cx")), 352);
    EXPECT_EQ(MciGetWindowSize(QStringLiteral("CY")), 288);
    EXPECT_EQ(fake_->Log().size(), 2);
    EXPECT_EQ(MciGetWindowSize(QStringLiteral("width")), -1);
    // The count is still 2, so an unknown name is turned down before any command is sent.
    EXPECT_EQ(fake_->Log().size(), 2);
    fake_->Answer(QStringLiteral("Where"), mci::kErrUnsupportedFunction);
    EXPECT_EQ(MciGetWindowSize(QStringLiteral("cx")), -1);
}

// A size of 128 leaves room for 127 characters and the closing null, as with the Windows call. A
// null reply with size 0 is allowed when the caller does not want the answer.
TEST_F(FakeMci, RepliesAreCutToTheBuffer) {
    MciOpenFile(1, QStringLiteral("/a.mp3"), QStringLiteral("MPEGVideo"));
    fake_->Answer(QStringLiteral("status"), 0, QString(300, QLatin1Char('x')));
    QString reply;
    EXPECT_EQ(mci::mciSendString(QStringLiteral("status \"/a.mp3\" mode"), &reply, 128), 0u);
    EXPECT_EQ(reply.size(), 127);
    EXPECT_EQ(mci::mciSendString(QStringLiteral("status \"/a.mp3\" mode"), nullptr, 0), 0u);
}

// CD commands are known by the type in an open, by its alias and by the device name cdaudio.
// Without a handler all three fail with the same error, and the empty log shows that none falls
// through to the file backend, not even "status cd" after the failed open.
TEST_F(FakeMci, CdAudioCommandsAnswerNotReadyUntilAHandlerIsSet) {
    QString reply;
    EXPECT_EQ(mci::mciSendString(QStringLiteral("open \"/dev/sr0\" type cdaudio alias cd wait shareable"),
                                 &reply, 128),
              mci::kErrDeviceNotReady);
    EXPECT_EQ(mci::mciSendString(QStringLiteral("status cd number of tracks"), &reply, 128),
              mci::kErrDeviceNotReady);
    EXPECT_EQ(mci::mciSendString(QStringLiteral("status cdaudio media present"), &reply, 128),
              mci::kErrDeviceNotReady);
    EXPECT_TRUE(fake_->Log().isEmpty());
    QString text;
    EXPECT_TRUE(mci::mciGetErrorString(mci::kErrDeviceNotReady, &text, 128));
    EXPECT_EQ(text, "The device is not ready.");
}

// The handler gets the command text as written, and "CD" matches the alias cd. "close all"
// concerns both sides, so it appears in both lists, while the file's open reaches only the
// backend. Once the alias is dropped, "stop cd" goes to the backend like a command for any other
// device.
TEST_F(FakeMci, TheCdAudioHookGetsEveryCommandForTheCdAndCloseAll) {
    QStringList seen;
    mci::SetCdAudioHandler([&seen](const QString& command, QString& reply) -> unsigned long {
        seen << command;
        reply = QStringLiteral("12");
        return 0;
    });
    QString reply;
    EXPECT_EQ(mci::mciSendString(QStringLiteral("open \"/dev/sr0\" type cdaudio alias cd wait shareable"),
                                 &reply, 128),
              0u);
    EXPECT_EQ(mci::mciSendString(QStringLiteral("status CD number of tracks"), &reply, 128), 0u);
    EXPECT_EQ(reply, "12");
    MciOpenFile(1, QStringLiteral("/a.mp3"), QStringLiteral("MPEGVideo"));
    EXPECT_EQ(mci::mciSendString(QStringLiteral("close all"), nullptr, 0), 0u);
    // After close all the alias is gone: "cd" is no longer the CD's.
    mci::mciSendString(QStringLiteral("stop cd"), nullptr, 0);
    EXPECT_EQ(seen, QStringList({"open \"/dev/sr0\" type cdaudio alias cd wait shareable",
                                 "status CD number of tracks", "close all"}));
    EXPECT_EQ(fake_->Log(), QStringList({"open \"/a.mp3\" type MPEGVideo parent 1 Style 1073741824",
                                         "close all", "stop cd"}));
    EXPECT_FALSE(fake_->IsOpen(QStringLiteral("/a.mp3")));
}

} // namespace
