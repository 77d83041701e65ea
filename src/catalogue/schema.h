#pragma once

// The one definition of a catalogue's tables and columns. The template default.dat is
// written from it at build time, and the upgrade rebuilds an older catalogue into a copy of
// the template (and makes a missing Options table from it), so the template and every
// upgraded catalogue have the same tables with the same columns in the same order (the
// rebuild pairs tables by name and their fields by position, and the grid's field table takes
// the MediaFiles columns in table order).

#include <QString>
#include <vector>

namespace dao {
class Database;
}

namespace catalogue {

struct ColumnSchema {
    const char* name;
    int type;        // dao::dbText, dao::dbLong, ...
    int size;        // characters of a Text column; 0 for other types
    long attributes; // dao::dbAutoIncrField for the counter, dao::dbExactTextField for exact text
};

// An index of a table: the look-ups by value and by link column would otherwise read the
// whole table. A text column's index compares as the column does (without case, or exact).
struct IndexSchema {
    const char* name;
    std::vector<const char*> columns;
};

struct TableSchema {
    const char* name;
    std::vector<ColumnSchema> columns;
    std::vector<IndexSchema> indexes;
};

// Size of the five MediaFiles columns that the upgrade widens (Artist, Album, Genre,
// Composer, OriginalArtist).
constexpr int kWideTextSize = 250;
// Size of IDAudioCD, the last column of MediaFiles.
constexpr int kAudioCdIdSize = 12;
// Size of FilePath and FriendlyFilePathID: any path the system allows (PATH_MAX bytes with the
// terminating NUL, and a path never has more characters than bytes). A file is never stored
// without its key.
constexpr int kPathTextSize = 4096;

// The marker row of the Options table.
inline const char* const kSchemaVersion = "2.0";
inline const char* const kSchemaDescription = "Upgrade";

// Every table of a catalogue, in the order the engine lists them (by name).
const std::vector<TableSchema>& CatalogueSchema();

// The table of that name (without letter case), or nullptr.
const TableSchema* FindTableSchema(const QString& name);

// PendingRenames: the planned names of the group of files a rename is renaming, one row with ID
// 1. Not one of the catalogue's tables above: a rename makes it and drops it when it ends, so the
// template and an upgraded catalogue never hold it.
const TableSchema& RenamePlanSchema();

// Creates one table of the schema, with its indexes, in an open catalogue; dao::DaoError on
// failure.
void CreateTable(dao::Database& db, const TableSchema& table);

// Creates the schema's indexes that an open catalogue lacks (an older one, or one of an
// older layout widened in place). Tables or columns it does not have are passed over; returns
// the number of indexes created. A full or failing disk (3035, 3043) is thrown.
int CreateMissingIndexes(dao::Database& db);

// Writes a new, empty catalogue with every table of the schema at `path`, which must not
// exist yet; dao::DaoError on failure (a half-written file is removed).
void CreateCatalogue(const QString& path);

// Writes a copy of the template `source` (a catalogue without a password) at `target`, which
// must not exist yet, carrying the password the connections use (dao::DBEngine's default);
// dao::DaoError on failure, with nothing left at `target`.
void CopyTemplate(const QString& source, const QString& target);

} // namespace catalogue
