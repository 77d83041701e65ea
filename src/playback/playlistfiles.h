// The play-list file formats, without files or windows: the catalogue's
// <name>.dat (one track ID a line), .m3u play lists and the tab-separated
// export line. Readers take the lines of a file (textlines.h) and never
// trust them: what is not a track ID or a path is left out.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace playlistfiles {

// <folder>/<catalogue name without its extension>.dat; empty for no catalogue.
QString PlaylistFileFor(const QString& catalogueFile);

// The IDs of a .dat file: each line trimmed; reading stops at the first line that is
// empty after trimming; a line that is not a whole number from 1 to 2^31-1 (digits only)
// is skipped.
QList<qint32> ReadPlaylistIds(const QStringList& lines);
// One line per ID in the print format of a number: a blank, the digits, a blank.
QStringList PlaylistLines(const QList<qint32>& ids);

// The paths of an .m3u file: blank lines and comment lines ("#EXTM3U", "#EXTINF:...") are
// skipped; a path line is taken as it stands, and a relative one is resolved against
// `folder`, the folder of the list file (lists kept beside the music name their files so).
QStringList ReadM3uPaths(const QStringList& lines, const QString& folder);
// "#EXTM3U" and one line per path.
QStringList M3uLines(const QStringList& paths);
// The name with ".m3u" appended unless it ends so (letter case ignored).
QString WithM3uExtension(const QString& fileName);

// The export line of one row's cells: a cell joins the line by a tab unless the line so
// far is empty or blank, when it replaces it. Tabs and line breaks inside a cell become
// blanks, so a cell never splits its row. A bit rate or a frequency without its channel mode
// ("96 kbit / sec, ", "44100 hz, ") loses the dangling ", ".
QString ExportLine(const QStringList& cells);

} // namespace playlistfiles
