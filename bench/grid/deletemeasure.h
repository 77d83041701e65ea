// deletemeasure.h: Delete Track(s) on the main window's grid with many rows ticked, as the user
// deletes them: the wait for the question, the run behind its progress window, and a Cancel.
#pragma once

class Form1;

// Lists the whole catalogue, ticks a run of rows and presses Delete Track(s), answering its
// question Yes. Prints the time to the question and the longest pause of the window's event loop
// before it, during the run and its end, beside a full list of the catalogue measured in the same
// run. Then ticks every listed row, measures the question once more, answers Yes and presses the
// progress window's Cancel soon after the run starts: the time from Cancel to the window's
// answer, and the longest pause, with the rows left listed. Leaves the catalogue smaller by the
// rows the first run deleted and the few the cancelled run did.
void measureDeletion(Form1& form, int rows);
