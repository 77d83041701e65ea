#include "gridsorter.h"

#include "dao/textorder.h"
#include "gridsortobject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <QDateTime>
#include <QLocale>
#include <string>

namespace {

constexpr double kNoNumber = -std::numeric_limits<double>::infinity();
constexpr qint64 kNoDate = std::numeric_limits<qint64>::min();
// Values sorted at once before the runs are merged; small enough to be a short step.
constexpr size_t kRun = 2048;

} // namespace

GridSorter::Kind GridSorter::kindOf(int type) {
    switch (type) {
    case GridSort::Numeric:
    case 1:
        return Kind::Numeric;
    case GridSort::Icon:
    case 2:
        return Kind::Icon;
    case GridSort::Date:
    case 10:
        return Kind::Date;
    default:
        return Kind::Text;
    }
}

double GridSorter::numberOf(QStringView s) {
    s = s.trimmed();
    if (s.isEmpty()) return kNoNumber;
    bool ok = false;
    double v = QLocale::c().toDouble(s, &ok);
    if (ok) return v;
    v = QLocale().toDouble(s, &ok);
    if (ok) return v;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
    const qsizetype digitsFrom = i;
    while (i < s.size() && s[i].isDigit())
        ++i;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && s[i].isDigit())
            ++i;
    }
    if (i == digitsFrom) return kNoNumber;
    v = QLocale::c().toDouble(s.left(i), &ok);
    return ok ? v : kNoNumber;
}

qint64 GridSorter::dateOf(QStringView s) {
    const QString text = s.trimmed().toString();
    if (text.isEmpty()) return kNoDate;
    QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        const QLocale locale;
        for (QLocale::FormatType f : {QLocale::ShortFormat, QLocale::LongFormat}) {
            dt = locale.toDateTime(text, f);
            if (dt.isValid()) break;
            const QDate d = locale.toDate(text, f);
            if (d.isValid()) {
                dt = d.startOfDay();
                break;
            }
        }
    }
    return dt.isValid() ? dt.toMSecsSinceEpoch() : kNoDate;
}

qint64 GridSorter::dateSortValue(const QString& text, bool descending, const DateReader& reader) {
    qint64 value = kNoDate;
    if (reader) {
        // Days in the owner's format; a whole day in ms, so both readings order alike.
        if (const auto day = reader(text)) value = *day * 86400000LL;
    } else {
        value = dateOf(text);
    }
    if (value != kNoDate || text.trimmed().isEmpty()) return value;
    return descending ? kNoDate + 1 : std::numeric_limits<qint64>::max();
}

GridSorter::GridSorter(const GridRowStore& store, std::function<void()> yield, std::chrono::nanoseconds slice,
                       DateReader readDate)
    : store_(store), yield_(std::move(yield)), sliceNs_(slice.count()), readDate_(std::move(readDate)) {}

bool GridSorter::tick() {
    if (!yield_ || clock_.nsecsElapsed() < sliceNs_) return true;
    yield_();
    clock_.restart();
    return store_.version() == version_;
}

// A merge sort cut into steps: runs sorted at once, then merged pass by pass, with a tick
// every thousand values.
template <class Less> bool GridSorter::sortItems(std::vector<quint32>& items, Less less) {
    const size_t n = items.size();
    for (size_t from = 0; from < n; from += kRun) {
        std::sort(items.begin() + ptrdiff_t(from), items.begin() + ptrdiff_t(std::min(n, from + kRun)), less);
        if (!tick()) return false;
    }
    if (n <= kRun) return true;
    std::vector<quint32> merged(n);
    for (size_t width = kRun; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                merged[k++] = less(items[j], items[i]) ? items[j++] : items[i++];
                if ((k & 1023) == 0 && !tick()) return false;
            }
            while (i < mid)
                merged[k++] = items[i++];
            while (j < hi)
                merged[k++] = items[j++];
        }
        items.swap(merged);
        if (!tick()) return false;
    }
    return true;
}

namespace {

// Dense ranks from values in sorted order: equal values, equal ranks.
template <class Same>
void assignRanks(const std::vector<quint32>& sorted, Same same, std::vector<quint32>& rank, quint32& count) {
    rank.assign(sorted.size(), 0);
    quint32 r = 0;
    for (size_t p = 0; p < sorted.size(); ++p) {
        if (p > 0 && !same(sorted[p - 1], sorted[p])) ++r;
        rank[sorted[p]] = r;
    }
    count = sorted.empty() ? 0 : r + 1;
}

} // namespace

bool GridSorter::valueRanks(Kind kind, bool descending, quint32 m,
                            const std::function<QString(quint32)>& text, std::vector<quint32>& rank,
                            quint32& count) {
    if (kind == Kind::Text) return textRanks(m, text, rank, count);
    std::vector<quint32> items(m);
    std::iota(items.begin(), items.end(), 0u);
    if (kind == Kind::Numeric) {
        std::vector<double> v(m);
        for (quint32 i = 0; i < m; ++i) {
            v[i] = numberOf(text(i));
            // "nan" parses as a number that compares with none; it counts as no number.
            if (std::isnan(v[i])) v[i] = kNoNumber;
            if ((i & 63) == 0 && !tick()) return false;
        }
        if (!sortItems(items, [&](quint32 a, quint32 b) { return v[a] < v[b]; })) return false;
        assignRanks(
            items, [&](quint32 a, quint32 b) { return v[a] == v[b]; }, rank, count);
    } else {
        std::vector<qint64> v(m);
        for (quint32 i = 0; i < m; ++i) {
            v[i] = dateSortValue(text(i), descending, readDate_);
            if ((i & 15) == 0 && !tick()) return false;
        }
        if (!sortItems(items, [&](quint32 a, quint32 b) { return v[a] < v[b]; })) return false;
        assignRanks(
            items, [&](quint32 a, quint32 b) { return v[a] == v[b]; }, rank, count);
    }
    return true;
}

// The catalogue's text order, so a sorted grid lists as ORDER BY does. A text's sort key is its
// collation key (ending in its one zero byte) and then its folded characters; two keys whose
// collation parts differ are ordered by those alone. So the values are sorted by the
// collation parts, which are short, and only values whose collation parts are equal (letter
// case apart, mostly) are told apart by their whole keys.
bool GridSorter::textRanks(quint32 m, const std::function<QString(quint32)>& text, std::vector<quint32>& rank,
                           quint32& count) {
    const dao::TextOrder& order = dao::TextOrder::instance();
    auto keyOf = [&](quint32 i) {
        const QString t = text(i);
        return order.sortKey(reinterpret_cast<const char16_t*>(t.utf16()), std::size_t(t.size()));
    };
    // Without a collator a key is the folded characters alone, and holds zero bytes.
    const bool collated = !order.sortKey(u"", 0).empty();
    std::string keys;
    keys.reserve(size_t(m) * 16);
    std::vector<quint32> start(size_t(m) + 1, 0u);
    for (quint32 i = 0; i < m; ++i) {
        const std::string k = keyOf(i);
        size_t cut = k.size();
        if (collated) {
            const size_t zero = k.find('\0');
            if (zero != std::string::npos) cut = zero + 1;
        }
        keys.append(k, 0, cut);
        start[i + 1] = quint32(keys.size());
        if ((i & 63) == 0 && !tick()) return false;
    }
    auto compare = [&](quint32 a, quint32 b) {
        const size_t la = start[a + 1] - start[a], lb = start[b + 1] - start[b];
        const int c = std::memcmp(keys.data() + start[a], keys.data() + start[b], std::min(la, lb));
        return c ? c : la < lb ? -1 : la > lb ? 1 : 0;
    };
    std::vector<quint32> items(m);
    std::iota(items.begin(), items.end(), 0u);
    if (!sortItems(items, [&](quint32 a, quint32 b) { return compare(a, b) < 0; })) return false;
    rank.assign(m, 0);
    quint32 r = 0;
    for (size_t p = 0; p < items.size();) {
        size_t e = p + 1;
        while (e < items.size() && compare(items[p], items[e]) == 0)
            ++e;
        if (e - p == 1 || !collated) {
            for (size_t q = p; q < e; ++q)
                rank[items[q]] = r;
            ++r;
        } else {
            std::vector<std::pair<std::string, quint32>> whole;
            whole.reserve(e - p);
            for (size_t q = p; q < e; ++q) {
                whole.emplace_back(keyOf(items[q]), items[q]);
                if ((q & 63) == 0 && !tick()) return false;
            }
            std::sort(whole.begin(), whole.end());
            for (size_t q = 0; q < whole.size(); ++q) {
                if (q > 0 && whole[q].first != whole[q - 1].first) ++r;
                rank[whole[q].second] = r;
            }
            ++r;
        }
        p = e;
        if ((p & 1023) == 0 && !tick()) return false;
    }
    count = r;
    return true;
}

bool GridSorter::ranks(const Key& key, std::vector<quint32>& rank, quint32& count) {
    const int col = key.column;
    const int n = store_.rowCount();
    rank.resize(size_t(n));
    if (key.kind == Kind::Icon) {
        for (int r = 0; r < n; ++r)
            rank[size_t(r)] = quint32(store_.icon(r, col) + 1);
        count = quint32(std::numeric_limits<qint16>::max()) + 2;
        return tick();
    }
    std::vector<quint32> itemRank;
    quint32 items = 0;
    const int m = store_.distinctCount(col);
    if (m >= 0) {
        // A pooled column: each distinct text once.
        if (!valueRanks(
                key.kind, key.descending, quint32(m), [&](quint32 i) { return store_.distinctText(col, i); },
                itemRank, items))
            return false;
        for (int r = 0; r < n; ++r)
            rank[size_t(r)] = itemRank[store_.distinctOf(r, col)];
    } else {
        // Each row's own text; the empty text, which many rows may share, once.
        std::vector<quint32> itemOfRow(static_cast<size_t>(n), 0u);
        std::vector<int> rowOfItem(1, -1);
        for (int r = 0; r < n; ++r) {
            if (!store_.distinctOf(r, col)) continue;
            itemOfRow[size_t(r)] = quint32(rowOfItem.size());
            rowOfItem.push_back(r);
        }
        if (!valueRanks(
                key.kind, key.descending, quint32(rowOfItem.size()),
                [&](quint32 i) { return i ? store_.text(rowOfItem[i], col) : QString(); }, itemRank, items))
            return false;
        for (int r = 0; r < n; ++r)
            rank[size_t(r)] = itemRank[itemOfRow[size_t(r)]];
    }
    count = items;
    return tick();
}

bool GridSorter::run(const std::vector<Key>& keys, std::vector<int>& order) {
    version_ = store_.version();
    clock_.start();
    const int n = store_.rowCount();
    order.resize(size_t(n));
    std::iota(order.begin(), order.end(), 0);
    std::vector<quint32> rank;
    std::vector<int> sorted(static_cast<size_t>(n));
    // A stable counting sort by each key, the last first: the first key decides, the next
    // breaks its ties, and rows equal in every key keep their order.
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        quint32 count = 0;
        if (!ranks(*k, rank, count)) return false;
        if (k->descending)
            for (quint32& r : rank)
                r = count - 1 - r;
        std::vector<quint32> next(size_t(count) + 1, 0u);
        for (quint32 r : rank)
            ++next[r + 1];
        for (size_t i = 1; i < next.size(); ++i)
            next[i] += next[i - 1];
        for (int row : order)
            sorted[next[rank[size_t(row)]]++] = row;
        order.swap(sorted);
        if (!tick()) return false;
    }
    return true;
}
