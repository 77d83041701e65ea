// What the Edit Track window asks of the main window, answered from Form1 and
// its track list: the open catalogue, the date format, the track grid's rows
// and the web look-ups of its menus.
#pragma once

#include "edittrackhost.h"

class Form1;
class TrackListPane;

class MainWindowEditHost : public EditTrackHost {
public:
    MainWindowEditHost(Form1& window, TrackListPane& trackList) : window_(window), trackList_(trackList) {}

    QString CurrentDatabasePath() const override;
    QString CurrentDateFormatString() const override;
    int GridRowCount() const override;
    int GridSelectedRow() const override;
    void SetGridSelectedRow(int row) override;
    qint32 GridRowTrackId(int row) const override;
    void deselect_all_Click() override;
    void TickGridRow(int row) override;
    QIcon TrackInfoIcon() const override;
    void SetMenuTag(const QString& menuName, const QString& tag) override;
    void download_arist_menu_Click() override;
    void download_Biography_menu_Click() override;
    void download_track_lyrics_Click() override;
    void Download_album_covers_Click() override;

private:
    Form1& window_;
    TrackListPane& trackList_;
};
