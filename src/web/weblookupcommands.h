// WebLookupCommands: the main window's web look-ups and the update check. In
// this first form the first activation runs the silent update check as
// designed; the look-ups and the check itself are built by the web part and
// do nothing yet. The main window's handlers forward here in one line.
#pragma once

#include <QObject>

class WebLookupCommands : public QObject {
    Q_OBJECT
public:
    explicit WebLookupCommands(QObject* parent) : QObject(parent) {}

    // The main window's first activation: when the automatic check is on
    // (CheckAutomaticallForNewVersion), runs the update check without its messages.
    void Form_Activate(bool checkAutomatically);

    void check_for_updates_menu_Click();
    void download_arist_menu_Click();
    void Download_album_covers_Click();
    void download_track_lyrics_Click();
    void download_Biography_menu_Click();
    void amazon_info_menu_Click();

    // Set once the window was first activated.
    bool ActivatedOnce() const { return ActivatedOnce_; }
    void setActivatedOnce(bool activated) { ActivatedOnce_ = activated; }
    // Cleared while the update check runs silently: it then shows no messages.
    bool UpdateCheckVerbose() const { return UpdateCheckVerbose_; }
    void setUpdateCheckVerbose(bool verbose) { UpdateCheckVerbose_ = verbose; }

private:
    bool ActivatedOnce_ = false;
    bool UpdateCheckVerbose_ = true;
};
