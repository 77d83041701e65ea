// updatetracksmeasure: grid_bench's figures of Update Tracks: its Check over the whole catalogue,
// and its fill from the main list's ticked rows (Update File Path).
#pragma once

#include <QString>

class Form1;

// Opens Update Tracks from the main window's command and clicks Check over every track (the
// catalogue's files are not on this machine: every one is listed missing), against the bare look
// at the same paths (the rows read, each path stat'd once) in the same run;
// the longest pause of the event loop during the Check. Prints the figures and the target line.
// Then measures Update File Path with every row of the full list ticked.
void measureUpdateTracksCheck(Form1& form, const QString& catalogue, int tracks);
// Update File Path from the main window's command with every track listed and ticked: its time to
// the filled window and the longest pause of the event loop on the way. Prints the figure and its
// target line.
void measureUpdateTracksFromTickedRows(Form1& form, int tracks);
