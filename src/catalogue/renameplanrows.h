#pragma once

// The planned names of the group of files a rename of files is renaming, kept in the catalogue's
// PendingRenames table (schema.h) while the group runs, so that an opening after a kill or a
// crash finds them. The plan is one text, written and read whole.

#include <QString>

namespace dao {
class Database;
} // namespace dao

namespace catalogue {

// Whether a plan is kept: the table is there.
bool HasRenamePlan(dao::Database& db);
// Keeps `text` as the plan, in place of the one kept before; the table is made when there is
// none. dao::DaoError on failure.
void WriteRenamePlan(dao::Database& db, const QString& text);
// The plan kept; a null string when there is none (no table, or no row in it).
QString ReadRenamePlan(dao::Database& db);
// The plan goes with its table, when there is one. dao::DaoError on failure.
void DropRenamePlan(dao::Database& db);

} // namespace catalogue
