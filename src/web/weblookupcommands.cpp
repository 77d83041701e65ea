// First form of the web look-ups the main window reaches: the first
// activation runs the silent update check as designed; the look-ups and the
// check itself are built by the web part and do nothing yet.
#include "mainwindow.h"

#include "appglobals.h"

void Form1::Form_Activate() {
    if (!ActivatedOnce && CheckAutomaticallForNewVersion) {
        UpdateCheckVerbose = false;
        check_for_updates_menu_Click();
        UpdateCheckVerbose = true;
    }
    ActivatedOnce = true;
}

void Form1::check_for_updates_menu_Click() {}
void Form1::download_arist_menu_Click() {}
void Form1::Download_album_covers_Click() {}
void Form1::download_track_lyrics_Click() {}
void Form1::download_Biography_menu_Click() {}
void Form1::amazon_info_menu_Click() {}
