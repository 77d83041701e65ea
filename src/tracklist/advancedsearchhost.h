// What the Advanced Search window (Form9) needs of the program around it:
// the open catalogue, the main window's list, messages to the user and its icon.
// The main window's MainWindowHost answers it; tests give their own.
#pragma once

#include "opencatalogue.h"
#include "usermessages.h"

#include <QIcon>
#include <QString>

class AdvancedSearchHost : public virtual OpenCatalogue, public virtual UserMessages {
public:
    virtual ~AdvancedSearchHost() = default;

    // The window follows the open catalogue (OpenCatalogue::CatalogueFile) when it changes.
    // Shows the tracks of the WHERE text in the main window's grid, with the display text in
    // its status bar (the main window's UpdateRecords_RozadGrid).
    virtual void ShowInMainWindow(QString& where, QString& display) = 0;
    // The window's icon ("SEARCH" of the program's icons).
    virtual QIcon SearchIcon() const { return QIcon(); }
};
