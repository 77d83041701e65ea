// Program-wide values of the shell: the open catalogue, the tree's fixed captions, the
// audio-CD object and the application's title.
// Values of the language, skin and font settings live in lookvalues.h; the
// field table and the shown columns in tracklist/fieldtable.h.
#pragma once

#include <QString>

class CDClass;

// The application's title ("Cantorra Database"), also the settings section.
QString AppTitle();
int AppMajorVersion();
int AppMinorVersion();
// The main window's caption: title & " v" & major & "." & minor.
QString AppCaption();

// The settings store's application name.
inline const char* const kSettingsApp = "Rozad";

// Full path of the open catalogue.
extern QString CurrentDatabasePath;
// The four fixed captions of the category tree, read at start-up.
extern QString CaptionLast200Tracks;
extern QString CaptionTracksWithoutArtist;
extern QString CaptionTracksWithoutAlbum;
extern QString CaptionEntireDatabase;
// The status bar's word before the filter, read at start-up with them.
extern QString CaptionStatusFilter;
// Settings values held in memory between the start-up load and the exit save.
extern QString CurrentDateFormatString;
extern bool CheckAutomaticallForNewVersion;
extern QString CurrentView;
// The one audio-CD object, made at start-up.
extern CDClass* AudioCD;
