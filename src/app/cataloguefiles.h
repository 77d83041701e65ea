// Catalogue files: the Databases folder of the program folder, each
// catalogue's picture folders beside it, and opening a catalogue in the
// main window (Form1::OpenDatabaseRozad, defined in cataloguefiles.cpp with
// the database menu's commands).
#pragma once

#include <QString>

// <program folder>/Databases
QString DatabasesFolder();
// <program folder>/Databases/<file name>
QString CataloguePath(const QString& fileName);
// The catalogue's picture folder, named after its file name with the
// extension: <program folder>/Databases/<file name>_files. Only the file
// name of `path` counts, whatever folder it names.
QString CataloguePictureFolder(const QString& path);

// Creates the picture folders <name>_files, <name>_files/Artists and
// <name>_files/Covers in the Databases folder when they are missing. On a
// failure shows the error (number, tab, description) and returns false.
bool CheckCreateDatabaseResourcesFiles(const QString& path);

// Copies every picture of the first catalogue's Covers and Artists folders
// into the second's (both full catalogue paths), replacing pictures of the
// same name; pictures in subfolders are not copied, and one that cannot be
// copied is skipped. Shows "Can't create <path>" and copies nothing when a
// catalogue's picture folders cannot be made.
void CopyAllResources(const QString& fromPath, const QString& toPath);

// Empties the table mp3s of music.mdb in the program folder (a tool of
// older versions; nothing calls it). Failures are skipped.
void Delete_All_Eggrafes();

// True when the catalogue file is there, after putting back one that an
// upgrade stopped between its renames left beside its name.
bool CatalogueFileThere(const QString& path);

// True for a catalogue file name that stays inside the Databases folder
// (no path separator, not "." or "..", no control character).
bool IsPlainCatalogueName(const QString& fileName);

// Removes from the Databases folder the copies that a Compact or a Save As killed midway left
// there, and the play-list files' temporaries a killed save of a list left: only files the
// program marks as its own and that no save still running holds, never a file of the user's.
void RemoveCatalogueLeftovers();
