// The scan patterns of options.ini: one pattern per line ("*.mp3"), tried
// in this order in every folder a scan walks.
#pragma once

#include <QString>
#include <QStringList>

// The program-wide list of patterns, in the order of options.ini, blank
// lines included. (The design kept an empty slot after the last pattern;
// the list's size stands in for it.)
extern QStringList FilesTypesForScan;

// options.ini in the program folder.
QString ScanPatternsFile();

// Empties FilesTypesForScan and appends every line of options.ini exactly as
// read. False when the file cannot be read; the list is then empty.
bool LoadFilesTypesForScan();

// Replaces options.ini with FilesTypesForScan, one pattern per line, each
// ended by CR LF. False when it cannot be written, with the system's reason in
// `reason` (the file stays as it was).
bool SaveFilesTypesForScan(QString* reason = nullptr);
