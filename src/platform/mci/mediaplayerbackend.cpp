#include "mediaplayerbackend.h"

#include "actionwaits.h"
#include "mcierrors.h"
#include "sinkdrain.h"
#include "soundoutputwatch.h"
#include "threadedplayer.h"
#include "volumeanswers.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPluginLoader>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>

namespace mci {

struct MediaPlayerBackend::Device {
    // The player on a thread of its own: a sound server that stops answering holds that thread,
    // not the window's (threadedplayer.h).
    std::unique_ptr<ThreadedPlayer> player;
    QPointer<QVideoWidget> video;
    QString timeFormat = QStringLiteral("milliseconds");
    qint64 endAt = -1;   // the "to" of the last play; -1 to the end of the file
    bool stopped = true; // stopped (or at the end), as against paused
    bool paused = false;
    bool atEnd = false; // a play from the end: stopped there, as the end of the file leaves it
    // The file, asked whether it is there, does not answer (its share fell silent while it played):
    // the device stands stopped, and says so. The player's reads wait on that share, and its thread
    // with them: no command goes to it.
    QString path;
    bool fileSilent = false;
    // The sound output went away while it played: the device stands stopped, and says so.
    bool lost = false;
    // Lost to a server that does not answer: GStreamer's every change of the player's state waits
    // on that server, so the player is muted and left as it is until the server answers again.
    bool silenced = false;
    // Its sound held back while a check of the output goes unanswered (ffmpeg): what it writes for
    // a server that stopped would play once the server answers.
    bool held = false;
    // The player's position when the check under way began (-1: none under way), and, while its
    // sound is held, the position it tells: about where the server fell silent, as the player's own
    // moves on with the silence it writes.
    qint64 checkFrom = -1;
    qint64 heldAt = 0;
    qint64 lostAt = 0;
    // Opened before its file had loaded (a first start of GStreamer reads its plugins, seconds on a
    // busy machine): the device stands "not ready" until the player has loaded it, and the file is
    // asked now and then meanwhile (a share that falls silent holds the load). A file the player
    // refused after the open is said at the next question of its mode.
    bool loading = false;
    bool loadFailed = false;
    QElapsedTimer loadAsked;     // since the file was last asked while it loads
    QPointer<QWidget> videoHost; // the window the open named for its video, if any
    bool failedPlaying = false; // the player reported an error while it played
    quint64 failuresAtPlay = 0; // the sound server's failures counted when the play began
    // The position while it plays: Qt's ffmpeg back end moves it on a millisecond or so a second
    // while its reads wait on a share that fell silent, which is standing still.
    StillWatch still{100};
    QElapsedTimer asked;        // since the output was last found taking sound (ffmpeg)
    bool renewed = false;       // the sound output was renewed since the last play command

    // Seldom, after a seek's flush, the PulseAudio sink's clock reads a time hours away (the
    // pipeline's start time then shows it), and as that clock never goes back, the sink waits on
    // it for good while the player says "playing". A new sound output, with a clock of its own,
    // plays on from the place.
    void renewSoundOutput() {
        player->renewSoundOutput();
        renewed = true;
        still.Reset();
    }

    ~Device() {
        if (video) {
            player->setVideoSink(nullptr);
            // A player that has not let go of the video's sink yet keeps it: the widget is hidden
            // and goes with the window it is drawn in.
            if (player->busy())
                video->hide();
            else
                delete video.data();
        }
        // Qt's ffmpeg back end keeps writing into a stream that went with the server: deleting its
        // player waits for that audio thread, which may never end. Such a player is kept, stopped,
        // for the rest of the run.
        if (lost && qEnvironmentVariable("QT_MEDIA_BACKEND") == QLatin1String("ffmpeg")) player->keepForTheRun();
    }
};

namespace {

// A file device is named by its path (or its alias), and a path on Linux tells letter case apart.
QString key(const QString& name) {
    return name;
}

bool parseNumber(const QString& text, qint64* value) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < 0) return false;
    *value = v;
    return true;
}

// Qt Multimedia finds its back ends as plugins of the "multimedia" kind by the keys in their
// metadata: the same look-up, reading the metadata without loading a plugin.
bool hasBackendPlugin(const QString& key) {
    for (const QString& folder : QCoreApplication::libraryPaths()) {
        const QDir dir(folder + QStringLiteral("/multimedia"));
        for (const QString& name : dir.entryList(QDir::Files)) {
            if (!QLibrary::isLibrary(name)) continue;
            const QJsonArray keys = QPluginLoader(dir.filePath(name))
                                        .metaData()
                                        .value(QStringLiteral("MetaData"))
                                        .toObject()
                                        .value(QStringLiteral("Keys"))
                                        .toArray();
            for (const auto& k : keys)
                if (k.toString() == key) return true;
        }
    }
    return false;
}

bool onGStreamer() {
    return qEnvironmentVariable("QT_MEDIA_BACKEND") == QLatin1String("gstreamer");
}

} // namespace

void ChooseMediaBackend() {
    // GStreamer, unless the environment names another: Qt takes the choice when it first
    // loads a back end, for the whole run.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

bool SoundOutputMissing() {
    ChooseMediaBackend();
    // A server that does not answer is not a missing output: a play says the output is lost.
    if (!SoundServerAnswersFirst()) return false;
    return QMediaDevices::audioOutputs().isEmpty();
}

MediaPlayerBackend::MediaPlayerBackend() : watch_(std::make_unique<QTimer>()) {
    ChooseMediaBackend();
    // Qt's PulseAudio sink, which its ffmpeg back end deletes with each player, is not called after
    // it is gone by the answer to a drain it asked (sinkdrain.h): the guard comes with this back end.
    if (!SinkDrainsGuarded()) qWarning("The answers to Qt's sound drains are not guarded");
    // Often enough that a check left unanswered is seen within a tenth of a second of its bound.
    watch_->setInterval(100);
    QObject::connect(watch_.get(), &QTimer::timeout, watch_.get(), [this] { watchOutputs(); });
}

QString MediaPlayerBackend::Unavailable() {
    ChooseMediaBackend();
    const QString wanted = qEnvironmentVariable("QT_MEDIA_BACKEND");
    static QHash<QString, bool> known;
    auto it = known.find(wanted);
    if (it == known.end()) it = known.insert(wanted, hasBackendPlugin(wanted));
    if (!*it)
        return QStringLiteral("no audio back end is available (Qt Multimedia has no \"%1\" back end)")
            .arg(wanted);
    // Qt's ffmpeg back end ends the program at the first play when there is no sound output
    // to play on; it is refused then, not started.
    if (wanted == QLatin1String("ffmpeg") && SoundOutputMissing())
        return QStringLiteral(
            "the ffmpeg media back end named in QT_MEDIA_BACKEND cannot play without a sound "
            "output. Without that setting the program plays through GStreamer.");
    return QString();
}

MediaPlayerBackend::~MediaPlayerBackend() {
    watch_->stop();
    devices_.clear();
    parked_.clear();
    ThreadedPlayer::AwaitEnded(ThreadedPlayer::kAnswerMs);
}

unsigned long MediaPlayerBackend::Execute(const Command& c, QString& reply) {
    reply.clear();
    const QString verb = c.Verb();
    if (verb == QLatin1String("open")) return open(c);
    if (c.device.isEmpty()) return kErrMissingDeviceName;
    if (verb == QLatin1String("close") && !c.quoted &&
        c.device.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        for (auto& device : devices_)
            park(std::move(device.second));
        devices_.clear();
        return kNoError;
    }
    const auto it = devices_.find(key(c.device));
    if (it == devices_.end()) {
        if (verb == QLatin1String("sysinfo")) return kErrUnsupportedFunction;
        return kErrInvalidDeviceName;
    }
    Device& d = *it->second;
    if (verb == QLatin1String("close")) {
        park(std::move(it->second));
        devices_.erase(it);
        return kNoError;
    }
    // A silenced player's state is not changed while its server may still be silent, nor that of one
    // whose file's share is silent; it stands stopped (a play answers why).
    if ((d.silenced || d.fileSilent) && (verb == QLatin1String("pause") || verb == QLatin1String("resume") ||
                                         verb == QLatin1String("stop") || verb == QLatin1String("seek")))
        return kNoError;
    if (verb == QLatin1String("play")) return play(d, c);
    if (verb == QLatin1String("pause")) {
        if (d.player->playbackState() == QMediaPlayer::PlayingState) {
            d.player->pause();
            d.paused = true;
        }
        return kNoError;
    }
    if (verb == QLatin1String("resume")) {
        if (d.paused) {
            d.player->play();
            d.paused = false;
            watchWhilePlaying();
        }
        return kNoError;
    }
    if (verb == QLatin1String("stop")) {
        // MCI's stop keeps the position: the player is paused there.
        if (d.player->playbackState() == QMediaPlayer::PlayingState) d.player->pause();
        d.stopped = true;
        d.paused = false;
        return kNoError;
    }
    if (verb == QLatin1String("status")) return status(d, c, reply);
    if (verb == QLatin1String("set")) return set(d, c);
    if (verb == QLatin1String("seek")) return seek(d, c);
    if (verb == QLatin1String("where")) return where(d, c, reply);
    return kErrUnrecognizedCommand;
}

unsigned long MediaPlayerBackend::open(const Command& c) {
    if (c.device.isEmpty()) return kErrMissingDeviceName;
    // Without a back end Qt would end the program when the player is made.
    if (!Unavailable().isEmpty()) return kErrCannotLoadDriver;
    const QString name = c.ValueOf(QStringLiteral("alias")).value_or(c.device);
    if (devices_.count(key(name))) return kErrDeviceOpen;
    // The file is asked of its mount (the bounded ask): a share that falls silent after the
    // caller's own ask never holds the window here.
    const std::optional<volume::PathState> file = volume::AskPath(c.device);
    if (!file) return kErrFileNotAnswering;
    if (!file->IsFile) return kErrFileNotFound;
    // After the sound server went away, Qt's connection to it is made again here; without one a
    // player would play into nothing (ffmpeg's would end the program).
    if (!SoundOutputMissing() && !RestoreSoundOutput()) return kErrSoundOutputLost;
    // The server answers: the players silenced while it did not can be stopped now.
    parked_.clear();

    // The open waits this long at most for the file to load, the player's making included; a file
    // still loading then is waited for by the caller, which turns its loop meanwhile (status mode
    // answers "not ready" until the file has loaded).
    const QDeadlineTimer openBound(ActionWaits::Bounded(openTimeoutMs_));
    auto d = std::make_unique<Device>();
    d->path = c.device;
    if (const auto parent = c.ValueOf(QStringLiteral("parent"))) {
        qint64 handle = 0;
        if (parseNumber(*parent, &handle) && handle != 0) d->videoHost = QWidget::find(WId(handle));
    }
    d->player = std::make_unique<ThreadedPlayer>(onGStreamer());
    Device* raw = d.get();
    // The end of a "play ... to" and the end of the file both leave the device stopped.
    QObject::connect(d->player.get(), &ThreadedPlayer::positionChanged, d->player.get(), [raw](qint64 pos) {
        if (raw->endAt >= 0 && pos >= raw->endAt &&
            raw->player->playbackState() == QMediaPlayer::PlayingState &&
            raw->endAt < raw->player->duration()) {
            raw->player->pause();
            raw->stopped = true;
        }
    });
    QObject::connect(d->player.get(), &ThreadedPlayer::mediaStatusChanged, d->player.get(),
                     [raw](QMediaPlayer::MediaStatus s) {
                         if (s == QMediaPlayer::EndOfMedia) raw->stopped = true;
                         settleLoad(*raw);
                     });
    QObject::connect(d->player.get(), &ThreadedPlayer::errorOccurred, d->player.get(), [raw] {
        if (!raw->stopped) raw->failedPlaying = true;
        settleLoad(*raw);
    });

    QEventLoop wait;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
    QObject::connect(d->player.get(), &ThreadedPlayer::mediaStatusChanged, &wait,
                     [&wait](QMediaPlayer::MediaStatus s) {
                         if (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::InvalidMedia) wait.quit();
                     });
    QObject::connect(d->player.get(), &ThreadedPlayer::errorOccurred, &wait, &QEventLoop::quit);
    const QString path = QFileInfo(c.device).absoluteFilePath();
    const QUrl url = QUrl::fromLocalFile(path);
    if (qEnvironmentVariable("QT_MEDIA_BACKEND") == QLatin1String("ffmpeg")) {
        // Qt's ffmpeg back end gives ffmpeg the URL's escaped form ("Na%C3%AFve.mp3"), which names
        // no file when the path holds a blank or a letter outside ASCII; it reads the bytes of the
        // file opened instead, the URL naming it: on the player's thread, like every read of it.
        d->player->setSourceDevice(std::make_unique<QFile>(path), url);
    } else {
        d->player->setSource(url);
    }
    d->loading = true;
    if (loadState(*d) == Load::Loading && !openBound.hasExpired()) {
        timeout.start(int(openBound.remainingTime()));
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    settleLoad(*d);
    if (d->loadFailed) return kErrInvalidFile;
    if (d->loading) d->loadAsked.start();
    devices_[key(name)] = std::move(d);
    return kNoError;
}

MediaPlayerBackend::Load MediaPlayerBackend::loadState(const Device& d) {
    const auto s = d.player->mediaStatus();
    if (s == QMediaPlayer::InvalidMedia || d.player->error() != QMediaPlayer::NoError) return Load::Failed;
    // Before its file is set the player has none.
    if (s == QMediaPlayer::LoadingMedia || s == QMediaPlayer::NoMedia) return Load::Loading;
    return Load::Loaded;
}

void MediaPlayerBackend::settleLoad(Device& d) {
    if (!d.loading) return;
    switch (loadState(d)) {
    case Load::Loading:
        return;
    case Load::Failed:
        d.loading = false;
        d.loadFailed = true;
        return;
    case Load::Loaded:
        d.loading = false;
        // Video is drawn inside the parent window the open named, when there is one.
        if (d.videoHost && d.player->hasVideo()) {
            d.video = new QVideoWidget(d.videoHost);
            d.video->setGeometry(d.videoHost->rect());
            d.video->show();
            d.player->setVideoSink(d.video->videoSink());
        }
        return;
    }
}

unsigned long MediaPlayerBackend::play(Device& d, const Command& c) {
    const qint64 length = d.player->duration();
    qint64 from = -1;
    qint64 to = -1;
    if (const auto f = c.ValueOf(QStringLiteral("from"))) {
        if (!parseNumber(*f, &from)) return kErrBadInteger;
        if (length > 0 && from > length) return kErrOutOfRange;
    } else if (c.Find(QStringLiteral("from")) >= 0) {
        return kErrMissingParameter;
    }
    if (const auto t = c.ValueOf(QStringLiteral("to"))) {
        if (!parseNumber(*t, &to)) return kErrBadInteger;
        if (from >= 0 && to < from) return kErrOutOfRange;
    } else if (c.Find(QStringLiteral("to")) >= 0) {
        return kErrMissingParameter;
    }
    if (d.fileSilent) return kErrFileNotAnswering;
    if (d.lost) return kErrSoundOutputLost;
    d.endAt = to;
    d.paused = false;
    d.atEnd = false;
    d.failedPlaying = false;
    d.failuresAtPlay = SoundOutputFailures();
    d.still.Reset();
    d.asked.invalidate();
    d.checkFrom = -1;
    // Still held (no check has answered since): it plays, silently, from the new place.
    if (d.held) d.heldAt = from >= 0 ? from : d.player->position();
    d.renewed = false;
    // Playing from the end plays nothing: the device is at the end, as after the last sample.
    if (length > 0 && from >= length) {
        if (d.player->playbackState() == QMediaPlayer::PlayingState) d.player->pause();
        d.stopped = true;
        d.atEnd = true;
        return kNoError;
    }
    d.stopped = false;
    if (from >= 0 && qEnvironmentVariable("QT_MEDIA_BACKEND") == QLatin1String("ffmpeg")) {
        // Qt's ffmpeg back end reads a file ahead, and once it has read to the end it reads on
        // only when the player starts to play: a seek while it plays would then have a packet
        // or so to play, and stand "playing" there for good, never reaching the end. So the seek
        // comes first, and the player starts playing after it.
        if (d.player->playbackState() == QMediaPlayer::PlayingState) d.player->pause();
        d.player->setPosition(from);
        d.player->play();
        watchWhilePlaying();
        return kNoError;
    }
    d.player->play();
    watchWhilePlaying();
    // A seek takes effect only once the player runs.
    if (from >= 0) d.player->setPosition(from);
    return kNoError;
}

unsigned long MediaPlayerBackend::status(Device& d, const Command& c, QString& reply) {
    const QString what = c.Rest();
    if (what == QLatin1String("mode")) {
        settleLoad(d);
        if (d.loadFailed) return kErrInvalidFile;
        if (d.loading) {
            // The load may wait on a share that fell silent: its file is asked now and then.
            constexpr int kAskLoadingMs = 1000;
            if (d.loadAsked.hasExpired(kAskLoadingMs)) {
                if (!volume::AskPath(d.path)) {
                    d.fileSilent = true;
                    d.loading = false;
                    return kErrFileNotAnswering;
                }
                d.loadAsked.start();
            }
            reply = QStringLiteral("not ready");
            return kNoError;
        }
        noteLost(d);
        if (d.fileSilent) return kErrFileNotAnswering;
        if (d.lost) return kErrSoundOutputLost;
        const auto s = d.player->mediaStatus();
        if (s == QMediaPlayer::LoadingMedia) {
            reply = QStringLiteral("not ready");
        } else if (d.player->playbackState() == QMediaPlayer::PlayingState && !d.stopped) {
            reply = s == QMediaPlayer::StalledMedia ? QStringLiteral("seeking") : QStringLiteral("playing");
        } else if (d.paused) {
            reply = QStringLiteral("paused");
        } else {
            reply = QStringLiteral("stopped");
        }
        return kNoError;
    }
    if (what == QLatin1String("position")) {
        reply = QString::number(d.lost || d.fileSilent ? d.lostAt
                                : d.atEnd              ? qMax<qint64>(0, d.player->duration())
                                : d.held && !d.stopped ? d.heldAt
                                                       : d.player->position());
        return kNoError;
    }
    if (what == QLatin1String("length")) {
        reply = QString::number(qMax<qint64>(0, d.player->duration()));
        return kNoError;
    }
    if (what == QLatin1String("ready")) {
        settleLoad(d);
        reply = d.loading ? QStringLiteral("false") : QStringLiteral("true");
        return kNoError;
    }
    if (what == QLatin1String("time format")) {
        reply = d.timeFormat;
        return kNoError;
    }
    return what.isEmpty() ? kErrMissingParameter : kErrUnrecognizedKeyword;
}

void MediaPlayerBackend::noteLost(Device& d) {
    if (d.lost || d.fileSilent) return;
    if (!outputLost(d)) {
        if (!d.fileSilent) return;
        // The file's share fell silent: the player's thread may wait in a read of it, so nothing is
        // asked of the player; it goes with the device, on its own thread.
        d.lostAt = d.held ? d.heldAt : d.player->position();
        d.stopped = true;
        d.paused = false;
        return;
    }
    d.lost = true;
    d.lostAt = d.held ? d.heldAt : d.player->position();
    const bool silent = SoundServerSilent();
    d.silenced = onGStreamer() && silent;
    if (d.silenced) {
        d.player->setMuted(true);
    } else {
        // Qt's ffmpeg back end has queued its sound for the silent server, which would play it once
        // it answers: its stream is closed first (stopping keeps it).
        if (silent) d.player->dropSoundOutput();
        d.player->stop();
    }
    d.stopped = true;
    d.paused = false;
}

void MediaPlayerBackend::watchWhilePlaying() {
    if (!onGStreamer() && !watch_->isActive()) watch_->start();
}

void MediaPlayerBackend::watchOutputs() {
    bool playing = false;
    for (auto& entry : devices_) {
        Device& d = *entry.second;
        if (d.lost || d.stopped || d.player->playbackState() != QMediaPlayer::PlayingState) continue;
        playing = true;
        noteLost(d);
    }
    if (!playing) watch_->stop();
}

bool MediaPlayerBackend::outputLost(Device& d) {
    if (d.stopped || d.player->playbackState() != QMediaPlayer::PlayingState) {
        d.still.Reset();
        return false;
    }
    // GStreamer reports its sink's failure, and its position stands still on a server that stops
    // answering. Qt's ffmpeg back end reports nothing; its position stands still when the server
    // goes away, but moves on while its sound is queued for one that stops answering (until the
    // client library gives up, half a minute later): while it plays, the output is asked a few times
    // a second as well, and the player's sound is held back while a check goes unanswered (what it
    // writes meanwhile is silence, which is all the server plays of it once it answers again).
    constexpr int kAskEveryMs = 250;
    bool stoodStill = d.failedPlaying;
    if (!d.failedPlaying) {
        const auto s = d.player->mediaStatus();
        // A stream still loading or stalled stands still of itself.
        if (s == QMediaPlayer::StalledMedia || s == QMediaPlayer::LoadingMedia) d.still.Reset();
        const bool due = !onGStreamer() && (!d.asked.isValid() || d.asked.hasExpired(kAskEveryMs));
        stoodStill = d.still.StoodStill(d.player->position());
        if (!stoodStill && !due) return false;
    }
    // A file whose share stopped answering holds the player's reads: its position stands still (or
    // it fails) while the sound output is fine. So the file is asked first (the bounded ask); one
    // that does not answer is told as such, never as a lost output.
    if (stoodStill && !volume::AskPath(d.path)) {
        d.fileSilent = true;
        return false;
    }
    const std::optional<bool> lost = SoundOutputLostSince(d.failuresAtPlay);
    if (!lost) {
        if (d.checkFrom < 0) d.checkFrom = d.player->position();
        // A server that answers does so in milliseconds; one that does not may have stopped.
        if (!onGStreamer() && !d.held && SoundCheckLate()) {
            d.held = true;
            d.heldAt = d.checkFrom;
            d.player->holdSound(true);
        }
        return false; // asked again at the watch's next turn (or status), once the check has its answer
    }
    d.checkFrom = -1;
    if (*lost) return true;
    d.asked.start();
    if (d.held) {
        d.held = false;
        d.player->holdSound(false);
    }
    // Played from a place among a file's last packets, Qt's ffmpeg back end now and then plays what
    // is left and then stands "playing" there for good, never telling the end of the file. Standing
    // still in the file's last second, with the file and the sound output answering, is that end
    // (what it reads ahead holds far more than a second, so nothing there waits on the file).
    constexpr qint64 kLastMs = 1000;
    const qint64 length = d.player->duration();
    if (stoodStill && !d.failedPlaying && !onGStreamer() && d.endAt < 0 && length > 0 &&
        d.player->position() >= length - kLastMs) {
        d.player->pause();
        d.stopped = true;
        d.atEnd = true;
        return false;
    }
    // The output takes sound, yet the player stands still: a GStreamer sink stuck on its clock.
    // Once for each play command: a sink that stands still again is left as it is.
    if (!d.failedPlaying && !d.renewed && onGStreamer()) d.renewSoundOutput();
    return false;
}

void MediaPlayerBackend::park(std::unique_ptr<Device> device) {
    if (device && device->silenced) parked_.push_back(std::move(device));
}

unsigned long MediaPlayerBackend::set(Device& d, const Command& c) {
    const QString what = c.Rest();
    if (!what.startsWith(QLatin1String("time format")))
        return what.isEmpty() ? kErrMissingParameter : kErrUnrecognizedKeyword;
    const QString format = what.mid(11).trimmed();
    if (format == QLatin1String("ms") || format == QLatin1String("milliseconds")) {
        d.timeFormat = QStringLiteral("milliseconds");
        return kNoError;
    }
    if (format == QLatin1String("frames")) {
        d.timeFormat = QStringLiteral("frames");
        return kNoError;
    }
    return format.isEmpty() ? kErrMissingParameter : kErrBadTimeFormat;
}

unsigned long MediaPlayerBackend::seek(Device& d, const Command& c) {
    const QString what = c.Rest();
    qint64 to = 0;
    if (what == QLatin1String("to start")) {
        to = 0;
    } else if (what == QLatin1String("to end")) {
        to = qMax<qint64>(0, d.player->duration());
    } else if (const auto t = c.ValueOf(QStringLiteral("to"))) {
        if (!parseNumber(*t, &to)) return kErrBadInteger;
        if (d.player->duration() > 0 && to > d.player->duration()) return kErrOutOfRange;
    } else {
        return kErrMissingParameter;
    }
    // A seek leaves the device stopped at the new place.
    if (d.player->playbackState() != QMediaPlayer::PausedState) {
        d.player->play();
        d.player->pause();
    }
    d.player->setPosition(to);
    d.stopped = true;
    d.paused = false;
    d.atEnd = false;
    return kNoError;
}

unsigned long MediaPlayerBackend::where(Device& d, const Command& c, QString& reply) {
    if (c.Rest() != QLatin1String("destination")) return kErrUnrecognizedKeyword;
    QSize size;
    if (d.player->hasVideo()) size = d.player->resolution();
    if (!size.isValid()) size = QSize(0, 0);
    reply = QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height());
    return kNoError;
}

} // namespace mci
