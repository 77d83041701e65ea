// What a test's null sink (soundoutput.h) played, recorded from its monitor by parec: one channel of
// 16-bit samples at 44.1 kHz, in real time from the start of the recording, silence included. A
// test reads the samples while the recording goes on, and measures them with the functions below.
#pragma once

#include "soundoutput.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <vector>

class SinkRecording {
public:
    static constexpr int kRate = 44100;

    SinkRecording() = default;
    ~SinkRecording();
    SinkRecording(const SinkRecording&) = delete;
    SinkRecording& operator=(const SinkRecording&) = delete;

    // Starts recording the sink of `sound` (started); false with the reason in `why`. Returns once
    // the first samples are in.
    bool Start(const NullSinkSound& sound, QString* why);
    void Stop();
    // Every sample recorded so far.
    std::vector<qint16> Samples() const;

private:
    // Named without the application's name, which may hold a blank: a PulseAudio server address
    // is cut at blanks.
    QTemporaryDir scratch_{QDir::tempPath() + QStringLiteral("/sound-XXXXXX")};
    QString file_;
    QProcess parec_;
};

// Starts `sound` and the recording of it in `heard`, and plays this process's sound into it; false
// once it has said on stderr, after `who`, why there is no sound output.
bool StartHearing(NullSinkSound& sound, SinkRecording& heard, const char* who);
// The same without a recording: a child that cannot start its sound output says why and ends (4).
void StartSoundOrExit(NullSinkSound& sound);

namespace sinkmeasure {

// The lengths, in samples, of the silent stretches of [from, to) at least `shortest` samples long:
// no sample louder than a whisper (a tone's own crossings of zero are far shorter).
std::vector<int> SilentStretches(const std::vector<qint16>& samples, size_t from, size_t to, int shortest);

// The pitch of [from, from + count), in Hz, from how often the sound crosses zero; 0 for silence.
double Pitch(const std::vector<qint16>& samples, size_t from, size_t count);

// A window of 20 ms, in samples: short enough to lie inside one sound, long enough for its pitch.
constexpr size_t kWindow = SinkRecording::kRate / 50;

// Where the windows of [from, to) start that sound without a gap at `hz`, within `within` Hz.
std::vector<size_t> WindowsAt(const std::vector<qint16>& samples, size_t from, size_t to, double hz,
                              double within);

} // namespace sinkmeasure
