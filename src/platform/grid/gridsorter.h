// The grid's sort: the order of a store's rows by a list of keys. Each distinct value of a key
// column gets its sort key once (a pooled column's texts, not its million cells), the
// distinct values are ranked, and the rows are put in order by rank with a stable counting
// sort, last key first; so the order is that of a stable sort comparing the values.
//
// Given a yield, the work is cut into slices of about `slice` and the yield runs between
// them (the caller lets its window's messages run there). A change of the store during a
// yield makes run() give up: the caller starts again.
#pragma once

#include "gridrowstore.h"

#include <chrono>
#include <functional>
#include <optional>
#include <QElapsedTimer>
#include <QStringView>
#include <vector>

class GridSorter {
public:
    enum class Kind { Text, Numeric, Date, Icon };
    struct Key {
        int column = 0;
        bool descending = false;
        Kind kind = Kind::Text;
    };

    // A column's or a key's sort type as a kind (see GridSort).
    static Kind kindOf(int type);
    // A number from a cell's text: the whole text when it is one, else its leading number
    // ("03/12" is 3); text without a number is minus infinity, before every number.
    static double numberOf(QStringView s);
    // A date from a cell's text in ms: ISO first (what the program writes), then the user's
    // locale; text that is no date is the least value, before every date.
    static qint64 dateOf(QStringView s);

    // Reads a date cell's text as a day number (Julian), or nothing; given by the grid's owner,
    // which knows the format its dates are shown in.
    using DateReader = std::function<std::optional<qint64>(const QString&)>;
    // What a date cell sorts by: its date in ms (read by `reader` when given, else by dateOf).
    // A blank cell is the least value; a text that is no date comes after every date, in
    // either direction (before the blanks when descending).
    static qint64 dateSortValue(const QString& text, bool descending, const DateReader& reader = {});

    GridSorter(const GridRowStore& store, std::function<void()> yield, std::chrono::nanoseconds slice,
               DateReader readDate = {});

    // The new order: new row i is old row order[i]. False when the store changed in a yield.
    bool run(const std::vector<Key>& keys, std::vector<int>& order);

private:
    bool tick();
    bool ranks(const Key& key, std::vector<quint32>& rank, quint32& count);
    template <class Less> bool sortItems(std::vector<quint32>& items, Less less);
    // Ranks of m values whose texts `text` gives; equal ranks for equal values.
    bool valueRanks(Kind kind, bool descending, quint32 m, const std::function<QString(quint32)>& text,
                    std::vector<quint32>& rank, quint32& count);
    bool textRanks(quint32 m, const std::function<QString(quint32)>& text, std::vector<quint32>& rank,
                   quint32& count);

    const GridRowStore& store_;
    std::function<void()> yield_;
    qint64 sliceNs_;
    DateReader readDate_;
    QElapsedTimer clock_;
    quint64 version_ = 0;
};
