// The MCI file devices on Qt Multimedia (GStreamer): open, play from/to,
// pause, stop, seek, close, status mode/position/length/ready/time format,
// set time format, where destination. Positions and lengths are always in
// milliseconds: a time format can be set and read back, but it never changes
// the unit, so what the displays show and what a seek asks for agree.
//
// Opening waits (letting events run, not input) until the file is loaded or refused, a second at
// most: a file still loading then (GStreamer's first start reads its plugins, which with a new
// plugin list on a busy machine takes seconds) is opened "not ready", and the caller waits for it
// with its own loop turning: "status mode" answers "not ready" (and "status ready" "false") until the
// file has loaded, the file's error once the player refused it, and the file's silence when its
// share stopped answering meanwhile.
//
// A device whose sound output goes away while it plays stops there: "status mode" answers the
// lost output's error until the device is closed. An open first connects Qt again to a sound
// server that came back (soundoutputwatch.h). Each device's player lives on a thread of its own,
// so a sound server that stops answering never holds the caller for more than a second
// (threadedplayer.h).
//
// On Qt's ffmpeg back end the output is checked a few times a second while a file plays, on a timer of
// the window's thread: a check left unanswered a few hundred milliseconds holds the player's sound
// back (the server may have stopped, and would play what was written for it once it answers) until
// a check answers that the output takes sound.
#pragma once

#include "mcibackend.h"

#include <map>
#include <memory>
#include <vector>

class QTimer;

namespace mci {

class MediaPlayerBackend : public Backend {
public:
    MediaPlayerBackend();
    ~MediaPlayerBackend() override;

    unsigned long Execute(const Command& command, QString& reply) override;

    // Empty when the Qt Multimedia back end of the run (the one QT_MEDIA_BACKEND names) can be
    // loaded and can play here; otherwise why not. Qt ends the program when a player is made
    // without a back end, and its ffmpeg back end at the first play without a sound output.
    static QString Unavailable();

    // How long an open waits for the file to load, in milliseconds, before it opens the device
    // "not ready".
    void setOpenTimeout(int ms) { openTimeoutMs_ = ms; }

private:
    struct Device;
    enum class Load { Loading, Loaded, Failed };
    // What the player says of the device's file.
    static Load loadState(const Device& d);
    // A device opened before its file had loaded: loaded (its video shown in the window the open
    // named) or refused, once the player says so.
    static void settleLoad(Device& d);
    unsigned long open(const Command& c);
    unsigned long play(Device& d, const Command& c);
    unsigned long status(Device& d, const Command& c, QString& reply);
    unsigned long set(Device& d, const Command& c);
    unsigned long seek(Device& d, const Command& c);
    unsigned long where(Device& d, const Command& c, QString& reply);
    // The sound output went away under a playing device: its player failed, or its position stands
    // still (or, on ffmpeg, a few seconds went by), and the sound server failed meanwhile or takes
    // no stream now.
    static bool outputLost(Device& d);
    // Stops a playing device whose output went away (outputLost): it stands stopped, and says so.
    static void noteLost(Device& d);
    // While a file plays on ffmpeg: the output of each playing device is watched (noteLost).
    void watchOutputs();
    void watchWhilePlaying();

    // Keeps a closed device whose player was silenced (its server did not answer) until an open
    // finds the server answering; any other goes at once.
    void park(std::unique_ptr<Device> device);

    std::map<QString, std::unique_ptr<Device>> devices_;
    std::vector<std::unique_ptr<Device>> parked_;
    int openTimeoutMs_ = 1000;
    std::unique_ptr<QTimer> watch_; // runs watchOutputs
};

} // namespace mci
