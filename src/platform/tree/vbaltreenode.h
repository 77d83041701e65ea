// One node of the category tree: a key unique in its tree (or empty), a text, a tag, the
// image-list positions of its normal and selected pictures, colour and weight.
//
// A node is a plain record the tree owns and its model shows; it is no widget item, so a tree
// of a hundred thousand nodes is made and cleared at the cost of its records.
#pragma once

#include "vbaltreenodes.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <vector>

class vbalTreeView;
class vbalTreeModel;

class vbalTreeNode {
public:
    vbalTreeNode(const vbalTreeNode&) = delete;
    vbalTreeNode& operator=(const vbalTreeNode&) = delete;

    QString Key() const { return key_; }
    QString Text() const { return text_; }
    void setText(const QString& text);
    QVariant Tag() const { return tag_; }
    void setTag(const QVariant& tag) { tag_ = tag; }

    int Image() const { return image_; }
    void setImage(int image);
    int SelectedImage() const { return selectedImage_; }
    void setSelectedImage(int image);

    // Invalid when the node has no colour of its own (the tree's colour).
    QColor ForeColor() const { return fore_; }
    void setForeColor(const QColor& colour);
    bool Bold() const { return bold_; }
    void setBold(bool bold);

    bool Expanded() const;
    void setExpanded(bool expanded);
    bool Selected() const;
    // Makes the node the tree's current node, without raising the tree's click events.
    void setSelected(bool selected);
    void EnsureVisible();

    vbalTreeNode* Parent() const { return parent_; }
    // The node's children, made first when they are still to come.
    vbalTreeNodes Children();
    // Whether the node's children are made when first needed (see vbalTreeView); the node
    // shows the expand mark meanwhile.
    bool ChildrenToCome() const { return toCome_; }
    void setChildrenToCome(bool toCome);
    // Appends a child node; the key must be unused in the tree (ControlError 35602).
    vbalTreeNode* AddChildNode(const QString& key, const QString& text, int image = -1,
                               int selectedImage = -1);

private:
    friend class vbalTreeView;
    friend class vbalTreeNodes;
    friend class vbalTreeModel;
    vbalTreeNode(vbalTreeView* tree, const QString& key, const QString& text, int image, int selectedImage);
    ~vbalTreeNode() = default;
    // Tells the view the node's looks changed, when it shows the node.
    void changed();

    vbalTreeView* tree_;
    vbalTreeNode* parent_ = nullptr;
    std::vector<vbalTreeNode*> children_;
    // The node's place among its parent's children (or the tree's top level).
    int row_ = 0;
    int image_;
    int selectedImage_;
    bool toCome_ = false;
    bool bold_ = false;
    bool boldSet_ = false; // the weight is the node's own, bold or not
    QString key_;
    QString text_;
    QVariant tag_;
    QColor fore_;
};
