/*
 * Defines the shell's shared variables with the values they hold until something assigns them, and
 * forwards title, version and caption requests to AppInfo.
 */
#include "appglobals.h"

#include "appinfo.h"

QString AppTitle() {
    return AppInfo::Title();
}
int AppMajorVersion() {
    return AppInfo::VersionMajor();
}
int AppMinorVersion() {
    return AppInfo::VersionMinor();
}
QString AppCaption() {
    return AppInfo::MainCaption();
}

QString CurrentDatabasePath;
QString CaptionLast200Tracks = QStringLiteral("Last200Tracks");
QString CaptionTracksWithoutArtist = QStringLiteral("TracksWithoutArtist");
QString CaptionTracksWithoutAlbum = QStringLiteral("TracksWithoutAlbum");
QString CaptionEntireDatabase = QStringLiteral("EntireDatabase");
QString CaptionStatusFilter = QStringLiteral("Filter:");
QString CurrentDateFormatString = QStringLiteral("mm/dd/yyyy");
bool CheckAutomaticallForNewVersion = false;
QString CurrentView = QStringLiteral("Default");
// Null until start-up makes the object, so code that runs earlier must not dereference it.
CDClass* AudioCD = nullptr;
