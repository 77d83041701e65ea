// First forms of the track list's commands that come with later work: the
// filters from the current cell, deletion, ratings and printing. Until then
// these commands do nothing.
#include "mainwindow.h"

#include "tracklistquery.h"

// Lists the whole catalogue again.
void Form1::Remove_Filter_Menu_Click() {
    QString where;
    QString display = QStringLiteral("Entire Database");
    UpdateRecords_RozadGrid(where, display);
}

void Form1::edit_menu_Click() {}
void Form1::filter_selected_subs_Click(int) {}
void Form1::filter_except_subs_Click(int) {}
void Form1::rating_Click(int) {}
void Form1::del_track_Click() {}
void Form1::del_album_Click() {}
void Form1::del_artist_Click() {}
void Form1::empty_database_Click() {}
void Form1::print_list_Click() {}
void Form1::print_album_cover_Click() {}
void Form1::print_album_tracks_Click() {}
