// What the Add Music Files window needs of the program around it: the
// catalogue and settings of the moment, its messages to the user
// (UserMessages) and the Settings window. Whether a run changed rows is the
// window's answer to its opener (Form2::Answered), not the host's. The
// program's start-up gives one (addmusicfilesregistration.cpp); tests give
// their own.
#pragma once

#include "opencatalogue.h"
#include "usermessages.h"

#include <QIcon>
#include <QString>
#include <QStringList>

class QWidget;

class AddMusicFilesHost : public virtual OpenCatalogue, public virtual UserMessages {
public:
    virtual ~AddMusicFilesHost() = default;

    // The catalogue that is open now and its date format come from OpenCatalogue.
    // The scan patterns (FilesTypesForScan), in the order they are tried.
    virtual QStringList ScanPatterns() const = 0;
    // Shows the Settings window modally on its page of scan patterns.
    virtual void ShowSettingsFiles(QWidget* owner) = 0;
    // The picture of the main window's toolbar button 1; a null icon leaves the window's own.
    virtual QIcon WindowIcon() const { return {}; }
};
