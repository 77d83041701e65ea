/*
 * Runs parec on the null sink's monitor and lets it write raw samples to a scratch file, which
 * Samples() reads back whole at each call, also while parec is still writing. StartHearing brings
 * up the server first, since the recorder connects to it, and then points this process at it. The
 * sinkmeasure functions work on such a copy alone: WindowsAt uses SilentStretches and Pitch to
 * find where a tone sounds.
 */
#include "sinkrecording.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/prctl.h>

namespace {
constexpr int kStart = 30000; // ms; the wait ends with the first samples
constexpr int kWhisper = 200; // of 32767: what a tone at half its range never stays under
} // namespace

SinkRecording::~SinkRecording() {
    Stop();
}

bool SinkRecording::Start(const NullSinkSound& sound, QString* why) {
    auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (parec.isEmpty()) return fail(QStringLiteral("needs parec (pulseaudio-utils)"));
    if (!scratch_.isValid()) return fail(QStringLiteral("no scratch folder"));
    file_ = scratch_.filePath(QStringLiteral("sink.raw"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QProcessEnvironment client = sound.ClientEnvironment();
    for (const QString& name : client.keys())
        env.insert(name, client.value(name));
    parec_.setProcessEnvironment(env);
    // Runs in the child before parec does: the kernel sends it SIGTERM when the thread that
    // started it ends, so that thread has to outlive the recording.
    parec_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    parec_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Written as it comes: a small latency keeps the file close behind what the sink plays.
    parec_.start(parec, {QStringLiteral("--device=cantorra_null.monitor"), QStringLiteral("--raw"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate),
                         QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=10"), file_});
    if (!parec_.waitForStarted(kStart)) return fail(QStringLiteral("parec did not start"));
    // An early end of parec stops the wait too; the file size then tells success from failure.
    if (!QTest::qWaitFor([&] { return QFile(file_).size() > 0 || parec_.state() == QProcess::NotRunning; },
                         kStart) ||
        QFile(file_).size() == 0)
        return fail(QStringLiteral("parec recorded nothing"));
    return true;
}

void SinkRecording::Stop() {
    if (parec_.state() == QProcess::NotRunning) return;
    parec_.terminate();
    if (!parec_.waitForFinished(5000)) parec_.kill();
    parec_.waitForFinished(5000);
}

std::vector<qint16> SinkRecording::Samples() const {
    QFile raw(file_);
    if (!raw.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = raw.readAll();
    // Halving drops an odd last byte, which a read during a write may find. The low byte comes
    // first: 0x38, 0xFF gives 0xFF38, which is -200.
    std::vector<qint16> samples(size_t(bytes.size()) / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qint16(quint8(bytes[int(2 * i)]) | (quint8(bytes[int(2 * i + 1)]) << 8));
    return samples;
}

bool StartHearing(NullSinkSound& sound, SinkRecording& heard, const char* who) {
    QString why;
    if (!sound.Start(&why) || !heard.Start(sound, &why)) {
        std::fprintf(stderr, "%sno sound output: %s\n", who, qPrintable(why));
        return false;
    }
    sound.UseInThisProcess();
    return true;
}

void StartSoundOrExit(NullSinkSound& sound) {
    QString why;
    if (!sound.Start(&why)) {
        std::fprintf(stderr, "no sound output: %s\n", qPrintable(why));
        std::_Exit(4);
    }
    sound.UseInThisProcess();
}

namespace sinkmeasure {

std::vector<int> SilentStretches(const std::vector<qint16>& samples, size_t from, size_t to, int shortest) {
    std::vector<int> stretches;
    to = std::min(to, samples.size());
    size_t quietFrom = from;
    // One step past the last sample closes a stretch that runs to the end. With ten samples from
    // 0, only sample 4 loud and `shortest` 4, the result is {4, 5}.
    for (size_t i = from; i <= to; ++i) {
        if (i < to && std::abs(samples[i]) < kWhisper) continue;
        if (int(i - quietFrom) >= shortest) stretches.push_back(int(i - quietFrom));
        quietFrom = i + 1;
    }
    return stretches;
}

double Pitch(const std::vector<qint16>& samples, size_t from, size_t count) {
    const size_t to = std::min(samples.size(), from + count);
    if (to <= from + 1) return 0;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    // Two crossings make one cycle. Over a window of 882 samples each crossing is worth 25 Hz, so
    // a 440 Hz tone with 17 or 18 crossings reads as 425 or 450, and `within` has to allow for
    // that.
    return crossings / 2.0 * SinkRecording::kRate / double(to - from);
}

std::vector<size_t> WindowsAt(const std::vector<qint16>& samples, size_t from, size_t to, double hz,
                              double within) {
    std::vector<size_t> at;
    to = std::min(to, samples.size());
    // A last window cut short by `to` is left out; 44 quiet samples in a row, about 1 ms, count as
    // a gap.
    for (size_t w = from; w + kWindow <= to; w += kWindow)
        if (SilentStretches(samples, w, w + kWindow, 44).empty() &&
            std::abs(Pitch(samples, w, kWindow) - hz) < within)
            at.push_back(w);
    return at;
}

} // namespace sinkmeasure
