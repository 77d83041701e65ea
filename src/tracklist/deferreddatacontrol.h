// A data control whose refresh can wait until its recordset is asked for.
//
// The track list's Data18 holds the listed tracks with all their columns for the commands
// that find a track in it by ID; it is pointed at every new list. Reading it at once would
// run the list's filter twice (once more for the grid's own query), which doubles the cost of
// a filter that has to scan the catalogue, such as a quick search. So a fill gives it its new
// record source and marks it; the first use of its recordset refreshes it.
//
// Recordset() and HasRecordset() hide the base class's: use the control through its own type
// (TrackListPane::Data18()), as every caller does. Through a dao::DataControl pointer the
// recordset of the previous refresh is seen.
#pragma once

#include <functional>

#include "dao/datacontrol.h"

class DeferredDataControl : public dao::DataControl {
public:
    using dao::DataControl::DataControl;

    // Refresh at the next use of the recordset.
    void RefreshLater() { pending_ = true; }
    bool RefreshPending() const { return pending_; }

    void Refresh();
    std::shared_ptr<dao::Recordset> Recordset() const;
    // Hands the record source's fields to `use`. While the records are still to be read they
    // stay so: the fields come from `noRows` (the same columns, no rows) on the control's
    // database, as reading every key of a large catalogue only to learn its columns would
    // hold up the start.
    void WithFields(const QString& noRows, const std::function<void(dao::Fields&)>& use) const;
    bool HasRecordset() const;

private:
    void refreshIfPending() const;
    mutable bool pending_ = false;
};
