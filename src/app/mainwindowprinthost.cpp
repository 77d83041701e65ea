/*
 * Answers the printing commands from the track list's own grid and its Data200, and lets the print
 * dialog set up the caller's printer in place.
 */
#include "mainwindowprinthost.h"

#include "appglobals.h"
#include "cataloguefiles.h"
#include "mainwindow.h"
#include "tracklistpane.h"

#include <QPrintDialog>
#include <QPrinter>

RozadGridControl* MainWindowPrintHost::RowsInView() const {
    return trackList_.Controls().RozadGrid1;
}

dao::DataControl& MainWindowPrintHost::AlbumTracksRecord() {
    return trackList_.Data200();
}

QString MainWindowPrintHost::CataloguePictureFolder() const {
    // The leading :: reaches the free function, which this member's name hides.
    return ::CataloguePictureFolder(CurrentDatabasePath);
}

bool MainWindowPrintHost::ChoosePrinter(QPrinter& printer) {
    QPrintDialog dialog(&printer, &window_);
    return dialog.exec() == QDialog::Accepted;
}
