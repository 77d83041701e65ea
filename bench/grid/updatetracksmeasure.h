// updatetracksmeasure: grid_bench's figure of Update Tracks' Check over the whole catalogue.
#pragma once

#include <QString>

class Form1;

// Opens Update Tracks from the main window's command and clicks Check over every track (the
// catalogue's files are not on this machine: every one is listed missing), against the bare look
// at the same paths (the rows read, each path asked of the file system once) in the same run;
// the longest pause of the event loop during the Check. Prints the figures and the target line.
void measureUpdateTracksCheck(Form1& form, const QString& catalogue, int tracks);
