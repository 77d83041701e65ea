// The CD's own sound output on a real sound server: a PulseAudio server of the test's own with a
// null sink, so Qt Multimedia's sink plays the frames of a CUE image in real time. The play
// panel's timer asks the device for its status, closes it and opens the next track, as it does
// with Repeat on; none of it runs inside a sink's deletion (Qt's PulseAudio sink lets the event
// loop run there), as after the first play no sink is deleted on the window's thread while the
// server works.
#include "cdaudiodevice.h"
#include "cdaudiosink.h"
#include "cueimage.h"
#include "soundoutput.h"

#include <execinfo.h>
#include <gtest/gtest.h>
#include <memory>
#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace volume;
using mci::MakeCdAudioSink;

namespace {

// True while the call stack runs inside the destructor of a QAudioSink.
bool insideSinkDeletion() {
    void* frames[128];
    const int n = backtrace(frames, 128);
    char** names = backtrace_symbols(frames, n);
    bool inside = false;
    for (int i = 0; names && i < n && !inside; ++i)
        inside = strstr(names[i], "_ZN10QAudioSinkD") != nullptr;
    free(names);
    return inside;
}

class CdSinkOnASoundServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sound_ = new NullSinkSound;
        if (sound_->Start(&problem_))
            sound_->UseInThisProcess();
        else if (problem_.isEmpty())
            problem_ = QStringLiteral("the null sink did not start");
    }
    void SetUp() override {
        if (!problem_.isEmpty()) GTEST_SKIP() << problem_.toStdString();
        ASSERT_FALSE(QMediaDevices::audioOutputs().isEmpty()) << "the null sink is not offered";
        ASSERT_TRUE(dir_.isValid());
        SetCdAudioOutput(MakeCdAudioSink);
    }
    void TearDown() override {
        QString reply;
        CdAudioSendString(QStringLiteral("close all"), reply);
        SetCdAudioOutput(nullptr);
        // The sinks let go of go now, on the event loop.
        QTest::qWait(50);
    }
    QString send(const QString& command, unsigned long* rc = nullptr) {
        QString reply;
        const unsigned long code = CdAudioSendString(command, reply);
        if (rc) *rc = code;
        return reply;
    }

    // Kept for the whole run: Qt connects to the server once per process.
    static inline NullSinkSound* sound_ = nullptr;
    static inline QString problem_;
    QTemporaryDir dir_;
};

// Every track's natural end is found by a status request; a timer asks for the status every
// millisecond, and at each stop closes the device and opens it again for the next track: every
// track plays to its end, and no request runs inside a sink's deletion (the CD's sink is deleted
// on its own thread, the sound output's check on its own).
TEST_F(CdSinkOnASoundServer, EveryTrackPlaysToItsEndAndNoRequestRunsInsideASinksDeletion) {
    const int tracks = 4;
    const QString cue = cdtest::WriteCueImage(dir_.path(), QStringLiteral("short"),
                                              std::vector<int>(size_t(tracks), 30)); // 0.4 s each
    ASSERT_FALSE(cue.isEmpty());
    const QString open = QStringLiteral("open \"") + cue + QStringLiteral("\" alias cd");
    int track = 1, ended = 0, asksInside = 0, closesInside = 0;
    QStringList failures;
    const auto playTrack = [&](int t) {
        unsigned long rc = 0;
        send(QStringLiteral("set cd time format tmsf"), &rc);
        if (rc) failures << QStringLiteral("set: %1").arg(rc);
        // The last track plays to the disc's end.
        send(t == tracks ? QStringLiteral("play cd from %1").arg(t)
                         : QStringLiteral("play cd from %1 to %2").arg(t).arg(t + 1),
             &rc);
        if (rc) failures << QStringLiteral("play %1: %2").arg(t).arg(rc);
    };
    unsigned long rc = 0;
    send(open, &rc);
    ASSERT_EQ(rc, kCdOk);
    playTrack(1);
    ASSERT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral(", ")).toStdString();

    QElapsedTimer clock;
    clock.start();
    const auto tick = [&] {
        if (ended >= tracks) return;
        const bool inside = insideSinkDeletion();
        unsigned long code = 0;
        const QString mode = send(QStringLiteral("status cd mode"), &code);
        if (inside) ++asksInside;
        if (code != kCdOk) {
            failures << QStringLiteral("status: %1").arg(code);
        } else if (mode == QLatin1String("stopped")) {
            ++ended;
            // The Repeat path: the device closes (its output with it) and opens for the next track.
            send(QStringLiteral("close cd"), &code);
            if (inside) ++closesInside;
            if (code != kCdOk) failures << QStringLiteral("close: %1").arg(code);
            if (ended < tracks) {
                send(open, &code);
                if (code != kCdOk) failures << QStringLiteral("open: %1").arg(code);
                playTrack(++track);
            }
        } else if (mode != QLatin1String("playing")) {
            failures << QStringLiteral("mode: ") + mode;
        }
    };
    // Two timers, as the program has the play panel's and others: a timer's own slot never runs
    // inside itself, the other's does.
    QTimer first, second;
    first.setInterval(1);
    second.setInterval(2);
    QObject::connect(&first, &QTimer::timeout, tick);
    QObject::connect(&second, &QTimer::timeout, tick);
    first.start();
    second.start();
    while (ended < tracks && clock.elapsed() < 180000) // a limit no load comes near
        QTest::qWait(5);
    first.stop();
    second.stop();
    EXPECT_EQ(ended, tracks);
    EXPECT_EQ(track, tracks);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QStringLiteral(", ")).toStdString();
    // No request reached the device from inside a sink's deletion, nor a close.
    EXPECT_EQ(asksInside, 0);
    EXPECT_EQ(closesInside, 0);
}

} // namespace
