// An image list: pictures addressed by key or by position, as the menus,
// the toolbar and the search button take their icons.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

class ImageList {
public:
    void Add(const QString& key, const QIcon& icon);
    int Count() const { return int(keys_.size()); }
    // The 0-based position of the image with that key (letter case ignored),
    // -1 when there is none.
    int IndexOfKey(const QString& key) const;
    // A null icon for a key that is not in the list.
    QIcon Icon(const QString& key) const;
    QIcon Icon(int index) const;
    QString Key(int index) const;

private:
    QList<QString> keys_;
    QList<QIcon> icons_;
};

// The program's own icon set, drawn at run time: every key the menus, the
// toolbar and the search button use (ilsIcons2), each a small picture of
// `size` pixels.
ImageList ProgramIcons(int size = 16);

// The pictures of the side panels' close buttons: normal (index 0) and hover (1).
QPixmap ClosePicture(bool hover);

// The application's window icon.
QIcon ApplicationIcon();
