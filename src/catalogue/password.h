#pragma once

// The catalogue password: every catalogue file carries it, open or not. Every connection of the
// program passes it as the key, so nothing of a catalogue is ever readable on disk without it.

#include <QString>

// The password, from the setting "DatabasePassword" (application "Rozad", section
// "Cantorra Database"). The first use writes the built-in default there, so that a user who
// wants another value changes the setting rather than the program.
QString DatabasePassword();

// The password every connection of the process carries: the setting's value at the first call,
// the same for the rest of the run. A setting changed meanwhile reaches the files through
// SetDatabasePassword.
QString DatabasePasswordInUse();

// Afterwards the file carries the setting's password. A file that already carries the password
// the connections use, and the setting is unchanged, is not touched; a file without a password
// is keyed, and a changed setting rekeys it, each once. Nothing happens, and nothing is
// reported, when the file is missing, is not a catalogue, carries an unknown password or is
// open anywhere. With `nextToOpen` (the catalogue the next start opens, left at the exit), the
// password the file carries afterwards is kept as "DatabasePasswordOnFile" (see below), so that
// a change of the setting made while the program is closed finds it.
void SetDatabasePassword(const QString& path, bool nextToOpen = false);

// The catalogue just made (from the template, in place of a missing one) carries the password
// the connections use: it is kept as "DatabasePasswordOnFile", as after an opening, and as the
// file's own (see RecordPasswordForPath).
void RecordNewDatabasePassword(const QString& path);

// Every catalogue file the program keys has its passwords recorded by path, in a file beside the
// settings file, the running user's own and as private: the one it carries, and before a change
// the new one with it, written before the copy under the new password takes the file's name. An
// entry goes once its file is gone, except one this run recorded (its file may not be there
// yet). An opening tries them, so a file opens whatever changed since it was keyed and wherever
// a run was killed. This records the password the connections use for `path`, before a file that
// carries it (a new catalogue, a copy of the open one) takes that name. False when the record
// could not be written.
bool RecordPasswordForPath(const QString& path);

// Before a catalogue is opened: afterwards the file carries the password the connections use.
// A file without a password (an older catalogue, one made by another program) is keyed, and
// one that carries a password the program knew before (one recorded for the file, the built-in
// default, a setting changed since, the password the catalogue carried at the last opening) is
// rekeyed, each once, through
// a copy that takes the file's place (a kill midway leaves the file as it was). A file that
// carries the password is not touched. The password the file carries now is kept in the
// settings ("DatabasePasswordOnFile"), so that a change of the setting cut short by a kill,
// before or while the file was rekeyed, is finished here. The same rules as SetDatabasePassword
// otherwise. When the file carries a password the program knows but the record of the change
// cannot be written (a full disk, a folder that may not be written), the file keeps its password
// and the run carries that one from now on, so that the file opens: what to tell the user is
// returned, empty otherwise. So too when another program has the file open (whatever its locks),
// whose copy would take the file's name under that program: the file keeps the password it
// carries, and the message names the other program's hold.
QString KeyDatabaseForOpening(const QString& path);
