/*
 * Answers a tree row's cells from the shared texts at the moment of asking; columns past 2 and the
 * remaining roles fall through to the base item.
 */
#include "playlistentryitem.h"

QVariant PlaylistEntryItem::data(int column, int role) const {
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (column) {
        case 0:
            return texts_->Title(entry_);
        case 1:
            return texts_->Artist(entry_);
        case 2:
            return texts_->Length(entry_);
        default:
            break;
        }
    }
    if (role == Qt::UserRole && column == 0) return id_;
    return QTreeWidgetItem::data(column, role);
}
