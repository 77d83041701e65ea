#pragma once

// The lookup rows of a track: found or added by their text, and removed once no track uses
// them (the one clean-up that deleting a track and saving an edited track share); and the
// deletion of a track itself.
// Table and column names here are the program's own, never text from outside; values go in as
// numbers.

#include <memory>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

namespace dao {
class Database;
} // namespace dao

namespace catalogue {

struct LookupLink {
    QString column; // the link column of MediaFiles
    QString table;  // its lookup table, keyed by ID
};

// The eight link columns and their tables in the order the clean-up follows: Artist, Album,
// Genre, ArtistFirstLetter, Year, Format, Title, Composer.
const QList<LookupLink>& LookupLinks();

// Whether some row of the table holds the number in the column.
bool HasRowWith(dao::Database& db, const QString& table, const QString& column, qint64 value);
// Deletes the first row of the table whose column holds the number; nothing when there is none.
void DeleteFirstRowWith(dao::Database& db, const QString& table, const QString& column, qint64 value);

// Deletes the lookup row `id` of the link's table when no track links to it any more; true when
// it did. An ID of 0 or less names no row. Errors reach the caller.
bool RemoveLookupRowIfUnused(dao::Database& db, const LookupLink& link, qint64 id);

// The ID of the first row of the table whose column equals the text (compared without letter
// case, as the catalogue compares text); without one, a row is added with the text as it
// stands and, when artistIdForAlbum is above 0, that ArtistID. A found row is not changed.
// Blank texts are not treated apart. Errors reach the caller; a failed add leaves no row.
qint32 FindOrAddLookupRow(dao::Database& db, const QString& table, const QString& column,
                          const QString& value, qint32 artistIdForAlbum);

// A lookup row a deletion took with it: its link column of MediaFiles and its ID.
struct RemovedLookupRow {
    QString column;
    qint64 id = 0;
};

// Deletes the MediaFiles row and then every lookup row that only it used, all or nothing, and
// returns those lookup rows. dao::DaoError 3021 when there is no such track. A Null link names no
// lookup row.
std::vector<RemovedLookupRow> DeleteTrack(dao::Database& db, qint64 id);

// An album is known when its name is neither blank nor "Unknown": its tracks are those with
// its AlbumID and the track's ArtistID (Album rows are keyed by name alone, so the AlbumID
// alone also covers other artists' albums of that name). Tracks of an unknown album share no
// album.
bool IsKnownAlbum(const QVariant& album);
// "[AlbumID] = a AND [ArtistID] = b", the condition of a known album's tracks.
QString AlbumTracksCondition(qint64 albumId, qint64 artistId);
// "[ArtistID] = a", the condition of an artist's tracks.
QString ArtistTracksCondition(qint64 artistId);

} // namespace catalogue
