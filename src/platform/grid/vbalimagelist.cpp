/*
 * Keeps keys and pictures in two parallel arrays that are appended to and cleared together, so one
 * position serves both. Finding a key scans from the front.
 */
#include "vbalimagelist.h"

#include "controlerror.h"

int vbalImageList::Add(const QString& key, const QIcon& icon) {
    // Checked before either append, so a refused key leaves both arrays unchanged.
    if (!key.isEmpty() && ItemIndex(key) >= 0) throw ControlError::duplicateKey();
    keys_.append(key);
    icons_.append(icon);
    return int(keys_.size()) - 1;
}

void vbalImageList::Clear() {
    keys_.clear();
    icons_.clear();
}

int vbalImageList::ItemIndex(const QString& key) const {
    if (key.isEmpty()) return -1;
    for (int i = 0; i < keys_.size(); ++i)
        if (keys_[i].compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString vbalImageList::ItemKey(int index) const {
    return index >= 0 && index < keys_.size() ? keys_[index] : QString();
}

QIcon vbalImageList::Icon(int index) const {
    return index >= 0 && index < icons_.size() ? icons_[index] : QIcon();
}
