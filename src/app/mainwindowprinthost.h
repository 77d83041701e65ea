// The main window's answers to the printing commands (PrintHost): its track
// grid and data controls, the catalogue's picture folder, its message boxes
// and the print dialog.
#pragma once

#include "printhost.h"

class Form1;
class TrackListPane;

class MainWindowPrintHost : public PrintHost {
public:
    MainWindowPrintHost(Form1& window, TrackListPane& trackList, dao::DataControl& data1)
        : window_(window), trackList_(trackList), data1_(data1) {}

    RozadGridControl* Grid() const override;
    dao::DataControl& Data1() override { return data1_; }
    dao::DataControl& Data200() override;
    QString CataloguePictureFolder() const override;
    bool AskYesNo(const QString& text, const QString& title) override;
    void Inform(const QString& text, const QString& title) override;
    bool ChoosePrinter(QPrinter& printer) override;

private:
    Form1& window_;
    TrackListPane& trackList_;
    dao::DataControl& data1_;
};
