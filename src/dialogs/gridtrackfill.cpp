/*
 * Adds one grid row for each ID and fills the rows from the catalogue while a progress window
 * runs. Rows are inserted first, then ReadTrackColumns hands over cells by place in the list, so a
 * track that is not found leaves its row unfilled and unlisted.
 */
#include "gridtrackfill.h"

#include "dao/dao.h"
#include "grid/rozadgridcontrol.h"
#include "progressrun.h"
#include "rowreads.h"
#include "texthelpers.h"

GridTrackFill::Outcome GridTrackFill::List(RozadGridControl& grid, dao::Database& db,
                                           const QList<qint32>& ids, const QString& columns,
                                           const QString& title, const QString& message, const Fill& fill,
                                           const std::function<bool()>& stop, const Answer& answer,
                                           int block) {
    Outcome out;
    out.listed.assign(size_t(ids.size()), false);
    const int base = grid.Rows();
    // The earlier state is put back at the end, so a caller that already held painting keeps it
    // held.
    const bool redraw = grid.Redraw();
    grid.setRedraw(false);
    {
        ProgressRun run(title, message, ids.size());
        const auto going = [&] { return !run.Cancelled() && !(stop && stop()); };
        qsizetype done = 0; // the tracks read so far, for the bar
        const std::function<bool()> turn = [&] { return run.Step(done) && going(); };
        int filled = 0;
        // The rows are made first, a slice at a time, and filled in the order the catalogue
        // gives them.
        grid.ExpectRows(base + int(ids.size()));
        // For 40000 IDs the rows grow to 16384, 32768 and then 40000 past the base.
        for (int made = 0; made < ids.size() && run.Step(0) && going();) {
            made = qMin(int(ids.size()), made + kRowsPerInsert);
            grid.setRows(base + made);
        }
        try {
            if (going())
                out.whole = catalogue::ReadTrackColumns(
                    db, ids, columns,
                    [&](const std::vector<QByteArrayView>& cells, qsizetype at) {
                        // The place counts from 0 and rows from 1: after 3 existing rows, place 0
                        // fills row 4.
                        out.listed[size_t(at)] = true;
                        fill(base + int(at) + 1, cells);
                        // With a block of 100 and 250 rows found, this runs after 100 and 200; the
                        // call below takes the last 50.
                        if (answer && block > 0 && ++filled % block == 0) answer(turn);
                    },
                    [&](qsizetype read) {
                        done = read;
                        return run.Step(done) && going();
                    });
            if (out.whole && answer) {
                answer(turn);
                out.whole = going();
            }
        } catch (const dao::DaoError& e) {
            out.failure = ErrorLine(e.number(), e.description());
        }
    }
    // An error thrown by the last answer comes after whole was set, so it is cleared here.
    if (!out.failure.isEmpty()) out.whole = false;
    grid.setRedraw(redraw);
    return out;
}
