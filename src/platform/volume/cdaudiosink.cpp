#include "cdaudiosink.h"

#include "disctoc.h"

#include <algorithm>
#include <cdio/cdio.h>
#include <cstring>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaDevices>

namespace volume {

CdSectorStream::~CdSectorStream() {
    closeSource();
}

bool CdSectorStream::openSource(const QString& source, int fromFrame, int toFrame) {
    closeSource();
    cd_ = OpenCdSource(source);
    if (!cd_) return false;
    // Addresses count the two-second lead-in; sectors do not.
    next_ = fromFrame - kLeadInFrames;
    end_ = toFrame - kLeadInFrames;
    return next_ >= 0 && next_ <= end_ && open(QIODevice::ReadOnly);
}

void CdSectorStream::closeSource() {
    if (cd_) cdio_destroy(static_cast<CdIo_t*>(cd_));
    cd_ = nullptr;
}

bool CdSectorStream::atEnd() const {
    return next_ >= end_ && buffer_.isEmpty();
}

qint64 CdSectorStream::bytesAvailable() const {
    return buffer_.size() + QIODevice::bytesAvailable();
}

qint64 CdSectorStream::readData(char* data, qint64 maxSize) {
    if (buffer_.isEmpty() && next_ < end_ && cd_) {
        const int count = std::min(end_ - next_, kFramesPerSecond); // a second at a time
        buffer_.resize(qsizetype(count) * kSectorBytes);
        if (cdio_read_audio_sectors(static_cast<CdIo_t*>(cd_), buffer_.data(), next_,
                                    static_cast<uint32_t>(count)) != DRIVER_OP_SUCCESS)
            buffer_.fill('\0'); // an unreadable stretch plays as silence
        next_ += count;
    }
    const qint64 n = std::min<qint64>(maxSize, buffer_.size());
    memcpy(data, buffer_.constData(), static_cast<size_t>(n));
    buffer_.remove(0, n);
    return n;
}

namespace {

// Where the computer has no sound output at all, a track plays without sound: its frames pass
// in real time, as a file's do on the media player, so the clocks and the end of the track are
// the same; the playback commands say once that nothing is heard.
class SilentCdOutput : public CdAudioOutput {
public:
    bool Start(const QString& source, int fromFrame, int toFrame) override {
        Stop();
        CdSectorStream probe;
        if (!probe.openSource(source, fromFrame, toFrame)) return false;
        frames_ = toFrame - fromFrame;
        playedMs_ = 0;
        clock_.start();
        return true;
    }
    void Pause() override {
        if (!clock_.isValid()) return;
        playedMs_ += clock_.elapsed();
        clock_.invalidate();
    }
    void Resume() override {
        if (!clock_.isValid()) clock_.start();
    }
    void Stop() override {
        clock_.invalidate();
        playedMs_ = 0;
        frames_ = 0;
    }
    int PlayedFrames() const override {
        const qint64 ms = playedMs_ + (clock_.isValid() ? clock_.elapsed() : 0);
        return int(std::min<qint64>(frames_, ms * kFramesPerSecond / 1000));
    }
    bool Finished() const override { return PlayedFrames() >= frames_; }

private:
    QElapsedTimer clock_;
    qint64 playedMs_ = 0;
    int frames_ = 0;
};

class CdAudioSink : public CdAudioOutput {
public:
    bool Start(const QString& source, int fromFrame, int toFrame) override {
        Stop();
        if (QMediaDevices::audioOutputs().isEmpty()) {
            silent_ = std::make_unique<SilentCdOutput>();
            if (silent_->Start(source, fromFrame, toFrame)) return true;
            silent_.reset();
            return false;
        }
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return false;
        QAudioFormat format;
        format.setSampleRate(44100);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) return false;
        stream_ = std::make_unique<CdSectorStream>();
        if (!stream_->openSource(source, fromFrame, toFrame)) {
            stream_.reset();
            return false;
        }
        sink_ = std::make_unique<QAudioSink>(device, format);
        sink_->start(stream_.get());
        if (sink_->error() != QAudio::NoError) {
            Stop();
            return false;
        }
        return true;
    }
    void Pause() override {
        if (silent_) silent_->Pause();
        if (sink_) sink_->suspend();
    }
    void Resume() override {
        if (silent_) silent_->Resume();
        if (sink_) sink_->resume();
    }
    void Stop() override {
        silent_.reset();
        if (sink_) sink_->stop();
        sink_.reset();
        stream_.reset();
    }
    int PlayedFrames() const override {
        if (silent_) return silent_->PlayedFrames();
        return sink_ ? static_cast<int>(sink_->processedUSecs() * kFramesPerSecond / 1000000) : 0;
    }
    bool Finished() const override {
        if (silent_) return silent_->Finished();
        return !sink_ || (stream_->atEnd() && sink_->state() != QAudio::ActiveState &&
                          sink_->state() != QAudio::SuspendedState);
    }

private:
    std::unique_ptr<SilentCdOutput> silent_;
    std::unique_ptr<CdSectorStream> stream_;
    std::unique_ptr<QAudioSink> sink_;
};

} // namespace

std::unique_ptr<CdAudioOutput> MakeCdAudioSink() {
    return std::make_unique<CdAudioSink>();
}

} // namespace volume
