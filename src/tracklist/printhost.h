// What the printing commands need of the program around them: the track
// grid, the data controls they point at the printed rows, the catalogue's
// picture folder, questions and messages to the user (UserMessages) and the choice of a printer. The
// main window answers it (MainWindowPrintHost); tests give their own.
#pragma once

#include "usermessages.h"

#include <QString>

class QPrinter;
class RozadGridControl;
namespace dao {
class DataControl;
}

class PrintHost : public virtual UserMessages {
public:
    virtual ~PrintHost() = default;

    // The main window's track grid.
    virtual RozadGridControl* Grid() const = 0;
    // Data1: the current track's record; Data200: the album's tracks.
    virtual dao::DataControl& Data1() = 0;
    virtual dao::DataControl& Data200() = 0;
    // The open catalogue's picture folder (its Covers folder is below it).
    virtual QString CataloguePictureFolder() const = 0;
    // Lets the user choose the printer and its settings for one printout (the
    // printer arrives with the printout's orientation set); false when the
    // user cancels.
    virtual bool ChoosePrinter(QPrinter& printer) = 0;
};
