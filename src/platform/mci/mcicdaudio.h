// The audio-CD side of the MCI layer. Every command addressed to a cdaudio
// device goes to one handler: a command whose device is "cdaudio", an open
// with "type cdaudio", and every command to an alias that such an open named
// (until that alias is closed). "close all" reaches the handler as well, after
// the file devices are closed. Until the audio-CD part sets its own, the
// handler answers "not ready" to everything.
#pragma once

#include <functional>
#include <QString>

namespace mci {
using CdAudioHandler = std::function<unsigned long(const QString& command, QString& reply)>;
void SetCdAudioHandler(CdAudioHandler handler);
} // namespace mci
