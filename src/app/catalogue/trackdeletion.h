#pragma once

// Removing one track from the catalogue: its MediaFiles row and every lookup row that no
// track refers to afterwards. Files on disk are never touched.

#include <QtGlobal>

namespace dao {
class Database;
} // namespace dao

namespace catalogue {

// Deletes the MediaFiles row with this ID, then, for Artist, Album, Genre,
// ArtistFirstLetter, Year, Format, Title and Composer in this order, the lookup row the
// track referred to when no remaining track refers to it. All or nothing: one transaction.
// False when there is no such track (nothing is changed); a catalogue error (dao::DaoError)
// reaches the caller with nothing changed.
bool DeleteTrack(dao::Database& db, qint64 id);

} // namespace catalogue
