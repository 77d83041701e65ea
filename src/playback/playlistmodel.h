// PlaylistModel: the entries of a play list over compact storage: each entry
// is its track ID and the index of its texts in a shared PlaylistTexts, eight
// bytes an entry, so a list of a million entries holds no object per entry.
// An entry whose texts are not read yet has them read, with the rows around
// it, when they are first asked for (PlaylistTexts' source).
// One shape shows the play list's columns (Title, Artist, Length; the track ID
// as column 0's Qt::UserRole); the other the hidden position list's lines
// ("title - artist").
#pragma once

#include "playlisttexts.h"

#include <QAbstractTableModel>
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <vector>

class PlaylistModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Shape { Columns, Lines };
    // The most entries a play list holds: every track of a catalogue of a million, with room to
    // spare. A file that names more (one path repeated millions of times) is cut there, so no
    // file can make the program hold more than this many entries (about 50 bytes each, the
    // views' rows included).
    static constexpr int kMaxEntries = 1 << 20;
    struct Entry {
        quint32 text; // the entry's index in the texts; PlaylistTexts::kUnread until read
        qint32 id;    // the track's MediaFiles ID
    };

    explicit PlaylistModel(Shape shape, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The list becomes these entries of the texts, in one reset.
    void SetEntries(const QExplicitlySharedDataPointer<PlaylistTexts>& texts, std::vector<Entry> entries);
    // Appends an entry for the track with these texts.
    void Append(qint32 id, QByteArrayView title, QByteArrayView artist, QByteArrayView length);
    // Removes `count` neighbouring rows from `row` in one removal, which the views follow.
    void Remove(int row, int count = 1);
    // Removes these rows (ascending, each one there) in one reset: each later entry moves once,
    // however many rows go, and the views lay out once.
    void RemoveRows(const std::vector<int>& rows);
    void Clear();

    int Count() const { return int(entries_.size()); }
    // 0 for a row that is not there.
    qint32 Id(int row) const;
    // The entries' track IDs, in order.
    QList<qint32> Ids() const;
    // Column 0 title, 1 artist, 2 length; empty for a row that is not there.
    QString Text(int row, int column) const;

private:
    // A list left empty lets its texts go, as Clear does.
    void dropTextsIfEmpty();
    // The row's index in the texts, reading the texts of the unread rows around it first.
    quint32 textIndex(int row) const;

    Shape shape_;
    QExplicitlySharedDataPointer<PlaylistTexts> texts_;
    // Entries take the index of their texts when these are read, also from a const view.
    mutable std::vector<Entry> entries_;
};
