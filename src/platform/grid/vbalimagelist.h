// An image list: small pictures addressed by 0-based position or by key, handed to the
// grid and the tree, which draw cell, header and node icons from it by position.
// Keys compare without letter case, as collection keys do. The list is a value: a control
// keeps its own copy (the pictures themselves are shared).
#pragma once

#include <QIcon>
#include <QSize>
#include <QString>
#include <QVector>

class vbalImageList {
public:
    vbalImageList() = default;
    explicit vbalImageList(const QSize& iconSize) : iconSize_(iconSize) {}

    // Appends a picture and returns its position. A key already in the list is refused
    // (ControlError 457); an empty key is allowed and finds nothing.
    int Add(const QString& key, const QIcon& icon);
    void Clear();

    int ImageCount() const { return int(keys_.size()); }
    // Position of the picture with that key, -1 when there is none.
    int ItemIndex(const QString& key) const;
    QString ItemKey(int index) const; // empty outside the list
    // A null icon outside the list or for an unknown key.
    QIcon Icon(int index) const;
    QIcon Icon(const QString& key) const { return Icon(ItemIndex(key)); }

    QSize IconSize() const { return iconSize_; }
    void setIconSize(const QSize& size) { iconSize_ = size; }

private:
    QVector<QString> keys_;
    QVector<QIcon> icons_;
    QSize iconSize_{16, 16};
};
