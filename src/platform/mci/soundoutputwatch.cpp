#include "soundoutputwatch.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QEvent>
#include <QMediaDevices>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <dlfcn.h>
#include <memory>
#include <thread>

namespace mci {

namespace {

// Qt's PulseAudio engine; its connection's failure and its device changes reach it as queued calls.
constexpr char kEngineClass[] = "QPulseAudioEngine";

class Watcher : public QObject {
public:
    // The engine's own answer to a failure stops its connection's thread while a player's audio
    // thread may still hold that connection's lock (Qt's sink keeps it after a failed write): the
    // window would wait for ever. It is not let run; RestoreSoundOutput connects the engine anew.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MetaCall ||
            qstrcmp(watched->metaObject()->className(), kEngineClass) != 0)
            return false;
        ++failures;
        if (!engines.contains(watched)) engines.append(watched);
        return true;
    }
    QList<QPointer<QObject>> engines;
    quint64 failures = 0;
};

Watcher* watcher() {
    static QPointer<Watcher> w;
    if (!w && QCoreApplication::instance()) {
        w = new Watcher;
        w->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(w);
    }
    return w;
}

// A sound server that stops answering (stopped, or its host gone silent) leaves Qt's engine
// waiting on it without a bound: a stream's start waits until the server answers, and once the
// client library's time-out (30 s) has failed the stream, for good. So the output is checked on a
// thread of its own, and the window waits for the answer a bounded time only.
constexpr int kAnswerMs = 4000;   // a check unanswered this long: the server is silent
constexpr int kLateMs = 300;      // a check unanswered this long: the server may be silent
constexpr int kTimeOutMs = 30000; // the client library's time-out, after which Qt waits for good
constexpr int kForeverMs = 40000; // past the client's time-out: the check's thread never returns
constexpr int kFreshMs = 10000;   // an answer taken later than this after its check began is stale

enum class Answer { Works, Fails, Silent, Pending };

struct Check {
    std::atomic<int> result{-1}; // -1 until the check ends; then 1 when a stream started, else 0
    QSemaphore ended;            // released once, when it ends
    QElapsedTimer began;
};

// The last check begun (the window's thread only). A check the server never answers keeps its
// thread, and the engine's stream, for the rest of the run: one for each half minute that a server
// stays silent while plays are asked of it.
std::shared_ptr<Check> lastCheck;

bool streamStarts(const QAudioDevice& device) {
    if (device.isNull()) return false;
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    QAudioSink sink(device, format);
    const bool works = sink.start() != nullptr && sink.error() == QAudio::NoError;
    sink.stop();
    return works;
}

void beginCheck() {
    auto check = std::make_shared<Check>();
    check->began.start();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QThread* thread = QThread::create([check, device] {
        check->result = streamStarts(device) ? 1 : 0;
        check->ended.release();
    });
    thread->setObjectName(QStringLiteral("Sound check"));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    lastCheck = std::move(check);
}

// What a check of the output found. A call that may wait (a play) waits for the check under way
// until `kAnswerMs` after its start, or `kAnswerMs` more when it is older; it begins a check of its
// own only when there is none under way that can still end (the client's time-out has not passed):
// a server that answers again answers the check under way, and a second would only wait too. One
// that may not (a watch while a track plays) takes the answer of the check an earlier call began,
// once it has come, and begins one only when there is none to take: none under way, an answer
// gone stale, or a check that will never end. An answer is taken once.
Answer checkOutput(bool mayWait) {
    bool useLast = false;
    if (lastCheck) {
        const bool answered = lastCheck->result >= 0;
        const qint64 age = lastCheck->began.elapsed();
        useLast = mayWait ? !answered && age < kTimeOutMs : age < (answered ? kFreshMs : kForeverMs);
    }
    if (!useLast) beginCheck();
    const std::shared_ptr<Check> check = lastCheck;
    if (mayWait) {
        const qint64 age = check->began.elapsed();
        if (check->ended.tryAcquire(1, int(age < kAnswerMs ? kAnswerMs - age : kAnswerMs)))
            check->ended.release();
    }
    if (check->result < 0) return check->began.hasExpired(kAnswerMs) ? Answer::Silent : Answer::Pending;
    lastCheck.reset();
    return check->result == 1 ? Answer::Works : Answer::Fails;
}

// A stream started and stopped on this thread. Stopping a sink may let events run; a check asked
// from inside one has the last answer.
bool streamStartsHere() {
    static bool starting = false;
    static bool lastAnswer = true;
    if (starting) return lastAnswer;
    starting = true;
    lastAnswer = streamStarts(QMediaDevices::defaultAudioOutput());
    starting = false;
    return lastAnswer;
}

// Whether the sound server answers a connection of its own within `ms`: Qt's engine, made at the
// first use of a sound output, waits on its connection without a bound (half a minute and more on
// a server that stopped). The client library is reached at run time (Qt's engine loads it); where
// it is missing, or the connection is refused (no server: Qt is told so at once too), true.
bool serverAnswers(int ms) {
    struct Api;
    struct Loop;
    struct Context;
    static void* pulse = dlopen("libpulse.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!pulse) return true;
    const auto fn = [](const char* name) { return dlsym(pulse, name); };
    const auto loopNew = reinterpret_cast<Loop* (*)()>(fn("pa_mainloop_new"));
    const auto loopApi = reinterpret_cast<Api* (*)(Loop*)>(fn("pa_mainloop_get_api"));
    const auto prepare = reinterpret_cast<int (*)(Loop*, int)>(fn("pa_mainloop_prepare"));
    const auto poll = reinterpret_cast<int (*)(Loop*)>(fn("pa_mainloop_poll"));
    const auto dispatch = reinterpret_cast<int (*)(Loop*)>(fn("pa_mainloop_dispatch"));
    const auto loopFree = reinterpret_cast<void (*)(Loop*)>(fn("pa_mainloop_free"));
    const auto contextNew = reinterpret_cast<Context* (*)(Api*, const char*)>(fn("pa_context_new"));
    const auto connect =
        reinterpret_cast<int (*)(Context*, const char*, int, const void*)>(fn("pa_context_connect"));
    const auto state = reinterpret_cast<int (*)(Context*)>(fn("pa_context_get_state"));
    const auto disconnect = reinterpret_cast<void (*)(Context*)>(fn("pa_context_disconnect"));
    const auto unref = reinterpret_cast<void (*)(Context*)>(fn("pa_context_unref"));
    if (!loopNew || !loopApi || !prepare || !poll || !dispatch || !loopFree || !contextNew || !connect ||
        !state || !disconnect || !unref)
        return true;
    constexpr int kNoAutospawn = 1; // PA_CONTEXT_NOAUTOSPAWN: no server is started for the question
    constexpr int kReady = 4, kFailed = 5, kTerminated = 6;
    Loop* loop = loopNew();
    if (!loop) return true;
    Context* context = contextNew(loopApi(loop), "Cantorra Database");
    bool answers = true;
    if (context && connect(context, nullptr, kNoAutospawn, nullptr) >= 0) {
        QElapsedTimer waited;
        waited.start();
        int now = state(context);
        while (now != kReady && now != kFailed && now != kTerminated) {
            const qint64 left = ms - waited.elapsed();
            if (left <= 0) {
                answers = false;
                break;
            }
            // Each turn waits a tenth of a second at most.
            if (prepare(loop, int(qMin<qint64>(left, 100)) * 1000) < 0 || poll(loop) < 0 ||
                dispatch(loop) < 0)
                break;
            now = state(context);
        }
        disconnect(context);
    }
    if (context) unref(context);
    loopFree(loop);
    return answers;
}

} // namespace

bool SoundServerAnswersFirst() {
    // Once the server has answered, Qt's engine is made, and its later waits are the watch's.
    static bool answered = false;
    if (answered) return true;
    // The question is asked on a thread of its own, for as long as the client's time-out; its
    // result is 1 when the server answered.
    static std::shared_ptr<Check> probe;
    if (!probe || probe->result == 0) {
        probe = std::make_shared<Check>();
        probe->began.start();
        std::thread([p = probe] {
            p->result = serverAnswers(kTimeOutMs) ? 1 : 0;
            p->ended.release();
        }).detach();
    }
    // A caller waits until kAnswerMs after the question began, or kAnswerMs more on an older one (a
    // server that answers again answers it at once), but not again right after another caller gave
    // up on it: the calls of one play wait once.
    static QElapsedTimer gaveUp;
    const qint64 age = probe->began.elapsed();
    const bool justGaveUp = gaveUp.isValid() && !gaveUp.hasExpired(1000);
    const qint64 wait = age < kAnswerMs ? kAnswerMs - age : justGaveUp ? 0 : kAnswerMs;
    if (wait > 0 && probe->ended.tryAcquire(1, int(wait))) probe->ended.release();
    if (probe->result != 1) {
        gaveUp.start();
        return false;
    }
    answered = true;
    probe.reset();
    return true;
}

void WatchSoundOutput() {
    static bool warmed = false;
    if (!watcher() || warmed) return;
    warmed = true;
    // The first stream makes Qt's engine, on this thread.
    if (!QMediaDevices::audioOutputs().isEmpty()) streamStartsHere();
}

bool SoundOutputWorks() {
    return checkOutput(true) == Answer::Works;
}

bool RestoreSoundOutput() {
    if (!SoundServerAnswersFirst()) return false;
    WatchSoundOutput();
    const Answer now = checkOutput(true);
    if (now == Answer::Works) return true;
    Watcher* w = watcher();
    // A silent server is not connected to: the engine's connect would wait on it without a bound.
    if (!w || now != Answer::Fails) return false;
    // A new connection each (the failed one is left as it is, its thread maybe blocked).
    const QList<QPointer<QObject>> engines = w->engines;
    for (const QPointer<QObject>& e : engines)
        if (e) QMetaObject::invokeMethod(e, "prepare", Qt::DirectConnection);
    // The new connection takes a stream on this thread (a check's thread finds the engine not
    // ready yet); the server has just answered the connection.
    return streamStartsHere();
}

quint64 SoundOutputFailures() {
    const Watcher* w = watcher();
    return w ? w->failures : 0;
}

std::optional<bool> SoundOutputLostSince(quint64 failuresAtStart) {
    if (SoundOutputFailures() != failuresAtStart) return true;
    switch (checkOutput(false)) {
    case Answer::Works:
        return false;
    case Answer::Pending:
        return std::nullopt;
    case Answer::Fails:
    case Answer::Silent:
        break;
    }
    return true;
}

bool SoundCheckLate() {
    return lastCheck && lastCheck->result < 0 && lastCheck->began.hasExpired(kLateMs);
}

bool SoundServerSilent() {
    return lastCheck && lastCheck->result < 0 && lastCheck->began.hasExpired(kAnswerMs);
}

bool StillWatch::StoodStill(qint64 played) {
    // How long it may stand still before the sound output is checked.
    constexpr int kStillMs = 1500;
    if (played != at_) {
        at_ = played;
        since_.start();
        return false;
    }
    return since_.elapsed() >= kStillMs;
}

} // namespace mci
