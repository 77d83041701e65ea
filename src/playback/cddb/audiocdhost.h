// What the Add New AudioCD window needs of the program around it: the open
// catalogue, the settings of the moment, the program's one audio-CD object,
// the CD drives and its messages to the user (UserMessages). The program
// gives one (src/app/audiocdregistration.cpp); tests give their own.
#pragma once

#include "opencatalogue.h"
#include "usermessages.h"

#include <QIcon>
#include <QString>
#include <QStringList>

class CDClass;
class QWidget;

class AudioCdHost : public virtual OpenCatalogue, public virtual UserMessages {
public:
    virtual ~AudioCdHost() = default;

    // The catalogue that is open now and its date format come from OpenCatalogue.
    // The CDDB server's base address ("http://host/"), a setting.
    virtual QString CddbServer() const = 0;
    // The program's audio-CD object, shared with playback.
    virtual CDClass& AudioCD() = 0;
    // The drives to offer: CD devices, and CUE images where a test or the user names them.
    virtual QStringList CdDrives() const = 0;
    // The picture of the main window's toolbar button 2; a null icon leaves the window's own.
    virtual QIcon WindowIcon() const { return {}; }
};
