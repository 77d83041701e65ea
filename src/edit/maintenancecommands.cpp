// First form of the editing and maintenance commands the main window's menus
// and toolbar reach. The editing part builds the windows behind them; until
// then the commands do nothing.
#include "mainwindow.h"

void Form1::rename_files_Click() {}
void Form1::check_update_tracks_Click() {}
void Form1::mass_edit_subs_Click(int) {}
void Form1::statistics_menu_Click() {}
void Form1::find_duplicate_files_menu_Click() {}
void Form1::update_path_menu_Click() {}
void Form1::delete_file_menu_Click() {}
void Form1::copy_file_to_menu_Click() {}
