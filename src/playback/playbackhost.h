// What the playback commands need of the program around them: the open
// catalogue, the menus and the window's layout. The main window implements it
// and hands it to PlaybackCommands.
#pragma once

#include <QString>

class QAction;
namespace dao {
class DataControl;
}

class PlaybackHost {
public:
    virtual ~PlaybackHost() = default;

    // Full path of the open catalogue file (CurrentDatabasePath).
    virtual QString CatalogueFile() const = 0;
    // The main window's Data1, bound to the open catalogue.
    virtual dao::DataControl& Data1() = 0;
    // A menu entry by design name (and index for arrays); nullptr when there is none.
    virtual QAction* MenuAction(const QString& name, int index) const = 0;
    // The main window places its panels again (a panel was shown or hidden).
    virtual void Form_Resize() = 0;
};
