// One node of the category tree: a key unique in its tree (or empty), a text, a tag, the
// image-list positions of its normal and selected pictures, colour and weight.
#pragma once

#include "vbaltreenodes.h"

#include <QColor>
#include <QTreeWidgetItem>
#include <QVariant>

class vbalTreeView;

class vbalTreeNode : public QTreeWidgetItem {
public:
    ~vbalTreeNode() override;

    QString Key() const { return key_; }
    QString Text() const { return text(0); }
    void setText(const QString& text) { QTreeWidgetItem::setText(0, text); }
    QVariant Tag() const { return tag_; }
    void setTag(const QVariant& tag) { tag_ = tag; }

    int Image() const { return image_; }
    void setImage(int image);
    int SelectedImage() const { return selectedImage_; }
    void setSelectedImage(int image);

    QColor ForeColor() const;
    void setForeColor(const QColor& colour);
    bool Bold() const { return font(0).bold(); }
    void setBold(bool bold);

    bool Expanded() const;
    void setExpanded(bool expanded);
    bool Selected() const;
    // Makes the node the tree's current node, without raising the tree's click events.
    void setSelected(bool selected);
    void EnsureVisible();

    vbalTreeNode* Parent() const { return static_cast<vbalTreeNode*>(parent()); }
    // The node's children, made first when they are still to come.
    vbalTreeNodes Children();
    // Whether the node's children are made when first needed (see vbalTreeView); the node
    // shows the expand mark meanwhile.
    bool ChildrenToCome() const { return toCome_; }
    void setChildrenToCome(bool toCome);
    // Appends a child node; the key must be unused in the tree (ControlError 35602).
    vbalTreeNode* AddChildNode(const QString& key, const QString& text, int image = -1,
                               int selectedImage = -1);

    // The picture is the tree's, by the node's image positions, given when asked for: a node
    // holds no icon of its own, which makes a tree of many nodes cheaper to build.
    QVariant data(int column, int role) const override;

private:
    friend class vbalTreeView;
    vbalTreeNode(vbalTreeView* tree, const QString& key, const QString& text, int image, int selectedImage);
    void applyIcon();

    vbalTreeView* tree_;
    QString key_;
    QVariant tag_;
    int image_;
    int selectedImage_;
    bool toCome_ = false;
};
