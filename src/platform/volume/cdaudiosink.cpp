#include "cdaudiosink.h"

#include "disctoc.h"
#include "soundoutputwatch.h"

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
#include <QPointer>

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
    ~CdAudioSink() override { Stop(); }
    bool Start(const QString& source, int fromFrame, int toFrame) override {
        Stop();
        lost_ = false;
        if (QMediaDevices::audioOutputs().isEmpty()) {
            auto silent = std::make_unique<SilentCdOutput>();
            if (!silent->Start(source, fromFrame, toFrame)) return false;
            silent_ = std::move(silent);
            return true;
        }
        // After the sound server went away, Qt connects to it again here, or the track is refused.
        if (!mci::RestoreSoundOutput()) {
            lost_ = true;
            return false;
        }
        failuresAtStart_ = mci::SoundOutputFailures();
        still_.Reset();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return false;
        QAudioFormat format;
        format.setSampleRate(44100);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) return false;
        auto stream = std::make_unique<CdSectorStream>();
        if (!stream->openSource(source, fromFrame, toFrame)) return false;
        // The stream is the sink's child: it lives as long as the sink reads from it, however late
        // the sink goes.
        auto* sink = new QAudioSink(device, format);
        stream->setParent(sink);
        stream_ = stream.release();
        sink_ = sink;
        sink->start(stream_);
        if (sink->error() != QAudio::NoError) {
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
        // Deleting a sink lets the event loop run (Qt's PulseAudio sink does), and an event then may
        // ask this output, or the device that owns it, anything, or close it. So the output lets
        // go of the sink first and the sink goes later, from the event loop; nothing here is
        // touched once the sink has been told to stop.
        silent_.reset();
        QAudioSink* sink = sink_;
        sink_ = nullptr;
        stream_ = nullptr;
        if (!sink) return;
        sink->stop();
        sink->deleteLater();
    }
    int PlayedFrames() const override {
        if (silent_) return silent_->PlayedFrames();
        return sink_ ? static_cast<int>(sink_->processedUSecs() * kFramesPerSecond / 1000000) : 0;
    }
    bool Finished() const override {
        if (silent_) return silent_->Finished();
        return !sink_ || !stream_ ||
               (stream_->atEnd() && sink_->state() != QAudio::ActiveState &&
                sink_->state() != QAudio::SuspendedState);
    }
    bool Lost() const override {
        if (lost_ || silent_ || !sink_ || !stream_ || Finished()) return lost_;
        if (sink_->state() == QAudio::SuspendedState) {
            still_.Reset();
            return false;
        }
        // The sink reports a failed stream, or the frames heard stand still.
        const QAudio::Error error = sink_->error();
        if (error != QAudio::FatalError && error != QAudio::IOError && error != QAudio::OpenError) {
            if (!still_.StoodStill(sink_->processedUSecs())) return false;
        }
        lost_ = mci::SoundOutputLostSince(failuresAtStart_);
        return lost_;
    }

private:
    std::unique_ptr<SilentCdOutput> silent_;
    // Owned by the Qt object tree, not here: the sink by no one until Stop hands it to the event
    // loop, the stream by the sink.
    QPointer<QAudioSink> sink_;
    QPointer<CdSectorStream> stream_;
    // The sound output went away: seen while it played, or no output to start on.
    mutable bool lost_ = false;
    quint64 failuresAtStart_ = 0;
    mutable mci::StillWatch still_; // the frames heard
};

} // namespace

std::unique_ptr<CdAudioOutput> MakeCdAudioSink() {
    return std::make_unique<CdAudioSink>();
}

} // namespace volume
