// What the Edit Track window asks of the main window, answered from Form1 and
// its track list: the open catalogue, the date format, the track grid's rows
// and the web look-ups of its menus.
#pragma once

#include "edittrackhost.h"
#include "mainwindowanswers.h"

class Form1;
class TrackListPane;

class MainWindowEditHost : public EditTrackHost, public MainWindowAnswers {
public:
    MainWindowEditHost(Form1& window, TrackListPane& trackList)
        : MainWindowAnswers(&window), window_(window), trackList_(trackList) {}

    QIcon TrackInfoIcon() const override;
    void SetMenuTag(const QString& menuName, const QString& tag) override;
    void LookUpArtistPhotos() override;
    void LookUpBiography() override;
    void LookUpLyrics() override;
    void LookUpAlbumCovers() override;

private:
    Form1& window_;
    TrackListPane& trackList_;
};
