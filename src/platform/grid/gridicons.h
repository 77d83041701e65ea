// The pictures of the track grids: tick boxes and ratings, in the positions the track list
// addresses them by:
//   0 "CHECK", 1 "UNCHECK", 2 "CHECKHEADER", 3 "MHDEN" (no star), 4 "ENA", 5 "DYO",
//   6 "TRIA", 7 "TESSERA", 8 "PENTE" (five stars).
// Drawn at run time; the rating pictures are as high as the others and five stars wide.
#pragma once

#include "vbalimagelist.h"

vbalImageList StandardGridIcons(int size = 16);

// The pictures of the maintenance windows' tick grids, by position:
//   0 "TASK", 1 "ICONHEADER", 2 "PRIORITYHEADER", 3 "FLAGHEADER", 4 "CHECKHEADER",
//   5 "LOW", 6 "HIGH", 7 "FLAG", 8 "CHECK", 9 "UNCHECK".
vbalImageList MaintenanceGridIcons(int size = 16);
