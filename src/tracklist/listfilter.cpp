#include "listfilter.h"

#include "tracklistquery.h"

ListFilter::Action ListFilter::Decide(const QString& where, const QString& current, bool listIsCurrent) {
    const QString lastAdded = TrackListQuery::LastAdded();
    const QString lastCommand = TrackListQuery::LastCommand();
    if (where == lastAdded || (where == lastCommand && current == lastAdded)) return Action::LastAdded;
    // The same filter is not loaded twice in a row, unless the rows may have changed since.
    if (where != lastCommand && where.compare(current, Qt::CaseInsensitive) == 0 && listIsCurrent)
        return Action::Skip;
    return Action::Fill;
}
