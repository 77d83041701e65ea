/*
 * Empties whole tables with a single DELETE statement each, leaving the tables themselves and
 * their columns in place.
 */
#include "maintenancequeries.h"

#include "dao/dao.h"

namespace catalogue {

void EmptyTable(dao::Database& db, const QString& table) {
    db.Execute(QStringLiteral("DELETE * FROM [") + table + QLatin1Char(']'), dao::dbFailOnError);
}

void EmptyOldTrackList(dao::Database& db) {
    db.Execute(QStringLiteral("DELETE * FROM mp3s"));
}

} // namespace catalogue
