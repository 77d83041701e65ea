#include "vbaltreenodes.h"

#include "grid/controlerror.h"
#include "vbaltreeview.h"

int vbalTreeNodes::Count() const {
    return parent_ ? parent_->childCount() : tree_->topCount();
}

vbalTreeNode* vbalTreeNodes::Item(int index) const {
    if (index < 1 || index > Count()) throw ControlError::indexOutOfBounds();
    if (parent_) return static_cast<vbalTreeNode*>(parent_->child(index - 1));
    return tree_->topAt(index - 1);
}

vbalTreeNode* vbalTreeNodes::Item(const QString& key) const {
    vbalTreeNode* node = key.isEmpty() ? nullptr : tree_->find(key);
    if (!node || (parent_ && node->parent() != parent_)) throw ControlError::elementNotFound();
    return node;
}

bool vbalTreeNodes::Exists(const QString& key) const {
    vbalTreeNode* node = key.isEmpty() ? nullptr : tree_->find(key);
    return node && (!parent_ || node->parent() == parent_);
}

vbalTreeNode* vbalTreeNodes::Add(const QString& relativeKey, int relationship, const QString& key,
                                 const QString& text, int image, int selectedImage) {
    if (!key.isEmpty() && tree_->find(key)) throw ControlError::keyNotUnique();

    // Where the node goes: under `parent` (nullptr: the top level) at `position` (-1: last).
    QTreeWidgetItem* parent = parent_;
    int position = relationship == etvwFirst ? 0 : -1;
    if (!relativeKey.isEmpty()) {
        vbalTreeNode* relative = tree_->find(relativeKey);
        if (!relative) throw ControlError::elementNotFound();
        if (relationship == etvwChild) {
            // After the children to come, as they would have been there before it.
            if (relative->ChildrenToCome()) tree_->buildChildren(relative);
            parent = relative;
            position = -1;
        } else {
            parent = relative->parent();
            if (relationship == etvwNext || relationship == etvwPrevious) {
                if (!parent && !relative->treeWidget()) tree_->flushPending();
                const int at = parent ? parent->indexOfChild(relative) : tree_->indexOfTopLevelItem(relative);
                position = relationship == etvwNext ? at + 1 : at;
            }
        }
    }

    vbalTreeNode* node = tree_->makeNode(key, text, image, selectedImage);
    if (parent) {
        if (position < 0)
            parent->addChild(node);
        else
            parent->insertChild(position, node);
    } else if (position < 0 && !tree_->redraw_) {
        tree_->pending_.append(node);
    } else {
        tree_->flushPending();
        if (position < 0)
            tree_->addTopLevelItem(node);
        else
            tree_->insertTopLevelItem(position, node);
    }
    return node;
}

void vbalTreeNodes::Remove(const QString& key) {
    vbalTreeNode* node = Item(key);
    tree_->pending_.removeOne(node);
    delete node;
}

void vbalTreeNodes::Clear() {
    if (!parent_) {
        tree_->clearing_ = true;
        tree_->keys_.clear();
        tree_->unkeyed_ = 0;
        tree_->toCome_ = 0;
        tree_->pressed_ = nullptr;
        qDeleteAll(tree_->pending_);
        tree_->pending_.clear();
        tree_->clear();
        tree_->clearing_ = false;
        return;
    }
    const QList<QTreeWidgetItem*> children = parent_->takeChildren();
    qDeleteAll(children);
}
