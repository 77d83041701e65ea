#include "cataloguecounts.h"

#include "dao/dao.h"
#include "texthelpers.h"

QList<CatalogueCounts::Line> CatalogueCounts::Count(dao::Database& db) {
    static const char* const kLines[][2] = {
        {"Media Files", "SELECT Count(MediaFiles.ID) AS [TEMP PLHTOS] FROM MediaFiles;"},
        {"Artists", "SELECT Count(Artist.ID) AS [TEMP PLHTOS] FROM Artist;"},
        {"Albums", "SELECT Count(Album.ID) AS [TEMP PLHTOS] FROM Album;"},
        {"Composers", "SELECT Count(Composer.ID) AS [TEMP PLHTOS] FROM Composer;"},
        {"Genre", "SELECT Count(Genre.ID) AS [TEMP PLHTOS] FROM Genre;"}};
    QList<Line> lines;
    for (const auto& l : kLines) {
        Line line;
        line.category = QLatin1String(l[0]);
        try {
            auto rs = db.OpenRecordset(QLatin1String(l[1]));
            rs->MoveLast();
            line.count = rs->Fields(0).Value().toLongLong();
        } catch (const dao::DaoError& e) {
            line.ok = false;
            line.error = ErrorLine(e.number(), e.description());
        }
        lines << line;
    }
    return lines;
}
