#include "weblookupcommands.h"

void WebLookupCommands::Form_Activate(bool checkAutomatically) {
    if (!ActivatedOnce_ && checkAutomatically) {
        UpdateCheckVerbose_ = false;
        check_for_updates_menu_Click();
        UpdateCheckVerbose_ = true;
    }
    ActivatedOnce_ = true;
}

void WebLookupCommands::check_for_updates_menu_Click() {}
void WebLookupCommands::download_arist_menu_Click() {}
void WebLookupCommands::Download_album_covers_Click() {}
void WebLookupCommands::download_track_lyrics_Click() {}
void WebLookupCommands::download_Biography_menu_Click() {}
void WebLookupCommands::amazon_info_menu_Click() {}
