/*
 * Keeps a node's own record and passes on to the tree whatever concerns the view. Setters of looks
 * store the value first, then call changed(), so the tree finds the new value when told. Expansion
 * and selection are not stored here: they are asked of the tree and set through it. Children() and
 * opening a node first build children still to come.
 */
#include "vbaltreenode.h"

#include "vbaltreeview.h"

vbalTreeNode::vbalTreeNode(vbalTreeView* tree, const QString& key, const QString& text, int image,
                           int selectedImage)
    : tree_(tree), image_(image), selectedImage_(selectedImage), key_(key), text_(text) {}

void vbalTreeNode::changed() {
    tree_->nodeChanged(this);
}

void vbalTreeNode::setText(const QString& text) {
    text_ = text;
    changed();
}

vbalTreeNodes vbalTreeNode::Children() {
    if (toCome_) tree_->buildChildren(this);
    return vbalTreeNodes(tree_, this);
}

void vbalTreeNode::setChildrenToCome(bool toCome) {
    // The same value again must stop here: two calls with true would otherwise add 2 to the tree's
    // count for one node.
    if (toCome == toCome_) return;
    toCome_ = toCome;
    tree_->toCome_ += toCome ? 1 : -1;
    // The expand mark follows.
    if (children_.empty()) changed();
}

void vbalTreeNode::setImage(int image) {
    image_ = image;
    changed();
}

void vbalTreeNode::setSelectedImage(int image) {
    selectedImage_ = image;
    changed();
}

void vbalTreeNode::setForeColor(const QColor& colour) {
    fore_ = colour;
    changed();
}

void vbalTreeNode::setBold(bool bold) {
    bold_ = bold;
    boldSet_ = true;
    changed();
}

bool vbalTreeNode::Expanded() const {
    // A node still gathered, or never opened since its children were to come, is closed.
    if (toCome_ || !tree_->shows(this)) return false;
    return tree_->isExpanded(tree_->IndexOf(const_cast<vbalTreeNode*>(this)));
}

void vbalTreeNode::setExpanded(bool expanded) {
    // Built before opening, as Expanded() answers false while children are to come; closing builds
    // nothing.
    if (expanded && toCome_) tree_->buildChildren(this);
    tree_->setExpanded(tree_->IndexOf(this), expanded);
}

bool vbalTreeNode::Selected() const {
    return tree_->SelectedItem() == this;
}

void vbalTreeNode::setSelected(bool selected) {
    if (selected) {
        tree_->setSelectedItem(this);
    } else if (Selected()) {
        // Reached only for the current node, so deselecting another one leaves the selection
        // alone.
        tree_->setSelectedItem(nullptr);
    }
}

void vbalTreeNode::EnsureVisible() {
    // The view opens the node's parents as it scrolls to it.
    tree_->scrollTo(tree_->IndexOf(this));
}

vbalTreeNode* vbalTreeNode::AddChildNode(const QString& key, const QString& text, int image,
                                         int selectedImage) {
    // Children() builds those to come first, so the new node follows them and its key is checked
    // against theirs too.
    return Children().Add(QString(), vbalTreeNodes::etvwLast, key, text, image, selectedImage);
}
