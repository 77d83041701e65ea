// What the folder tree asks of the desktop: the mounted volumes it shows as
// drives, the home, documents and desktop folders, the sub-folders of a
// folder, and icons. Virtual so that a test can stand a scratch folder in for
// the machine's volumes.
//
// A mount whose server stopped answering holds whoever asks it, so the
// volumes come from the mount table (volume::ReadMountTable), a mount not
// shown is asked nothing, and what a shown drive or a folder is asked (its
// volume, its sub-folders, where a link in it leads) goes through the
// bounded asks of volumeanswers.h with a short wait on silence. A folder
// being listed is waited for as long as its mount answers, however large:
// meanwhile the window paints and its timers run, and the user's input waits
// for the listing's end.
#pragma once

#include "mounttable.h"
#include "volumeanswers.h"

#include <QHash>
#include <QIcon>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class FolderShell {
public:
    // What a window's ask of a folder does while it waits (a volume::WaitTurn): the window paints
    // and its timers run, and the user's input waits for the answer. Asked so, a folder on a share
    // over a slow link is waited for through a run's silence (volume::kRunWaitMs).
    static bool TurnWithoutInput();
    // A path of the user's (a folder chosen, typed or remembered) asked so: empty when it does not
    // answer.
    static std::optional<volume::PathState> AskTurning(const QString& path);

    struct Volume {
        QString Root;  // the mount point, without a closing "/" (except "/")
        QString Label; // the volume's name, "" when it has none (or it did not answer in time)
    };
    enum class IconRole { Desktop, Computer, Drive, Folder, Home, Documents };

    virtual ~FolderShell() = default;

    // "/" first, then the volumes mounted from block devices, by mount point:
    // those that answer ready with a size, and those that do not answer in time.
    virtual QVector<Volume> Volumes() const;
    // The mount points of `table` that Volumes asks: "/" first, then those mounted from a
    // device, the system's own (/dev, /proc, /sys, /var/run, /var/lock and under them) left out.
    static QStringList DriveRoots(const QVector<volume::MountEntry>& table);
    // Whether the volume mounted at `root` answers ready within a short wait.
    virtual bool DriveReady(const QString& root) const;
    // The folders that are mount points: the tree asks nothing of one until
    // it is opened, and then first whether it answers (DriveReady).
    virtual QSet<QString> MountPoints() const;
    virtual QString HomePath() const;
    // "" when the desktop has no documents folder apart from home.
    virtual QString DocumentsPath() const;
    // "" when there is no desktop folder.
    virtual QString DesktopPath() const;

    // Sub-folders of a folder by name, letter case ignored, as a file manager
    // lists them; names beginning with "." are hidden and left out. A folder
    // that cannot be read, or does not answer, has none; a link among them
    // whose share does not answer is listed, marked so (Answered), never
    // taken for a missing folder.
    virtual QStringList SubFolders(const QString& folder) const;
    // False for a link the last SubFolders listed whose share did not answer.
    bool Answered(const QString& folder) const { return !silent_.contains(folder); }
    // Stops at the first listed sub-folder.
    virtual bool HasSubFolders(const QString& folder) const;

    // Drawn once per role for the life of the shell.
    QIcon Icon(IconRole role) const;

    // The label a drive node shows: "label (root)", with "Local Disk" for a
    // volume without a name.
    static QString DriveText(const Volume& volume);

    // A size in bytes as "1023 Bytes", "1 KB", "1.00 MB" or "1.00 GB", in the
    // desktop's number format. A negative size, one that is not a number, or
    // a fraction between two ranges (1023.5) gives "".
    static QString FormatFileSize(double size);

private:
    mutable QHash<int, QIcon> icons_;
    // Whether each sub-folder of the folder last listed holds one, asked with the listing.
    mutable QHash<QString, bool> hasSubFolders_;
    // The links of the folder last listed whose share did not answer.
    mutable QSet<QString> silent_;
};
