#pragma once

// A track's path key (FriendlyFilePathID): the one place it is made, and the look-up of a row
// by it. Every writer of the column and every look-up by it come here.

#include <QString>

namespace dao {
class Database;
} // namespace dao

namespace catalogue {

// A track's FriendlyFilePathID, the key a rescan, a relink and a play-list import find its file
// by: the folder, "/", the file name, with every "'" as "~" (so the key is safe in the
// program's text-built SQL). Letter case and every other character, "\" and non-ASCII
// included, stay as they are: on Linux "A.mp3" and "a.mp3" are two files.
QString TrackPathKey(const QString& folder, const QString& fileName);
// The same key for a whole path ("/music/a.mp3").
QString TrackPathKey(QString path);

// The lowest ID of the MediaFiles rows whose FriendlyFilePathID is `key`, or -1 when there is
// none. Kept prepared: a scan asks it for every file.
qint32 FirstTrackIdByPathKey(dao::Database& db, const QString& key);

} // namespace catalogue
