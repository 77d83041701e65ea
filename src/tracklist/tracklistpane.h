// TrackListPane: the main window's track list. It owns the track grid, the
// category tree with its mode list, the quick search and the saved views,
// the data controls they fill, and the sort, filter and tree state; it fills
// the side panels that show the selected row. The main window makes it,
// places its controls and forwards its menu and toolbar commands to it; what
// the list needs of the program comes through TrackListHost.
//
// Split by role over tracklistpane.cpp (controls and wiring), tracklistgrid.cpp
// (columns and fills), tracklistgridmouse.cpp, tracklistpanels.cpp,
// tracklistsearch.cpp, tracklisttree.cpp, tracklistviews.cpp and
// tracklistcommands.cpp.
#pragma once

#include "cataloguestamp.h"
#include "columnswithoutrowsdatacontrol.h"
#include "dao/datacontrol.h"
#include "lookupcleanup.h"
#include "rowreads.h"

#include <optional>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QTextEdit;
class QTimer;
class QWidget;
class RozadGridControl;
class TavButton;
class TrackListHost;
class eCombobox;
class vbalImageList;
class vbalTreeNode;
class vbalTreeView;
namespace dao {
class Fields;
class Recordset;
} // namespace dao

// The main window's pictures and texts that show the selected row: the window
// makes and places them, the list fills them and opens the Edit Track window
// from the pictures.
struct TrackListPanels {
    QWidget* Picture2 = nullptr; // artist panel
    QWidget* Picture4 = nullptr; // album cover panel
    QLabel* Image1 = nullptr;    // artist photo of the artist panel
    QLabel* Image3 = nullptr;    // album cover
    QLabel* Image5 = nullptr;    // artist photo of the play panel
    QLabel* Label1[2] = {};      // bit rate, length
    QLabel* lbWait = nullptr;    // lbWait(0), "No Cover"
    QLabel* Label30[8] = {};     // captions of the artist's details; their Tag names the column
    QWidget* Text30[8] = {};     // QLineEdit, or QTextEdit for the biography (7)

    QLabel* ArtistPhotoWait[2] = {}; // lbWait(1), lbWait(2), "Artist Photo"
    QTextEdit* Text1 = nullptr;      // the artist's biography
    QTextEdit* Text3 = nullptr;      // the artist's fields as caption and value pairs

    // Shows the text in Text30(index), whichever kind of box it is.
    void SetText30(int index, const QString& text) const;
};

// The list's controls, for the window to place and give its look.
struct TrackListControls {
    QComboBox* Combo1 = nullptr; // tree modes
    vbalTreeView* vbalTreeView1 = nullptr;
    RozadGridControl* RozadGrid1 = nullptr;
    eCombobox* Combo2 = nullptr;     // field chooser
    eCombobox* Combo3 = nullptr;     // search text
    TavButton* TavButton1 = nullptr; // search
    eCombobox* Combo5 = nullptr;     // views
    TavButton* TavButton3 = nullptr; // save view
    QComboBox* Combo6 = nullptr;     // search history (hidden)
};

class TrackListPane : public QObject {
    Q_OBJECT
public:
    TrackListPane(TrackListHost& host, QObject* parent);
    ~TrackListPane() override;

    // ---- Making the controls, in the window's creation order
    // Combo1 and vbalTreeView1 on the main area.
    void CreateTreeControls(QWidget* mainArea);
    // RozadGrid1 on the main area.
    void CreateGrid(QWidget* mainArea);
    // Combo2, Combo3 and TavButton1 on the quick-search box.
    void CreateSearchControls(QWidget* searchBox);
    // Combo5 and TavButton3 on the views box.
    void CreateViewControls(QWidget* viewBox);
    // The hidden search history Combo6.
    void CreateHistoryList(QWidget* parent);
    // Connects the controls and the panels' pictures to the handlers; the tree takes these pictures.
    void Connect(const TrackListPanels& panels, const vbalImageList& treeIcons);
    TrackListControls Controls() const;

    // ---- Field table and shown columns
    void BuildFieldTable();
    void SubColumns_menu_Click(int Index);
    void SaveColumnWidths();
    void choose_columns_menu_Click();
    // The width of the grid column with that key, or -1 when there is none.
    int GridColumnWidth(const QString& key) const;

    // ---- Grid columns and rows
    void setGRID();
    // Widens each shown column whose header caption no longer fits the grid's font.
    void FitHeadersToFont();
    void UpdateRecords_RozadGrid(QString& sWHEREcluse, QString& DisplayFilter);
    void UpdateRecords_RozadGrid_LastAdded(QString& sWHEREcluse, QString& DisplayFilter, int PosaTracks);
    void refresh_database_Click();
    // The same, the rows still listed keeping their ticks (after a command
    // that worked on the ticked rows, so that the next one can use them again).
    void RefreshKeepingTicks();
    // No rows (the catalogue is being switched).
    void ClearGridRows();
    void ShowTrackCount(int tracks);
    void ToggleTick(int row);
    // The combo box of the search fields lists these columns of the recordset (those not
    // ending in "ID", the first column left out) and selects the first.
    void ListSearchFields(dao::Recordset& rs);

    // ---- Rows and ticks ("selected" means ticked in column 1); rows count from 1
    bool IsGridRowSelected(int row) const;
    int PosaEinaiSelect() const;
    // The track IDs of the ticked rows, in grid order; read from the grid's tick column in one
    // pass, each ticked row's ID cell alone.
    std::vector<qint32> tickedTrackIds() const;
    void select_all_menu_Click();
    void deselect_all_Click();
    int GridRowCount() const;
    int GridSelectedRow() const;
    // Selects the row and scrolls it into view; rows outside the grid are ignored.
    void SetGridSelectedRow(int row);
    // The MediaFiles ID in the row's last (hidden) cell; 0 for a row without one.
    qint32 GridRowTrackId(int row) const;
    // Gives the row's tick cell the "CHECK" icon.
    void TickGridRow(int row);

    // ---- Category tree
    void FillTreeModeList();
    void Combo1_Click();
    // After tracks were edited in these MediaFiles link columns ("AlbumID", ...): the tree is
    // rebuilt when its top-level nodes come from one of them; when only its child nodes do, the
    // children made so far are made again (the others are read when first needed anyway);
    // otherwise the tree shows nothing the edit changed and stays as it is.
    void RefreshTreeForChangedLinks(const QStringList& links);
    // After a deletion of tracks: the categories whose lookup rows went leave the tree, and the
    // children made so far are made again.
    void RefreshTreeForRemovedRows(const std::vector<catalogue::RemovedLookupRow>& removed);
    // The catalogue now open is a copy of the one the tree was read from (Save As): the tree
    // stays as it is, and the children still to come are read from the copy.
    void TreeReadsCopy();
    void vbalTreeView1_NodeClick(vbalTreeNode* node);
    void ApplyTreeNodeFilter(vbalTreeNode* node);
    // Lists what the tree's highlighted category lists (after another catalogue was opened, whose
    // tree shows the node the user was on); else the whole catalogue.
    void ListTreeSelection();

    // ---- Saved views
    void GetViews();
    void Combo5_Click();
    void SaveView_Click();
    // At start-up: selects the view list's current item again, which loads that view (or
    // loads it directly when nothing is selected). The columns shown stay the ones the user
    // last chose (the stored list, read before) when any of them is a column here; the view
    // gives the rest. A view's file changes only when the user saves it.
    void ReloadView();

    // ---- Quick search
    void QuickSearch_Click();
    void LoadSearchHistory();
    void SaveSearchHistory();

    // ---- The grid's mouse and keys, the Edit Track window
    void RozadGrid1_ColumnClick(int lCol);
    void RozadGrid1_CheckCellClick(int& Button, int Shift, int x, int y);
    void RozadGrid1_DblClick(int lRow, int lCol);
    void RozadGrid1_SelectionChange(int lRow, int lCol);
    void RozadGrid1_HeaderPopup(int x, int y);
    void RozadGrid1_KeyPress(int& KeyAscii);
    void OpenEditTab(int& Row, int Col, int TabIndex, const QString& TabKey);
    // Reads row Row's track into Data1; returns its ID for the Edit Track window to show,
    // 0 when the row has none or it could not be read.
    qint32 ShowNextPreviousRecord(int Row, int Col);

    // ---- Side panels
    void ShowAlbumCoverPanel();
    // The artist panel (Label30, the biography, the photo) for the playing track while one
    // plays, else for the grid's current row: one panel shows one track.
    void ShowTrackDetailsPanel();
    // The playback commands name the track they play (0 when playback stops); the artist
    // panel then shows that track's artist. False when the catalogue could not be read (held by
    // Save As or Compact, or not yet bound again after them): the panel is blank until asked again.
    bool ShowArtistInfoPanel(qint32& TrackID);
    void show_album_cover_Click();
    void show_grid_menu_Click();
    void track_info_Click();
    void show_artist_info_Click();
    void show_album_tracks_Click();
    void Image3_Click();

    // ---- Filters from the cell, deletion and ratings
    void edit_menu_Click();
    void filter_selected_subs_Click(int Index);
    void filter_except_subs_Click(int Index);
    void Remove_Filter_Menu_Click();
    void rating_Click(int rating);
    void del_track_Click();
    void del_album_Click();
    void del_artist_Click();
    void empty_database_Click();
    // Empty Database's question, naming the catalogue file.
    static QString EmptyDatabaseQuestion(const QString& catalogue);
    // Deletes the track and the lookup rows that no other track uses; errors reach the caller
    // (3021 when there is no such track).
    void delete_track(qint32 iID);
    // 0 when no row of the table holds the number in the column, else 1.
    int CheckTableIfHasRecords(const QString& sTable, const QString& sMatchField, qint32 sValue);
    // Deletes the first row of the table that holds the number in the column.
    void Delete_Record_From_Table(const QString& sTable, const QString& sMatchField, qint32 sValue);
    // The ID of the lookup row whose sField is the text (found without letter case, or added).
    qint32 UpdateSubTableAndReturnID(const QString& sTable, const QString& sField, const QString& sValue,
                                     qint32 ArtistIDforAlbumTable);

    // ---- The data controls the list fills
    dao::DataControl& Data11() { return Data11_; }
    dao::DataControl& Data12() { return Data12_; }
    // The listed tracks with all their columns; refreshed when first used after a fill.
    ColumnsWithoutRowsDataControl& Data18() { return Data18_; }
    dao::DataControl& Data200() { return Data200_; }

    // ---- State the other parts of the program read and set
    // The WHERE text of the list shown now, or "Last 200 tracks added".
    const QString& CurrentFilter() const { return CurrentFilter_; }
    void setCurrentFilter(const QString& filter) { CurrentFilter_ = filter; }
    // Set while a fill runs.
    bool GridLoading() const { return GridLoading_; }
    void setGridLoading(bool loading) { GridLoading_ = loading; }
    // The column the list is sorted by, and its direction, for the next fill.
    const QString& SortColumnKey() const { return SortColumnKey_; }
    void setSortColumnKey(const QString& key) { SortColumnKey_ = key; }
    bool SortAscending() const { return SortAscending_; }
    void setSortAscending(bool ascending) { SortAscending_ = ascending; }
    // Set while the tree is rebuilt (and while a catalogue is opened at start-up).
    bool TreeRebuilding() const { return TreeRebuilding_; }
    void setTreeRebuilding(bool rebuilding) { TreeRebuilding_ = rebuilding; }
    // The link columns of the tree's mode, for the node clicks.
    const QString& TreeParentLinkField() const { return TreeParentLinkField_; }
    const QString& TreeChildLinkField() const { return TreeChildLinkField_; }
    // While cleared, a click on the view list loads nothing.
    bool ViewLoadEnabled() const { return ViewLoadEnabled_; }
    void setViewLoadEnabled(bool enabled) { ViewLoadEnabled_ = enabled; }
    bool QuickSearchBusy() const { return QuickSearchBusy_; }
    bool TreeClickBusy() const { return TreeClickBusy_; }
    void setTreeClickBusy(bool busy) { TreeClickBusy_ = busy; }

private:
    // Fills the artist panel for the track (0: blank); false when the catalogue could not be read.
    bool fillArtistPanel(qint32 trackId);
    qint32 playingTrack_ = 0;

    // Fills the newest tracks; the body of UpdateRecords_RozadGrid_LastAdded.
    void fillLastAdded(const QString& display, int PosaTracks);
    // What the row's track stores in each of the list query's columns (nothing for Null), in
    // their order; empty when the row holds no track or it cannot be read.
    std::vector<std::optional<QString>> storedValues(int row, dao::Fields& fields) const;
    // Highlights the tree's node whose filter the list shows now (none when no node lists it),
    // so that what the tree names is what the list holds.
    void showFilterInTree();
    // The status bar's filter text in the language in force.
    QString statusFilter(const QString& where, const QString& display) const;
    // Writes the rating into the row's track and shows it in the row's Rating cells.
    void SetTrackRating(int row, int rating);
    enum class DeleteWhat { Tracks, Albums, Artists };
    // The body of the three deletion commands.
    void deleteTicked(DeleteWhat what);
    // The question before a deletion (`what` a DeleteWhat): what goes, by name, and how many
    // tracks with it; empty when the progress stopped the reading.
    static QString DeletionQuestion(dao::Database& db, int what, const std::vector<qint32>& ticked,
                                    const catalogue::ReadProgress& progress = {});
    // Ticks the rows of these tracks.
    void tickTracks(const std::vector<qint32>& ids);
    // After the list was filled or emptied: the count, and the side panels for the row
    // selected now.
    void listChanged(int tracks);
    // The shown columns' widths from the grid into the field table.
    void takeColumnWidths();
    // The field table and shown columns as a view file at `path`; false when not written, with
    // the reason.
    bool writeView(const QString& path, QString* reason);
    // The view file of a name the view list shows (or one typed into it).
    QString viewFileOf(const QString& shown) const;

    TrackListHost& host_;
    TrackListPanels panels_;

    QComboBox* Combo1 = nullptr;
    vbalTreeView* vbalTreeView1 = nullptr;
    RozadGridControl* RozadGrid1 = nullptr;
    eCombobox* Combo2 = nullptr;
    eCombobox* Combo3 = nullptr;
    TavButton* TavButton1 = nullptr;
    eCombobox* Combo5 = nullptr;
    TavButton* TavButton3 = nullptr;
    QComboBox* Combo6 = nullptr;

    dao::DataControl Data11_{QStringLiteral("MediaFiles")};
    dao::DataControl Data12_{QStringLiteral("Album")};
    ColumnsWithoutRowsDataControl Data18_{QStringLiteral("MediaFiles")};
    dao::DataControl Data200_{QStringLiteral("MediaFiles")};

    QString CurrentFilter_;
    QStringList viewFiles_; // the view list's files, in its order
    // The name the status bar gave CurrentDisplayWhere_, for a refill that names none.
    QString CurrentDisplay_;
    QString CurrentDisplayWhere_;
    bool GridLoading_ = false;
    QString SortColumnKey_;
    bool SortAscending_ = false;
    bool TreeRebuilding_ = false;
    // What the tree showed: the catalogue and mode it was built for, its open nodes and its
    // current node, by key with the node's text; a rebuild of the same catalogue and mode
    // shows them again, and so does one of another catalogue (Open) where a node of the same
    // key has the same text. A copy (Save As) counts as the same catalogue.
    struct TreeView {
        QString catalogue;
        int mode = -1;
        QList<QPair<QString, QString>> expanded;
        QPair<QString, QString> current;
    } treeShown_;
    QString TreeParentLinkField_;
    QString TreeChildLinkField_;
    bool ViewLoadEnabled_ = false;
    bool keepShownColumns_ = false; // a view loaded now keeps the shown columns
    bool QuickSearchBusy_ = false;
    bool TreeClickBusy_ = false;
    // The catalogue as it was when the list shown now was read: the same filter is read
    // again when the catalogue changed since.
    CatalogueStamp listStamp_;
    // A fill asked for while another one lets window messages run: it follows that one.
    std::optional<std::pair<QString, QString>> pendingFill_;
    // Set while a deletion runs (it lets window messages run).
    bool DeleteBusy_ = false;
    // Started by each row change of the user's; when it runs out the selection rests and the
    // side panels show its row. At least two key repeats long, so held keys read nothing.
    QTimer* panelsRest_ = nullptr;
    static constexpr int kPanelsRestMs = 60;
    // The filter and Mass Edit items the Edit menu made at its last opening.
    QList<QAction*> editMenuItems_;
};
