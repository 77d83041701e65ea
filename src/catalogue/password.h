#pragma once

// The catalogue password: every catalogue that the program has left carries it, the open
// catalogue carries none (the program's own connections use no password).

#include <QString>

// The password, from the setting "DatabasePassword" (application "Rozad", section
// "Cantorra Database"). The first use writes the built-in default there, so that a user who
// wants another value changes the setting rather than the program.
QString DatabasePassword();

// Afterwards the file carries the password. Nothing happens, and nothing is reported, when
// the file is missing, is not a catalogue, carries another password or is open anywhere.
void SetDatabasePassword(const QString& path);

// Afterwards the file carries no password; the same rules as SetDatabasePassword.
void RemoveDatabasePassword(const QString& path);
