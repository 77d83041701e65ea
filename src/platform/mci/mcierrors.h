// The MCI error numbers the command layer answers with, and their texts. The
// numbers are the system's own (MCIERR_BASE 256 and up), so a message that
// shows a number means the same as it did on the system the program was
// designed against.
#pragma once

#include <QString>

namespace mci {

constexpr unsigned long kNoError = 0;
constexpr unsigned long kErrInvalidDeviceId = 257;
constexpr unsigned long kErrUnrecognizedKeyword = 259;
constexpr unsigned long kErrUnrecognizedCommand = 261;
constexpr unsigned long kErrHardware = 262;
constexpr unsigned long kErrInvalidDeviceName = 263;
constexpr unsigned long kErrDeviceOpen = 265;
constexpr unsigned long kErrCannotLoadDriver = 266;
constexpr unsigned long kErrMissingCommandString = 267;
constexpr unsigned long kErrBadInteger = 270;
constexpr unsigned long kErrMissingParameter = 273;
constexpr unsigned long kErrUnsupportedFunction = 274;
constexpr unsigned long kErrFileNotFound = 275;
constexpr unsigned long kErrDeviceNotReady = 276;
constexpr unsigned long kErrOutOfRange = 282;
constexpr unsigned long kErrMissingDeviceName = 292;
constexpr unsigned long kErrBadTimeFormat = 293;
constexpr unsigned long kErrNoClosingQuote = 294;
constexpr unsigned long kErrInvalidFile = 296;
// The program's own, where the system lets a driver number its errors (MCIERR_CUSTOM_DRIVER_BASE):
// the sound output went away (the sound server ended, the device was removed) or is not back yet.
constexpr unsigned long kErrSoundOutputLost = 512;
// The file being played does not answer: the drive or share it lies on stopped answering.
constexpr unsigned long kErrFileNotAnswering = 513;

// The text of an error number; an unknown number gives a text that says so.
QString ErrorText(unsigned long code);

} // namespace mci
