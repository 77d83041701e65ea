// What the maintenance commands (Massive Edit, Rename Files, Statistics,
// Duplicate Files) need of the program around them: the open catalogue, the
// main grid's ticked rows, the message boxes, the Massive Edit submenu, the list's refresh, the
// deletion of a track and the main window's pictures. The main window answers
// it; tests give their own.
//
// Grid rows are counted from 1, as the grid counts them.
#pragma once

#include "opencatalogue.h"
#include "trackselection.h"
#include "usermessages.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QWidget;

class MaintenanceHost : public virtual OpenCatalogue,
                        public virtual TrackSelection,
                        public virtual UserMessages {
public:
    virtual ~MaintenanceHost() = default;

    // The open catalogue and the main grid's ticked rows come from OpenCatalogue and
    // TrackSelection; the message boxes of the commands and their windows from UserMessages.

    // The main window, owner of the maintenance windows.
    virtual QWidget* MainWindow() const { return nullptr; }

    // The Massive Edit submenu entry `mass_edit_subs(index)`: its tag (a column
    // name, or empty) and its caption. False when there is no such entry.
    virtual bool MassEditEntry(int index, QString* tag, QString* caption) const = 0;

    // Reads the list and its category tree again after rows were deleted or changed.
    virtual void RefreshListAndTree() = 0;
    // Reads the list again after a change the tree does not show (a file's name), the ticked
    // tracks ticked again.
    virtual void RefreshKeepingTicks() = 0;
    // Reads the list again after an edit of tracks that changed these link columns ("AlbumID",
    // ...); the tree is made again only where it shows one of them.
    virtual void RefreshListAfterEdit(const QStringList& changedLinks) {
        (void)changedLinks;
        RefreshListAndTree();
    }
    // Deletes the track's row and the lookup rows no track uses any more.
    virtual void DeleteTrack(qint32 id) = 0;

    // A picture of the main window's image list by key ("DUPLICATE", "RENAME_TRACKS").
    virtual QIcon Picture(const QString& key) const {
        Q_UNUSED(key);
        return {};
    }
};
