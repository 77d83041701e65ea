#include "soundoutputwatch.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QEvent>
#include <QMediaDevices>
#include <QPointer>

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
        if (event->type() != QEvent::MetaCall || qstrcmp(watched->metaObject()->className(), kEngineClass) != 0)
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
    // A new connection each (the failed one is left as it is, its thread maybe blocked).
    const QList<QPointer<QObject>> engines = w->engines;
    for (const QPointer<QObject>& e : engines)
        if (e) QMetaObject::invokeMethod(e, "prepare", Qt::DirectConnection);
    return SoundOutputWorks();
}

quint64 SoundOutputFailures() {
    const Watcher* w = watcher();
    return w ? w->failures : 0;
}

bool SoundOutputLostSince(quint64 failuresAtStart) {
    return SoundOutputFailures() != failuresAtStart || !SoundOutputWorks();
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
