#pragma once

// The queries on the category tables (Artist, Album, Genre, Composer and the other lookup
// tables) and on the tracks grouped by them, as the tree and the statistics read them.
// Table and column names are the program's own, never text from outside; values from outside
// go in quoted (apostrophes doubled).

#include <functional>
#include <memory>
#include <QString>
#include <QStringList>

namespace dao {
class Database;
class Recordset;
} // namespace dao

namespace catalogue {

// Every row of the category table by its name.
QString CategoryRowsQuery(const QString& table);
// The ID and the name of every row of the category table, by name and then ID.
QString CategoryNamesQuery(const QString& table);
// The distinct children (`childId`, `childName`) of the tracks whose `parentLink` is
// `parentId`, by name.
QString ChildCategoriesQuery(const QString& childId, const QString& childName, const QString& parentLink,
                             const QString& parentId);
// Parent link, child id, child name and the child's first track, grouped and ordered by them;
// `where` (" WHERE …" or empty) narrows the tracks.
QString ChildrenWithFirstTrackQuery(const QString& childId, const QString& childName,
                                    const QString& parentLink, const QString& where);
// The distinct values of the link column among the tracks.
QString LinkedCategoriesQuery(const QString& parentLink);
// The tree's top-level rows: CategoryNamesQuery's, each handed to `row`, with whether any
// track's `link` (the MediaFiles column that points at the table, by LinkedCategoriesQuery)
// names the row (`hasTracks` false without a link). dao::DaoError when a table cannot be read.
void ReadCategoryNodes(dao::Database& db, const QString& table, const QString& link,
                       const std::function<void(qint64 id, const QString& name, bool hasTracks)>& row);

// The rows of the category table, counted; dao::DaoError when the table cannot be read.
qint64 CountCategoryRows(dao::Database& db, const QString& table);
// The names of the category table's rows, by name (Null names left out), at most `limit`
// of them; dao::DaoError when the table cannot be read.
QStringList ReadCategoryNames(dao::Database& db, const QString& table, int limit);
// The lowest ID of the rows of one of the eight lookup tables whose text is `text` (the
// catalogue's text equality, without letter case), or -1 when there is none. Kept
// prepared: a scan asks it for every new text. A NUL in `text` is refused (3142), as in a
// statement's text.
qint32 FirstLookupRowIdNamed(dao::Database& db, const QString& table, const QString& text);
// Gives the lookup row `id` of `table` (Album, Artist, Composer, Genre or Year: the lookup
// tables whose text the tracks also hold, in their column of the same name) the spelling
// `text`, and the same spelling to the text of each track linked to the row whose text
// equals it but for letter case. A track whose text the row stands for without being it (a
// blank Artist linked to "Unknown") keeps its text. Returns whether the row's spelling
// changed; dao::DaoError when the catalogue cannot be written.
bool RespellLookupRow(dao::Database& db, const QString& table, qint32 id, const QString& text);
// An empty updatable result of the lookup table, to add rows through (counters start at 1).
std::shared_ptr<dao::Recordset> OpenLookupRowsForAdding(dao::Database& db, const QString& table);
// ID and ArtistPicture of the artists whose picture is `picture`.
std::shared_ptr<dao::Recordset> OpenArtistsWithPicture(dao::Database& db, const QString& picture);

} // namespace catalogue
