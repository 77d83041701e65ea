// The file device procedures: every way the program plays a media file. Each
// builds its MCI command (mcisend.h) for the one device it drives, the file
// last opened, named by the file's full path in double quotes, and turns the
// reply into a text or a number. The path travels as one word of the
// command, so no character in it can change the command.
//
// Positions and lengths are milliseconds whatever time format the commands
// set: the MCI layer keeps file positions in milliseconds.
#pragma once

#include <QString>

// The device name used in every command: '"' + path + '"'; empty until the first open.
QString MciDeviceName();

// "open <device> type <type> parent <handle> Style 1073741824"; "Success" or the error text.
QString MciOpenFile(qint64 parentHandle, const QString& path, const QString& deviceType);
// "play <device> from <start> to <end>"; an empty start is "0", an empty end the length
// from MciGetLengthFrames. "Success" or the error text.
QString MciPlay(const QString& startText, const QString& endText);
// "Pause <device>"; "Success" or the error text.
QString MciPause();
// "Close <device>"; "Success" or the error text.
QString MciClose();
// "status <device> mode": "playing", "paused", "stopped", ...; "ERROR" on an MCI error, whose
// number goes to `error` when given (0 otherwise).
QString MciGetMode(unsigned long* error = nullptr);
// "status <device> position"; -1 on an MCI error.
qint32 MciGetPosition();
// "set <device> time format ms", "status <device> length", "set <device> time format frames";
// the length, or -1 when the status failed.
qint32 MciGetLengthMs();
// "set <device> time format frames", "status <device> length"; the length, or -1.
qint32 MciGetLengthFrames();
// "Where <device> destination" for "cx" or "cy" (any letter case): the video's width or
// height in pixels; -1 for another selector (nothing sent) or on an MCI error.
qint32 MciGetWindowSize(const QString& selector);

// Forgets the device name (tests start from "nothing opened yet").
void MciResetDeviceName();
