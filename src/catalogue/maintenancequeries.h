#pragma once

// The statements that empty whole tables: the catalogue's "empty database" and the old
// track list of music.mdb. Table names are the program's own.

namespace dao {
class Database;
} // namespace dao

class QString;

namespace catalogue {

// Deletes every row of the table; errors reach the caller.
void EmptyTable(dao::Database& db, const QString& table);
// Deletes every row of the table mp3s of music.mdb (the program's old track list).
void EmptyOldTrackList(dao::Database& db);

} // namespace catalogue
