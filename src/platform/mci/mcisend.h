// mciSendString and mciGetErrorString: the program's only door to media
// devices. A command string is split into words (mcicommand.h) and carried
// out by the backend for files or by the audio-CD handler. SendCommand takes
// a command already in words, so a device name is passed as one argument
// whatever it holds.
#pragma once

#include "mcicommand.h"

#include <QString>

namespace mci {

// The reply buffer of a query: at most replyLength - 1 characters of the
// answer are kept; a null `reply` (or a length below 1) keeps none.
unsigned long mciSendString(const QString& command, QString* reply, int replyLength);
unsigned long SendCommand(const Command& command, QString* reply, int replyLength);

// The text of an MCI error number, at most bufferLength - 1 characters; false
// for an unknown number.
bool mciGetErrorString(unsigned long code, QString* text, int bufferLength);

} // namespace mci
