// The main window's answers to the printing commands (PrintHost): its track
// grid and data controls, the catalogue's picture folder and the print dialog
// (messages: MainWindowAnswers).
#pragma once

#include "mainwindowanswers.h"
#include "printhost.h"

class Form1;
class TrackListPane;

class MainWindowPrintHost : public PrintHost, public MainWindowAnswers {
public:
    MainWindowPrintHost(Form1& window, TrackListPane& trackList, dao::DataControl& data1)
        : MainWindowAnswers(&window), window_(window), trackList_(trackList), data1_(data1) {}

    RozadGridControl* RowsInView() const override;
    dao::DataControl& CurrentTrackRecord() override { return data1_; }
    dao::DataControl& AlbumTracksRecord() override;
    QString CataloguePictureFolder() const override;
    bool ChoosePrinter(QPrinter& printer) override;

private:
    Form1& window_;
    TrackListPane& trackList_;
    dao::DataControl& data1_;
};
