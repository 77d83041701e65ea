// MaintenanceCommands: the editing and maintenance tools the main window's
// menus and toolbar reach (rename files, update tracks, mass edit,
// statistics, duplicates, paths, deleting and copying files). The editing
// part builds the windows behind them; until then the commands do nothing.
// The main window's handlers forward here in one line.
#pragma once

#include <QObject>
#include <QPointer>

class Form20;
class MaintenanceHost;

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
    // What Copy File(s) To Folder tells after its Cancel: the files copied until then.
    static QString CopyCancelledResult(int copied, const QString& folder);

    // The program around the rename, mass edit, statistics and duplicates
    // commands; set once by the main window.
    void SetHost(MaintenanceHost* host) { host_ = host; }
    // The Duplicate Files window while it is open.
    Form20* DuplicateFilesWindow() const;

private:
    UpdateTracksHost* updateTracksHost_ = nullptr;
    bool copyRunning_ = false;
    MaintenanceHost* host_ = nullptr;
    QPointer<QObject> duplicates_; // the Form20 while it is open
    // Set while a mass edit yields to the event loop: a second one waits its turn.
    bool massEditRunning_ = false;
    // Set while the Rename Files window is open or filling: a second one does not open.
    bool renameOpen_ = false;
};
