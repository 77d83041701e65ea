// cataloguefilesmeasure.h: grid_bench's figures of Database > Compact Database and File > Save
// Database As, run from the main window's menus as the user runs them.
#pragma once

class Form1;

// Compact Database, then Save Database As (which leaves the copy open, so it comes last): each
// timed from the menu command to its end, and the longest pause of the window's event loop
// meanwhile; each with its target line. Both first with the newest tracks listed (as the
// start-up leaves the window), then with the whole catalogue listed and a track rated.
void measureCatalogueFiles(Form1& form);
