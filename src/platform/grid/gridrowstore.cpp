#include "gridrowstore.h"

#include <cstring>
#include <limits>
#include <QtGlobal>

// Block layout for n columns:
//   quint32 end[n]   offset (in UTF-16 units) just past each cell's text
//   qint32  data[n]  item data
//   qint16  icon[n]  icon position, -1 for none
//   char16_t text[]  the cell texts back to back
namespace {

inline const quint32* ends(const char* b) {
    return reinterpret_cast<const quint32*>(b);
}
inline quint32* ends(char* b) {
    return reinterpret_cast<quint32*>(b);
}
inline const qint32* datas(const char* b, int n) {
    return reinterpret_cast<const qint32*>(b + 4 * n);
}
inline qint32* datas(char* b, int n) {
    return reinterpret_cast<qint32*>(b + 4 * n);
}
inline const qint16* icons(const char* b, int n) {
    return reinterpret_cast<const qint16*>(b + 8 * n);
}
inline qint16* icons(char* b, int n) {
    return reinterpret_cast<qint16*>(b + 8 * n);
}
inline const QChar* chars(const char* b, int n) {
    return reinterpret_cast<const QChar*>(b + 10 * n);
}
inline QChar* chars(char* b, int n) {
    return reinterpret_cast<QChar*>(b + 10 * n);
}

// Chunk size of the arena: large enough that a big list needs few, small enough that a
// short list wastes little.
constexpr size_t kChunk = 256 * 1024;
// Replaced and removed blocks are reclaimed once they are this many bytes and more than the
// live rows hold.
constexpr size_t kCompactAfter = 8 * 1024 * 1024;

short clampIcon(int icon) {
    if (icon < 0) return -1;
    return short(qMin(icon, int(std::numeric_limits<short>::max())));
}

} // namespace

GridRowStore::Block GridRowStore::pack(const QString* texts, const int* data, const short* icon) const {
    const int n = cols_;
    bool blank = true;
    qsizetype total = 0;
    for (int c = 0; c < n; ++c) {
        total += texts[c].size();
        if (!texts[c].isEmpty() || data[c] != 0 || icon[c] != -1) blank = false;
    }
    if (blank) return nullptr;
    char* p = arena_.allocate(size_t(10 * n) + size_t(total) * 2);
    QChar* out = chars(p, n);
    quint32 end = 0;
    for (int c = 0; c < n; ++c) {
        const qsizetype len = texts[c].size();
        if (len) std::memcpy(out + end, texts[c].constData(), size_t(len) * 2);
        end += quint32(len);
        ends(p)[c] = end;
        datas(p, n)[c] = data[c];
        icons(p, n)[c] = icon[c];
    }
    return p;
}

char* GridRowStore::Arena::allocate(size_t bytes) {
    bytes = (bytes + 7) & ~size_t(7); // keeps the next block's offsets aligned
    if (bytes > capacity - used) {
        if (bytes > kChunk / 4) {
            // A large row gets a chunk of its own; the current chunk stays current.
            chunks.emplace(chunks.empty() ? chunks.end() : chunks.end() - 1, new char[bytes]);
            total += bytes;
            return (chunks.size() == 1 ? chunks.back() : chunks[chunks.size() - 2]).get();
        }
        chunks.emplace_back(new char[kChunk]);
        used = 0;
        capacity = kChunk;
        total += kChunk;
    }
    char* p = chunks.back().get() + used;
    used += bytes;
    return p;
}

void GridRowStore::Arena::clear() {
    std::vector<std::unique_ptr<char[]>>().swap(chunks);
    used = capacity = total = 0;
}

size_t GridRowStore::blockSize(const char* b) const {
    return b ? ((size_t(10 * cols_) + size_t(ends(b)[cols_ - 1]) * 2 + 7) & ~size_t(7)) : 0;
}

void GridRowStore::release(const char* b) const {
    wasted_ += blockSize(b);
}

void GridRowStore::compactIfWasteful() const {
    if (wasted_ < kCompactAfter || wasted_ * 2 < arena_.total) return;
    Arena fresh;
    for (Block& b : rows_) {
        if (!b) continue;
        const size_t size = blockSize(b);
        char* copy = fresh.allocate(size);
        std::memcpy(copy, b, size);
        b = copy;
    }
    std::swap(arena_, fresh);
    wasted_ = 0;
}

void GridRowStore::unpack(int row, std::vector<QString>& texts, std::vector<int>& data,
                          std::vector<short>& icon) const {
    const int n = cols_;
    texts.assign(size_t(n), QString());
    data.assign(size_t(n), 0);
    icon.assign(size_t(n), short(-1));
    const char* b = rows_[size_t(row)];
    if (!b) return;
    quint32 start = 0;
    for (int c = 0; c < n; ++c) {
        const quint32 end = ends(b)[c];
        if (end > start) texts[size_t(c)] = QString(chars(b, n) + start, qsizetype(end - start));
        data[size_t(c)] = datas(b, n)[c];
        icon[size_t(c)] = icons(b, n)[c];
        start = end;
    }
}

void GridRowStore::flush() const {
    if (openRow_ < 0) return;
    rows_[size_t(openRow_)] = pack(openText_.data(), openData_.data(), openIcon_.data());
    openRow_ = -1;
    // Release the strings now rather than at the next open.
    for (QString& s : openText_)
        s = QString();
    compactIfWasteful();
}

void GridRowStore::open(int row) const {
    if (openRow_ == row) return;
    flush();
    unpack(row, openText_, openData_, openIcon_);
    release(rows_[size_t(row)]);
    rows_[size_t(row)] = nullptr;
    openRow_ = row;
}

void GridRowStore::restructure(int col, bool insert) {
    flush();
    std::vector<QString> texts;
    std::vector<int> data;
    std::vector<short> icon;
    const int oldCols = cols_, newCols = insert ? oldCols + 1 : oldCols - 1;
    // Every row changes shape: build them anew in a fresh arena.
    Arena fresh;
    std::swap(arena_, fresh);
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (!rows_[r]) continue;
        cols_ = oldCols;
        unpack(int(r), texts, data, icon);
        if (insert) {
            texts.insert(texts.begin() + col, QString());
            data.insert(data.begin() + col, 0);
            icon.insert(icon.begin() + col, short(-1));
        } else {
            texts.erase(texts.begin() + col);
            data.erase(data.begin() + col);
            icon.erase(icon.begin() + col);
        }
        cols_ = newCols;
        rows_[r] = pack(texts.data(), data.data(), icon.data());
    }
    cols_ = newCols;
    wasted_ = 0;
}

void GridRowStore::insertColumn(int col) {
    restructure(col, true);
}

void GridRowStore::removeColumn(int col) {
    restructure(col, false);
}

void GridRowStore::removeAllColumns() {
    flush();
    for (Block& b : rows_)
        b = nullptr;
    arena_.clear();
    wasted_ = 0;
    cols_ = 0;
}

void GridRowStore::clearRows() {
    openRow_ = -1;
    for (QString& s : openText_)
        s = QString();
    std::vector<Block>().swap(rows_);
    arena_.clear();
    wasted_ = 0;
}

void GridRowStore::appendRow() {
    insertRow(rowCount());
}

void GridRowStore::insertRow(int row) {
    flush();
    rows_.insert(rows_.begin() + row, nullptr);
    openText_.assign(size_t(cols_), QString());
    openData_.assign(size_t(cols_), 0);
    openIcon_.assign(size_t(cols_), short(-1));
    openRow_ = row;
}

void GridRowStore::insertBlankRows(int row, int count) {
    flush();
    std::vector<Block> blanks(static_cast<size_t>(count));
    rows_.insert(rows_.begin() + row, std::make_move_iterator(blanks.begin()),
                 std::make_move_iterator(blanks.end()));
}

void GridRowStore::removeRows(int row, int count) {
    flush();
    for (int r = row; r < row + count; ++r)
        release(rows_[size_t(r)]);
    rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
    if (rows_.empty()) clearRows();
}

bool GridRowStore::isBlank(int row) const {
    if (row == openRow_) {
        for (int c = 0; c < cols_; ++c)
            if (!openText_[size_t(c)].isEmpty() || openData_[size_t(c)] != 0 || openIcon_[size_t(c)] != -1)
                return false;
        return true;
    }
    return !rows_[size_t(row)];
}

QStringView GridRowStore::textView(int row, int col) const {
    if (row == openRow_) return openText_[size_t(col)];
    const char* b = rows_[size_t(row)];
    if (!b) return {};
    const quint32 start = col ? ends(b)[col - 1] : 0;
    return QStringView(chars(b, cols_) + start, qsizetype(ends(b)[col] - start));
}

QString GridRowStore::text(int row, int col) const {
    if (row == openRow_) return openText_[size_t(col)];
    return textView(row, col).toString();
}

int GridRowStore::icon(int row, int col) const {
    if (row == openRow_) return openIcon_[size_t(col)];
    const char* b = rows_[size_t(row)];
    return b ? icons(b, cols_)[col] : -1;
}

int GridRowStore::itemData(int row, int col) const {
    if (row == openRow_) return openData_[size_t(col)];
    const char* b = rows_[size_t(row)];
    return b ? datas(b, cols_)[col] : 0;
}

void GridRowStore::setTextUtf8(int row, int col, const char* utf8, qsizetype size) {
    setText(row, col, QString::fromUtf8(utf8, size));
}

void GridRowStore::setText(int row, int col, const QString& text) {
    if (row != openRow_) {
        // Same length: overwrite in place (a rating or a tick rewritten, an edited value of
        // the same size); otherwise the row is re-packed.
        char* b = rows_[size_t(row)];
        if (b) {
            const quint32 start = col ? ends(b)[col - 1] : 0;
            if (ends(b)[col] - start == quint32(text.size())) {
                if (!text.isEmpty())
                    std::memcpy(chars(b, cols_) + start, text.constData(), size_t(text.size()) * 2);
                return;
            }
        } else if (text.isEmpty()) {
            return;
        }
        open(row);
    }
    openText_[size_t(col)] = text;
}

void GridRowStore::setIcon(int row, int col, int icon) {
    if (row == openRow_) {
        openIcon_[size_t(col)] = clampIcon(icon);
        return;
    }
    char* b = rows_[size_t(row)];
    if (!b) {
        if (icon < 0) return;
        open(row);
        openIcon_[size_t(col)] = clampIcon(icon);
        return;
    }
    icons(b, cols_)[col] = clampIcon(icon);
}

void GridRowStore::setItemData(int row, int col, int value) {
    if (row == openRow_) {
        openData_[size_t(col)] = value;
        return;
    }
    char* b = rows_[size_t(row)];
    if (!b) {
        if (value == 0) return;
        open(row);
        openData_[size_t(col)] = value;
        return;
    }
    datas(b, cols_)[col] = value;
}

void GridRowStore::permute(const std::vector<int>& order) {
    flush();
    std::vector<Block> sorted(rows_.size());
    for (size_t i = 0; i < order.size(); ++i)
        sorted[i] = rows_[size_t(order[i])];
    rows_.swap(sorted);
}

size_t GridRowStore::blockBytes() const {
    flush();
    return rows_.capacity() * sizeof(Block) + arena_.total;
}
