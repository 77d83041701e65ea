// Whether the sound output takes sound now, and bringing it back after the sound server went away.
//
// Qt Multimedia (6.4) on Linux plays through one PulseAudio connection of the process, made by its
// PulseAudio engine: the CD's sound output and Qt's ffmpeg back end use it. When the server ends,
// the engine stops that connection's thread, which waits for ever for a lock that an ffmpeg
// player's audio thread kept; it tries once more three seconds later and never again, so nothing
// plays in the run even after the server is back. The engine answers on the thread that first
// used it: a player's audio thread hangs, and the window with it when it deletes the player; the
// window's own thread hangs at once.
//
// A server that stops answering without going away (stopped, or on a host gone silent) leaves a
// stream's start in Qt's engine waiting for it, and for good once the client's time-out failed the
// stream: the output is checked through a connection of the program's own to the server, kept on a
// thread of its own ("Sound check"), which asks the server for its default output and makes no
// stream; the window waits a few seconds at most for the answer.
//
// WatchSoundOutput makes the engine on the window's thread and keeps its answer to a failure from
// running (counting the failure instead); RestoreSoundOutput gives the engine a new connection
// once the server is back after going away.
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <optional>

namespace mci {

// Before Qt's sound engine is first made (its connection waits on the server without a bound):
// whether the sound server answered a connection of the program's own within a few seconds, or
// there is none to wait on. True from the first answer on. Everything that would first use a sound
// output asks this first.
bool SoundServerAnswersFirst();

// Starts watching (once; needs the application object, and comes before the first player): Qt's
// engine is made on this thread, and every failure of its connection is counted from now on.
void WatchSoundOutput();

// True when the sound server has a default output now; false also when the server leaves the
// check unanswered for a few seconds.
bool SoundOutputWorks();

// True when the sound output works, after giving Qt's engine a new connection where its own had
// failed (that connection, and a stream on it, are made on this thread: the server has just
// answered); false while there is still no server, or it does not answer.
bool RestoreSoundOutput();

// How many times the connection to the sound server failed (or its outputs changed) since the
// watch began: a count that moved while a track played means its output went away.
quint64 SoundOutputFailures();

// True when the sound output went away since `failuresAtStart` was counted: the connection
// failed since, or the server has no output now, or it leaves the check unanswered for a few
// seconds. Never waits: no answer while the check (begun by the first call) is under way.
std::optional<bool> SoundOutputLostSince(quint64 failuresAtStart);

// True while a check of the output under way has waited longer than a server that answers ever
// takes (it answers in milliseconds): the server may have stopped, and sound written for it now
// would play once it answers.
bool SoundCheckLate();

// True while the last check of the output has waited on the server past its bound: a server that
// stopped answering, whose clients' every wait on it lasts until it answers again.
bool SoundServerSilent();

// What a track has played (a position, the frames heard) standing still while it plays: the only
// sign Qt's ffmpeg back end and the CD's sink give of a lost output, which SoundOutputLostSince
// then confirms.
class StillWatch {
public:
    // A move of `leastMove` or less (in the unit of what is watched) is no move.
    explicit StillWatch(qint64 leastMove = 0) : leastMove_(leastMove) {}
    // True once `played` has not moved for the watch's time.
    bool StoodStill(qint64 played);
    // Forgets the last value seen: the next is taken as a move.
    void Reset() { at_ = -1; }

private:
    qint64 leastMove_;
    qint64 at_ = -1;
    QElapsedTimer since_;
};

} // namespace mci
