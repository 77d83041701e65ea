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
// A column's texts are kept in chunks of this size: a growing column adds a chunk and never
// moves the texts it holds (a moved buffer of tens of megabytes held the window up).
constexpr unsigned kChunkShift = 21;
constexpr size_t kChunk = size_t(1) << kChunkShift;
// Old hash entries moved into a grown table with each new text: the table grows a step at a
// time, never all at once.
constexpr size_t kRehashStep = 32;
// Rows whose references move to a widened vector with each text set.
constexpr size_t kWidenStep = 4096;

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

// New row i takes old row order[i]'s cell; rows past the end hold `blank`.
template <class V, class T> void permuteCells(V& v, const std::vector<int>& order, T blank) {
    if (v.empty()) return;
    V moved(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        moved[i] = size_t(order[i]) < v.size() ? v[size_t(order[i])] : blank;
    v.swap(moved);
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

// Texts back to back in chunks; an offset is the chunk's number times kChunk plus the place
// in it. A text never spans two chunks: one that does not fit starts the next, and a text
// longer than a chunk has one of its own.
struct TextPool {
    std::vector<LargeVector<char>> chunks;
    size_t current = 0; // the chunk being written; those after it are kept room
    size_t held = 0;    // bytes in all chunks

    TextPool() { reset(); }

    // Only the empty text; the chunks keep their room.
    void reset() {
        if (chunks.empty()) chunks.emplace_back();
        for (auto& c : chunks)
            c.clear();
        current = 0;
        held = 0;
        const char empty = 0;
        write(&empty, 1);
    }

    // Only the empty text, and no room kept.
    void release() {
        std::vector<LargeVector<char>>().swap(chunks);
        reset();
    }

    size_t size() const { return held; }

    const char* at(quint32 offset) const {
        return chunks[offset >> kChunkShift].data() + (offset & (kChunk - 1));
    }

    size_t capacity() const {
        size_t total = 0;
        for (const auto& c : chunks)
            total += c.capacity();
        return total;
    }

    // Room for a text of `need` bytes, the texts held staying where they are: only the first
    // chunk grows in steps (up to a chunk), later ones have their room made once. Returns the
    // bytes moved and sets `offset` to where the text goes.
    size_t makeRoom(size_t need, quint32& offset) {
        LargeVector<char>* c = &chunks[current];
        if (c->size() + need > kChunk && !c->empty()) {
            ++current;
            if (chunks.size() <= current) chunks.emplace_back();
            c = &chunks[current];
            c->clear();
        }
        offset = quint32(current * kChunk + c->size());
        if (c->size() + need <= c->capacity()) return 0;
        const size_t moved = c->size();
        if (current == 0 && c->size() + need <= kChunk)
            c->reserve(std::min(kChunk, std::max(c->size() + need, c->capacity() + c->capacity() / 4 + 256)));
        else
            c->reserve(std::max(need, kChunk));
        return moved;
    }

    // Appends to the chunk being written (its room made by makeRoom).
    void write(const char* bytes, size_t n) {
        LargeVector<char>& c = chunks[current];
        c.insert(c.end(), bytes, bytes + n);
        held += n;
    }

    void shrink() {
        for (size_t i = current + 1; i < chunks.size(); ++i)
            LargeVector<char>().swap(chunks[i]);
        chunks[current].shrink_to_fit();
    }
};

// Where each distinct text of a pooled column starts, by its number: in chunks of a few
// thousand, so that a new number never moves the ones before it.
class TextNumbers {
public:
    TextNumbers() { reset(); }
    quint32 operator[](size_t i) const { return chunks_[i >> kShift][i & (kPer - 1)]; }
    size_t size() const { return size_; }
    // Elements moved (at most a chunk's, while the first one grows).
    size_t push_back(quint32 offset) {
        if ((size_ >> kShift) == chunks_.size()) chunks_.emplace_back();
        std::vector<quint32>& c = chunks_[size_ >> kShift];
        size_t moved = 0;
        if (c.size() == c.capacity()) {
            moved = c.size();
            c.reserve(std::min(kPer, std::max<size_t>(16, c.capacity() * 2)));
        }
        c.push_back(offset);
        ++size_;
        return moved;
    }
    // Only the empty text.
    void reset() {
        chunks_.clear();
        size_ = 0;
        push_back(0);
    }
    size_t bytes() const {
        size_t total = chunks_.capacity() * sizeof(std::vector<quint32>);
        for (const auto& c : chunks_)
            total += c.capacity() * sizeof(quint32);
        return total;
    }

private:
    static constexpr unsigned kShift = 12;
    static constexpr size_t kPer = size_t(1) << kShift;
    std::vector<std::vector<quint32>> chunks_;
    size_t size_ = 0;
};

Entry entryIn(const TextPool& pool, quint32 offset) {
    const auto* p = reinterpret_cast<const unsigned char*>(pool.at(offset));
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
size_t entryBytesIn(const TextPool& pool, quint32 offset) {
    const Entry e = entryIn(pool, offset);
    return size_t(e.bytes - pool.at(offset)) + e.size();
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
    // constData(), not utf16(): the latter copies a literal's text to end it with a null.
    const char16_t* u = reinterpret_cast<const char16_t*>(text.constData());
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
    // While the references widen, rows [narrowFrom, narrowEnd) are still read from the
    // narrower vector: they move a few thousand with each text set, not all at once.
    LargeVector<unsigned char> narrow;
    int narrowWidth = 1;
    size_t narrowFrom = 0, narrowEnd = 0;
    // Pooled: a reference is the number of a distinct text; else its offset in `pool`.
    bool pooled = true;
    TextPool pool;
    TextNumbers offsets;           // pooled: where each distinct text starts
    LargeVector<quint32> table;    // pooled: hash table of distinct texts, number + 1 (0 free)
    LargeVector<quint32> oldTable; // pooled: the table before it grew, while its entries move
    size_t oldMoved = 0;           // the old table's slots moved so far
    size_t nonEmptySets = 0;       // texts set while pooled, to judge the column
    size_t dropped = 0;            // pooled: references dropped since the pool was last whole
    size_t settledSize = 1;        // pooled: the pool's size when nothing was yet dropped
    size_t wasted = 0;             // unpooled: bytes no row references
    quint32 last = 0;              // pooled: the distinct text found last
    LargeVector<qint16> icons;     // rows past the end: -1
    LargeVector<qint32> data;      // rows past the end: 0
    // Back colours; rows past the end: 0 (none). Four bytes a cell in every column coloured:
    // the heap's small pages, so that the columns of a row coloured together do not each
    // take a huge page at the same row.
    std::vector<QRgb> back;
    size_t expected = 0;                    // rows the list is about to hold, when told: room is made once
    GridRowStore::StepWork* work = nullptr; // the store's count of the step under way
    size_t* pageTurnRow = nullptr;          // the store's: the row whose turn was taken last
    size_t writing = 0;                     // the row whose text is being set

    Column() { clear(); }

    // Every row gone and every buffer given back.
    void clear() {
        LargeVector<unsigned char>().swap(refs);
        pool.release();
        offsets.reset();
        LargeVector<qint16>().swap(icons);
        LargeVector<qint32>().swap(data);
        std::vector<QRgb>().swap(back);
        empty();
    }

    // Every row gone, the buffers kept with their room for the next fill, which mostly
    // brings as many rows: writing memory the list already holds costs far less than fresh
    // memory. (A shorter fill gives it back: GridRowStore::expectRows.)
    void empty() {
        refs.clear();
        width = 1;
        LargeVector<unsigned char>().swap(narrow);
        narrowFrom = narrowEnd = 0;
        pooled = true;
        pool.reset();
        offsets.reset();
        LargeVector<quint32>().swap(table);
        LargeVector<quint32>().swap(oldTable);
        oldMoved = 0;
        nonEmptySets = dropped = wasted = 0;
        last = 0;
        settledSize = 1;
        icons.clear();
        data.clear();
        back.clear();
        expected = 0;
    }

    size_t refRows() const { return refs.size() / size_t(width); }

    // Grows a per-row vector (`per` entries a row) to hold `row`. While a fill brings the rows
    // it said, room for all of them is made once and the vector grows a stretch of blank rows
    // at a time; touching all that memory at once would hold the window up.
    template <class V, class T> void holdRow(V& v, size_t row, size_t per, T fill) {
        size_t rows = row + 1;
        if (expected > row) {
            if (v.capacity() < expected * per) {
                counted(v.size());
                v.reserve(expected * per);
            }
            rows = std::min(expected, row + 4096);
            takePageAhead(v, row, rows * per, fill);
        }
        if (rows * per > v.capacity()) counted(v.size());
        growTo(v, rows * per, fill);
    }

    // The system zeroes a huge page when it is first written, which takes milliseconds; the
    // columns' vectors of one width reach their next page at the same row, so they take turns
    // at writing it ahead of need, one vector a row, half a page early.
    template <class V, class T> void takePageAhead(V& v, size_t row, size_t need, T fill) {
        const size_t perPage = largeblock::kHugePage / sizeof(typename V::value_type);
        if (v.capacity() < perPage || !pageTurnRow || *pageTurnRow == row) return;
        const size_t touched = (v.size() + perPage - 1) / perPage * perPage;
        if (touched >= v.capacity() || need + perPage / 2 <= touched) return;
        *pageTurnRow = row;
        growTo(v, touched + 1, fill);
    }

    // A cell of a per-row vector whose rows past the end hold `blank`.
    template <class V, class T> void setCell(V& v, size_t row, T value, T blank) {
        if (row >= v.size()) {
            if (value == blank) return;
            holdRow(v, row, 1, blank);
        }
        v[row] = value;
    }

    // Elements moved or placed by the step under way, for the store's count.
    void counted(size_t elements) {
        if (work) work->elements += elements;
    }

    static quint32 refIn(const LargeVector<unsigned char>& v, int w, size_t row) {
        switch (w) {
        case 1:
            return v[row];
        case 2:
            return reinterpret_cast<const quint16*>(v.data())[row];
        default:
            return reinterpret_cast<const quint32*>(v.data())[row];
        }
    }

    quint32 ref(size_t row) const {
        if (row < narrowEnd && row >= narrowFrom) return refIn(narrow, narrowWidth, row);
        if (row >= refRows()) return 0;
        return refIn(refs, width, row);
    }

    // Moves up to `count` rows of the narrower vector into the wider one.
    void moveNarrow(size_t count) {
        if (narrowEnd == 0) return;
        const size_t end = std::min(narrowEnd, narrowFrom + count);
        for (size_t r = narrowFrom; r < end; ++r)
            writeRef(r, refIn(narrow, narrowWidth, r));
        counted(end - narrowFrom);
        narrowFrom = end;
        if (narrowFrom == narrowEnd) {
            LargeVector<unsigned char>().swap(narrow);
            narrowFrom = narrowEnd = 0;
        }
    }

    // Every row in the wider vector (before work that reads the vector as a whole).
    void settle() { moveNarrow(narrowEnd); }

    void writeRef(size_t row, quint32 value) {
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

    void setRef(size_t row, quint32 value) {
        if (row < narrowEnd && row >= narrowFrom) {
            // A row not yet moved: written where it is read while the value fits there.
            if (narrowWidth == 4 || value < (1u << (8 * narrowWidth))) {
                if (narrowWidth == 1)
                    narrow[row] = (unsigned char)value;
                else
                    reinterpret_cast<quint16*>(narrow.data())[row] = quint16(value);
                return;
            }
            settle();
        }
        if (row >= refRows()) {
            if (value == 0) return;
            holdRow(refs, row, size_t(width), (unsigned char)0);
        }
        writeRef(row, value);
    }

    // The references take `to` bytes: a wider vector is made, and the rows held move to it
    // a few thousand at a time (see moveNarrow).
    void widen(int to) {
        if (to <= width) return;
        settle();
        const size_t n = refRows();
        LargeVector<unsigned char> wider;
        wider.reserve(std::max(n, expected) * size_t(to));
        wider.resize(n * size_t(to));
        narrow.swap(refs);
        refs.swap(wider);
        narrowWidth = width;
        width = to;
        narrowFrom = 0;
        narrowEnd = n;
        // The row being written (the list's last, as a rule) and the blank room after it move
        // now: its new reference does not fit the narrower vector.
        if (writing < n && n - writing <= kWidenStep) {
            for (size_t r = writing; r < n; ++r)
                writeRef(r, refIn(narrow, narrowWidth, r));
            counted(n - writing);
            narrowEnd = writing;
        }
        if (narrowEnd == 0) {
            LargeVector<unsigned char>().swap(narrow);
            narrowFrom = 0;
        }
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
        unsigned char header[6];
        int h = 0;
        quint32 v = (p.length() << 1) | (p.utf16 ? 1u : 0u);
        do {
            header[h] = (unsigned char)(v & 0x7F);
            v >>= 7;
            if (v) header[h] |= 0x80;
            ++h;
        } while (v);
        quint32 offset;
        const size_t moved = pool.makeRoom(size_t(h) + p.size, offset);
        if (work) work->textBytes += moved;
        pool.write(reinterpret_cast<const char*>(header), size_t(h));
        pool.write(p.bytes, p.size);
        return offset;
    }

    void place(quint32 index, size_t hash) {
        const size_t mask = table.size() - 1;
        size_t i = hash & mask;
        while (table[i])
            i = (i + 1) & mask;
        table[i] = index + 1;
    }

    // A table for the distinct texts, built at once (a fresh or compacted column).
    void rehash() {
        LargeVector<quint32>().swap(oldTable);
        oldMoved = 0;
        LargeVector<quint32>(tableSizeFor(offsets.size()), 0u).swap(table);
        for (quint32 i = 1; i < offsets.size(); ++i)
            placeText(i);
    }

    static size_t tableSizeFor(size_t texts) {
        size_t cap = 64;
        while (cap < texts * 2)
            cap *= 2;
        return cap;
    }

    void placeText(quint32 index) {
        const Entry e = entry(offsets[index]);
        place(index, hashOf(e.bytes, e.size(), e.utf16));
        counted(1);
    }

    // The table grows to twice its size: the new one takes the new texts, and the old one's
    // entries follow kRehashStep with each new text (finds look in both meanwhile), all moved
    // long before the next growth.
    void growTable() {
        moveOldEntries(oldTable.size()); // the growth before (long done by now, as a rule)
        oldTable.swap(table);
        oldMoved = 0;
        LargeVector<quint32>(tableSizeFor(offsets.size()), 0u).swap(table);
    }

    void moveOldEntries(size_t count) {
        const size_t end = std::min(oldTable.size(), oldMoved + count);
        for (; oldMoved < end; ++oldMoved)
            if (const quint32 s = oldTable[oldMoved]) placeText(s - 1);
        if (oldMoved == oldTable.size() && !oldTable.empty()) LargeVector<quint32>().swap(oldTable);
    }

    // The number of a distinct text in the old table, 0 when not there.
    quint32 findOld(const Probe& p, size_t hash) const {
        if (oldTable.empty()) return 0;
        const size_t mask = oldTable.size() - 1;
        for (size_t i = hash & mask; const quint32 s = oldTable[i]; i = (i + 1) & mask)
            if (same(offsets[s - 1], p)) return s - 1;
        return 0;
    }

    // The number of the distinct text, added when new.
    quint32 find(const Probe& p) {
        // A list in catalogue order repeats a value over neighbouring rows (an album's
        // tracks): the text found last is tried first, and is in the cache.
        if (last && same(offsets[last], p)) return last;
        if (table.empty()) rehash();
        const size_t hash = hashOf(p.bytes, p.size, p.utf16);
        const size_t mask = table.size() - 1;
        size_t i = hash & mask;
        while (const quint32 s = table[i]) {
            if (same(offsets[s - 1], p)) return last = s - 1;
            i = (i + 1) & mask;
        }
        if (const quint32 old = findOld(p, hash)) return last = old;
        const quint32 index = quint32(offsets.size());
        counted(offsets.push_back(append(p)));
        table[i] = index + 1;
        if (offsets.size() * 2 > table.size()) growTable();
        moveOldEntries(kRehashStep);
        if (index > 0xFFFF)
            widen(4);
        else if (index > 0xFF)
            widen(2);
        return last = index;
    }

    // A column of nearly all different texts: each row keeps its own, found by offset.
    void unpool() {
        settle();
        const size_t n = refRows();
        LargeVector<unsigned char> byOffset;
        byOffset.reserve(std::max(n, expected) * 4);
        byOffset.resize(n * 4);
        for (size_t r = 0; r < n; ++r)
            reinterpret_cast<quint32*>(byOffset.data())[r] = offsets[ref(r)];
        refs.swap(byOffset);
        width = 4;
        pooled = false;
        offsets.reset();
        LargeVector<quint32>().swap(table);
        LargeVector<quint32>().swap(oldTable);
        oldMoved = 0;
        dropped = 0;
        counted(n);
    }

    // Copies the texts rows reference into a fresh buffer.
    void compact() {
        settle();
        TextPool old;
        std::swap(old, pool);
        pool.release();
        const size_t n = refRows();
        counted(n);
        auto copy = [&](quint32 offset) {
            const size_t bytes = entryBytesIn(old, offset);
            quint32 to;
            pool.makeRoom(bytes, to);
            pool.write(old.at(offset), bytes);
            if (work) work->textBytes += bytes;
            return to;
        };
        if (pooled) {
            LargeVector<quint32> renumber(offsets.size(), 0u);
            TextNumbers kept;
            for (size_t r = 0; r < n; ++r) {
                const quint32 v = ref(r);
                if (v && !renumber[v]) {
                    renumber[v] = quint32(kept.size());
                    kept.push_back(copy(offsets[v]));
                }
            }
            for (size_t r = 0; r < n; ++r)
                setRef(r, renumber[ref(r)]);
            std::swap(offsets, kept);
            last = 0;
            dropped = 0;
            settledSize = pool.size();
            rehash();
        } else {
            for (size_t r = 0; r < n; ++r)
                if (const quint32 v = ref(r)) setRef(r, copy(v));
            wasted = 0;
        }
        pool.shrink();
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
        settle();
        if (row < refRows())
            refs.insert(refs.begin() + ptrdiff_t(row * size_t(width)), count * size_t(width), 0);
        if (row < icons.size()) icons.insert(icons.begin() + ptrdiff_t(row), count, qint16(-1));
        if (row < data.size()) data.insert(data.begin() + ptrdiff_t(row), count, 0);
        if (row < back.size()) back.insert(back.begin() + ptrdiff_t(row), count, QRgb(0));
    }

    void removeRows(size_t row, size_t count) {
        settle();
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
        if (row < back.size())
            back.erase(back.begin() + ptrdiff_t(row),
                       back.begin() + ptrdiff_t(std::min(back.size(), row + count)));
    }

    size_t bytes() const {
        return sizeof(Column) + refs.capacity() + narrow.capacity() + pool.capacity() + offsets.bytes() +
               (table.capacity() + oldTable.capacity()) * 4 + icons.capacity() * 2 + data.capacity() * 4 +
               back.capacity() * sizeof(QRgb);
    }
};

GridRowStore::GridRowStore() = default;
GridRowStore::~GridRowStore() = default;

void GridRowStore::insertColumn(int col) {
    columns_.insert(columns_.begin() + col, std::make_unique<Column>());
    columns_[size_t(col)]->expected = expected_;
    columns_[size_t(col)]->work = &step_;
    columns_[size_t(col)]->pageTurnRow = &pageTurnRow_;
    ++version_;
}

void GridRowStore::beginStep() {
    most_.elements = std::max(most_.elements, step_.elements);
    most_.textBytes = std::max(most_.textBytes, step_.textBytes);
    step_ = StepWork();
}

GridRowStore::StepWork GridRowStore::mostInOneStep() const {
    return {std::max(most_.elements, step_.elements), std::max(most_.textBytes, step_.textBytes)};
}

void GridRowStore::forgetSteps() {
    step_ = most_ = StepWork();
}

void GridRowStore::expectRows(int rows) {
    beginStep();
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
    beginStep();
    for (auto& c : columns_)
        c->empty();
    keptFor_ = std::max(keptFor_, size_t(rows_));
    expected_ = 0;
    rows_ = 0;
    ++version_;
}

void GridRowStore::appendRow() {
    beginStep();
    ++rows_;
    ++version_;
}

void GridRowStore::insertRow(int row) {
    insertBlankRows(row, 1);
}

void GridRowStore::insertBlankRows(int row, int count) {
    if (count <= 0) return;
    beginStep();
    if (row < rows_)
        for (auto& c : columns_)
            c->insertRows(size_t(row), size_t(count));
    rows_ += count;
    ++version_;
}

void GridRowStore::removeRows(int row, int count) {
    if (count <= 0) return;
    beginStep();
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

bool GridRowStore::isEmpty(int row, int col) const {
    return column(col).ref(size_t(row)) == 0;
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
    beginStep();
    ++version_;
    c.moveNarrow(kWidenStep);
    c.writing = size_t(row);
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
    beginStep();
    ++version_;
    Column& c = column(col);
    c.setCell(c.icons, size_t(row), clampIcon(icon), qint16(-1));
}

void GridRowStore::setItemData(int row, int col, int value) {
    beginStep();
    ++version_;
    Column& c = column(col);
    c.setCell(c.data, size_t(row), qint32(value), qint32(0));
}

QRgb GridRowStore::backColor(int row, int col) const {
    const Column& c = column(col);
    return size_t(row) < c.back.size() ? c.back[size_t(row)] : 0;
}

void GridRowStore::setBackColor(int row, int col, QRgb colour) {
    beginStep();
    ++version_;
    Column& c = column(col);
    c.setCell(c.back, size_t(row), colour, QRgb(0));
}

void GridRowStore::permute(const std::vector<int>& order) {
    const size_t n = order.size();
    for (auto& cp : columns_) {
        Column& c = *cp;
        c.settle();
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
        permuteCells(c.icons, order, qint16(-1));
        permuteCells(c.data, order, qint32(0));
        permuteCells(c.back, order, QRgb(0));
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
