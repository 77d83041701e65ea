// What the Update Tracks window, its dialogs and the main window's relink,
// copy and delete commands need of the program around them: the open
// catalogue, the main grid's ticked rows, the message boxes, deleting a track, the list's
// refresh and the main window's look. The main window answers it
// (MainWindowUpdateTracksHost); tests give their own.
#pragma once

#include "opencatalogue.h"
#include "trackselection.h"
#include "usermessages.h"

#include <QFont>
#include <QIcon>
#include <QString>
#include <vector>

class QWidget;

class UpdateTracksHost : public virtual OpenCatalogue,
                         public virtual TrackSelection,
                         public virtual UserMessages {
public:
    virtual ~UpdateTracksHost() = default;

    // The open catalogue and the main grid's ticked rows come from OpenCatalogue and
    // TrackSelection; the message boxes of the window, its dialog and the commands from
    // UserMessages.

    // Deletes the track's row and the lookup rows no track uses any more; false when it
    // could not (no such track, a catalogue error). Never touches the file.
    virtual bool DeleteTrack(qint32 id) = 0;
    // Deletes the rows of the tracks `ids` as DeleteTrack deletes each, the rest of the program
    // (the play list) told once for all of them; the IDs whose rows are gone (one already gone
    // counts). Never touches the files.
    virtual std::vector<qint32> DeleteTracks(const std::vector<qint32>& ids) {
        std::vector<qint32> deleted;
        for (const qint32 id : ids)
            if (DeleteTrack(id)) deleted.push_back(id);
        return deleted;
    }
    // Reads the main list and its category tree again (the ticks go with it), after rows
    // were deleted or changed.
    virtual void RefreshListAndTree() = 0;
    // Reads the main list again after DeleteTracks: of the tree only the categories whose last
    // tracks went leave it (a large catalogue's tree is not built anew).
    virtual void RefreshListAfterDeletion() { RefreshListAndTree(); }

    // The main window, owner of the dialogs; nullptr when there is none.
    virtual QWidget* MainWindow() const { return nullptr; }
    // The configured grid font (the main window's Frame8).
    virtual QFont GridFont() const { return QFont(); }
    // The Update Tracks window's icon (the toolbar's button 12).
    virtual QIcon UpdateTracksIcon() const { return QIcon(); }

    // The folder the Update Folder dialog opens at: the last copy destination, for this run
    // only. It lives here because both openers of the dialog (the copy command and the
    // Update Tracks window) stand on this host.
    QString& FolderDialogStart() { return folderDialogStart_; }

private:
    QString folderDialogStart_;
};
