// A Qt Multimedia player that lives on a thread of its own.
//
// GStreamer's player changes its state (play, pause, stop, a seek, a new sound output, its end) on
// the thread that asks, and its PulseAudio sink waits there for the server's answer: a server that
// stops answering holds that thread until the client library gives up (30 s), and again at every
// later change while it stays silent. So the player lives on a thread of its own, and whoever calls
// (the window) waits for a command a bounded time at most. A command the player has not finished
// by then is left to finish on its own; until it has, no command waits: each is queued behind it
// and taken as done. A query never waits: it answers what the player last said, taken down on the
// player's thread at each change and after each command, with what the commands not yet run will
// have done on top.
//
// Everything of the player's (its sound output, the file it reads) is made, used and deleted on
// its thread; its signals are passed on to this object's thread. Players on GStreamer take turns
// across their threads (one job at a time): see the constructor.
#pragma once

#include <QMediaPlayer>
#include <QObject>
#include <QSize>
#include <QUrl>

#include <functional>
#include <memory>

class QFile;
class QThread;
class QVideoSink;

namespace mci {

class ThreadedPlayer : public QObject {
    Q_OBJECT
public:
    // How long a call waits for the player, in milliseconds: far beyond any change of state on a
    // server that answers, and short enough for the window to answer through one that does not.
    static constexpr int kAnswerMs = 1000;

    // Players that play through GStreamer (`onGStreamer`) take turns: their PulseAudio sinks share
    // one main loop, which the library frees and locks on any thread without a hold of its own.
    // Their pipelines take their sink's clock (sinkclock.h), set up on the player's thread before
    // its player is made: GStreamer's start reads its plugins, which with a new plugin list on a
    // busy machine takes seconds that the caller does not wait for.
    explicit ThreadedPlayer(bool onGStreamer = false);
    // The player is stopped and deleted on its thread, which then ends; nothing waits for that.
    ~ThreadedPlayer() override;
    // Waits, `ms` in all at most, until the threads of the players let go of have ended: at the
    // end of the run, so that no player is still being taken down as the program's objects go.
    static void AwaitEnded(int ms);

    void setSource(const QUrl& url);
    // Plays the bytes of `file`, `url` naming it; the file is the player's now, opened for reading
    // on the player's thread when it is not open yet.
    void setSourceDevice(std::unique_ptr<QFile> file, const QUrl& url);
    void setVideoSink(QVideoSink* sink);
    void play();
    void pause();
    void stop();
    void setPosition(qint64 ms);
    void setMuted(bool muted);
    // Holds the sound back (the output muted) while `held`, whatever setMuted said; setMuted's own
    // state comes back when the hold ends. Qt's ffmpeg back end writes silence while muted.
    void holdSound(bool held);
    // A new sound output with the old one's volume in place of the old, playing on from the same
    // place. The old output is taken out before the new one goes in, and deleted once the player
    // has let go of it.
    void renewSoundOutput();
    // Takes the sound output out of the player for good, muted first: Qt's ffmpeg back end closes
    // its stream then, which a server that stopped answering drops once it answers (a stopped
    // player keeps its stream, and the server plays what was queued in it).
    void dropSoundOutput();
    // When this object goes, its player, output and file are kept, stopped and unheard, for the
    // rest of the run: deleting a player whose sound output went away can wait for ever.
    void keepForTheRun() { keep_ = true; }

    // While the player plays, the position it last reported (a tenth of a second at most before).
    qint64 position() const;
    qint64 duration() const;
    QMediaPlayer::PlaybackState playbackState() const;
    QMediaPlayer::MediaStatus mediaStatus() const;
    QMediaPlayer::Error error() const;
    bool hasVideo() const;
    // The video's size as its metadata gives it; invalid when none is given.
    QSize resolution() const;

    // True while a command has outlasted its bound and the player has not finished it yet.
    bool busy() const;

signals:
    void positionChanged(qint64 position);
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    void errorOccurred();

private:
    struct Shared;
    struct Said;
    using Job = std::function<void(Shared&)>;
    // What a command will have done to what the player says.
    using Effect = std::function<void(Said&)>;
    // The last command, taking the player down, is never waited for.
    enum class Call { Command, Parting };
    // Runs `job` on the player's thread; true once it has run, after waiting kAnswerMs at most.
    // While an earlier command is unfinished nothing waits. Until it has run, what the player says
    // is answered with `effect` on top.
    bool run(Job job, Call call, Effect effect = nullptr) const;
    bool command(Job job, Effect effect = nullptr) const {
        return run(std::move(job), Call::Command, std::move(effect));
    }

    std::shared_ptr<Shared> shared_;
    QThread* thread_ = nullptr;
    bool keep_ = false;
};

} // namespace mci
