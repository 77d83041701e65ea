// First forms of the track list's commands that come with later work: the
// filters from the current cell, deletion and ratings. Until then these
// commands do nothing.
#include "tracklistpane.h"

#include "tracklistquery.h"

// Lists the whole catalogue again.
void TrackListPane::Remove_Filter_Menu_Click() {
    QString where;
    QString display = QStringLiteral("Entire Database");
    UpdateRecords_RozadGrid(where, display);
}

void TrackListPane::edit_menu_Click() {}
void TrackListPane::filter_selected_subs_Click(int) {}
void TrackListPane::filter_except_subs_Click(int) {}
void TrackListPane::rating_Click(int) {}
void TrackListPane::del_track_Click() {}
void TrackListPane::del_album_Click() {}
void TrackListPane::del_artist_Click() {}
void TrackListPane::empty_database_Click() {}
