#include "printcommands.h"

void PrintCommands::print_list_Click() {}
void PrintCommands::print_album_cover_Click() {}
void PrintCommands::print_album_tracks_Click() {}
