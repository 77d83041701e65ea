// The pictures of the track grids: tick boxes and ratings, in the positions the track list
// addresses them by:
//   0 "CHECK", 1 "UNCHECK", 2 "CHECKHEADER", 3 "MHDEN" (no star), 4 "ENA", 5 "DYO",
//   6 "TRIA", 7 "TESSERA", 8 "PENTE" (five stars).
// Drawn at run time; the rating pictures are as high as the others and five stars wide.
#pragma once

#include "vbalimagelist.h"

vbalImageList StandardGridIcons(int size = 16);

// The image list of the maintenance windows' tick grids, keyed from position 0:
//   "TASK", "ICONHEADER", "PRIORITYHEADER", "FLAGHEADER", "CHECKHEADER", "LOW", "HIGH",
//   "FLAG", "CHECK" (8), "UNCHECK" (9).
vbalImageList TaskGridIcons(int size = 16);
