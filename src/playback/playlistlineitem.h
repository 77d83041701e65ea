// PlaylistLineItem: a line of the hidden position list (List1), "title -
// artist", read from the shared PlaylistTexts instead of being stored.
#pragma once

#include "playlisttexts.h"

#include <QListWidgetItem>

class PlaylistLineItem : public QListWidgetItem {
public:
    PlaylistLineItem(const QExplicitlySharedDataPointer<PlaylistTexts>& texts, quint32 entry)
        : QListWidgetItem(nullptr, UserType), texts_(texts), entry_(entry) {}

    QVariant data(int role) const override;
    QListWidgetItem* clone() const override { return new PlaylistLineItem(texts_, entry_); }

private:
    QExplicitlySharedDataPointer<PlaylistTexts> texts_;
    quint32 entry_;
};
