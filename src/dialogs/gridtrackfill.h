// GridTrackFill: lists tracks in a window's grid under the progress window (ProgressRun), the
// way Rename Files and Update Tracks list the main window's ticked tracks. One row for each ID,
// in the list's order, made after the grid's last row a slice at a time; the columns read from the
// catalogue by ID in batches (catalogue::ReadTrackColumns) and each row filled as its track
// comes, the window answering between the batches. Its Cancel stops the listing; the rows read
// so far stay. A listing whose rows wait for answers from elsewhere (their files, asked of their
// mounts) has them asked a block of rows at a time under the same progress window, which turns
// while it waits.
//
//   const GridTrackFill::Outcome out = GridTrackFill::List(grid, db, ids, "[Title],[FileName]",
//       title, message, [&](int row, const std::vector<QByteArrayView>& cells) { ... });
#pragma once

#include <functional>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <vector>

class RozadGridControl;
namespace dao {
class Database;
}

class GridTrackFill {
public:
    // cells[0] the track's ID, then `columns`, as catalogue::ReadTrackColumns hands them over.
    using Fill = std::function<void(int row, const std::vector<QByteArrayView>& cells)>;
    struct Outcome {
        bool whole = false;       // every ID looked up, no Cancel and no failure
        std::vector<bool> listed; // by place: the track was found and its row filled
        QString failure;          // the catalogue's error line, when reading failed
    };
    // What is done with the rows filled since the last call: called with the progress window's
    // turn (false once the listing is stopped), which it calls while it waits.
    using Answer = std::function<void(const std::function<bool()>& turn)>;
    // Rows the grid takes in one insertion: one a row would tell the grid's view of each.
    static constexpr int kRowsPerInsert = 16384;

    // The progress window stands while it lists; the grid's painting is held meanwhile. `stop`,
    // when given, is asked at each turn too: true stops the listing as Cancel does. `answer`,
    // when given, is called after each `block` rows filled and once more after the last (with
    // none left, when the rows came in whole blocks); a listing stopped meanwhile is not whole.
    static Outcome List(RozadGridControl& grid, dao::Database& db, const QList<qint32>& ids,
                        const QString& columns, const QString& title, const QString& message,
                        const Fill& fill, const std::function<bool()>& stop = {}, const Answer& answer = {},
                        int block = 0);
};
