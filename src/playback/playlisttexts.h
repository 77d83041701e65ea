// PlaylistTexts: the texts of play-list entries (title, artist, length), kept
// once in one UTF-8 buffer for the entries of a load, so a long play list
// costs a few bytes per entry besides its text. Shared by the play list's
// models (playlistmodel.h); it only grows, so an entry's index stays valid.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSharedData>
#include <QString>
#include <vector>

class PlaylistTexts : public QSharedData {
public:
    // Appends an entry's texts; returns its index.
    quint32 Append(QByteArrayView title, QByteArrayView artist, QByteArrayView length);
    void Reserve(qsizetype entries, qsizetype bytes);
    // Gives back the room reserved beyond what was appended.
    void Squeeze();
    QString Title(quint32 entry) const { return text(entry, 0); }
    QString Artist(quint32 entry) const { return text(entry, 1); }
    QString Length(quint32 entry) const { return text(entry, 2); }

private:
    QString text(quint32 entry, int field) const;

    QByteArray utf8_;
    // Where each entry's title, artist and length start, and where the next entry starts.
    std::vector<quint32> starts_{0};
};
