// A collection of tree nodes: the tree's top level (vbalTreeView::Nodes) or a node's
// children (vbalTreeNode::Children). A small handle; nodes are numbered from 1.
#pragma once

#include <QString>

class vbalTreeView;
class vbalTreeNode;

class vbalTreeNodes {
public:
    // Where Add puts the new node, relative to the node named by the relative key.
    enum Relationship { etvwFirst = 0, etvwLast = 1, etvwNext = 2, etvwPrevious = 3, etvwChild = 4 };

    vbalTreeNodes(vbalTreeView* tree, vbalTreeNode* parent) : tree_(tree), parent_(parent) {}

    int Count() const;
    // ControlError 35600 outside 1..Count.
    vbalTreeNode* Item(int index) const;
    // The node with that key: anywhere in the tree for its top level, among the children
    // for a node's children. ControlError 35601 when there is none.
    vbalTreeNode* Item(const QString& key) const;
    bool Exists(const QString& key) const;

    // Adds a node. Without a relative key the node goes to this collection (first for
    // etvwFirst, else last); with one it goes beside the relative or, for etvwChild, under
    // it. A key already used in the tree is refused (35602), an unknown relative too (35601).
    vbalTreeNode* Add(const QString& relativeKey, int relationship, const QString& key, const QString& text,
                      int image = -1, int selectedImage = -1);
    // Removes the node with that key and its children (35601 when there is none).
    void Remove(const QString& key);
    // Removes every node of the collection.
    void Clear();

private:
    vbalTreeView* tree_;
    vbalTreeNode* parent_;
};
