#include "maintenancecommands.h"

void MaintenanceCommands::rename_files_Click() {}
void MaintenanceCommands::check_update_tracks_Click() {}
void MaintenanceCommands::mass_edit_subs_Click(int) {}
void MaintenanceCommands::statistics_menu_Click() {}
void MaintenanceCommands::find_duplicate_files_menu_Click() {}
void MaintenanceCommands::update_path_menu_Click() {}
void MaintenanceCommands::delete_file_menu_Click() {}
void MaintenanceCommands::copy_file_to_menu_Click() {}
