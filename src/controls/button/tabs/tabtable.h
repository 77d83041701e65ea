// The entry table of the tab strip b8WinTabs, without widgets: up to 26
// entries (key and caption), kept packed at the front in the order added,
// and the current index.
#pragma once

#include <QString>
#include <QVector>

class TabTable {
public:
    static constexpr int Capacity = 26;

    struct Entry {
        QString Key;
        QString Caption;
    };

    TabTable();

    // An entry is used when its key, trimmed, is not empty.
    static bool IsUsed(const Entry& e) { return !e.Key.trimmed().isEmpty(); }
    int Count() const;
    const Entry& At(int i) const { return entries_[i]; }

    // Appends an entry; refused (false) when the table is full or the key is
    // known (letter case and outer spaces ignored). The table is packed after.
    bool AddForm(const QString& key, const QString& caption);
    // Empties the first entry whose key matches without regard to case (no
    // trimming); packs the table either way. False when none matched.
    bool RemoveForm(const QString& key);
    // Index of the entry whose key is exactly key, or -1.
    int FindExact(const QString& key) const;
    void Clear();
    // Moves the used entries to the front in their order, the rest emptied.
    void Compact();

    int CurIndex() const { return curIndex_; }
    // Refused (false) when there is no entry at v.
    bool SetCurIndex(int v);
    // Stored as read from the saved record, without a check.
    void RestoreCurIndex(int v) { curIndex_ = v; }

    // Pitch of the tabs for a strip width in pixels: width / count rounded
    // half to even, capped by maxButtonWidth; each tab is pitch - 2 wide.
    static int Pitch(int stripWidth, int count, int maxButtonWidth);

private:
    QVector<Entry> entries_;
    int curIndex_ = -1;
};
