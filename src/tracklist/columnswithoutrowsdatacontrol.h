// A data control whose columns can be learnt without reading its rows.
//
// The track list's Data18 holds the listed tracks with all their columns for the commands
// that find a track in it by ID; it is pointed at every new list. Reading it at once would
// run the list's filter twice (once more for the grid's own query), which doubles the cost of
// a filter that has to scan the catalogue, such as a quick search. So a fill gives it its new
// record source and marks it (dao::DataControl::RefreshLater); the first use of its recordset
// refreshes it. Its columns can be learnt without reading its records.
#pragma once

#include <functional>

#include "dao/datacontrol.h"

class ColumnsWithoutRowsDataControl : public dao::DataControl {
public:
    using dao::DataControl::DataControl;

    // Hands the record source's fields to `use`. While the records are still to be read they
    // stay so: the fields come from `noRows` (the same columns, no rows) on the control's
    // database, as reading every key of a large catalogue only to learn its columns would
    // hold up the start.
    void WithFields(const QString& noRows, const std::function<void(dao::Fields&)>& use) const;
};
