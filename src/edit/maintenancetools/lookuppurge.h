// The removal of lookup rows that no track uses any more, and the deletion of
// a track with the lookup rows that only it used (delete_track). The same
// test as the Edit Track save's: a row goes when no MediaFiles row names its
// ID in the link column.
#pragma once

#include <QString>
#include <QtGlobal>

namespace dao {
class Database;
}

class LookupPurge {
public:
    // True when a MediaFiles row has `id` in the link column (CheckTableIfHasRecords).
    static bool IsUsed(dao::Database& db, const QString& linkColumn, qint32 id);
    // Deletes the lookup table's row `id` when no track uses it any more; a
    // link of 0 (no row) is left alone.
    static void RemoveIfUnused(dao::Database& db, const QString& table, const QString& linkColumn, qint32 id);
    // Deletes the track's row and then, for Artist, Album, Genre,
    // ArtistFirstLetter, Year, Format, Title and Composer, the lookup row it
    // named when no other track names it. All of it or nothing; a missing
    // track is a dao::DaoError before anything is deleted.
    static void DeleteTrack(dao::Database& db, qint32 id);
};
