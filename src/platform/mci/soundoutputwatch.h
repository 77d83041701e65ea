// Whether the sound output takes sound now, and bringing it back after the sound server went away.
//
// Qt Multimedia (6.4) on Linux plays through one PulseAudio connection of the process, made by its
// PulseAudio engine: the CD's sound output and Qt's ffmpeg back end use it. When the server ends,
// the connection fails; Qt tries once more three seconds later and never again, so no sound plays
// in this run even after the server is back. The engine lives on the thread that first used it:
// on a player's audio thread it stops its own connection there and hangs that thread, and with it
// the window that deletes the player. WatchSoundOutput makes it live on the window's thread, sees
// each failure, and RestoreSoundOutput connects the engine again once its own retry has passed.
#pragma once

#include <QtGlobal>

namespace mci {

// Starts watching (once; needs the application object): Qt's engine is made on this thread, and
// every connection failure is counted from now on.
void WatchSoundOutput();

// True when a stream can be started on the default sound output now.
bool SoundOutputWorks();

// True when the sound output works, after connecting Qt's engine again where it had failed (waiting,
// events running, for Qt's own retry when one is due); false while there is still no server.
bool RestoreSoundOutput();

// How many times the connection to the sound server failed (or its outputs changed) since the
// watch began: a count that moved while a track played means its output went away.
quint64 SoundOutputFailures();

} // namespace mci
