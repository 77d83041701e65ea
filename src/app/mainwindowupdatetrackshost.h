// What the Update Tracks window and the relink, copy and delete commands ask
// of the main window, answered from Form1 and its track list.
#pragma once

#include "lookupcleanup.h"
#include "mainwindowanswers.h"
#include "updatetrackshost.h"

#include <vector>

class Form1;
class TrackListPane;

class MainWindowUpdateTracksHost : public UpdateTracksHost, public MainWindowAnswers {
public:
    MainWindowUpdateTracksHost(Form1& window, TrackListPane& trackList)
        : MainWindowAnswers(&window), window_(window), trackList_(trackList) {}

    bool DeleteTrack(qint32 id) override;
    std::vector<qint32> DeleteTracks(const std::vector<qint32>& ids) override;
    void RefreshListAndTree() override;
    void RefreshListAfterDeletion() override;
    QWidget* MainWindow() const override;
    QFont GridFont() const override;
    QIcon UpdateTracksIcon() const override;

private:
    Form1& window_;
    TrackListPane& trackList_;
    // The lookup rows DeleteTracks took with the tracks, until the list is read again.
    std::vector<catalogue::RemovedLookupRow> removed_;
};
