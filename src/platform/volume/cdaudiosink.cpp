#include "cdaudiosink.h"

#include "disctoc.h"
#include "mcibackend.h"
#include "soundoutputwatch.h"

#include <algorithm>
#include <cdio/cdio.h>
#include <cstring>
#include <memory>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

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

// The sink and the sectors it reads live on a thread of their own, whose event loop feeds the sound
// server: the window's thread may be busy for seconds (New Database opening a catalogue) while the
// track sounds on. The window asks that thread and waits for its answer, kAnswerMs at most; a
// thread that has not answered by then (the sound server gone while it held the connection) is
// given up for good, so the window waits so once, and the output counts as lost.
class SinkThread {
public:
    SinkThread() : thread_(new QThread) {
        thread_->setObjectName(QStringLiteral("CD sound"));
        context_ = new QObject;
        context_->moveToThread(thread_);
        thread_->start();
    }
    ~SinkThread() {
        if (hung_) return; // the thread and what it holds are left to the run
        run([this] {
            delete context_;
            return true;
        });
        thread_->quit();
        if (thread_->wait(kAnswerMs)) delete thread_;
    }
    SinkThread(const SinkThread&) = delete;
    SinkThread& operator=(const SinkThread&) = delete;

    // Runs `job` on the thread; its answer, or `fallback` when the thread does not answer.
    template <typename R, typename F> R run(F job, R fallback = R()) {
        if (hung_) return fallback;
        auto answer = std::make_shared<R>(fallback);
        auto done = std::make_shared<QSemaphore>();
        QMetaObject::invokeMethod(
            context_,
            [job, answer, done]() mutable {
                *answer = job();
                done->release();
            },
            Qt::QueuedConnection);
        if (!done->tryAcquire(1, kAnswerMs)) {
            hung_ = true;
            return fallback;
        }
        return *answer;
    }
    template <typename F> bool run(F job) { return run<bool>(std::move(job), false); }
    bool Hung() const { return hung_; }

private:
    static constexpr int kAnswerMs = 10000;
    QThread* thread_;
    QObject* context_ = nullptr;
    bool hung_ = false;
};

// What the window reads of the sink, taken on its thread in one go.
struct SinkState {
    bool exists = false;
    qint64 processedUSecs = 0;
    QAudio::State state = QAudio::StoppedState;
    QAudio::Error error = QAudio::NoError;
    bool atEnd = true; // the stream has handed over its last sector
};

class CdAudioSink : public CdAudioOutput {
public:
    ~CdAudioSink() override { Stop(); }
    bool Start(const QString& source, int fromFrame, int toFrame) override {
        Stop();
        lost_ = false;
        if (mci::SoundOutputMissing()) {
            auto silent = std::make_unique<SilentCdOutput>();
            if (!silent->Start(source, fromFrame, toFrame)) return false;
            silent_ = std::move(silent);
            return true;
        }
        // After the sound server went away, Qt connects to it again here, or the track is refused.
        if (!mci::RestoreSoundOutput() || feeder_.Hung()) {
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
        QPointer<QAudioSink>* sink = &sink_;
        QPointer<CdSectorStream>* stream = &stream_;
        const bool started = feeder_.run([=] {
            auto sectors = std::make_unique<CdSectorStream>();
            if (!sectors->openSource(source, fromFrame, toFrame)) return false;
            // The stream is the sink's child: it lives as long as the sink reads from it.
            auto* s = new QAudioSink(device, format);
            sectors->setParent(s);
            *stream = sectors.release();
            *sink = s;
            s->start(*stream);
            return s->error() == QAudio::NoError;
        });
        started_ = true;
        if (!started) {
            Stop();
            lost_ = feeder_.Hung();
            return false;
        }
        return true;
    }
    void Pause() override {
        if (silent_) silent_->Pause();
        if (started_)
            feeder_.run([sink = &sink_] {
                if (*sink) (*sink)->suspend();
                return true;
            });
    }
    void Resume() override {
        if (silent_) silent_->Resume();
        if (started_)
            feeder_.run([sink = &sink_] {
                if (*sink) (*sink)->resume();
                return true;
            });
    }
    void Stop() override {
        silent_.reset();
        if (!started_) return;
        started_ = false;
        // Deleting a sink lets its thread's event loop run; it goes from there, later.
        feeder_.run([sink = &sink_, stream = &stream_] {
            QAudioSink* s = *sink;
            *sink = nullptr;
            *stream = nullptr;
            if (s) {
                s->stop();
                s->deleteLater();
            }
            return true;
        });
    }
    int PlayedFrames() const override {
        if (silent_) return silent_->PlayedFrames();
        return static_cast<int>(state().processedUSecs * kFramesPerSecond / 1000000);
    }
    bool Finished() const override {
        if (silent_) return silent_->Finished();
        const SinkState now = state();
        return finished(now);
    }
    bool Lost() const override {
        if (lost_ || silent_ || !started_) return lost_;
        if (feeder_.Hung()) {
            lost_ = true;
            return lost_;
        }
        const SinkState now = state();
        if (finished(now)) return lost_;
        if (now.state == QAudio::SuspendedState) {
            still_.Reset();
            return false;
        }
        // The sink reports a failed stream, or the frames heard stand still.
        if (now.error != QAudio::FatalError && now.error != QAudio::IOError &&
            now.error != QAudio::OpenError) {
            if (!still_.StoodStill(now.processedUSecs)) return false;
        }
        lost_ = mci::SoundOutputLostSince(failuresAtStart_).value_or(false);
        return lost_;
    }

private:
    SinkState state() const {
        if (!started_) return SinkState();
        return feeder_.run<SinkState>([sink = &sink_, stream = &stream_] {
            SinkState now;
            if (!*sink || !*stream) return now;
            now.exists = true;
            now.processedUSecs = (*sink)->processedUSecs();
            now.state = (*sink)->state();
            now.error = (*sink)->error();
            now.atEnd = (*stream)->atEnd();
            return now;
        });
    }
    static bool finished(const SinkState& now) {
        return !now.exists ||
               (now.atEnd && now.state != QAudio::ActiveState && now.state != QAudio::SuspendedState);
    }

    std::unique_ptr<SilentCdOutput> silent_;
    // Made, read and deleted on the sink thread only: the sink owned by the Qt object tree there
    // (by no one until Stop hands it to that thread's event loop), the stream by the sink.
    QPointer<QAudioSink> sink_;
    QPointer<CdSectorStream> stream_;
    bool started_ = false; // a sink was started on the thread and not stopped since
    mutable SinkThread feeder_;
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
