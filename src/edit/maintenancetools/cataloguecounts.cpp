/*
 * Counts five catalogue tables one after another and returns one line for each, in the order of
 * the table below, whether or not its count succeeded.
 */
#include "cataloguecounts.h"

#include "categoryqueries.h"
#include "dao/dao.h"
#include "texthelpers.h"

QList<CatalogueCounts::Line> CatalogueCounts::Count(dao::Database& db) {
    static const char* const kLines[][2] = {{"Media Files", "MediaFiles"},
                                            {"Artists", "Artist"},
                                            {"Albums", "Album"},
                                            {"Composers", "Composer"},
                                            {"Genre", "Genre"}};
    QList<Line> lines;
    for (const auto& l : kLines) {
        Line line;
        line.category = QLatin1String(l[0]);
        try {
            line.count = catalogue::CountCategoryRows(db, QLatin1String(l[1]));
        } catch (const dao::DaoError& e) {
            // Caught inside the loop, a DaoError marks only its own line, whose count stays 0, and
            // the remaining tables are still counted.
            line.ok = false;
            line.error = ErrorLine(e.number(), e.description());
        }
        lines << line;
    }
    return lines;
}
