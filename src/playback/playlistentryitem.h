// PlaylistEntryItem: an entry of the play list (ListView1): its title, artist
// and length columns and its track ID (column 0, Qt::UserRole) are read from
// the shared PlaylistTexts instead of being stored in the item, so a list of
// a million entries does not hold a million copies of its texts.
#pragma once

#include "playlisttexts.h"

#include <QTreeWidgetItem>

class PlaylistEntryItem : public QTreeWidgetItem {
public:
    PlaylistEntryItem(const QExplicitlySharedDataPointer<PlaylistTexts>& texts, quint32 entry, qint32 id)
        : QTreeWidgetItem(UserType), texts_(texts), entry_(entry), id_(id) {}

    QVariant data(int column, int role) const override;
    QTreeWidgetItem* clone() const override { return new PlaylistEntryItem(texts_, entry_, id_); }

private:
    QExplicitlySharedDataPointer<PlaylistTexts> texts_;
    quint32 entry_;
    qint32 id_;
};
