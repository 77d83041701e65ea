// PlaybackCommands: the main window's playback commands and the catalogue's
// play list file. In this first form the panel toggles, the repeat and
// shuffle ticks and the play list file are complete; playing itself (the
// device, the position timer, next and previous, the default player and play
// list files) is left to the playback part, whose commands do nothing yet.
// The main window's handlers forward here in one line.
#pragma once

#include <QObject>

class MMControl;
class PlaybackHost;
class QTimer;
class QTreeWidget;
class QWidget;

// The main window's controls the playback commands drive.
struct PlaybackControls {
    QWidget* Picture1 = nullptr;      // play panel
    QWidget* Picture10 = nullptr;     // play list panel
    QTreeWidget* ListView1 = nullptr; // the play list
    MMControl* MMControl1 = nullptr;
    QTimer* Timer1 = nullptr; // playback position
};

class PlaybackCommands : public QObject {
    Q_OBJECT
public:
    PlaybackCommands(PlaybackHost& host, const PlaybackControls& controls, QObject* parent);

    void play_to_winamp_Click();
    void make_playlist_Click();
    void play_menu_Click();
    void next_track_Click();
    void previous_track_Click();
    void stop_menu_Click();
    void toggle_repeat_menu_Click();
    void toggle_shuffle_repeat_Click();
    void playlist_menu_Click();
    void show_play_panel_menu_Click();
    void addtoplaylist_menu_Click();
    void export_playlist_Click();
    // The play list of the open catalogue: <folder>/<name without extension>.dat, one ID a line.
    void OpenPlaylist();
    void SavePlaylist();
    void Timer1_Timer();

    // The exit sequence's steps: the multimedia control is paused, stopped and closed; the
    // position timer stops.
    void CloseMMControl1();
    void StopTimer1();

    // True after a stop: the position timer then takes no end-of-track action.
    bool StoppedByUser() const { return StoppedByUser_; }
    void setStoppedByUser(bool byUser) { StoppedByUser_ = byUser; }

private:
    PlaybackHost& host_;
    PlaybackControls controls_;
    bool StoppedByUser_ = true;
};
