/*
 * Joins title and artist at each query; other roles reach the base item.
 */
#include "playlistlineitem.h"

QVariant PlaylistLineItem::data(int role) const {
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return texts_->Title(entry_) + QStringLiteral(" - ") + texts_->Artist(entry_);
    return QListWidgetItem::data(role);
}
