#include "soundoutputwatch.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace mci {

namespace {

// Qt's PulseAudio engine; its failures and device changes reach it as queued calls.
constexpr char kEngineClass[] = "QPulseAudioEngine";
// Qt connects a failed engine again once, this long after the failure.
constexpr int kQtRetryMs = 3000;
constexpr int kRetryMargin = 500;

struct Engine {
    QPointer<QObject> object;
    QElapsedTimer lastCall; // since its last queued call (a failure among them)
};

class Watcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MetaCall && qstrcmp(watched->metaObject()->className(), kEngineClass) == 0) {
            ++failures;
            Engine* seen = nullptr;
            for (Engine& e : engines)
                if (e.object == watched) seen = &e;
            if (!seen) {
                engines.push_back({watched, {}});
                seen = &engines.back();
            }
            seen->lastCall.start();
        }
        return false;
    }
    std::vector<Engine> engines;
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

bool probing = false;
bool lastProbe = true;

} // namespace

void WatchSoundOutput() {
    static bool warmed = false;
    if (!watcher() || warmed) return;
    warmed = true;
    // The first stream makes Qt's engine, on this thread.
    if (!QMediaDevices::audioOutputs().isEmpty()) SoundOutputWorks();
}

bool SoundOutputWorks() {
    // Stopping a sink may let events run; a check asked from inside one has the last answer.
    if (probing) return lastProbe;
    probing = true;
    bool works = false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!device.isNull()) {
        QAudioFormat format;
        format.setSampleRate(44100);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        QAudioSink sink(device, format);
        works = sink.start() != nullptr && sink.error() == QAudio::NoError;
        sink.stop();
    }
    lastProbe = works;
    probing = false;
    return works;
}

bool RestoreSoundOutput() {
    WatchSoundOutput();
    if (SoundOutputWorks()) return true;
    Watcher* w = watcher();
    if (!w) return false;
    // Qt's own retry, where one is due, comes first: connecting an engine twice would leave its
    // streams on a connection it has let go of.
    for (;;) {
        qint64 left = 0;
        for (const Engine& e : w->engines)
            if (e.object) left = qMax(left, kQtRetryMs + kRetryMargin - e.lastCall.elapsed());
        if (left <= 0) break;
        QEventLoop wait;
        QTimer::singleShot(int(left), &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (SoundOutputWorks()) return true;
    for (const Engine& e : w->engines)
        if (e.object) QMetaObject::invokeMethod(e.object, "prepare", Qt::DirectConnection);
    return SoundOutputWorks();
}

quint64 SoundOutputFailures() {
    const Watcher* w = watcher();
    return w ? w->failures : 0;
}

} // namespace mci
