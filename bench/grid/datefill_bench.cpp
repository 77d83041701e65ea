// datefill_bench: what the date columns add to the fill of the track list.
//
// Builds a catalogue of N tracks (default 100,000; dates over 300 days, as scans on many days
// leave them) through the catalogue engine with the program's schema, and fills the list's grid
// as the main window does (the grid query of the shown columns, walked by the list's fill) with
// the default view's columns, then with the default view's columns and Date Added and Date
// Modified. Runs take turns; each measure is the best of its runs. Prints both fills and the
// ratio of the fill with the date columns over the fill without them (held to 1.2). Besides,
// the quick search's condition on Date Added for part of a date as the list shows it ("03/14")
// against its condition on Title for a word, each counted over the whole catalogue.
// The catalogue is plain: keying adds the same decryption to both fills, so a plain file gives
// the larger ratio.
//
//   datefill_bench [tracks]     (CANTORRA_BENCH_RUNS=n sets the runs, default 5)

#include "dao/dao.h"
#include "grid/rozadgridcontrol.h"
#include "gridfill.h"
#include "schema.h"
#include "tracklistquery.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

const QStringList kDefaultView = {"Title", "Artist", "Album",   "TrackNo", "Year",
                                  "Genre", "Length", "Bitrate", "Rating",  "Format"};

void build(dao::Database& db, int tracks, bool spread) {
    db.BeginTrans();
    for (int i = 0; i < tracks; ++i) {
        // Added by scans of a few hundred files a day; a third edited since, on other days.
        const int day = spread ? i % 300 : i / 400;
        const QString added = QDate(2020, 1, 1).addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
        const QString modified = i % 3
                                     ? QStringLiteral("'%1'").arg(QDate(2021, 1, 1)
                                                                      .addDays(spread ? i % 290 : i / 150)
                                                                      .toString(QStringLiteral("yyyy-MM-dd")))
                                     : QStringLiteral("Null");
        db.Execute(QStringLiteral(
                       "INSERT INTO MediaFiles (Title, Artist, Album, TrackNo, [Year], Genre, "
                       "Length, Bitrate, Rating, Format, DateAdded, DateModified, Encoder, Copyright) VALUES "
                       "('Song number %1 of the night', 'Artist %2', 'Album %3 of the artist', "
                       "'%4', '%5', 'Genre %6', '3:%7', '192', %8, 'MP3', '%9', %10, '%9', %10)")
                       .arg(i)
                       .arg(i % 10000)
                       .arg(i % 20000)
                       .arg(i % 14 + 1)
                       .arg(1960 + i % 60)
                       .arg(i % 40)
                       .arg(10 + i % 50)
                       .arg(i % 6)
                       .arg(added, modified));
    }
    db.CommitTrans();
}

double fill(dao::Database& db, const QStringList& columns) {
    RozadGridControl grid;
    grid.AddColumn(QStringLiteral("Complete"), QString());
    for (const QString& c : columns)
        grid.AddColumn(c, c);
    grid.AddColumn(QStringLiteral("ID"), QStringLiteral("ID"));
    grid.setRedraw(false);
    QElapsedTimer t;
    t.start();
    auto rs = db.OpenRecordset(*TrackListQuery::GridSelect(columns, QString()));
    rs->MoveFirst();
    const int rows = GridFill(grid, QStringLiteral("mm/dd/yyyy")).FillForward(*rs);
    const double ms = t.nsecsElapsed() / 1e6;
    if (rows != grid.Rows())
        std::fprintf(stderr, "datefill_bench: %d rows read, %d shown\n", rows, grid.Rows());
    return ms;
}

double count(dao::Database& db, const QString& where, int* found) {
    QElapsedTimer t;
    t.start();
    auto rs = db.OpenRecordset(QStringLiteral("SELECT Count(*) AS N FROM [MediaFiles]") + where);
    *found = rs->Value(QStringLiteral("N")).toInt();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int tracks = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int runs = qMax(1, qEnvironmentVariableIntValue("CANTORRA_BENCH_RUNS") > 0
                                 ? qEnvironmentVariableIntValue("CANTORRA_BENCH_RUNS")
                                 : 5);
    if (tracks < 10) {
        std::fprintf(stderr, "usage: datefill_bench [tracks >= 10]\n");
        return 2;
    }
    QStringList dated = kDefaultView;
    dated << QStringLiteral("DateAdded") << QStringLiteral("DateModified");
    QStringList texts = kDefaultView;
    texts << QStringLiteral("Encoder") << QStringLiteral("Copyright");
    std::printf("%d tracks, best of %d runs\n", tracks, runs);
    bool met = true;
    for (const bool spread : {false, true}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("music.mmf"));
        catalogue::CreateCatalogue(path);
        auto db = dao::DBEngine::OpenDatabase(path);
        build(*db, tracks, spread);
        double without = 1e300, with = 1e300, plain = 1e300, byTitle = 1e300, byDate = 1e300;
        const QString titleWhere =
            *TrackListQuery::QuickSearchClause(QStringLiteral("Title"), QStringLiteral("night"));
        const QString dateWhere = *TrackListQuery::QuickSearchClause(
            QStringLiteral("DateAdded"), QStringLiteral("03/14"), QStringLiteral("mm/dd/yyyy"));
        int titles = 0, dates = 0;
        for (int r = 0; r < runs; ++r) {
            without = std::min(without, fill(*db, kDefaultView));
            with = std::min(with, fill(*db, dated));
            plain = std::min(plain, fill(*db, texts));
            byTitle = std::min(byTitle, count(*db, titleWhere, &titles));
            byDate = std::min(byDate, count(*db, dateWhere, &dates));
        }
        db->Close();
        std::printf("%s\n", spread ? "dates changing from each row to the next (300 days):"
                                   : "dates as scans leave them (400 tracks added a day):");
        std::printf("  fill, default view:                                %9.1f ms\n", without);
        std::printf("  fill, default view + Date Added, Date Modified:    %9.1f ms  (%.2f)\n", with,
                    with / without);
        std::printf("  fill, default view + the same texts in text columns: %7.1f ms  (%.2f)\n", plain,
                    plain / without);
        std::printf("  quick search, Title \"night\" (%d found):          %9.1f ms\n", titles, byTitle);
        std::printf("  quick search, Date Added \"03/14\" (%d found):       %9.1f ms  (%.2f)\n", dates,
                    byDate, byDate / byTitle);
        if (!spread) met = with / without <= 1.2;
    }
    std::printf("with dates over without, as scans leave them: target <= 1.20: %s\n",
                met ? "met" : "NOT met");
    return 0;
}
