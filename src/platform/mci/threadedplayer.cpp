#include "threadedplayer.h"

#include "actionwaits.h"
#include "sinkclock.h"

#include <QAudioOutput>
#include <QDeadlineTimer>
#include <QFile>
#include <QMediaMetaData>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace mci {

// What the player last said.
struct ThreadedPlayer::Said {
    qint64 position = 0;
    qint64 duration = 0;
    QMediaPlayer::PlaybackState state = QMediaPlayer::StoppedState;
    QMediaPlayer::MediaStatus status = QMediaPlayer::NoMedia;
    QMediaPlayer::Error error = QMediaPlayer::NoError;
    bool video = false;
    QSize resolution;
};

namespace {

// The threads of the players let go of that may not have ended yet (the caller's thread only).
std::vector<QPointer<QThread>>& endingThreads() {
    static std::vector<QPointer<QThread>> threads;
    return threads;
}

// GStreamer's PulseAudio sinks share one main loop, which the last sink to close frees; a sink
// being made on another thread reads that loop without a hold and locks it, freed or not, and the
// program ends. So players that play through GStreamer take turns: one job at a time across all
// their threads.
std::mutex& turns() {
    static std::mutex m;
    return m;
}

} // namespace

struct ThreadedPlayer::Shared {
    // Lives on the player's thread: the jobs are its queued calls.
    QObject* home = nullptr;
    // Made, used and deleted on the player's thread; declared so that the player goes first.
    std::unique_ptr<QFile> file;
    std::unique_ptr<QAudioOutput> audio;
    std::unique_ptr<QMediaPlayer> player;
    // Sound outputs taken out of the player, deleted at its next job (in a turn, as the last sink
    // to close may be among them).
    std::vector<std::unique_ptr<QAudioOutput>> retired;
    // setMuted's state and holdSound's (the player's thread only); the output is muted while either.
    bool muted = false;
    bool held = false;
    void applyMute() {
        if (audio) audio->setMuted(muted || held);
    }

    std::atomic<int> unfinished{0}; // jobs posted and not yet run
    bool takesTurns = false;        // set before the thread starts

    mutable std::mutex mutex;
    Said said;                       // under `mutex`
    ThreadedPlayer* owner = nullptr; // under `mutex`; cleared when the owner goes
    // What the commands posted and not yet run will have done, in their order, by their job's
    // number (under `mutex`): what the player says meanwhile is taken down with these on top, so a
    // job that ends before them (the player made, on a first start) does not answer for them.
    std::vector<std::pair<quint64, Effect>> pending;
    quint64 jobs = 0; // under `mutex`

    // On the player's thread: takes down what the player says now. Its position is a question to
    // the pipeline's sink, whose PulseAudio clock, asked often while a seek's flush settles, is left
    // stuck far more often (six seeks in a hundred against one): while the player plays, the
    // position is what it last reported (a tenth of a second at most before), and asked only while
    // it stands still.
    void note() {
        if (!player) return; // being deleted
        Said now;
        now.state = player->playbackState();
        now.position = now.state == QMediaPlayer::PlayingState ? -1 : player->position();
        now.duration = player->duration();
        now.status = player->mediaStatus();
        now.error = player->error();
        now.video = player->hasVideo();
        now.resolution = player->metaData().value(QMediaMetaData::Resolution).toSize();
        std::lock_guard<std::mutex> lock(mutex);
        if (now.position < 0) now.position = said.position;
        said = now;
        for (const auto& expected : pending)
            expected.second(said);
    }
    void notePosition(qint64 position) {
        std::lock_guard<std::mutex> lock(mutex);
        said.position = position;
        for (const auto& expected : pending)
            expected.second(said);
    }
    Said last() const {
        std::lock_guard<std::mutex> lock(mutex);
        return said;
    }
    // On the caller's thread, as a command is posted: its number, and what it will have done,
    // answered until it has run (all along, when it does not finish in time).
    quint64 post(Effect effect) {
        std::lock_guard<std::mutex> lock(mutex);
        const quint64 job = ++jobs;
        if (effect) {
            effect(said);
            pending.emplace_back(job, std::move(effect));
        }
        return job;
    }
    // On the player's thread, once job `job` has run: the player says what it did from now on.
    void ran(quint64 job) {
        std::lock_guard<std::mutex> lock(mutex);
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [job](const auto& expected) { return expected.first == job; }),
                      pending.end());
    }
};

ThreadedPlayer::ThreadedPlayer(bool onGStreamer) : shared_(std::make_shared<Shared>()) {
    shared_->takesTurns = onGStreamer;
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("Player"));
    QObject::connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    shared_->home = new QObject;
    shared_->home->moveToThread(thread_);
    shared_->owner = this;
    thread_->start();
    command([](Shared& s) {
        // Before the pipeline is made; the first call starts GStreamer.
        if (s.takesTurns) ClockPlayersBySink();
        s.player = std::make_unique<QMediaPlayer>();
        s.audio = std::make_unique<QAudioOutput>();
        s.player->setAudioOutput(s.audio.get());
        QMediaPlayer* p = s.player.get();
        Shared* raw = &s; // the player, and so its connections, go before the shared state
        const auto note = [raw] { raw->note(); };
        QObject::connect(p, &QMediaPlayer::positionChanged, p, [raw](qint64 at) { raw->notePosition(at); });
        QObject::connect(p, &QMediaPlayer::durationChanged, p, note);
        QObject::connect(p, &QMediaPlayer::playbackStateChanged, p, note);
        QObject::connect(p, &QMediaPlayer::mediaStatusChanged, p, note);
        QObject::connect(p, &QMediaPlayer::errorOccurred, p, note);
        QObject::connect(p, &QMediaPlayer::hasVideoChanged, p, note);
        QObject::connect(p, &QMediaPlayer::metaDataChanged, p, note);
        // Passed on to the owner's thread (queued, as it lives there), unless the owner has gone.
        std::lock_guard<std::mutex> lock(s.mutex);
        if (ThreadedPlayer* owner = s.owner) {
            QObject::connect(p, &QMediaPlayer::positionChanged, owner, &ThreadedPlayer::positionChanged);
            QObject::connect(p, &QMediaPlayer::mediaStatusChanged, owner,
                             &ThreadedPlayer::mediaStatusChanged);
            QObject::connect(p, &QMediaPlayer::errorOccurred, owner, &ThreadedPlayer::errorOccurred);
        }
    });
}

ThreadedPlayer::~ThreadedPlayer() {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->owner = nullptr;
    }
    QThread* thread = thread_;
    const bool keep = keep_;
    run(
        [thread, keep](Shared& s) {
            s.player->stop();
            if (keep) {
                s.player->disconnect(); // nothing of it is heard of again
                (void)s.player.release();
                (void)s.audio.release();
                (void)s.file.release();
            } else {
                s.player.reset();
                s.audio.reset();
                s.file.reset();
            }
            s.home->deleteLater(); // deleted as the thread ends
            thread->quit();
        },
        Call::Parting);
    // The thread object deletes itself once the thread has ended (on this thread's event loop).
    auto& ending = endingThreads();
    ending.erase(
        std::remove_if(ending.begin(), ending.end(), [](const QPointer<QThread>& t) { return t.isNull(); }),
        ending.end());
    ending.emplace_back(thread);
}

void ThreadedPlayer::AwaitEnded(int ms) {
    QDeadlineTimer deadline(ms);
    for (const QPointer<QThread>& thread : endingThreads())
        if (thread) thread->wait(deadline);
    endingThreads().clear();
}

bool ThreadedPlayer::run(Job job, Call call, Effect effect) const {
    const bool waits = call == Call::Command && !busy();
    auto done = std::make_shared<QSemaphore>();
    ++shared_->unfinished;
    const quint64 number = shared_->post(std::move(effect));
    QMetaObject::invokeMethod(
        shared_->home,
        [s = shared_, job = std::move(job), done, number] {
            {
                std::unique_lock<std::mutex> turn(turns(), std::defer_lock);
                if (s->takesTurns) turn.lock();
                s->retired.clear(); // let go of by the player in an earlier job
                job(*s);
                s->ran(number);
                s->note();
            }
            --s->unfinished;
            done->release();
        },
        Qt::QueuedConnection);
    // Within a user's action, no longer than it has left of its one bound (actionwaits.h).
    return waits && done->tryAcquire(1, ActionWaits::Bounded(kAnswerMs));
}

bool ThreadedPlayer::busy() const {
    return shared_->unfinished > 0;
}

void ThreadedPlayer::setSource(const QUrl& url) {
    command([url](Shared& s) { s.player->setSource(url); },
            [](Said& said) { said.status = QMediaPlayer::LoadingMedia; });
}

void ThreadedPlayer::setSourceDevice(std::unique_ptr<QFile> file, const QUrl& url) {
    file->moveToThread(thread_);
    // A std::function is copied: the file goes over as a shared pointer and is taken from it there.
    auto handed = std::make_shared<std::unique_ptr<QFile>>(std::move(file));
    command(
        [handed, url](Shared& s) {
            s.file = std::move(*handed);
            // Opened here, not on the caller's thread: a share that falls silent holds this thread
            // only. A file that cannot be opened is given by its URL, which fails as the player says.
            if (s.file->isOpen() || s.file->open(QIODevice::ReadOnly)) {
                s.player->setSourceDevice(s.file.get(), url);
            } else {
                s.file.reset();
                s.player->setSource(url);
            }
        },
        [](Said& said) { said.status = QMediaPlayer::LoadingMedia; });
}

void ThreadedPlayer::setVideoSink(QVideoSink* sink) {
    command([sink](Shared& s) { s.player->setVideoSink(sink); });
}

void ThreadedPlayer::play() {
    command([](Shared& s) { s.player->play(); }, [](Said& said) { said.state = QMediaPlayer::PlayingState; });
}

void ThreadedPlayer::pause() {
    command([](Shared& s) { s.player->pause(); }, [](Said& said) { said.state = QMediaPlayer::PausedState; });
}

void ThreadedPlayer::stop() {
    command([](Shared& s) { s.player->stop(); },
            [](Said& said) {
                said.state = QMediaPlayer::StoppedState;
                said.position = 0;
            });
}

void ThreadedPlayer::setPosition(qint64 ms) {
    command([ms](Shared& s) { s.player->setPosition(ms); }, [ms](Said& said) { said.position = ms; });
}

void ThreadedPlayer::setMuted(bool muted) {
    command([muted](Shared& s) {
        s.muted = muted;
        s.applyMute();
    });
}

void ThreadedPlayer::holdSound(bool held) {
    command([held](Shared& s) {
        s.held = held;
        s.applyMute();
    });
}

void ThreadedPlayer::dropSoundOutput() {
    command([](Shared& s) {
        if (!s.audio) return;
        s.audio->setMuted(true);
        s.player->setAudioOutput(nullptr);
        s.retired.push_back(std::move(s.audio));
    });
}

void ThreadedPlayer::renewSoundOutput() {
    command(
        [](Shared& s) {
            const qint64 at = s.player->position();
            s.player->pause();
            s.player->setAudioOutput(nullptr);
            auto fresh = std::make_unique<QAudioOutput>();
            fresh->setVolume(s.audio->volume());
            fresh->setMuted(s.audio->isMuted());
            s.retired.push_back(std::move(s.audio));
            s.audio = std::move(fresh);
            s.player->setAudioOutput(s.audio.get());
            s.player->setPosition(at);
            s.player->play();
        },
        [](Said& said) { said.state = QMediaPlayer::PlayingState; });
}

qint64 ThreadedPlayer::position() const {
    return shared_->last().position;
}

qint64 ThreadedPlayer::duration() const {
    return shared_->last().duration;
}

QMediaPlayer::PlaybackState ThreadedPlayer::playbackState() const {
    return shared_->last().state;
}

QMediaPlayer::MediaStatus ThreadedPlayer::mediaStatus() const {
    return shared_->last().status;
}

QMediaPlayer::Error ThreadedPlayer::error() const {
    return shared_->last().error;
}

bool ThreadedPlayer::hasVideo() const {
    return shared_->last().video;
}

QSize ThreadedPlayer::resolution() const {
    return shared_->last().resolution;
}

} // namespace mci
