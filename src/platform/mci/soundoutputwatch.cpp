#include "soundoutputwatch.h"

#include "actionwaits.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QEvent>
#include <QMediaDevices>
#include <QPointer>
#include <QSemaphore>

#include <atomic>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <type_traits>
#include <vector>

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

// The client library, reached at run time (Qt's engine loads it): null where it or a function of it
// is missing.
struct Pulse {
    struct Api;
    struct Loop;
    struct Context;
    struct Operation;
    struct SinkInfo;
    using SinkInfoCallback = void (*)(Context*, const SinkInfo*, int, void*);

    Loop* (*loopNew)();
    Api* (*loopApi)(Loop*);
    int (*prepare)(Loop*, int);
    int (*poll)(Loop*);
    int (*dispatch)(Loop*);
    void (*wakeup)(Loop*);
    void (*loopFree)(Loop*);
    Context* (*contextNew)(Api*, const char*);
    int (*connect)(Context*, const char*, int, const void*);
    int (*state)(Context*);
    int (*error)(Context*);
    void (*disconnect)(Context*);
    void (*unref)(Context*);
    Operation* (*sinkInfo)(Context*, const char*, SinkInfoCallback, void*);
    void (*operationUnref)(Operation*);

    static constexpr int kNoAutospawn = 1; // PA_CONTEXT_NOAUTOSPAWN: no server is started for a question
    static constexpr int kReady = 4, kFailed = 5, kTerminated = 6; // pa_context_state
    static constexpr int kTimedOut = 8;                            // PA_ERR_TIMEOUT

    static const Pulse* Get() {
        static const Pulse* pulse = load();
        return pulse;
    }

private:
    static const Pulse* load() {
        void* lib = dlopen("libpulse.so.0", RTLD_NOW | RTLD_GLOBAL);
        if (!lib) return nullptr;
        auto* p = new Pulse;
        bool all = true;
        const auto take = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            all = all && fn;
        };
        take(p->loopNew, "pa_mainloop_new");
        take(p->loopApi, "pa_mainloop_get_api");
        take(p->prepare, "pa_mainloop_prepare");
        take(p->poll, "pa_mainloop_poll");
        take(p->dispatch, "pa_mainloop_dispatch");
        take(p->wakeup, "pa_mainloop_wakeup");
        take(p->loopFree, "pa_mainloop_free");
        take(p->contextNew, "pa_context_new");
        take(p->connect, "pa_context_connect");
        take(p->state, "pa_context_get_state");
        take(p->error, "pa_context_errno");
        take(p->disconnect, "pa_context_disconnect");
        take(p->unref, "pa_context_unref");
        take(p->sinkInfo, "pa_context_get_sink_info_by_name");
        take(p->operationUnref, "pa_operation_unref");
        if (all) return p;
        delete p;
        return nullptr;
    }
};

// A sound server that stops answering (stopped, or its host gone silent) leaves its clients
// waiting on it: Qt's engine without a bound (a stream's start waits until the server answers, and
// once the client library's time-out (30 s) has failed the stream, for good). So the output is
// checked on a thread of its own, and the window waits for the answer a bounded time only.
constexpr int kAnswerMs = 4000;   // a check unanswered this long: the server is silent
constexpr int kLateMs = 300;      // a check unanswered this long: the server may be silent
constexpr int kTimeOutMs = 30000; // the client library's time-out, after which Qt waits for good
constexpr int kForeverMs = 40000; // past the client's time-out: a check under way this long is asked anew
constexpr int kFreshMs = 10000;   // an answer taken later than this after its check began is stale

enum class Answer { Works, Fails, Silent, Pending };

struct Check {
    std::atomic<int> result{-1}; // -1 until the check ends; then 1 when the output takes sound, else 0
    QSemaphore ended;            // released once, when it ends
    QElapsedTimer began;
};

// The program's own connection to the sound server, on a thread of its own ("Sound check") for the
// rest of the run, which a check asks whether the server has a default output. It makes no stream
// and touches nothing of Qt's engine: a sink of Qt's made, started and deleted for each check met
// the players' sinks, made and deleted on their own threads, in that engine's callbacks (a state
// change reaching a sink being deleted). A server gone, or one without an output, answers at once;
// one that stopped answering leaves the question waiting until it answers again (past the client
// library's time-out, on a new connection).
class ServerLine {
public:
    // Null without the client library.
    static ServerLine* Get() {
        static ServerLine* line = [] {
            const Pulse* pulse = Pulse::Get();
            Pulse::Loop* loop = pulse ? pulse->loopNew() : nullptr;
            return loop ? new ServerLine(*pulse, loop) : nullptr; // kept for the run, as its thread
        }();
        return line;
    }

    // `check` ends with the server's answer.
    void Ask(std::shared_ptr<Check> check) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            waiting_.push_back(std::move(check));
            if (!dead_) {
                pa_.wakeup(loop_);
                return;
            }
        }
        answer(false);
    }

    // How many times a connection to the server was refused or lost: the server went away (and
    // Qt's engine's connection with it) or was not there.
    quint64 Losses() const { return losses_; }

private:
    ServerLine(const Pulse& pulse, Pulse::Loop* loop) : pa_(pulse), loop_(loop) {
        std::thread([this] {
            pthread_setname_np(pthread_self(), "Sound check");
            run();
        }).detach();
    }

    void run() {
        for (;;) {
            bool wanted = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                wanted = !waiting_.empty();
            }
            if (wanted && !context_) {
                context_ = pa_.contextNew(pa_.loopApi(loop_), "Cantorra Database");
                if (!context_ || pa_.connect(context_, nullptr, Pulse::kNoAutospawn, nullptr) < 0) {
                    ++losses_;
                    drop();
                    answer(false);
                    continue;
                }
            }
            if (context_) {
                const int state = pa_.state(context_);
                if (state == Pulse::kFailed || state == Pulse::kTerminated) {
                    // Refused or gone: no output. A time-out is a server that stopped answering,
                    // asked again on a new connection.
                    const bool timedOut = pa_.error(context_) == Pulse::kTimedOut;
                    drop();
                    if (timedOut) continue;
                    ++losses_;
                    answer(false);
                    continue;
                }
                if (asking_ && ended_ != 0) {
                    const bool timedOut = ended_ < 0;
                    pa_.operationUnref(asking_);
                    asking_ = nullptr;
                    if (timedOut)
                        drop();
                    else
                        answer(found_);
                    continue;
                }
                if (state == Pulse::kReady && wanted && !asking_) {
                    found_ = false;
                    ended_ = 0;
                    asking_ = pa_.sinkInfo(context_, "@DEFAULT_SINK@", &ServerLine::onSinkInfo, this);
                    if (!asking_) {
                        drop();
                        answer(false);
                        continue;
                    }
                }
            }
            // Waits for the server, or for a check asked (a wake-up).
            if (pa_.prepare(loop_, -1) < 0 || pa_.poll(loop_) < 0 || pa_.dispatch(loop_) < 0) {
                // The loop itself failed: no question can be asked any more.
                drop();
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    dead_ = true;
                }
                answer(false);
                return;
            }
        }
    }

    static void onSinkInfo(Pulse::Context* context, const Pulse::SinkInfo* info, int eol, void* self) {
        auto* line = static_cast<ServerLine*>(self);
        if (info) line->found_ = true;
        if (eol > 0) line->ended_ = 1;
        // An error is the server's answer (no default output), but for the client's time-out.
        if (eol < 0) line->ended_ = line->pa_.error(context) == Pulse::kTimedOut ? -1 : 1;
    }

    void drop() {
        if (asking_) pa_.operationUnref(asking_);
        asking_ = nullptr;
        if (context_) {
            pa_.disconnect(context_);
            pa_.unref(context_);
        }
        context_ = nullptr;
    }

    // Ends every check waiting.
    void answer(bool works) {
        std::vector<std::shared_ptr<Check>> ended;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ended.swap(waiting_);
        }
        for (const std::shared_ptr<Check>& check : ended) {
            check->result = works ? 1 : 0;
            check->ended.release();
        }
    }

    const Pulse& pa_;
    Pulse::Loop* const loop_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Check>> waiting_; // under mutex_
    // The line's thread only (and the callback, which runs on it).
    Pulse::Context* context_ = nullptr;
    Pulse::Operation* asking_ = nullptr;
    bool found_ = false; // the question's answer named an output
    int ended_ = 0;      // the question: 0 under way, 1 answered, -1 timed out
    bool dead_ = false;  // under mutex_: the line's loop failed
    std::atomic<quint64> losses_{0};
};

// The last check begun (the window's thread only).
std::shared_ptr<Check> lastCheck;

void beginCheck() {
    auto check = std::make_shared<Check>();
    check->began.start();
    if (ServerLine* line = ServerLine::Get()) {
        line->Ask(check);
    } else {
        // Without the client library there is no server to ask (nor Qt's engine).
        check->result = 1;
        check->ended.release();
    }
    lastCheck = std::move(check);
}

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
        // No longer than the user's action has left of its one bound (actionwaits.h).
        const qint64 age = check->began.elapsed();
        if (check->ended.tryAcquire(1,
                                    ActionWaits::Bounded(int(age < kAnswerMs ? kAnswerMs - age : kAnswerMs))))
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
    const Pulse* pa = Pulse::Get();
    if (!pa) return true;
    Pulse::Loop* loop = pa->loopNew();
    if (!loop) return true;
    Pulse::Context* context = pa->contextNew(pa->loopApi(loop), "Cantorra Database");
    bool answers = true;
    if (context && pa->connect(context, nullptr, Pulse::kNoAutospawn, nullptr) >= 0) {
        QElapsedTimer waited;
        waited.start();
        int now = pa->state(context);
        while (now != Pulse::kReady && now != Pulse::kFailed && now != Pulse::kTerminated) {
            const qint64 left = ms - waited.elapsed();
            if (left <= 0) {
                answers = false;
                break;
            }
            // Each turn waits a tenth of a second at most.
            if (pa->prepare(loop, int(qMin<qint64>(left, 100)) * 1000) < 0 || pa->poll(loop) < 0 ||
                pa->dispatch(loop) < 0)
                break;
            now = pa->state(context);
        }
        pa->disconnect(context);
    }
    if (context) pa->unref(context);
    pa->loopFree(loop);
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
    // No longer than the user's action has left of its one bound (actionwaits.h).
    const qint64 wait = ActionWaits::Bounded(age < kAnswerMs ? int(kAnswerMs - age)
                                             : justGaveUp    ? 0
                                                             : kAnswerMs);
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
    // The check asks the server, not Qt's engine: a server that answers may have come back after
    // the engine's connection failed. A server gone, without an output, or silent is not
    // connected to (the engine's connect would wait on a silent one without a bound).
    if (checkOutput(true) != Answer::Works) return false;
    Watcher* w = watcher();
    // Qt's engine's connection is taken as failed once the server went away since it was last
    // connected anew (its own answer to the failure came, and was kept from running): a stream of
    // the failed connection may wait for ever on a lock a player's thread kept. A new connection
    // each (the failed one is left as it is, its thread maybe blocked), which takes a stream on
    // this thread (the server has just answered).
    static quint64 lossesMended = 0;
    ServerLine* line = ServerLine::Get();
    if (!w || w->engines.isEmpty() || !line || line->Losses() == lossesMended) return true;
    lossesMended = line->Losses();
    const QList<QPointer<QObject>> engines = w->engines;
    w->engines.clear();
    for (const QPointer<QObject>& e : engines)
        if (e) QMetaObject::invokeMethod(e, "prepare", Qt::DirectConnection);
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
    if (at_ < 0 || qAbs(played - at_) > leastMove_) {
        at_ = played;
        since_.start();
        return false;
    }
    return since_.elapsed() >= kStillMs;
}

} // namespace mci
