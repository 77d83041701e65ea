/*
 * Maps an MCI error number to an English sentence, keeping no state; mciGetErrorString in
 * mcisend.cpp cuts that sentence to its caller's length.
 */
#include "mcierrors.h"

namespace mci {

QString ErrorText(unsigned long code) {
    switch (code) {
    case kNoError:
        return QStringLiteral("The specified command was carried out.");
    case kErrInvalidDeviceId:
        return QStringLiteral(
            "Invalid device ID. Use the ID given to the device when the device was opened.");
    case kErrUnrecognizedKeyword:
        return QStringLiteral("The driver cannot recognize the specified command parameter.");
    case kErrUnrecognizedCommand:
        return QStringLiteral("The driver cannot recognize the specified command.");
    case kErrHardware:
        return QStringLiteral(
            "There is a problem with your media device. Make sure it is working correctly.");
    case kErrInvalidDeviceName:
        return QStringLiteral("The specified device is not open or is not recognized.");
    // An open gets this when its name is taken: the alias or, without one, the path itself, so
    // opening one file twice with no alias ends here.
    case kErrDeviceOpen:
        return QStringLiteral("The device name is already being used as an alias by this application. Use a "
                              "unique alias.");
    case kErrCannotLoadDriver:
        return QStringLiteral("There is an undetectable problem in loading the specified device driver.");
    case kErrMissingCommandString:
        return QStringLiteral("No command was specified.");
    // Covers negative numbers as well as text that is no number: "play x from -5" gives 270, not
    // the out-of-range 282.
    case kErrBadInteger:
        return QStringLiteral("The specified integer is invalid for this command.");
    case kErrMissingParameter:
        return QStringLiteral("The specified command requires a parameter. Please supply one.");
    case kErrUnsupportedFunction:
        return QStringLiteral("The device you are using does not support the specified command.");
    case kErrFileNotFound:
        return QStringLiteral("Cannot find the specified file. Make sure the path and filename are correct.");
    case kErrDeviceNotReady:
        return QStringLiteral("The device is not ready.");
    // For a play, a start past the known length or an end before the start, as in from 5000 to
    // 3000.
    case kErrOutOfRange:
        return QStringLiteral("The specified parameter is out of range for the specified command.");
    case kErrMissingDeviceName:
        return QStringLiteral("The specified command requires an alias, file, driver, or device name. Please "
                              "supply one.");
    case kErrBadTimeFormat:
        return QStringLiteral("The specified value for the time format is invalid.");
    case kErrNoClosingQuote:
        return QStringLiteral("A closing double-quotation mark is missing from the parameter value.");
    case kErrInvalidFile:
        return QStringLiteral("The file cannot be played: it may be corrupt, or not in a format the player "
                              "knows.");
    case kErrSoundOutputLost:
        return QStringLiteral("The sound output was lost: the sound server stopped, or the output device was "
                              "removed.");
    // Kept apart from the lost sound output because a silent share also makes the position stand
    // still; the file is asked first to tell the two apart.
    case kErrFileNotAnswering:
        return QStringLiteral("The file does not answer: the drive or share it lies on stopped answering.");
    // mciGetErrorString knows an unknown number by the opening words of this text, so no known
    // text may begin with them, and a new wording must be changed there too.
    default:
        return QStringLiteral("Unknown MCI error %1.").arg(code);
    }
}

} // namespace mci
