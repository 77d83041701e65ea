// The tracks the user has chosen in the main window's list: how many rows are
// listed, which is current, which are ticked and which track a row shows.
// Rows are counted from 1, as the grid counts them. The main window answers it
// once (src/app); each subsystem's host interface that works on chosen tracks
// inherits it.
#pragma once

#include <QList>
#include <QtGlobal>

class TrackSelection {
public:
    virtual ~TrackSelection() = default;

    // Rows listed now.
    virtual int GridRowCount() const = 0;
    // The MediaFiles ID in the row's last (hidden) cell; 0 for a row without one.
    virtual qint32 GridRowTrackId(int row) const = 0;
    // The current row; 0 when none.
    virtual int GridSelectedRow() const { return 0; }
    virtual void SetGridSelectedRow(int row) { (void)row; }
    // Whether the row is ticked.
    virtual bool IsGridRowSelected(int row) const {
        (void)row;
        return false;
    }
    // How many rows are ticked (PosaEinaiSelect).
    virtual int PosaEinaiSelect() const { return 0; }

    // The track IDs of the ticked rows, in row order. An answer that holds the ticks gives them
    // without asking every row.
    virtual QList<qint32> TickedTrackIds() const {
        QList<qint32> ids;
        const int rows = GridRowCount();
        for (int row = 1; row <= rows; ++row)
            if (IsGridRowSelected(row)) ids.append(GridRowTrackId(row));
        return ids;
    }
};
