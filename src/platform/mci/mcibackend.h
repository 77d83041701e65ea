// What serves the MCI commands for files: the Qt Multimedia player in the
// program, a recording fake in tests. Commands for audio CDs never reach it
// (mcicdaudio.h).
#pragma once

#include "mcicommand.h"

#include <memory>

namespace mci {

class Backend {
public:
    virtual ~Backend() = default;
    // Carries the command out; 0 or an MCI error number. A query leaves its
    // answer in `reply`.
    virtual unsigned long Execute(const Command& command, QString& reply) = 0;
};

// Replaces what serves the file commands; returns the previous one. An empty
// pointer restores the Qt Multimedia player (made on first use).
std::unique_ptr<Backend> SetBackend(std::unique_ptr<Backend> backend);

// Empty when files can be played; otherwise why not (no Qt Multimedia back end can be
// loaded). A backend set by SetBackend always can.
QString FileBackendProblem();

// Names the Qt Multimedia back end for the run (GStreamer, unless the environment's
// QT_MEDIA_BACKEND names another); done before anything of Qt Multimedia is first used.
void ChooseMediaBackend();

// True when the computer has no sound output: files and CD tracks then play without sound.
bool SoundOutputMissing();

} // namespace mci
