// What the Edit Track window asks of the main window, answered from Form1: the
// open catalogue, the date format, the track info icon and the web look-ups of
// its menus.
#pragma once

#include "edittrackhost.h"
#include "mainwindowanswers.h"

class Form1;

class MainWindowEditHost : public EditTrackHost, public MainWindowAnswers {
public:
    explicit MainWindowEditHost(Form1& window) : MainWindowAnswers(&window), window_(window) {}

    QIcon TrackInfoIcon() const override;
    void SetMenuTag(const QString& menuName, const QString& tag) override;
    void LookUpArtistPhotos() override;
    void LookUpBiography() override;
    void LookUpLyrics() override;
    void LookUpAlbumCovers() override;

private:
    Form1& window_;
};
