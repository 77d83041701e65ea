// PlaybackCommands: the main window's playback commands and state. The
// dispatcher (TavButton2_Click) plays, steps and stops; the position timer
// follows the playing file and moves on at its end; the current play list
// (ListView1 with the hidden List1) is loaded from and saved to the
// catalogue's <name>.dat, filled by Add to PlayList and written to or read
// from .m3u files; the play panel's pictures, the position bar and the drawn
// scroll bar of the play list send their clicks here. Files play through the
// MCI file device (mcifiledevice.h), audio-CD tracks through MMControl1.
//
// Split by role over playbackcommands.cpp (wiring, menus, panels),
// playbackdispatch.cpp (dispatcher, timer, slider), playbackplaylist.cpp (the
// play list and its files) and playlistscroll.cpp (the drawn scroll bar).
// The main window's handlers forward here in one line.
//
// A play list that changes is written to its file a second after the last change (and at most a
// few seconds after the first unwritten one), on a thread of its own (PlaylistFileWriter), so a
// crash, a kill or a power cut loses at most the last moment's change; each write lands under the
// catalogue the list belonged to when it changed. New, Open, Save As and the exit still save it
// themselves (SavePlaylist), after any write under way.
#pragma once

#include "playlistfilewriter.h"
#include "playlistmodel.h"

#include <deque>
#include <optional>
#include <QElapsedTimer>
#include <QExplicitlySharedDataPointer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <unordered_map>
#include <utility>
#include <vector>

class DMSlider;
class Form19;
class MMControl;
class PlaybackHost;
class PlaylistPositionList;
class PlaylistView;
class QLabel;
class QTextEdit;
class QTimer;
class QWidget;
namespace dao {
class Database;
}

// The main window's controls the playback commands drive.
struct PlaybackControls {
    QWidget* Picture1 = nullptr;       // play panel
    QWidget* Picture10 = nullptr;      // play list panel
    PlaylistView* ListView1 = nullptr; // the play list
    MMControl* MMControl1 = nullptr;
    QTimer* Timer1 = nullptr;              // playback position
    PlaylistPositionList* List1 = nullptr; // hidden; its current row is the play-list position
    DMSlider* RozadSlider1 = nullptr;      // position slider
    QLabel* Image8 = nullptr;              // position bar
    QLabel* Imgbar = nullptr;              // its marker
    QLabel* Label4 = nullptr;              // artist
    QLabel* Label5 = nullptr;              // position
    QLabel* Label8 = nullptr;              // position
    QLabel* Label9 = nullptr;              // title line
    QLabel* Label15 = nullptr;             // album
    QTextEdit* Text2 = nullptr;            // lyrics
    QLabel* cbutton[5] = {};               // previous, play, pause, stop, next
    QLabel* loadpl = nullptr;
    QLabel* savepl = nullptr;
    QLabel* Newpl = nullptr;
    QLabel* deletetrack = nullptr;
    QLabel* scroll = nullptr;  // the drawn scroll bar's thumb
    QLabel* Image24 = nullptr; // and its track
};

class PlaybackCommands : public QObject {
    Q_OBJECT
public:
    PlaybackCommands(PlaybackHost& host, const PlaybackControls& controls, QObject* parent);
    ~PlaybackCommands() override;

    // ---- Menus and toolbar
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

    // ---- The dispatcher: 0 next entry, 1 previous entry, 2 play CurrentTrackID, 3 stop
    void TavButton2_Click(int Index);
    void Timer1_Timer();
    void RozadSlider1_Click();

    // ---- The current play list and its files
    // The play list of the open catalogue: <folder>/<name without extension>.dat, one ID a line.
    // A write due for the list shown before lands first, under its own catalogue.
    void OpenPlaylist();
    // Writes the list to the open catalogue's file now, once the writes asked for before have
    // landed (none lands after it); a failure is said.
    void SavePlaylist();
    void OpenPlaylist_general();
    void SavePlaylistAsM3u();
    void deletetrack_Click();
    // The tracks went from the catalogue: their entries leave the list in one pass, which leaves
    // it, the views and the playing position as removals by hand would (the next start would drop
    // them anyway).
    void TracksDeleted(const std::vector<qint32>& ids);
    void Newpl_Click();
    void ListView1_Click();
    void ListView1_DblClick();

    // ---- The play panel's pictures and position bar
    void cbutton_Click(int Index);
    void Image8_MouseDown(int x);

    // ---- The drawn scroll bar (positions in twips; y in screen pixels for the thumb)
    void scroll_MouseDown(int screenY);
    void scroll_MouseMove(int button, int screenY);
    void Image24_MouseDown(int y);
    void Image24_MouseMove();
    void Image24_DragOver(int y);
    int ScrollTop() const { return scrollTop_; }
    void setScrollTop(int twips);

    // The exit sequence's steps: the multimedia control is paused, stopped and closed; the
    // position timer stops.
    void CloseMMControl1();
    void StopTimer1();

    // ---- State the other parts and tests read
    // True after a stop: the position timer then takes no end-of-track action.
    bool StoppedByUser() const { return StoppedByUser_; }
    void setStoppedByUser(bool byUser) { StoppedByUser_ = byUser; }
    bool ReportMissingFiles() const { return ReportMissingFiles_; }
    qint32 CurrentTrackID() const { return CurrentTrackID_; }
    void setCurrentTrackID(qint32 id) { CurrentTrackID_ = id; }
    int CurrentPlaylistIndex() const { return CurrentPlaylistIndex_; }
    int AddedPlaylistIndex() const { return AddedPlaylistIndex_; }
    const QString& PlayingFormat() const { return PlayingFormat_; }
    const QString& FileLengthText() const { return FileLengthText_; }
    int ScrollItemCount() const { return ScrollItemCount_; }
    double ScrollScale() const { return ScrollScale_; }
    // The slider's tag: "mp3" for a file, "audiocd" for a CD track.
    const QString& SliderTag() const { return SliderTag_; }
    // The video window (made hidden on first use).
    Form19* VideoWindow();
    // The IDs of the play list's entries, in order.
    QList<qint32> PlaylistIds() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Counts a depth (the dispatcher's, a load's), also when a step throws.
    struct Busy {
        explicit Busy(int& n) : n_(n) { ++n_; }
        ~Busy() { --n_; }
        int& n_;
    };

    // What command 2 reads of a track to play it.
    struct TrackToPlay {
        QString filePath, fileName, serial, length, format;
        QVariant title, artist, album, lyrics; // Null shows a stand-in
        int trackNo = 0;
    };
    // How an attempt to play an entry ended.
    enum class Start {
        Played,
        Missing,   // its file (or its row) is gone: the advance may pass it over
        NoAnswer,  // its file's drive or share does not answer: passed over as a missing one is
        Waiting,   // the catalogue is held (Save As, Compact): the entry is played once it is free
        NotPlayed, // nothing to play, or a failure already said
    };
    // Command 2: plays CurrentTrackID.
    Start playCurrentTrack();
    // Commands 0 and 1: the next or previous entry (a random one with Shuffle), then plays it.
    Start stepAndPlay(int Index);
    // The end of a track with Repeat: the next entry that can be played, passing missing files
    // over for one round of the list at most; `retryDue` plays the entry already due (after a
    // wait for the catalogue) instead of stepping.
    void advance(bool retryDue);
    // A round of the list found no file: playback stops and one message names what was missing
    // and what did not answer.
    void stopForMissingFiles(QStringList missing, QStringList silent);
    // The due entry waits for the catalogue held by Save As or Compact: nothing plays meanwhile
    // and the panel says so; the timer tries again at each tick.
    void waitForCatalogue();
    // The playing track is stopped and its device closed; the CD window and the artist panel's
    // due update go with it.
    void letGoOfTrack();
    // The rows of the entries due next are read while the catalogue can be read, so that the list
    // plays on while Save As or Compact holds it.
    void readAhead(dao::Database& db);
    // Shuffle's next entry: the first drawn ahead that is still listed, else a new draw.
    int nextShuffled(int count);
    static std::optional<TrackToPlay> readTrackToPlay(dao::Database& db, qint32 id);
    // The list lost entry `index` (from 1): the position follows, so the entry after a removed
    // playing one is the next to play.
    void entryRemoved(int index);
    // An entry for the track, appended to ListView1 and List1; false when there is no such row.
    bool appendEntry(qint32 id);
    // Texts of play-list entries that read their tracks from the open catalogue when shown.
    QExplicitlySharedDataPointer<PlaylistTexts> catalogueTexts();
    // The play list becomes these entries of the texts, in order; the first is the position.
    void setEntries(const QExplicitlySharedDataPointer<PlaylistTexts>& texts,
                    std::vector<PlaylistModel::Entry> entries);
    // The shown list changed: it is due to be written to the open catalogue's file.
    void playlistChanged();
    // The due write is handed to the writer now.
    void writeDueList();
    // A write of the writer's ended (on the window's thread): a failure is said once, until a
    // write lands again.
    void playlistWritten(const QString& file, bool written, const QString& reason);
    // What the user is told of the lines of a play-list file left out past the list's room.
    static QString leftOutText(qsizetype lines, const QString& file);
    // The File path of the track: FilePath, "/", FileName; empty when there is no such row.
    QString trackPath(qint32 id);
    // The ticked rows' track paths, in row order.
    QStringList tickedPaths();
    // playtemp.m3u in the program folder; a failure is said.
    bool writeM3u(const QString& file, const QStringList& paths);
    // The file the user chose for Make Playlist or an export, written whole, on the worker of its
    // mount; a failure, or a file that does not answer, is said.
    bool writeChosenFile(const QString& file, const QStringList& lines);
    // Places the marker for the slider's value.
    void placeKnob();
    void selectEntry(int index);
    int entryCount() const;
    qint32 entryId(int index) const;
    // False (and said) when the file cannot be played. A file still loading when its open returns
    // is started once it has loaded (startDue_).
    bool playFile(const QString& path);
    // The file opened (PlayingPath_) is loaded: its video shown, played, its length read; false (and
    // said) when it cannot be played.
    bool startOpenedFile();
    // At each tick of loadWatch_ while the file opened loads: once the player has loaded it, its
    // start goes on (startOpenedFile); a file the player refused, or whose share stopped answering
    // meanwhile, is said as at an open.
    void startWhenLoaded();
    // Without a sound output a track plays in silence, a file's and a CD's alike: said once,
    // before the first track starts.
    void sayNoSoundOutput();
    // Says that `what` could not be played and why, once, and leaves playback stopped.
    void cannotPlay(const QString& what, const QString& reason);
    // Playback stops after a track could not be played; nothing moves on by itself.
    void stopAfterFailure();
    // The end of the playing track: the next entry with Repeat; without it, or with Repeat and
    // no entry to move to, a CD track stops and a file stays at its end.
    void trackEnded();
    // The sound output went away under the playing track: playback stops, and the panel and a
    // message say why.
    void soundOutputLost();
    // The playing file stopped answering (its share fell silent): playback stops, and the panel and
    // a message naming the file say why.
    void fileStoppedAnswering();
    // Stops the playing track where it stands, closing its device; the panel says where.
    void stopWhereItStood();
    // Says that the file `path` does not answer.
    void sayFileDoesNotAnswer(const QString& path);
    // Next (command 0) reaches an entry of the list.
    bool hasNextEntry() const;
    // A track has just started: the clocks, the knob and the status show its start.
    void showTrackStart();
    // A new list (loaded, or emptied): the next entry is its first, the view at its top.
    void startNewList();
    // A file stands stopped at its end: the status, both clocks and the knob say so.
    void showFileEnd();
    // Nothing plays: the artist panel follows the grid again.
    void releaseArtistPanel();
    // Nothing plays: the track's labels are empty, the clocks and the knob at the start, the
    // artist panel follows the grid.
    void showNoTrack();
    // A track label (title line, artist, album) shows `text`, cut with an ellipsis to its width
    // (again whenever its size or font changes); its tip holds the whole text.
    void showTrackText(QLabel* label, const QString& text);
    void fitTrackText(QLabel* label);
    // False (and said, naming the drive or image and the disc) when the drive holds another disc
    // or none, or the track cannot be played.
    bool playCdTrack(const QString& drive, const QString& serial, const QString& album, int track,
                     const QString& length);
    int message(const QString& text, int flags, const QString& title);
    void recomputeScrollScale();
    void pressLook(QLabel* picture, bool down);

    PlaybackHost& host_;
    PlaybackControls controls_;
    QPointer<Form19> Form19_;

    bool StoppedByUser_ = true;
    bool ReportMissingFiles_ = true;
    bool noSoundSaid_ = false; // the missing sound output was said
    // The due entry (CurrentTrackID) waits for the catalogue to be free.
    bool waitingForCatalogue_ = false;
    // The file opened (PlayingPath_) still loads: its start is due once it has loaded, and
    // loadWatch_ asks meanwhile; the position timer leaves the device alone until then.
    bool startDue_ = false;
    QTimer* loadWatch_;
    // The playing entry was removed: CurrentPlaylistIndex names the entry that took its place,
    // which Next plays without stepping.
    bool playingEntryRemoved_ = false;
    // The playing track started from rows read ahead: the artist panel could not read it then,
    // and is filled at the first tick that can.
    bool artistPanelDue_ = false;
    // The path (or the track) command 2 last found missing, or that did not answer.
    QString missingWhat_;
    // Rows of the entries due next, by track ID, read at the last start (readAhead).
    std::unordered_map<qint32, TrackToPlay> ahead_;
    // Shuffle's entries drawn ahead, by track ID, in the order they are due.
    std::deque<qint32> shuffleAhead_;
    qint32 CurrentTrackID_ = 0;
    int CurrentPlaylistIndex_ = -1;
    int AddedPlaylistIndex_ = -1;
    QString PlayingFormat_;
    QString FileLengthText_;
    QString PlayingPath_; // the file playing (or last played)
    QString CDTrackLengthText_;
    double CDTrackStartSeconds_ = 0;
    QString SliderTag_;
    // Set while the dispatcher or a play-list load runs: a timer tick then does nothing. A load's
    // closing box is shown once the load is done, with the timer free.
    int dispatching_ = 0;
    // The play list is the open catalogue's, read from its file: only such a list is saved to it.
    bool playlistLoaded_ = false;
    // The file the changed list is due to be written to (the catalogue open at its first unwritten
    // change); empty when nothing is due.
    QString dueFile_;
    QElapsedTimer dueSince_; // since that change
    QTimer* dueTimer_;       // a second after the last change
    bool writeFailureSaid_ = false;
    // Declared last: its thread ends (its writes landed) before the members it reports to go.
    PlaylistFileWriter writer_;

    // The thumb's top at the top of its track, in twips.
    static constexpr int ScrollTopMost = 10;
    int scrollTop_ = ScrollTopMost;
    int ScrollItemCount_ = 0;
    double ScrollScale_ = 0;
    int ScrollCursorY_ = 0;
    static constexpr int ScrollTrackLength = 820;
};
