// Form20, the Duplicate Files window: finds groups of catalogue rows that
// agree in the chosen columns, lists each group (its first row unticked, the
// others ticked), and removes the ticked rows from the catalogue, or from the
// disk (to the trash) and the catalogue. A ticked row is green and an unticked
// one pale yellow, however the tick was set.
//
// Under "Same File Size." alone a row is ticked only once its file is proven
// to hold the bytes of an earlier file of its group: each set of identical
// files keeps its first row unticked. Delete from Disk trashes such a file
// only while both paths still name the files that were read.
//
// Modeless: the main window stays usable while it is open. One search or
// deletion at a time. A file that a row staying in the catalogue still names
// (rows added again for one file share it) is never trashed: only the
// duplicate row goes. A list found in another catalogue than the open one is
// dropped instead of deleted from.
#pragma once

#include "duplicatefinder.h"

#include <functional>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <string>

class QCheckBox;
class QMenu;
class QStatusBar;
class RozadGridControl;
class TavButton;
class ucGradContainer;
class UserMessages;

class Form20 : public QWidget {
    Q_OBJECT
public:
    struct Services {
        std::function<QString()> catalogue;       // the open catalogue's path
        std::function<void(qint32)> delete_track; // deletes a track and its unused lookup rows
        std::function<void()> rows_changed;       // after a deletion: the main list follows
        UserMessages* messages = nullptr;         // the window's message boxes (the opener's host)
        // Opens and reads a file whose bytes are compared: the system's calls when empty. A
        // test stands here for a file system that does not answer, or for a file that
        // changes while it is read.
        DuplicateContent::Opener open_file;
        DuplicateContent::Reader read_file;
    };
    Form20(Services services, const QIcon& icon, QWidget* parent = nullptr);

    void setGRID();
    bool IsGridRowSelected(int row) const;
    // "CHECK" 8, "UNCHECK" 9, "CHECKHEADER" 4; -1 for any other key.
    static int iconIndexForKey(const QString& key);
    void UpdateFonts(const QFont& font);
    bool Busy() const { return busy_; }
    // How often a Check shows its progress and lets the window answer: well within the 100 ms
    // the window may be still, the step that runs over included.
    static constexpr int AnswerMs = 25;

    void TavButton4_Click(); // Check
    void TavButton2_Click(); // Delete from Database
    void TavButton3_Click(); // Delete from Disk
    void RozadGrid1_ColumnClick(int lCol);
    void RozadGrid1_MouseUp(int Button, int Shift, int x, int y);
    void select_all_menu_Click();
    void select_none_menu_Click();

    ucGradContainer* ucGradContainer1;
    ucGradContainer* Frame1;
    QCheckBox* Check1; // Same File Name.
    QCheckBox* Check5; // Same File Size.
    QCheckBox* Check2; // Same Title.
    QCheckBox* Check4; // Same Artist.
    QCheckBox* Check3; // Same Album.
    TavButton* TavButton4;
    TavButton* TavButton2;
    TavButton* TavButton3;
    RozadGridControl* RozadGrid1;
    QStatusBar* StatusBar1;
    QMenu* Hidden_menu;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One of this window's message boxes (vb flags and answer); Cancel without a host.
    int showMessage(const QString& text, int flags = 0, const QString& title = QString());
    // `group` is the number of the group the row belongs to.
    void AddDuplicateRow(const DuplicateFinder::Record& record, int group, bool ticked);
    // The tick and the row's colour, which always go together.
    void setTick(int row, bool ticked);
    int tickedRows() const;
    int listedGroups() const;
    // False, and the user told, when no row is ticked.
    bool anyTicked(int ticked);
    // Drops the rows whose records are no longer in the catalogue (deleted after the search, in
    // the main window or elsewhere); what to tell the user of them, naming their files, or
    // empty when every listed record is there.
    QString dropRowsGone();
    // Asks whether to delete the ticked rows (`one` or `many`, with %1 the count), after
    // dropping and telling of the rows gone; true on Yes.
    bool confirmDeletion(const QString& one, const QString& many, int flags, const QString& title);
    void setStatus(const QString& text);
    // What the list holds now: its rows, their groups and the ticked ones, or that the search
    // that listed them was cancelled (the language file's texts).
    void showFoundCount();
    // Delete from Disk's run over the ticked rows; `changed` gets why each file kept for having
    // changed since its comparison stayed, `silent` each file that did not answer (its row stays,
    // ticked). Each ticked file, and for a copy proven by its bytes the file it was found a copy
    // of, is looked at and moved on the worker of its mount, the files as one run (RecycleRun).
    // False when the run could not start or the window closed.
    bool deleteTickedFromDisk(QStringList* changed, QStringList* silent);
    // False (and the list dropped) when the list came from another catalogue.
    bool listStillValid();
    void setBusy(bool busy);
    // The File Path column takes the grid's width that the other columns leave.
    void fitPathColumn();
    // The File Size column reads a size of ten digits whole.
    void fitSizeColumn();

    Services services_;
    QList<qint32> listedIds_;
    // The rows proven copies by their bytes, by their ID: the files as they were read.
    QHash<qint32, DuplicateContent::Proof> proofs_;
    int groups_ = 0;
    QString listedCatalogue_;
    bool listedWhole_ = true; // the list is of a search that ran to its end
    bool busy_ = false;
    bool closing_ = false;
};
