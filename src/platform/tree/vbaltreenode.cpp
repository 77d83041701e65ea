#include "vbaltreenode.h"

#include "vbaltreeview.h"

vbalTreeNode::vbalTreeNode(vbalTreeView* tree, const QString& key, const QString& text, int image,
                           int selectedImage)
    : QTreeWidgetItem(QTreeWidgetItem::UserType), tree_(tree), key_(key), image_(image),
      selectedImage_(selectedImage) {
    QTreeWidgetItem::setText(0, text);
}

vbalTreeNode::~vbalTreeNode() {
    // The tree forgets the node's key; while the tree clears itself it forgets them all at once.
    if (tree_ && !tree_->clearing_) {
        if (toCome_) --tree_->toCome_;
        tree_->forget(this);
    }
}

vbalTreeNodes vbalTreeNode::Children() {
    if (toCome_) tree_->buildChildren(this);
    return vbalTreeNodes(tree_, this);
}

void vbalTreeNode::setChildrenToCome(bool toCome) {
    if (toCome == toCome_) return;
    toCome_ = toCome;
    tree_->toCome_ += toCome ? 1 : -1;
    setChildIndicatorPolicy(toCome ? QTreeWidgetItem::ShowIndicator
                                   : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

QVariant vbalTreeNode::data(int column, int role) const {
    if (column == 0 && role == Qt::DecorationRole) return QVariant(tree_->iconFor(image_, selectedImage_));
    return QTreeWidgetItem::data(column, role);
}

void vbalTreeNode::applyIcon() {
    // The view asks for the picture again.
    if (treeWidget()) emitDataChanged();
}

void vbalTreeNode::setImage(int image) {
    image_ = image;
    applyIcon();
}

void vbalTreeNode::setSelectedImage(int image) {
    selectedImage_ = image;
    applyIcon();
}

QColor vbalTreeNode::ForeColor() const {
    const QBrush brush = foreground(0);
    return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

void vbalTreeNode::setForeColor(const QColor& colour) {
    setForeground(0, colour.isValid() ? QBrush(colour) : QBrush());
}

void vbalTreeNode::setBold(bool bold) {
    QFont f = font(0);
    f.setBold(bold);
    setFont(0, f);
}

bool vbalTreeNode::Expanded() const {
    return treeWidget() ? isExpanded() : false;
}

void vbalTreeNode::setExpanded(bool expanded) {
    if (!treeWidget()) tree_->flushPending();
    if (expanded && toCome_) tree_->buildChildren(this);
    QTreeWidgetItem::setExpanded(expanded);
}

bool vbalTreeNode::Selected() const {
    return treeWidget() && tree_->currentItem() == this;
}

void vbalTreeNode::setSelected(bool selected) {
    if (selected) {
        tree_->setSelectedItem(this);
    } else if (Selected()) {
        tree_->setSelectedItem(nullptr);
    }
}

void vbalTreeNode::EnsureVisible() {
    if (!treeWidget()) tree_->flushPending();
    tree_->scrollToItem(this);
}

vbalTreeNode* vbalTreeNode::AddChildNode(const QString& key, const QString& text, int image,
                                         int selectedImage) {
    return Children().Add(QString(), vbalTreeNodes::etvwLast, key, text, image, selectedImage);
}
