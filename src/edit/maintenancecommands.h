// MaintenanceCommands: the editing and maintenance tools the main window's
// menus and toolbar reach (rename files, update tracks, mass edit,
// statistics, duplicates, paths, deleting and copying files). The editing
// part builds the windows behind them; until then the commands do nothing.
// The main window's handlers forward here in one line.
#pragma once

#include "shellhelpers.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class Form20;
class MaintenanceHost;

namespace dao {
class Database;
}

class UpdateTracksHost;

class MaintenanceCommands : public QObject {
    Q_OBJECT
public:
    explicit MaintenanceCommands(QObject* parent) : QObject(parent) {}

    void rename_files_Click();
    void check_update_tracks_Click();
    void mass_edit_subs_Click(int Index);
    void statistics_menu_Click();
    void find_duplicate_files_menu_Click();
    void update_path_menu_Click();
    void delete_file_menu_Click();
    void copy_file_to_menu_Click();

    // What the Update Tracks, copy and delete commands need of the main window.
    void SetUpdateTracksHost(UpdateTracksHost* host);
    // Set while the copy runs (it lets window messages through): a second one does nothing.
    bool CopyRunning() const { return copyRunning_; }
    // What the copy says when done: how many of the ticked files went into the folder.
    static QString CopyResult(int copied, int ticked, const QString& folder);
    // What Copy File(s) To Folder tells after its Cancel (`byUser`), or after a folder or file that
    // stopped answering ended it: the files copied until then.
    static QString CopyCancelledResult(int copied, const QString& folder, bool byUser = true);

    // The program around the rename, mass edit, statistics and duplicates
    // commands; set once by the main window.
    void SetHost(MaintenanceHost* host) { host_ = host; }
    // The Duplicate Files window while it is open.
    Form20* DuplicateFilesWindow() const;

private:
    // What Delete File(s) from Hard Disk did, told once it ends.
    struct FilesTrashed {
        int trashed = 0;  // files moved to the trash, their rows gone
        int rowsKept = 0; // of those, rows the catalogue could not delete
        bool cancelled = false;
        QString error;                // a catalogue error before anything was moved
        QStringList refused;          // still named by another track: kept
        QStringList silent;           // their mount (or another row's) did not answer: kept
        QList<RecycleFailure> failed; // the move failed: kept
    };
    // Moves the files of the tracks `ids` (in that order) to the trash under the progress window,
    // each row deleted once its file is verified gone.
    static FilesTrashed trashTickedFiles(UpdateTracksHost& host, dao::Database& db, const QList<qint32>& ids);
    static void tellFilesTrashed(UpdateTracksHost& host, const FilesTrashed& run, int ticked);

    UpdateTracksHost* updateTracksHost_ = nullptr;
    bool copyRunning_ = false;
    bool deleteRunning_ = false; // a second Delete File(s) from Hard Disk does nothing
    MaintenanceHost* host_ = nullptr;
    QPointer<QObject> duplicates_; // the Form20 while it is open
    // Set while a mass edit yields to the event loop: a second one waits its turn.
    bool massEditRunning_ = false;
    // Set while the Rename Files window is open or filling: a second one does not open.
    bool renameOpen_ = false;
};
