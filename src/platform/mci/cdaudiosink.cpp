#include "cdaudiosink.h"

#include "disctoc.h"
#include "mcibackend.h"
#include "soundoutputwatch.h"
#include "threadedplayer.h"

#include <algorithm>
#include <atomic>
#include <cdio/cdio.h>
#include <cstring>
#include <memory>
#include <optional>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <vector>

namespace mci {

using volume::CdAudioOutput;
using volume::kFramesPerSecond;
using volume::kLeadInFrames;

CdSectorStream::~CdSectorStream() {
    closeSource();
}

bool CdSectorStream::openSource(const QString& source, int fromFrame, int toFrame) {
    closeSource();
    cd_ = volume::OpenCdSource(source);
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

// What the jobs on the sink thread use: shared with them, so that it outlives a thread left behind
// (one the sound server holds as its sink goes).
struct SinkShared {
    QObject* home = nullptr; // lives on the thread: the jobs are its queued calls
    // Made, read and deleted on the thread only: the sink owned by the Qt object tree there (by no
    // one until Stop hands it to that thread's event loop), the stream by the sink.
    QPointer<QAudioSink> sink;
    QPointer<CdSectorStream> stream;
    std::atomic<int> unfinished{0}; // jobs posted and not yet run
};

// The threads of the sinks let go of that may not have ended yet (the window's thread only).
std::vector<QPointer<QThread>>& endingThreads() {
    static std::vector<QPointer<QThread>> threads;
    return threads;
}

// At the end of the run (as the application object goes), a second at most for those threads, so
// that none is still taking its sink down as Qt Multimedia goes: the file players' own bound.
void awaitEndingThreads() {
    QDeadlineTimer deadline(ThreadedPlayer::kAnswerMs);
    for (const QPointer<QThread>& thread : endingThreads())
        if (thread) thread->wait(deadline);
    endingThreads().clear();
}

// The sink and the sectors it reads live on a thread of their own, whose event loop feeds the sound
// server: the window's thread may be busy for seconds (New Database opening a catalogue) while the
// track sounds on. The window asks that thread and waits for its answer as long as for a file's
// player at most (ThreadedPlayer::kAnswerMs); a job not done by then (the sound server stopped
// answering while the sink waited on it) is left to finish on its own, and until it has, nothing
// waits: each job is queued behind it and answered with its fallback. A stop and the thread's end
// are never waited for, so the exit ends as soon as with a file track.
class SinkThread {
public:
    SinkThread() : shared_(std::make_shared<SinkShared>()), thread_(new QThread) {
        static const bool awaited = [] {
            qAddPostRoutine(awaitEndingThreads);
            return true;
        }();
        (void)awaited;
        thread_->setObjectName(QStringLiteral("CD sound"));
        QObject::connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
        shared_->home = new QObject;
        shared_->home->moveToThread(thread_);
        thread_->start();
    }
    // The sink left and the home are deleted on the thread, which then ends; nothing waits for that.
    ~SinkThread() {
        QThread* thread = thread_;
        post([thread](SinkShared& s) {
            s.home->deleteLater(); // deleted as the thread ends, as a sink Stop let go of
            thread->quit();
        });
        auto& ending = endingThreads();
        ending.erase(std::remove_if(ending.begin(), ending.end(),
                                    [](const QPointer<QThread>& t) { return t.isNull(); }),
                     ending.end());
        ending.emplace_back(thread);
    }
    SinkThread(const SinkThread&) = delete;
    SinkThread& operator=(const SinkThread&) = delete;

    // Runs `job` on the thread; its answer, or `fallback` when it is not done in time or an earlier
    // job is still overdue.
    template <typename R, typename F> R run(F job, R fallback) {
        auto answer = std::make_shared<R>(fallback);
        const bool waits = !Busy();
        const auto done = post([job, answer](SinkShared& s) { *answer = job(s); });
        if (!waits) return fallback;
        if (!done->tryAcquire(1, ThreadedPlayer::kAnswerMs)) {
            overdue_ = true;
            return fallback;
        }
        return *answer;
    }
    // Runs `job` on the thread, without waiting for it.
    template <typename F> std::shared_ptr<QSemaphore> post(F job) {
        auto done = std::make_shared<QSemaphore>();
        ++shared_->unfinished;
        QMetaObject::invokeMethod(
            shared_->home,
            [s = shared_, job, done]() mutable {
                job(*s);
                --s->unfinished;
                done->release();
            },
            Qt::QueuedConnection);
        return done;
    }
    // True while a job that outlasted its wait, or one queued behind it, is not done yet.
    bool Busy() const {
        if (overdue_ && shared_->unfinished == 0) overdue_ = false;
        return overdue_;
    }

private:
    std::shared_ptr<SinkShared> shared_;
    QThread* thread_;
    mutable bool overdue_ = false;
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
        if (SoundOutputMissing()) {
            auto silent = std::make_unique<SilentCdOutput>();
            if (!silent->Start(source, fromFrame, toFrame)) return false;
            silent_ = std::move(silent);
            return true;
        }
        // After the sound server went away, Qt connects to it again here, or the track is refused;
        // so is one while the thread still waits on the server for an earlier sink.
        if (!RestoreSoundOutput() || feeder_.Busy()) {
            lost_ = true;
            return false;
        }
        failuresAtStart_ = SoundOutputFailures();
        still_.Reset();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return false;
        QAudioFormat format;
        format.setSampleRate(44100);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) return false;
        // Until the thread says otherwise, the track is taken as started: a start not done in time
        // plays once it is, or its frames stand still and the sound output's check says it is lost.
        last_ = SinkState();
        last_.exists = true;
        last_.state = QAudio::ActiveState;
        last_.atEnd = false;
        enum Started { No, Yes, Unanswered };
        const Started started = feeder_.run<Started>(
            [=](SinkShared& s) {
                auto sectors = std::make_unique<CdSectorStream>();
                if (!sectors->openSource(source, fromFrame, toFrame)) return No;
                // The stream is the sink's child: it lives as long as the sink reads from it.
                auto* sink = new QAudioSink(device, format);
                sectors->setParent(sink);
                s.stream = sectors.release();
                s.sink = sink;
                sink->start(s.stream);
                return sink->error() == QAudio::NoError ? Yes : No;
            },
            Unanswered);
        started_ = true;
        if (started == No) {
            Stop();
            return false;
        }
        return true;
    }
    void Pause() override {
        if (silent_) silent_->Pause();
        if (started_)
            feeder_.run(
                [](SinkShared& s) {
                    if (s.sink) s.sink->suspend();
                    return true;
                },
                false);
    }
    void Resume() override {
        if (silent_) silent_->Resume();
        if (started_)
            feeder_.run(
                [](SinkShared& s) {
                    if (s.sink) s.sink->resume();
                    return true;
                },
                false);
    }
    // Not waited for: nothing waits on a sink that goes (the exit least of all).
    void Stop() override {
        silent_.reset();
        if (!started_) return;
        started_ = false;
        // Deleting a sink lets its thread's event loop run; it goes from there, later.
        feeder_.post([](SinkShared& s) {
            QAudioSink* sink = s.sink;
            s.sink = nullptr;
            s.stream = nullptr;
            if (sink) {
                sink->stop();
                sink->deleteLater();
            }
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
        const SinkState now = state();
        if (finished(now)) return lost_;
        if (now.state == QAudio::SuspendedState) {
            still_.Reset();
            return false;
        }
        // The sink reports a failed stream, or the frames heard stand still (as they do while the
        // thread waits on a silent server).
        if (now.error != QAudio::FatalError && now.error != QAudio::IOError &&
            now.error != QAudio::OpenError) {
            if (!still_.StoodStill(now.processedUSecs)) return false;
        }
        lost_ = SoundOutputLostSince(failuresAtStart_).value_or(false);
        return lost_;
    }

private:
    // What the thread last said of the sink; the same again while it does not answer.
    SinkState state() const {
        if (!started_) return SinkState();
        if (feeder_.Busy()) return last_; // a question queued behind a late job answers nothing
        std::optional<SinkState> now = feeder_.run<std::optional<SinkState>>(
            [](SinkShared& s) {
                SinkState now;
                if (!s.sink || !s.stream) return std::optional<SinkState>(now);
                now.exists = true;
                now.processedUSecs = s.sink->processedUSecs();
                now.state = s.sink->state();
                now.error = s.sink->error();
                now.atEnd = s.stream->atEnd();
                return std::optional<SinkState>(now);
            },
            std::nullopt);
        if (now) last_ = *now;
        return last_;
    }
    static bool finished(const SinkState& now) {
        return !now.exists ||
               (now.atEnd && now.state != QAudio::ActiveState && now.state != QAudio::SuspendedState);
    }

    std::unique_ptr<SilentCdOutput> silent_;
    bool started_ = false; // a sink was started on the thread and not stopped since
    mutable SinkThread feeder_;
    mutable SinkState last_;
    // The sound output went away: seen while it played, or no output to start on.
    mutable bool lost_ = false;
    quint64 failuresAtStart_ = 0;
    mutable StillWatch still_; // the frames heard
};

} // namespace

std::unique_ptr<CdAudioOutput> MakeCdAudioSink() {
    return std::make_unique<CdAudioSink>();
}

} // namespace mci
