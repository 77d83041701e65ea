// emptymeasure.h: Database > Empty Database on the main window, as the user runs it.
#pragma once

class Form1;

// Lists the whole catalogue (a baseline of the run), deletes the same tables with the engine's
// bare DELETEs in one transaction on a copy of the catalogue (the other baseline), then runs
// Database > Empty Database through the menu, its question answered Yes. Prints the command's
// time and the longest pause of the window's event loop from the click to the window answering
// after it, each over both baselines. Leaves the catalogue empty.
void measureEmptyDatabase(Form1& form);
