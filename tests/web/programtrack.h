// A track added to the running program's open catalogue (CurrentDatabasePath)
// as a scan would leave it, for the tests and probes that drive the main window.
#pragma once

#include <QString>

// The new row's ID; its file is "/music/t<ID>.mp3".
qint32 AddProgramTrack(const QString& artist, const QString& album);
