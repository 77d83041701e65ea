// What the printing commands need of the program around them: the rows in
// view, the records they point at the printed rows, the catalogue's picture
// folder, questions and messages to the user (UserMessages) and the choice of
// a printer. The main window answers it (MainWindowPrintHost); tests give
// their own.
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

    // The rows the list shows now (the main window's track grid).
    virtual RozadGridControl* RowsInView() const = 0;
    // The current track's record (Data1) and the record the album's tracks are read into (Data200).
    virtual dao::DataControl& CurrentTrackRecord() = 0;
    virtual dao::DataControl& AlbumTracksRecord() = 0;
    // The open catalogue's picture folder (its Covers folder is below it).
    virtual QString CataloguePictureFolder() const = 0;
    // Lets the user choose the printer and its settings for one printout (the
    // printer arrives with the printout's orientation set); false when the
    // user cancels.
    virtual bool ChoosePrinter(QPrinter& printer) = 0;
};
