#include "cdaudiosink.h"

#include "disctoc.h"

#include <cdio/cdio.h>
#include <cstring>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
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
class CdAudioSink : public CdAudioOutput {
public:
    bool Start(const QString& source, int fromFrame, int toFrame) override {
        Stop();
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
        if (sink_) sink_->suspend();
    }
    void Resume() override {
        if (sink_) sink_->resume();
    }
    void Stop() override {
        if (sink_) sink_->stop();
        sink_.reset();
        stream_.reset();
    }
    int PlayedFrames() const override {
        return sink_ ? static_cast<int>(sink_->processedUSecs() * kFramesPerSecond / 1000000) : 0;
    }
    bool Finished() const override {
        return !sink_ || (stream_->atEnd() && sink_->state() != QAudio::ActiveState &&
                          sink_->state() != QAudio::SuspendedState);
    }

private:
    std::unique_ptr<CdSectorStream> stream_;
    std::unique_ptr<QAudioSink> sink_;
};

} // namespace

std::unique_ptr<CdAudioOutput> MakeCdAudioSink() {
    return std::make_unique<CdAudioSink>();
}

} // namespace volume
