// Form6: the Update Tracks window. Check lists the catalogue's tracks whose
// file is missing; the ticked rows are then relinked to a chosen folder
// (Update Path), relinked by replacing part of their folder (Replace Path) or
// deleted from the catalogue (Delete Missed Files). Files on disk are only
// looked at, never changed. Modeless and loaded once: it keeps its rows until
// it is closed. The main window's update_path_menu_Click fills the grid with
// the ticked tracks instead (and disables Check).
//
// One run at a time: while Check, a relink, a deletion or the main window's
// fill runs (they let window messages through), the other commands do
// nothing; closing the window then stops the run and closes afterwards.
#pragma once

#include "grid/vbalimagelist.h"

#include <memory>
#include <QWidget>

class QAction;
class QCheckBox;
class QMenu;
class RunGuard;
class RozadGridControl;
class TavButton;
class UpdateTracksHost;
class ucGradContainer;
namespace dao {
class Database;
}

class Form6 : public QWidget {
    Q_OBJECT
public:
    // The window's size where the screen has room for it, and the least it narrows to.
    static constexpr int kWidth = 1040;
    static constexpr int kHeight = 470;
    static constexpr int kMinimumWidth = 720;
    // Each path column's width where there is room, and the least it narrows to.
    static constexpr int kPathWidth = 300;
    static constexpr int kPathMinimum = 160;
    // Sizes the window to the screen it opens on, within kWidth by kHeight.
    void FitToScreen();

    // Grid columns.
    enum Column {
        ColTick = 1,
        ColTitle,
        ColArtist,
        ColFileName,
        ColExistingPath,
        ColNewPath,
        ColStatus,
        ColId
    };

    // The window, loaded (Form_Load) on first use since the last Unload with the program's
    // answers it reads the catalogue and the grid through (tests give their own).
    static Form6* Open(UpdateTracksHost* host);
    // The loaded window; nullptr when it is not loaded.
    static Form6* Instance();
    static bool IsLoaded();
    UpdateTracksHost* Host() const { return host_; }
    // Closes and destroys the window; while a run goes on, stops it and unloads once it ended.
    static void Unload();

    // True unless row lRow's tick icon is "UNCHECK".
    bool IsGridRowSelected(int lRow) const;
    void setGRID();
    // "CHECK" 8, "UNCHECK" 9, "CHECKHEADER" 4; -1 for any other key (exact keys).
    int iconIndexForKey(const QString& key) const;
    void UpdateFonts();

    // A run of the window or of the main window's fill. TryBeginRun is false while one
    // goes on; EndRun closes it (and unloads the window when a close came meanwhile).
    bool Busy() const { return busy_; }
    bool TryBeginRun();
    void EndRun();
    // Set when the window is asked to close during a run: the run stops at its next step.
    bool CancelRequested() const { return cancel_; }
    // The catalogue the window works on (Data1).
    std::shared_ptr<dao::Database> Data1() const { return db_; }

    // The main window's fill: these tracks (its ticked ones, in its order) in place of the rows,
    // each file looked at, a missing one "Missed" and ticked; a track no longer in the catalogue
    // is left out; Update Path, Replace Path and Delete Missed Files then work on them. Listed
    // under the progress window; its Cancel (or closing this window) leaves the list empty.
    // False then.
    bool ListTracks(const QList<qint32>& ids);

    void TavButton4_Click(); // Check
    void TavButton3_Click(); // Update Path
    // What Update Path says when the folder chosen for every ticked row lacks some of their files.
    static QString NotInFolderMessage(const QString& folder, const QStringList& names);
    void TavButton5_Click(); // Replace Path
    // What Replace Path says afterwards: how many of the ticked paths held `oldPart` and how
    // many of those were replaced (the file was found at the new path), `silent` of the others
    // not replaced because their file did not answer (not because it was not there).
    static QString ReplacePathResult(int matched, int replaced, const QString& oldPart, int silent = 0);
    void TavButton2_Click(); // Delete Missed Files
    void TavButton1_Click(); // OK: unloads
    void RozadGrid1_ColumnClick(int lCol);
    void RozadGrid1_SelectionChange(int lRow, int lCol);
    void RozadGrid1_MouseDown(int Button, int Shift, int x, int y);
    // Space toggles the tick of the highlighted row.
    void RozadGrid1_KeyDown(int KeyCode, int Shift);
    void select_all_menu_Click();
    void deselect_all_menu_Click();

    ucGradContainer* ucGradContainer1;
    RozadGridControl* RozadGrid1;
    QCheckBox* Check1;
    TavButton* TavButton4;
    TavButton* TavButton3;
    TavButton* TavButton5;
    TavButton* TavButton2;
    TavButton* TavButton1;
    QMenu* HiddenMenu;
    QAction* select_all_menu;
    QAction* deselect_all_menu;
    vbalImageList ilsIcons;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A click in the tick column of the highlighted row changes no selection: it toggles here.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit Form6(UpdateTracksHost* host);
    // One of this window's message boxes, through the host (vb flags and answer); Cancel
    // without a host.
    int showMessage(const QString& text, int flags, const QString& title = QString());
    void Form_Load();
    void setTicks(int iconKey);
    void toggleTick(int row);
    void setActionButtons(bool enabled);
    // Names the files whose drive or share did not answer, and that their tracks stay as they are.
    void showNotAnswering(const QStringList& paths, const QString& title);
    // A run of one of the window's buttons: held while it lasts, EndRun when it goes; holds
    // nothing while another run goes on.
    RunGuard beginRun();
    void placeControls();
    void fitPathColumns();
    // What the window manager's frame takes beside and above the window, at most.
    static constexpr int kFrameRoom = 16;
    static constexpr int kTitleRoom = 32;

    UpdateTracksHost* host_;
    std::shared_ptr<dao::Database> db_;
    bool busy_ = false;
    bool cancel_ = false;
    bool unloadAfterRun_ = false;
};
