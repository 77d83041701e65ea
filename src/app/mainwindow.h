// Form1: the main window, the program's frame. It is the start-up object and
// lives for the whole run; it owns the catalogue's data controls, the menus,
// the toolbar, the side panels and the status bar, and places the bands.
//
// Each subsystem's commands and state live in a class of that subsystem's
// folder (TrackListPane and PrintCommands in src/tracklist, PlaybackCommands,
// WebLookupCommands, MaintenanceCommands), reached through a small host
// interface; the handlers here forward to them in one line. The handlers the
// toolbar and menus reach are virtual, so a test can watch the dispatch.
// Widgets, data controls and state are private: tests find controls by
// object name. See docs/architecture.md.
#pragma once

#include "dao/datacontrol.h"
#include "imagelist.h"
#include "mainlayout.h"

#include <chrono>
#include <functional>
#include <memory>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QVariant>
#include <vector>

class PlaylistPositionList;
class PlaylistView;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTextEdit;
class QTimer;
class DMSlider;
class MainWindowEditHost;
class MainWindowUpdateTracksHost;
class MainWindowHost;
class MainWindowMaintenanceHost;
class MainWindowPrintHost;
class MaintenanceCommands;
class McToolBar;
class MMControl;
class PlaybackCommands;
class PrintCommands;
class StatusBarPanels;
class TavButton;
class TrackListPane;
class WebLookupCommands;
class vbalTreeNode;

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The one main window of the process (nullptr before it is made).
    static Form1* Instance();

    // ---- Start-up (mainwindowstartup.cpp)
    // Refuses a second running copy and a user without the rights the
    // program needs: shows the message and returns false (the caller ends
    // the program). Takes the single-instance lock when it passes.
    bool Form_Initialize();
    // The start-up sequence with its splash; returns when the window is
    // shown, or false when the rights test refuses (message shown).
    bool Form_Load();
    // Gives up the single-instance lock (the process ends without destructors).
    static void ReleaseInstanceLock();
    // Steps 12 to 21 have run and the window is (or was) shown.
    bool Loaded() const { return loaded_; }
    // Runs after Form_Load (tests: a screenshot, a long operation).
    void setAfterLoad(std::function<void()> hook) { afterLoad_ = std::move(hook); }
    // The pause between "Ready" and the splash's closing, 750 ms; the tests that start the
    // window for every case go on at once.
    void setSplashPause(std::chrono::milliseconds pause) { splashPause_ = pause; }

    // ---- Layout (mainwindowlayout.cpp)
    void Form_Resize();
    // After the program font changed: the captions' widths, the layout and the grid's headers
    // follow at once.
    void FontsChanged();
    void ArrangeMainPanels();
    // The splitter's left edge (SL), twips.
    int SplitLeft() const { return layout_.splitLeft(); }
    void setSplitLeft(int twips);
    // The client area below the menu bar in which the bands are placed.
    QWidget* ClientArea() const { return client_; }
    // Restores the close pictures of the side panels (Image2, Image9, Image12) after a hover.
    virtual void ClearUpButtonsForImageClosePanels();

    // ---- Settings store (mainwindowsettings.cpp)
    void LoadProgramSettings();
    void SaveProgramSettings();
    bool SettingsLoaded() const { return settingsLoaded_; }
    // The date format the user's settings hold: the one in force once the settings are loaded,
    // the stored one before (the start-up opens the catalogue before it loads the settings).
    QString DateFormatSetting() const;

    // ---- Command dispatch and menu icons (mainwindowcommands.cpp)
    Q_INVOKABLE void McToolBar1_Click(int ButtonIndex);
    Q_INVOKABLE void SetMenuIcons();
    // A menu entry, action or submenu by design name (and index for arrays).
    QAction* MenuAction(const QString& name, int index = -1) const;
    QMenu* Menu(const QString& name) const;
    // The program's icons (ilsIcons2), by key.
    const ImageList& ilsIcons2() const { return ilsIcons2_; }
    // The picture of a toolbar button (which becomes the toolbar's current button).
    QIcon ToolbarButtonIcon(int ButtonIndex);

    // ---- Shutdown (mainwindow.cpp, exitwindow.cpp)
    // The close request of the window (also SIGTERM and SIGINT): hides the
    // window and starts the exit timer, unless the exit sequence has marked
    // the window "END".
    void Form_QueryUnload();
    void Timer2_Timer();
    // Unloads Form15, which runs the exit sequence (once).
    void UnloadExitWindow();
    // Releases the catalogue: closes every data control's database.
    void Form_Unload();
    // The window's tag: "END" once the exit sequence has begun.
    const QString& Tag() const { return Tag_; }
    void setTag(const QString& tag) { Tag_ = tag; }
    // The exit sequence's steps on the playback: MMControl1 is paused, stopped and
    // closed; the position timer Timer1 stops.
    void CloseMMControl1();
    void StopTimer1();

    // ---- Catalogue files (cataloguefiles.cpp)
    void OpenDatabaseRozad(const QString& fileName);
    // Every data control of the window, in the design's order.
    QList<dao::DataControl*> DataControls();
    // The current track's record (Data1), bound to the open catalogue.
    const dao::DataControl& Data1() const { return Data1_; }
    virtual void new_database_Click();
    virtual void open_database_Click();
    virtual void save_database_Click();
    virtual void compact_database_Click();

    // ---- Track list (TrackListPane, src/tracklist)
    // Field table and shown columns.
    virtual void BuildFieldTable();
    virtual void SubColumns_menu_Click(int Index);
    virtual void SaveColumnWidths();
    virtual void choose_columns_menu_Click();
    // The width of the grid column with that key, or -1 when there is none.
    int GridColumnWidth(const QString& key) const;
    // Grid columns and rows.
    virtual void setGRID();
    // Widens the columns whose caption does not fit in them.
    void FitHeadersToFont();
    virtual void UpdateRecords_RozadGrid(QString& sWHEREcluse, QString& DisplayFilter);
    virtual void UpdateRecords_RozadGrid_LastAdded(QString& sWHEREcluse, QString& DisplayFilter,
                                                   int PosaTracks);
    virtual void refresh_database_Click();
    // Ticks and ratings: "selected" means ticked in column 1.
    int iconIndexForKey2(const QString& key) const;
    int TranslateRating(int& rating) const;
    QString FromValueToKey(const QVariant& value) const;
    QVariant iconIndexForRating(const QString& key) const;
    bool IsGridRowSelected(int row) const;
    int PosaEinaiSelect() const;
    virtual void select_all_menu_Click();
    virtual void deselect_all_Click();
    // Category tree.
    virtual void FillTreeModeList();
    virtual void Combo1_Click();
    virtual void vbalTreeView1_NodeClick(vbalTreeNode* node);
    void ApplyTreeNodeFilter(vbalTreeNode* node);
    // Saved views.
    virtual void GetViews();
    virtual void Combo5_Click();
    virtual void SaveView_Click();
    // Quick search.
    virtual void QuickSearch_Click();
    virtual void LoadSearchHistory();
    virtual void SaveSearchHistory();
    // Sorting, the grid's mouse and keys, the Edit Track window.
    void RozadGrid1_ColumnClick(int lCol);
    void RozadGrid1_CheckCellClick(int& Button, int Shift, int x, int y);
    void RozadGrid1_DblClick(int lRow, int lCol);
    void RozadGrid1_SelectionChange(int lRow, int lCol);
    void RozadGrid1_HeaderPopup(int x, int y);
    void RozadGrid1_KeyPress(int& KeyAscii);
    virtual void OpenEditTab(int& Row, int Col, int TabIndex, const QString& TabKey);
    void ShowNextPreviousRecord(int Row, int Col);
    // Side panels.
    void ShowAlbumCoverPanel();
    void ShowTrackDetailsPanel();
    // The artist picture and biography of the track with this MediaFiles ID (the one playing).
    void ShowArtistInfoPanel(qint32& TrackID);
    virtual void show_album_cover_Click();
    virtual void show_grid_menu_Click();
    virtual void track_info_Click();
    virtual void show_artist_info_Click();
    virtual void show_album_tracks_Click();
    void Image3_Click();
    // Filters from the cell, deletion and ratings.
    virtual void edit_menu_Click();
    virtual void filter_selected_subs_Click(int Index);
    virtual void filter_except_subs_Click(int Index);
    virtual void Remove_Filter_Menu_Click();
    virtual void rating_Click(int rating);
    virtual void del_track_Click();
    virtual void del_album_Click();
    virtual void del_artist_Click();
    virtual void empty_database_Click();
    // The deletion services other windows call (Delete File(s), Update Tracks, Duplicate Files,
    // Massive Edit).
    void delete_track(qint32 iID);
    int CheckTableIfHasRecords(const QString& sTable, const QString& sMatchField, qint32 sValue);
    void Delete_Record_From_Table(const QString& sTable, const QString& sMatchField, qint32 sValue);
    qint32 UpdateSubTableAndReturnID(const QString& sTable, const QString& sField, const QString& sValue,
                                     qint32 ArtistIDforAlbumTable);

    // ---- Printing (PrintCommands, src/tracklist)
    virtual void print_list_Click();
    virtual void print_album_cover_Click();
    virtual void print_album_tracks_Click();

    // ---- Playback (PlaybackCommands, src/playback)
    virtual void play_to_winamp_Click();
    virtual void make_playlist_Click();
    virtual void play_menu_Click();
    virtual void next_track_Click();
    virtual void previous_track_Click();
    virtual void stop_menu_Click();
    virtual void toggle_repeat_menu_Click();
    virtual void toggle_shuffle_repeat_Click();
    virtual void playlist_menu_Click();
    virtual void show_play_panel_menu_Click();
    virtual void addtoplaylist_menu_Click();
    virtual void export_playlist_Click();
    virtual void OpenPlaylist();
    virtual void SavePlaylist();
    virtual void Timer1_Timer();
    // Tracks that went from the catalogue leave the play list.
    void PlaylistTracksDeleted(const std::vector<qint32>& ids);

    // ---- Editing and maintenance tools (MaintenanceCommands, src/edit)
    virtual void rename_files_Click();
    virtual void check_update_tracks_Click();
    virtual void mass_edit_subs_Click(int Index);
    virtual void statistics_menu_Click();
    virtual void find_duplicate_files_menu_Click();
    virtual void update_path_menu_Click();
    virtual void delete_file_menu_Click();
    virtual void copy_file_to_menu_Click();

    // ---- Web look-ups (WebLookupCommands, src/web)
    virtual void check_for_updates_menu_Click();
    virtual void download_arist_menu_Click();
    virtual void Download_album_covers_Click();
    virtual void download_track_lyrics_Click();
    virtual void download_Biography_menu_Click();
    virtual void amazon_info_menu_Click();
    void Form_Activate();

    // ---- Commands of this window (mainwindowcommands.cpp)
    virtual void add_files_folder_to_database_menu_Click();
    virtual void add_audiocd_menu_Click();
    virtual void exit_menu_Click();
    virtual void advanced_search_menu_Click();
    virtual void TavButton4_Click();
    virtual void about_menu_Click();
    virtual void index_help_menu_Click();
    virtual void home_page_Click();
    virtual void translate_menu_Click();
    // Development command: appends the Advanced Search window's language keys to ENGLISH.INI
    // in the program folder.
    virtual void Command1_Click();
    virtual void Frame3_MouseMove();
    // Opens another window by name (Forms), modally or not; the about box
    // and the windows of later parts come through here.
    virtual void ShowFormModal(const QString& name);
    virtual void ShowFormModeless(const QString& name);
    // Shows Add Music Files modally; true when a run in it added or changed rows.
    virtual bool ShowAddMusicFiles();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The open catalogue and the track selection, answered once for every host.
    friend class MainWindowAnswers;

    void ListTreeSelection();
    void createControls();
    void createSearchBar();
    void createAlbumCoverPanel();
    void createArtistPanel();
    void placeArtistPanelFields();
    void createPlayListPanel();
    void createPlayPanel();
    void createToolbar();
    void connectMenus();
    // The subsystems' command classes, with what they drive of this window.
    void createCommands();
    void applyLayout();
    void Picture3_Drag(QMouseEvent* e);
    void Yield();

    // ---- Controls (objectName = the design name); the track list's own are its pane's.
    McToolBar* McToolBar1 = nullptr;
    StatusBarPanels* StatusBar1 = nullptr;
    QWidget* Picture5 = nullptr;     // main area
    QWidget* Picture8 = nullptr;     // search bar
    QWidget* Picture7 = nullptr;     // quick-search box
    QWidget* Picture9 = nullptr;     // views box
    TavButton* TavButton4 = nullptr; // advanced search
    QWidget* Picture3 = nullptr;     // splitter
    QFrame* Line1[2] = {};
    QWidget* Picture4 = nullptr; // album cover panel
    QWidget* Picture6 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image15 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label1[2] = {};
    QLabel* lbWait[3] = {};
    QWidget* Picture2 = nullptr; // artist panel
    QLabel* Image1 = nullptr;
    QLabel* Label30[8] = {};
    QWidget* Text30[8] = {};      // QLineEdit, or QTextEdit for the biography (7)
    QTextEdit* Text1 = nullptr;   // the artist's biography (artist panel)
    QTextEdit* Text3 = nullptr;   // the artist's fields, caption and value (artist panel)
    QWidget* Picture10 = nullptr; // play list panel
    QLabel* Image13 = nullptr;
    QLabel* Label12 = nullptr;
    PlaylistView* ListView1 = nullptr;
    QFrame* Frame8 = nullptr;
    QLabel* deletetrack = nullptr;
    QLabel* Newpl = nullptr;
    QLabel* savepl = nullptr;
    QLabel* loadpl = nullptr;
    QLabel* Image9 = nullptr;
    PlaylistPositionList* List1 = nullptr; // hidden: the play-list position
    QLabel* scroll = nullptr;              // the drawn scroll bar's thumb, in Frame8
    QLabel* Image24 = nullptr;             // and its track
    QWidget* Picture1 = nullptr;           // play panel
    QLabel* Image14 = nullptr;
    QLabel* Label13 = nullptr;
    QWidget* Frame3 = nullptr;
    QLabel* Image5 = nullptr;
    QLabel* Image12 = nullptr;
    QLabel* Image8 = nullptr; // position bar
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label15 = nullptr;
    QTextEdit* Text2 = nullptr;
    DMSlider* RozadSlider1 = nullptr;
    QLabel* Imgbar = nullptr; // the position bar's marker
    QLabel* cbutton[5] = {};  // previous, play, pause, stop, next
    QLabel* Image4[2] = {};   // close pictures: normal, hover
    QTimer* Timer1 = nullptr; // playback position
    QTimer* Timer2 = nullptr; // exit
    MMControl* MMControl1 = nullptr;
    ImageList ilsIcons2_;
    ImageList ImageList2_;

    // The catalogue's data controls; Data11, Data12, Data18 and Data200 are the track list's.
    dao::DataControl Data1_{QStringLiteral("MediaFiles")};
    dao::DataControl Data3_{QStringLiteral("Artist")};
    dao::DataControl Data5_{QStringLiteral("Country")};
    dao::DataControl Data6_{QStringLiteral("CustomCategory")};
    dao::DataControl Data14_;
    dao::DataControl Data15_;
    dao::DataControl Data16_;

    QString Tag_;
    MainLayout layout_;
    QWidget* client_ = nullptr;
    bool loaded_ = false;
    bool shownOnce_ = false;
    bool settingsLoaded_ = false;
    bool closeRequested_ = false;
    bool splitterDragging_ = false;
    std::function<void()> afterLoad_;
    std::chrono::milliseconds splashPause_{750};

    // What the subsystems and the Edit Track window ask of this window.
    std::unique_ptr<MainWindowHost> host_;
    std::unique_ptr<MainWindowPrintHost> printHost_;
    std::shared_ptr<MainWindowEditHost> editHost_;
    std::shared_ptr<MainWindowUpdateTracksHost> updateTracksHost_;
    std::unique_ptr<MainWindowMaintenanceHost> maintenanceHost_;
    // The subsystems (children of this window).
    TrackListPane* trackList_ = nullptr;
    PlaybackCommands* playback_ = nullptr;
    WebLookupCommands* webLookups_ = nullptr;
    MaintenanceCommands* maintenance_ = nullptr;
    PrintCommands* printing_ = nullptr;
};
