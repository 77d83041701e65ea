// deletemeasure.h: Delete Track(s) on the main window's grid with many rows ticked, as the user
// deletes them: the wait for the question, the run behind its progress window, and a Cancel; and
// Delete File(s) from Hard Disk of as many real files.
#pragma once

class Form1;
class QString;

// Makes 10,000 real MP3 files (one made by ffmpeg, copied) under `scratch`, ten a folder, and as
// many again for the machine's own loop, and adds a track for each to the catalogue (of the
// catalogue's albums and artists). Ticks the tracks of the 10,000 in the whole list and presses
// Delete File(s) from Hard Disk, answering its question Yes, as the user does, the first time in
// the process: prints its time from the answer to the window's answer after the run and the list
// read again, the run's part under its progress window, and the longest pause of the window's
// event loop, against the machine's own loop in the same run: each of the other files renamed into
// a folder, plus the catalogue's own deletes of their tracks (catalogue::DeleteTrack). Leaves the
// catalogue as it found it.
void measureFileDeletion(Form1& form, const QString& scratch, int tracks);

// Lists the whole catalogue, ticks a run of rows and presses Delete Track(s), answering its
// question Yes. Prints the time to the question and the longest pause of the window's event loop
// before it, during the run and its end, beside a full list of the catalogue measured in the same
// run. Then ticks every listed row, measures the question once more, answers Yes and presses the
// progress window's Cancel soon after the run starts: the time from Cancel to the window's
// answer, and the longest pause, with the rows left listed. Leaves the catalogue smaller by the
// rows the first run deleted and the few the cancelled run did.
void measureDeletion(Form1& form, int rows);

// The FileName index of a catalogue that lacks it (one written before it was in the schema), made
// as its first opening makes it (catalogue::CreateMissingIndexes): prints its time and what it
// adds to the file. Drops the catalogue's own first.
void measureFileNameIndex(const QString& catalogue);
