#include "gridrowstore.h"

#include "grid/largeblock.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <QtGlobal>
#include <string>

// A column's buffer holds texts back to back, each a header and then its bytes. The header
// is the length in characters times two, plus one for UTF-16, written seven bits a byte, low
// bits first (a set top bit: more follows). The buffer starts with the empty text (one zero
// byte), so reference 0 is the empty text in both kinds of column.
namespace {

// Texts a column sets before it is judged; a column whose distinct texts are then more
// than three in four of its non-empty texts keeps each row's text by itself.
constexpr size_t kJudgeAfter = 4096;
// Dropped texts are reclaimed once they are this many bytes and half the buffer.
constexpr size_t kCompactAfter = 1024 * 1024;

short clampIcon(int icon) {
    if (icon < 0) return -1;
    return short(qMin(icon, int(std::numeric_limits<short>::max())));
}

// Grows a vector by a quarter at a time, not the library's double: at a million rows a
// doubled vector may hold twice what it needs.
template <class V> void reserveFor(V& v, size_t n) {
    if (n <= v.capacity()) return;
    v.reserve(std::max(n, v.capacity() + v.capacity() / 4 + 256));
}

template <class V, class T> void growTo(V& v, size_t n, T fill) {
    if (n <= v.size()) return;
    reserveFor(v, n);
    v.resize(n, fill);
}

struct Entry {
    const char* bytes;
    quint32 length; // characters
    bool utf16;
    size_t size() const { return utf16 ? size_t(length) * 2 : length; }
};

Entry entryIn(const LargeVector<char>& pool, quint32 offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(pool.data()) + offset;
    quint32 header = 0;
    int shift = 0;
    for (;;) {
        const unsigned char b = *p++;
        header |= quint32(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
        shift += 7;
    }
    return {reinterpret_cast<const char*>(p), header >> 1, bool(header & 1)};
}

// Header and text.
size_t entryBytesIn(const LargeVector<char>& pool, quint32 offset) {
    const Entry e = entryIn(pool, offset);
    return size_t(e.bytes - (pool.data() + offset)) + e.size();
}

} // namespace

// What a text is looked up by: its bytes in the form a column keeps them.
struct GridRowStore::Probe {
    const char* bytes = nullptr;
    size_t size = 0; // bytes
    bool utf16 = false;
    quint32 length() const { return quint32(utf16 ? size / 2 : size); }
};

namespace {

// A quick hash of a cell's few bytes, eight at a time, mixed so that the low bits the table
// uses depend on every byte.
size_t hashOf(const char* bytes, size_t size, bool utf16) {
    constexpr quint64 k = 0x9e3779b97f4a7c15ull;
    quint64 h = (quint64(size) << 1 | (utf16 ? 1u : 0u)) * k;
    size_t i = 0;
    for (quint64 w; i + 8 <= size; i += 8) {
        std::memcpy(&w, bytes + i, 8);
        h = (h ^ w) * k;
        h ^= h >> 29;
    }
    if (i < size) {
        quint64 w = 0;
        std::memcpy(&w, bytes + i, size - i);
        h = (h ^ w) * k;
    }
    h ^= h >> 32;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 29;
    return size_t(h);
}

// Scratch for the canonical form of the text being set.
std::string& scratch() {
    static thread_local std::string s;
    return s;
}

std::u16string& scratch16() {
    static thread_local std::u16string s;
    return s;
}

// The canonical form of a QString's text: Latin-1 when it can be.
GridRowStore::Probe probeOf(const QString& text) {
    GridRowStore::Probe p;
    const qsizetype n = text.size();
    const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
    // Latin-1 written while it is checked: one pass for the usual text.
    std::string& s = scratch();
    if (s.size() < size_t(n)) s.resize(size_t(n));
    char* out = s.data();
    char16_t wide = 0;
    for (qsizetype i = 0; i < n; ++i) {
        wide |= u[i];
        out[i] = char(u[i]);
    }
    if (wide < 256) {
        p.bytes = out;
        p.size = size_t(n);
    } else {
        p.bytes = reinterpret_cast<const char*>(u);
        p.size = size_t(n) * 2;
        p.utf16 = true;
    }
    return p;
}

// The canonical form of UTF-8 bytes, decoded strictly. False for anything but well-formed
// UTF-8 of plain characters (ill-formed bytes, a byte order mark in front, noncharacters):
// those go the QString way, so they read back exactly as QString::fromUtf8 makes them.
bool probeOfUtf8(const char* utf8, qsizetype size, GridRowStore::Probe& p) {
    if (size < 0) return false;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    const size_t n = size_t(size);
    size_t ascii = 0;
    // Eight bytes at a time while no byte has its top bit set.
    for (quint64 w; ascii + 8 <= n; ascii += 8) {
        std::memcpy(&w, s + ascii, 8);
        if (w & 0x8080808080808080ull) break;
    }
    while (ascii < n && s[ascii] < 0x80)
        ++ascii;
    if (ascii == n) {
        p.bytes = utf8;
        p.size = n;
        p.utf16 = false;
        return true;
    }
    if (n >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF) return false;
    std::u16string& u = scratch16();
    u.clear();
    char32_t highest = 0;
    for (size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        char32_t c;
        size_t extra;
        char32_t least;
        if (b < 0x80) {
            u.push_back(char16_t(b));
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
            least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
            least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
            least = 0x10000;
        } else {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) return false;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        if ((c & 0xFFFE) == 0xFFFE || (c >= 0xFDD0 && c <= 0xFDEF)) return false;
        i += extra + 1;
        highest = std::max(highest, c);
        if (c > 0xFFFF) {
            u.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            u.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            u.push_back(char16_t(c));
        }
    }
    if (highest < 256) {
        std::string& l = scratch();
        l.resize(u.size());
        for (size_t i = 0; i < u.size(); ++i)
            l[i] = char(u[i]);
        p.bytes = l.data();
        p.size = l.size();
        p.utf16 = false;
    } else {
        p.bytes = reinterpret_cast<const char*>(u.data());
        p.size = u.size() * 2;
        p.utf16 = true;
    }
    return true;
}

} // namespace

struct GridRowStore::Column {
    // References, `width` bytes each; rows past the end reference the empty text.
    LargeVector<unsigned char> refs;
    int width = 1;
    // Pooled: a reference is the number of a distinct text; else its offset in `pool`.
    bool pooled = true;
    LargeVector<char> pool;
    LargeVector<quint32> offsets; // pooled: where each distinct text starts
    LargeVector<quint32> table;   // pooled: hash table of distinct texts, number + 1 (0 free)
    size_t nonEmptySets = 0;      // texts set while pooled, to judge the column
    size_t dropped = 0;           // pooled: references dropped since the pool was last whole
    size_t settledSize = 1;       // pooled: the pool's size when nothing was yet dropped
    size_t wasted = 0;            // unpooled: bytes no row references
    quint32 last = 0;             // pooled: the distinct text found last
    LargeVector<qint16> icons;    // rows past the end: -1
    LargeVector<qint32> data;     // rows past the end: 0
    size_t expected = 0;          // rows the list is about to hold, when told: room is made once
    size_t writing = 0;           // the row whose text is being set

    Column() { clear(); }

    // Every row gone and every buffer given back.
    void clear() {
        LargeVector<unsigned char>().swap(refs);
        LargeVector<char>().swap(pool);
        LargeVector<quint32>().swap(offsets);
        LargeVector<qint16>().swap(icons);
        LargeVector<qint32>().swap(data);
        empty();
    }

    // Every row gone, the buffers kept with their room for the next fill, which mostly
    // brings as many rows: writing memory the list already holds costs far less than fresh
    // memory. (A shorter fill gives it back: GridRowStore::expectRows.)
    void empty() {
        refs.clear();
        width = 1;
        pooled = true;
        pool.assign(1, char(0));
        offsets.assign(1, 0u);
        LargeVector<quint32>().swap(table);
        nonEmptySets = dropped = wasted = 0;
        last = 0;
        settledSize = 1;
        icons.clear();
        data.clear();
        expected = 0;
    }

    size_t refRows() const { return refs.size() / size_t(width); }

    // Grows a per-row vector (`per` entries a row) to hold `row`. While a fill brings the rows
    // it said, room for all of them is made once and the vector grows a stretch of blank rows
    // at a time; touching all that memory at once would hold the window up.
    template <class V, class T> void holdRow(V& v, size_t row, size_t per, T fill) {
        size_t rows = row + 1;
        if (expected > row) {
            if (v.capacity() < expected * per) v.reserve(expected * per);
            rows = std::min(expected, row + 4096);
        }
        growTo(v, rows * per, fill);
    }

    quint32 ref(size_t row) const {
        if (row >= refRows()) return 0;
        switch (width) {
        case 1:
            return refs[row];
        case 2:
            return reinterpret_cast<const quint16*>(refs.data())[row];
        default:
            return reinterpret_cast<const quint32*>(refs.data())[row];
        }
    }

    void setRef(size_t row, quint32 value) {
        if (row >= refRows()) {
            if (value == 0) return;
            holdRow(refs, row, size_t(width), (unsigned char)0);
        }
        switch (width) {
        case 1:
            refs[row] = (unsigned char)value;
            break;
        case 2:
            reinterpret_cast<quint16*>(refs.data())[row] = quint16(value);
            break;
        default:
            reinterpret_cast<quint32*>(refs.data())[row] = value;
            break;
        }
    }

    void widen(int to) {
        if (to <= width) return;
        const size_t n = refRows();
        LargeVector<unsigned char> wider;
        wider.reserve(std::max(n, expected) * size_t(to));
        wider.resize(n * size_t(to));
        for (size_t r = 0; r < n; ++r) {
            const quint32 v = ref(r);
            if (to == 2)
                reinterpret_cast<quint16*>(wider.data())[r] = quint16(v);
            else
                reinterpret_cast<quint32*>(wider.data())[r] = v;
        }
        refs.swap(wider);
        width = to;
    }

    Entry entry(quint32 offset) const { return entryIn(pool, offset); }

    QString textAt(quint32 offset) const {
        const Entry e = entry(offset);
        if (!e.utf16) return QString::fromLatin1(e.bytes, qsizetype(e.length));
        QString s(qsizetype(e.length), Qt::Uninitialized);
        std::memcpy(s.data(), e.bytes, e.size());
        return s;
    }

    bool same(quint32 offset, const Probe& p) const {
        const Entry e = entry(offset);
        return e.utf16 == p.utf16 && e.length == p.length() && std::memcmp(e.bytes, p.bytes, p.size) == 0;
    }

    quint32 append(const Probe& p) {
        const quint32 offset = quint32(pool.size());
        unsigned char header[6];
        int h = 0;
        quint32 v = (p.length() << 1) | (p.utf16 ? 1u : 0u);
        do {
            header[h] = (unsigned char)(v & 0x7F);
            v >>= 7;
            if (v) header[h] |= 0x80;
            ++h;
        } while (v);
        const size_t need = pool.size() + size_t(h) + p.size;
        if (need > pool.capacity()) reservePool(need);
        pool.insert(pool.end(), reinterpret_cast<const char*>(header),
                    reinterpret_cast<const char*>(header) + h);
        pool.insert(pool.end(), p.bytes, p.bytes + p.size);
        return offset;
    }

    // Room for the texts to come. With the rows to come known, the bytes of the rows so far
    // foretell the rest: one move of the buffer instead of one every quarter of growth. A pool
    // of repeated texts grows ever slower, so it is foretold only once it is large; room
    // foretold and never written is mostly address space, not memory.
    void reservePool(size_t need) {
        const size_t rows = writing + 1;
        if (expected > rows && rows >= 256 && (!pooled || pool.size() >= 64 * 1024)) {
            const double perRow = double(pool.size()) / double(rows);
            const size_t foretold = size_t(perRow * double(expected) * 1.05) + 4096;
            if (foretold > need) {
                pool.reserve(foretold);
                return;
            }
        }
        reserveFor(pool, need);
    }

    void place(quint32 index, size_t hash) {
        const size_t mask = table.size() - 1;
        size_t i = hash & mask;
        while (table[i])
            i = (i + 1) & mask;
        table[i] = index + 1;
    }

    void rehash() {
        size_t cap = 64;
        while (cap < offsets.size() * 2)
            cap *= 2;
        LargeVector<quint32>(cap, 0u).swap(table);
        for (quint32 i = 1; i < offsets.size(); ++i) {
            const Entry e = entry(offsets[i]);
            place(i, hashOf(e.bytes, e.size(), e.utf16));
        }
    }

    // The number of the distinct text, added when new.
    quint32 find(const Probe& p) {
        // A list in catalogue order repeats a value over neighbouring rows (an album's
        // tracks): the text found last is tried first, and is in the cache.
        if (last && same(offsets[last], p)) return last;
        if (table.empty()) rehash();
        const size_t mask = table.size() - 1;
        size_t i = hashOf(p.bytes, p.size, p.utf16) & mask;
        while (const quint32 s = table[i]) {
            if (same(offsets[s - 1], p)) return last = s - 1;
            i = (i + 1) & mask;
        }
        const quint32 index = quint32(offsets.size());
        reserveFor(offsets, offsets.size() + 1);
        offsets.push_back(append(p));
        if (offsets.size() * 2 > table.size())
            rehash();
        else
            table[i] = index + 1;
        if (index > 0xFFFF)
            widen(4);
        else if (index > 0xFF)
            widen(2);
        return last = index;
    }

    // A column of nearly all different texts: each row keeps its own, found by offset.
    void unpool() {
        const size_t n = refRows();
        LargeVector<unsigned char> byOffset;
        byOffset.reserve(std::max(n, expected) * 4);
        byOffset.resize(n * 4);
        for (size_t r = 0; r < n; ++r)
            reinterpret_cast<quint32*>(byOffset.data())[r] = offsets[ref(r)];
        refs.swap(byOffset);
        width = 4;
        pooled = false;
        LargeVector<quint32>().swap(offsets);
        LargeVector<quint32>().swap(table);
        dropped = 0;
    }

    // Copies the texts rows reference into a fresh buffer.
    void compact() {
        LargeVector<char> old;
        old.swap(pool);
        LargeVector<char>(1, char(0)).swap(pool);
        const size_t n = refRows();
        auto copy = [&](quint32 offset) {
            const size_t bytes = entryBytesIn(old, offset);
            const quint32 to = quint32(pool.size());
            reserveFor(pool, pool.size() + bytes);
            pool.insert(pool.end(), old.data() + offset, old.data() + offset + bytes);
            return to;
        };
        if (pooled) {
            LargeVector<quint32> renumber(offsets.size(), 0u);
            LargeVector<quint32> kept(1, 0u);
            for (size_t r = 0; r < n; ++r) {
                const quint32 v = ref(r);
                if (v && !renumber[v]) {
                    renumber[v] = quint32(kept.size());
                    kept.push_back(copy(offsets[v]));
                }
            }
            for (size_t r = 0; r < n; ++r)
                setRef(r, renumber[ref(r)]);
            offsets.swap(kept);
            last = 0;
            dropped = 0;
            settledSize = pool.size();
            rehash();
        } else {
            for (size_t r = 0; r < n; ++r)
                if (const quint32 v = ref(r)) setRef(r, copy(v));
            wasted = 0;
        }
        LargeVector<char>(pool).swap(pool);
    }

    void drop(quint32 old) {
        if (!old) return;
        if (pooled)
            ++dropped;
        else
            wasted += entryBytesIn(pool, old);
    }

    void compactIfWasteful() {
        if (pooled) {
            if (dropped == 0)
                settledSize = pool.size();
            else if (pool.size() > 2 * settledSize + kCompactAfter)
                compact();
        } else if (wasted >= kCompactAfter && wasted * 2 >= pool.size()) {
            compact();
        }
    }

    // Rows [row, row + count) become blank rows there.
    void insertRows(size_t row, size_t count) {
        if (row < refRows())
            refs.insert(refs.begin() + ptrdiff_t(row * size_t(width)), count * size_t(width), 0);
        if (row < icons.size()) icons.insert(icons.begin() + ptrdiff_t(row), count, qint16(-1));
        if (row < data.size()) data.insert(data.begin() + ptrdiff_t(row), count, 0);
    }

    void removeRows(size_t row, size_t count) {
        const size_t n = refRows();
        if (row < n) {
            const size_t end = std::min(n, row + count);
            for (size_t r = row; r < end; ++r)
                drop(ref(r));
            refs.erase(refs.begin() + ptrdiff_t(row * size_t(width)),
                       refs.begin() + ptrdiff_t(end * size_t(width)));
            compactIfWasteful();
        }
        if (row < icons.size())
            icons.erase(icons.begin() + ptrdiff_t(row),
                        icons.begin() + ptrdiff_t(std::min(icons.size(), row + count)));
        if (row < data.size())
            data.erase(data.begin() + ptrdiff_t(row),
                       data.begin() + ptrdiff_t(std::min(data.size(), row + count)));
    }

    size_t bytes() const {
        return sizeof(Column) + refs.capacity() + pool.capacity() + offsets.capacity() * 4 +
               table.capacity() * 4 + icons.capacity() * 2 + data.capacity() * 4;
    }
};

GridRowStore::GridRowStore() = default;
GridRowStore::~GridRowStore() = default;

void GridRowStore::insertColumn(int col) {
    columns_.insert(columns_.begin() + col, std::make_unique<Column>());
    columns_[size_t(col)]->expected = expected_;
    ++version_;
}

void GridRowStore::expectRows(int rows) {
    expected_ = size_t(std::max(rows, 0));
    // Room kept from a fill more than twice as long goes back.
    const bool giveBack = rows_ == 0 && expected_ * 2 < keptFor_;
    if (rows_ == 0) keptFor_ = 0;
    for (auto& c : columns_) {
        if (giveBack) c->clear();
        c->expected = expected_;
    }
}

void GridRowStore::removeColumn(int col) {
    columns_.erase(columns_.begin() + col);
    ++version_;
}

void GridRowStore::removeAllColumns() {
    columns_.clear();
    ++version_;
}

void GridRowStore::clearRows() {
    for (auto& c : columns_)
        c->empty();
    keptFor_ = std::max(keptFor_, size_t(rows_));
    expected_ = 0;
    rows_ = 0;
    ++version_;
}

void GridRowStore::appendRow() {
    ++rows_;
    ++version_;
}

void GridRowStore::insertRow(int row) {
    insertBlankRows(row, 1);
}

void GridRowStore::insertBlankRows(int row, int count) {
    if (count <= 0) return;
    if (row < rows_)
        for (auto& c : columns_)
            c->insertRows(size_t(row), size_t(count));
    rows_ += count;
    ++version_;
}

void GridRowStore::removeRows(int row, int count) {
    if (count <= 0) return;
    for (auto& c : columns_)
        c->removeRows(size_t(row), size_t(count));
    rows_ -= count;
    ++version_;
    if (rows_ == 0) clearRows();
}

QString GridRowStore::text(int row, int col) const {
    const Column& c = column(col);
    const quint32 r = c.ref(size_t(row));
    if (!r) return QString();
    return c.textAt(c.pooled ? c.offsets[r] : r);
}

int GridRowStore::icon(int row, int col) const {
    const Column& c = column(col);
    return size_t(row) < c.icons.size() ? c.icons[size_t(row)] : -1;
}

std::vector<int> GridRowStore::rowsWithIconOtherThan(int col, int icon) const {
    const Column& c = column(col);
    const qint16 value = clampIcon(icon);
    std::vector<int> rows;
    const size_t held = std::min(c.icons.size(), size_t(rows_));
    for (size_t r = 0; r < held; ++r)
        if (c.icons[r] != value) rows.push_back(int(r));
    // The rows past the end of the icons have none.
    if (value != -1)
        for (int r = int(held); r < rows_; ++r)
            rows.push_back(r);
    return rows;
}

int GridRowStore::itemData(int row, int col) const {
    const Column& c = column(col);
    return size_t(row) < c.data.size() ? c.data[size_t(row)] : 0;
}

bool GridRowStore::isBlank(int row) const {
    for (const auto& c : columns_)
        if (c->ref(size_t(row)) || (size_t(row) < c->icons.size() && c->icons[size_t(row)] != -1) ||
            (size_t(row) < c->data.size() && c->data[size_t(row)] != 0))
            return false;
    return true;
}

void GridRowStore::setCanonical(int row, int col, const Probe& p) {
    Column& c = column(col);
    c.writing = size_t(row);
    ++version_;
    const quint32 old = c.ref(size_t(row));
    quint32 now = 0;
    if (p.size) {
        if (c.pooled) {
            now = c.find(p);
            ++c.nonEmptySets;
            if (c.nonEmptySets >= kJudgeAfter && (c.offsets.size() - 1) * 4 > c.nonEmptySets * 3) {
                if (old != now) {
                    c.setRef(size_t(row), now);
                    c.drop(old);
                }
                c.unpool();
                return;
            }
        } else if (old && c.same(old, p)) {
            return; // the same text again
        } else {
            now = c.append(p);
        }
    }
    if (old == now) return;
    c.setRef(size_t(row), now);
    c.drop(old);
    c.compactIfWasteful();
}

void GridRowStore::setText(int row, int col, const QString& text) {
    setCanonical(row, col, probeOf(text));
}

void GridRowStore::setTextUtf8(int row, int col, const char* utf8, qsizetype size) {
    Probe p;
    if (probeOfUtf8(utf8, size, p))
        setCanonical(row, col, p);
    else
        setText(row, col, QString::fromUtf8(utf8, size));
}

void GridRowStore::setIcon(int row, int col, int icon) {
    Column& c = column(col);
    const qint16 value = clampIcon(icon);
    ++version_;
    if (size_t(row) >= c.icons.size()) {
        if (value == -1) return;
        c.holdRow(c.icons, size_t(row), 1, qint16(-1));
    }
    c.icons[size_t(row)] = value;
}

void GridRowStore::setItemData(int row, int col, int value) {
    Column& c = column(col);
    ++version_;
    if (size_t(row) >= c.data.size()) {
        if (value == 0) return;
        c.holdRow(c.data, size_t(row), 1, qint32(0));
    }
    c.data[size_t(row)] = value;
}

void GridRowStore::permute(const std::vector<int>& order) {
    const size_t n = order.size();
    for (auto& cp : columns_) {
        Column& c = *cp;
        if (!c.refs.empty()) {
            LargeVector<unsigned char> moved;
            moved.swap(c.refs);
            const size_t old = moved.size() / size_t(c.width);
            c.refs.resize(n * size_t(c.width));
            switch (c.width) {
            case 1:
                for (size_t i = 0; i < n; ++i)
                    c.refs[i] = size_t(order[i]) < old ? moved[size_t(order[i])] : 0;
                break;
            case 2: {
                const auto* from = reinterpret_cast<const quint16*>(moved.data());
                auto* to = reinterpret_cast<quint16*>(c.refs.data());
                for (size_t i = 0; i < n; ++i)
                    to[i] = size_t(order[i]) < old ? from[order[i]] : 0;
                break;
            }
            default: {
                const auto* from = reinterpret_cast<const quint32*>(moved.data());
                auto* to = reinterpret_cast<quint32*>(c.refs.data());
                for (size_t i = 0; i < n; ++i)
                    to[i] = size_t(order[i]) < old ? from[order[i]] : 0;
                break;
            }
            }
        }
        if (!c.icons.empty()) {
            LargeVector<qint16> moved(n);
            for (size_t i = 0; i < n; ++i)
                moved[i] = size_t(order[i]) < c.icons.size() ? c.icons[size_t(order[i])] : qint16(-1);
            c.icons.swap(moved);
        }
        if (!c.data.empty()) {
            LargeVector<qint32> moved(n);
            for (size_t i = 0; i < n; ++i)
                moved[i] = size_t(order[i]) < c.data.size() ? c.data[size_t(order[i])] : 0;
            c.data.swap(moved);
        }
    }
    ++version_;
}

size_t GridRowStore::blockBytes() const {
    size_t total = columns_.capacity() * sizeof(void*);
    for (const auto& c : columns_)
        total += c->bytes();
    return total;
}

int GridRowStore::distinctCount(int col) const {
    const Column& c = column(col);
    return c.pooled ? int(c.offsets.size()) : -1;
}

quint32 GridRowStore::distinctOf(int row, int col) const {
    return column(col).ref(size_t(row));
}

QString GridRowStore::distinctText(int col, quint32 index) const {
    const Column& c = column(col);
    return index ? c.textAt(c.offsets[index]) : QString();
}
