#include "mainwindowprinthost.h"

#include "appglobals.h"
#include "appmessage.h"
#include "cataloguefiles.h"
#include "mainwindow.h"
#include "tracklistpane.h"

#include <QPrintDialog>
#include <QPrinter>

RozadGridControl* MainWindowPrintHost::Grid() const {
    return trackList_.Controls().RozadGrid1;
}

dao::DataControl& MainWindowPrintHost::Data200() {
    return trackList_.Data200();
}

QString MainWindowPrintHost::CataloguePictureFolder() const {
    return ::CataloguePictureFolder(CurrentDatabasePath);
}

bool MainWindowPrintHost::AskYesNo(const QString& text, const QString& title) {
    return AppMessage::MsgBox(text, vb::vbYesNo | vb::vbQuestion, title, &window_) == vb::vbYes;
}

void MainWindowPrintHost::Inform(const QString& text, const QString& title) {
    AppMessage::MsgBox(text, vb::vbOKOnly | vb::vbInformation, title, &window_);
}

bool MainWindowPrintHost::ChoosePrinter(QPrinter& printer) {
    QPrintDialog dialog(&printer, &window_);
    return dialog.exec() == QDialog::Accepted;
}
