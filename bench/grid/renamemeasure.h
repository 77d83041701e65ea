// renamemeasure: grid_bench's figure of Rename Files with every listed track ticked.
#pragma once

class Form1;

// Lists the whole catalogue, ticks every row and runs Rename Files from the main window's
// command: the time to the window filled and ready for the user, its Preview over every row and
// its Rename Files; the longest pause of the event loop along the whole path, against the full
// list's fill measured in the same run. Prints the figures and the target line.
void measureRenameFiles(Form1& form, int tracks);
