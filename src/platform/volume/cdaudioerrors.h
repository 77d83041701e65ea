// The result codes of the CD-audio device's command strings: 0 is success,
// the others are the numbers the program's MCI callers know.
#pragma once

#include <QString>

namespace volume {

constexpr unsigned long kCdOk = 0;
constexpr unsigned long kCdErrInvalidDeviceId = 257;      // no device open under that name
constexpr unsigned long kCdErrUnrecognizedKeyword = 259;  // a word the command does not take
constexpr unsigned long kCdErrUnrecognizedCommand = 261;  // not a command of the device
constexpr unsigned long kCdErrHardware = 262;             // the drive (or the sound output) failed
constexpr unsigned long kCdErrInvalidDeviceName = 263;    // not a CD drive or image
constexpr unsigned long kCdErrMissingCommandString = 267; // empty command
constexpr unsigned long kCdErrBadInteger = 270;           // a number that is not one
constexpr unsigned long kCdErrMissingParameter = 273;     // a command missing its argument
constexpr unsigned long kCdErrUnsupportedFunction = 274;  // the source cannot do it (an image's door)
constexpr unsigned long kCdErrDeviceNotReady = 276;       // no disc
constexpr unsigned long kCdErrOutOfRange = 282;           // a time or track beyond the disc
constexpr unsigned long kCdErrDuplicateAlias = 289;       // the alias is open already
constexpr unsigned long kCdErrBadTimeFormat = 293;        // a time format the device lacks
constexpr unsigned long kCdErrSoundOutputLost = 512;      // the sound output went away, or is not back

// The text of a result code, as the error-text lookup gives it.
QString CdAudioErrorText(unsigned long code);

} // namespace volume
