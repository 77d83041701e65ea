/*
 * Runs the same Form1 handlers for the web look-ups as the menus do, and keeps a tag on a menu
 * entry as a dynamic property; a name that finds no entry is passed over.
 */
#include "mainwindowedithost.h"

#include "appglobals.h"
#include "mainwindow.h"

#include <QAction>

QIcon MainWindowEditHost::TrackInfoIcon() const {
    return window_.ilsIcons2().Icon(QStringLiteral("TRACK_INFO"));
}

void MainWindowEditHost::SetMenuTag(const QString& menuName, const QString& tag) {
    if (QAction* item = window_.MenuAction(menuName)) item->setProperty("Tag", tag);
}

void MainWindowEditHost::LookUpArtistPhotos() {
    window_.download_arist_menu_Click();
}

void MainWindowEditHost::LookUpBiography() {
    window_.download_Biography_menu_Click();
}

void MainWindowEditHost::LookUpLyrics() {
    window_.download_track_lyrics_Click();
}

void MainWindowEditHost::LookUpAlbumCovers() {
    window_.Download_album_covers_Click();
}
