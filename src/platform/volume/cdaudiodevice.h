// The CD-audio device: interprets the MCI command strings that address a
// "cdaudio" device (open, close, status, set, play, stop, pause, resume,
// seek) on libcdio, for drives and CUE images alike. The MCI layer routes
// every command for a cdaudio device here (its SetCdAudioHandler takes
// CdAudioSendString); "close all" closes every CD device opened here.
//
// Times follow the device's time format: "ms" (milliseconds from the start
// of the disc's address space), "msf" ("mm:ss:ff", absolute) and "tmsf"
// ("tt:mm:ss:ff", from the start of a track). "status <d> length" is the
// lead-out address, the disc's length as the CDDB query counts it.
//
// Sound comes from an output that a program installs (SetCdAudioOutput);
// without one, "play" answers kCdErrHardware and the device stays stopped.
#pragma once

#include "cdaudioerrors.h"

#include <functional>
#include <memory>
#include <QString>

namespace volume {

// Plays the audio frames [from, to) of a source; PlayedFrames counts the
// frames heard since Start.
class CdAudioOutput {
public:
    virtual ~CdAudioOutput() = default;
    virtual bool Start(const QString& source, int fromFrame, int toFrame) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual int PlayedFrames() const = 0;
    virtual bool Finished() const = 0;
    // True when the sound output went away while it played (or, after a failed Start, was not
    // there): the device then stops and answers with the lost output's error.
    virtual bool Lost() const { return false; }
};

// Sends one command string; 0 or an error code, the query's answer in `reply`.
unsigned long CdAudioSendString(const QString& command, QString& reply);

// Installs (or, with nullptr, removes) the sound output; the factory is asked
// for one output per opened device.
void SetCdAudioOutput(std::function<std::unique_ptr<CdAudioOutput>()> factory);

} // namespace volume

namespace volume {
// True when a device is open here under `alias` (for the MCI layer's routing).
bool IsCdAudioAlias(const QString& alias);
} // namespace volume
