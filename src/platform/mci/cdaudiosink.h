// The sound of the cdaudio device: reads a source's audio sectors with
// libcdio (drives and CUE images alike) and plays them on the default audio
// output through Qt Multimedia. Where the computer has no audio output at all
// the track plays without sound, in real time; an output that fails makes
// Start fail, and the device answers "play" with its hardware error. It is
// the cdaudio device's output (volume::SetCdAudioOutput), beside the file
// players whose sound output it shares.
#pragma once

#include "cdaudiodevice.h"

#include <memory>
#include <QByteArray>
#include <QIODevice>

namespace mci {

constexpr int kSectorBytes = 2352; // 588 stereo 16-bit samples at 44.1 kHz

// The audio sectors [from, to) of a source (absolute frame addresses) as one
// stream of little-endian 16-bit stereo PCM bytes.
class CdSectorStream : public QIODevice {
public:
    ~CdSectorStream() override;
    bool openSource(const QString& source, int fromFrame, int toFrame);
    void closeSource();
    bool atEnd() const override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void* cd_ = nullptr; // CdIo_t
    int next_ = 0, end_ = 0;
    QByteArray buffer_;
};

std::unique_ptr<volume::CdAudioOutput> MakeCdAudioSink();

} // namespace mci
