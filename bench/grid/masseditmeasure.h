// masseditmeasure.h: grid_bench's figure of Massive Edit through the main window, against a plain
// full list of the same catalogue in the same run.
#pragma once

class Form1;

// Massive Edit as the user runs it from the main window: 10,000 rows of the full list ticked,
// Edit > Mass Edit > [Album], the question answered, a new name typed in the Massive Edit window,
// "Update" pressed; timed from that press to the window taking input again (the edit, its progress
// window and the list read again). Beside it, "Entire Database" listed again the plain way, the
// two taking turns; the best of each. The longest pause of the window's event loop is taken over
// the whole path, from the menu on. Prints
//   massive edit through the window, 10000 rows: <ms> ms, longest pause <ms> ms, full list <ms> ms
// and its target line: the edit and its reload within 1.5 times the full list, no pause over 250 ms.
void measureMassEditThroughTheWindow(Form1& form, int tracks);
