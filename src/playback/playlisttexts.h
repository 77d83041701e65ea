// PlaylistTexts: the texts of play-list entries (title, artist, length), kept
// once in one UTF-8 buffer, so a long play list costs a few bytes per entry
// besides its text. Shared by the play list's models (playlistmodel.h); it
// only grows, so an entry's index stays valid.
//
// The texts of a list loaded by track ID may come later, from a source: the
// models ask for the tracks of the rows they show, a batch at a time, so a
// list of a million entries is read only as far as it is looked at.
#pragma once

#include <functional>
#include <QByteArray>
#include <QByteArrayView>
#include <QSharedData>
#include <QString>
#include <unordered_map>
#include <vector>

class PlaylistTexts : public QSharedData {
public:
    // Hands over the texts of one track found.
    using Found =
        std::function<void(qint32 id, QByteArrayView title, QByteArrayView artist, QByteArrayView length)>;
    // Finds the tracks of these IDs and hands each found over once.
    using Source = std::function<void(const std::vector<qint32>& ids, const Found& found)>;
    // The index of texts not read yet.
    static constexpr quint32 kUnread = 0xFFFFFFFFu;

    PlaylistTexts() = default;
    explicit PlaylistTexts(Source source) : source_(std::move(source)) {}

    // Appends an entry's texts; returns its index.
    quint32 Append(QByteArrayView title, QByteArrayView artist, QByteArrayView length);
    void Reserve(qsizetype entries, qsizetype bytes);
    // Gives back the room reserved beyond what was appended.
    void Squeeze();
    QString Title(quint32 entry) const { return text(entry, 0); }
    QString Artist(quint32 entry) const { return text(entry, 1); }
    QString Length(quint32 entry) const { return text(entry, 2); }

    // The index of the texts read for the track; kUnread before they are read.
    quint32 IndexOf(qint32 id) const;
    // Reads the texts of these tracks from the source. A track it does not find (deleted since,
    // or the catalogue gone) gets empty texts, so it is not asked for again.
    void Read(const std::vector<qint32>& ids);

private:
    QString text(quint32 entry, int field) const;

    QByteArray utf8_;
    // Where each entry's title, artist and length start, and where the next entry starts.
    std::vector<quint32> starts_{0};
    Source source_;
    std::unordered_map<qint32, quint32> read_; // track ID -> index of its texts
    quint32 none_ = kUnread;                   // the empty texts of a track not found
};
