// The grid's sort specification: an ordered list of sort keys, each a column with an order
// and a sort type, numbered from 1. Setting key Count()+1 appends one; RozadGridControl::Sort
// applies the list, first key first.
#pragma once

#include <vector>

// Sort types a column or a sort key can carry. The field sort types of the catalogue's
// column table are understood as well: 1 numeric, 2 by icon (ratings), 10 date; any other
// value (0 text, 3 memo, 11 boolean) sorts as text.
namespace GridSort {
enum Type { Default = 0, Numeric = 100, Date = 200, Icon = 300 };
enum Order { Ascending = 1, Descending = 2 };
} // namespace GridSort

class GridSortObject {
public:
    void Clear() { keys_.clear(); }
    int Count() const { return int(keys_.size()); }

    int SortColumn(int index) const;
    void setSortColumn(int index, int column);
    int SortOrder(int index) const;
    void setSortOrder(int index, int order);
    int SortType(int index) const;
    void setSortType(int index, int type);

private:
    struct Key {
        int column = 0;
        int order = GridSort::Ascending;
        int type = GridSort::Default;
    };
    Key& slot(int index);
    const Key& at(int index) const;
    std::vector<Key> keys_;
};
