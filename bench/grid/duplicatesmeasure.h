// duplicatesmeasure.h: Duplicate Files in grid_bench, opened from the Tools menu of the main
// window and its Check clicked: its time against the bare read of its rows, "Same File Size."
// alone with the process's peak memory, and the longest pause of the window as the user meets
// it (a repaint probe and a zero-interval timer on the program's own event loop, from the press
// of Check to the first paint of the list it leaves).
#pragma once

namespace dao {
class Database;
}
class Form1;

// The Check with the criteria the window comes with, against the bare read of its rows.
void measureDuplicates(dao::Database& db, Form1& form);
// "Same File Size." alone, its first Check: time, longest pause and peak memory (700 MB, 100 ms).
void measureDuplicatesBySizeAlone(Form1& form);
// Prints "duplicate files in the window: longest pause <ms> ms" and its target (100 ms).
void measureDuplicatesInTheWindow(Form1& form);
