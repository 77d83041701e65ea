// The program folder: where the catalogues, language and skin files, views,
// help and the design's system.ini live. A per-user data folder, filled from
// the installed resources at first run.
#pragma once

#include <QString>

// $CANTORRA_HOME when set, else $XDG_DATA_HOME/cantorra-database; absolute,
// without a trailing "/".
QString ProgramFolder();

// "" when every variable the program's folders are named by reads as text;
// else the message for the user, naming the variable and its bytes. Those are
// CANTORRA_HOME (else XDG_DATA_HOME, else HOME) for the program folder and
// XDG_CONFIG_HOME (else HOME) for the settings. A value whose bytes are not
// valid text would be read with U+FFFD in their place, and the program would
// make and fill a folder of another name.
QString FolderVariableNotText();

// The installed resources: $CANTORRA_RESOURCE_DIR when set; else the first
// existing of <executable's folder>/../share/cantorra-database (the build
// tree and an installed copy), /usr/local/share/cantorra-database and
// /usr/share/cantorra-database; "" when none exists.
QString InstalledResourceDir();

// Creates the program folder and copies into it every installed resource file
// (Databases/, default.dat, options.ini, Language/, Skins/, Views/, Help/,
// icons/) that is missing there. A file the user already has is never
// replaced. False, with the reason in `error`, when the folder cannot be made,
// the resources are not found, or a copy fails.
bool EnsureProgramFolder(QString* error = nullptr);

// The folder where the design's system.ini lives: the program folder.
QString GetWindowsFolder();

// True when the program folder exists (or can be made) and files can be
// created in it: all the rights the program needs. It never needs root.
bool IsUserAdmin();
