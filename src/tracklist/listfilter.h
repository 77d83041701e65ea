// What a grid fill does with the list filter it is given: list the newest
// tracks, leave the list as it is (the same filter again, on an unchanged
// catalogue), or fill the rows under the filter.
#pragma once

#include <QString>

class ListFilter {
public:
    enum class Action { LastAdded, Skip, Fill };

    // `where` is the WHERE text asked for, `current` the filter of the list shown now;
    // `listIsCurrent` tells that the catalogue has not changed since that list was filled.
    static Action Decide(const QString& where, const QString& current, bool listIsCurrent);
};
