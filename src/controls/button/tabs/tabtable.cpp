/*
 * Holds the entries in a vector that stays at full length, where a blank key marks a free slot.
 * The number of tabs is not stored but counted from the keys on each call. Adding and removing
 * both end in Compact, so lookups can stop at Count(). The current index is separate: adding,
 * removing and clearing leave it as it is.
 */
#include "button/tabs/tabtable.h"

#include "common/rounding.h"

TabTable::TabTable() : entries_(Capacity) {}

int TabTable::Count() const {
    int n = 0;
    for (const Entry& e : entries_)
        if (IsUsed(e)) ++n;
    return n;
}

void TabTable::Compact() {
    QVector<Entry> packed;
    packed.reserve(Capacity);
    for (const Entry& e : entries_)
        if (IsUsed(e)) packed.push_back(e);
    packed.resize(Capacity);
    entries_ = packed;
}

bool TabTable::AddForm(const QString& key, const QString& caption) {
    const int before = Count();
    const int n = before - 1;
    // n is the last used index, so refusing at 25 keeps the write to n + 1 inside the vector.
    if (n >= Capacity - 1) return false;
    if (n >= 0) {
        // Free entries have empty keys, so a blank key is refused here too.
        for (const Entry& e : entries_)
            if (key.trimmed().compare(e.Key.trimmed(), Qt::CaseInsensitive) == 0) return false;
    }
    entries_[n + 1] = {key, caption};
    Compact(); // a blank key on an empty table is dropped again here
    return Count() == before + 1;
}

bool TabTable::RemoveForm(const QString& key) {
    bool removed = false;
    const int n = Count() - 1;
    for (int i = 0; i <= n; ++i) {
        if (entries_[i].Key.compare(key, Qt::CaseInsensitive) == 0) {
            entries_[i] = Entry();
            removed = true;
            break;
        }
    }
    Compact();
    return removed;
}

int TabTable::FindExact(const QString& key) const {
    const int c = Count();
    for (int i = 0; i < c; ++i)
        if (entries_[i].Key == key) return i;
    return -1;
}

void TabTable::Clear() {
    for (Entry& e : entries_)
        e = Entry();
}

bool TabTable::SetCurIndex(int v) {
    const int c = Count();
    if (c == 0 || v < 0 || v > c - 1) return false;
    curIndex_ = v;
    return true;
}

// A strip of 500 with 3 tabs gives 167, which a cap of 157 lowers to 157.
int TabTable::Pitch(int stripWidth, int count, int maxButtonWidth) {
    if (count <= 0) return 0;
    const int w = int(controls::RoundHalfEven(double(stripWidth) / count));
    return w <= maxButtonWidth ? w : maxButtonWidth;
}
