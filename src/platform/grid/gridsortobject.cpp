/*
 * Getters read a key through at, setters write through slot, and both turn the 1-based index into
 * a position in keys_.
 */
#include "gridsortobject.h"

#include "controlerror.h"

// The append comes before the range check so that index Count()+1 passes it: with two keys, 3 adds
// a key, 0 and 4 throw.
GridSortObject::Key& GridSortObject::slot(int index) {
    if (index == Count() + 1) keys_.emplace_back();
    if (index < 1 || index > Count()) throw ControlError::subscriptOutOfRange();
    return keys_[size_t(index - 1)];
}

const GridSortObject::Key& GridSortObject::at(int index) const {
    if (index < 1 || index > Count()) throw ControlError::subscriptOutOfRange();
    return keys_[size_t(index - 1)];
}

int GridSortObject::SortColumn(int index) const {
    return at(index).column;
}
void GridSortObject::setSortColumn(int index, int column) {
    slot(index).column = column;
}
int GridSortObject::SortOrder(int index) const {
    return at(index).order;
}
void GridSortObject::setSortOrder(int index, int order) {
    slot(index).order = order;
}
int GridSortObject::SortType(int index) const {
    return at(index).type;
}
void GridSortObject::setSortType(int index, int type) {
    slot(index).type = type;
}
