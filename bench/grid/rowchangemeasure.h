// rowchangemeasure.h: ticking rows with Space and Down on the main window's grid, as the user
// ticks many, with the side panels that show the selected row.
#pragma once

class Form1;

// Lists the whole catalogue, then sends Space and Down to the grid as key events for a run of
// rows and waits for the side panels to show the row the selection rests on. Prints
// "row change with side panels: <us> us a row" beside one read of the side panels, with its
// target line (a row costs less than one read of the panels, and 10,000 rows take under 10 s).
void measureRowChange(Form1& form);
