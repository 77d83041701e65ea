/*
 * A handle on one list of siblings, the parent's children or, with a null parent, the tree's top
 * level. It holds no nodes itself, so Count and Item read the list as it stands at the call. Keys
 * are looked up in the whole tree, then narrowed to the parent.
 */
#include "vbaltreenodes.h"

#include "grid/controlerror.h"
#include "vbaltreeview.h"

int vbalTreeNodes::Count() const {
    return int(parent_ ? parent_->children_.size() : tree_->top_.size());
}

vbalTreeNode* vbalTreeNodes::Item(int index) const {
    ++tree_->work_;
    if (index < 1 || index > Count()) throw ControlError::indexOutOfBounds();
    return parent_ ? parent_->children_[size_t(index - 1)] : tree_->top_[size_t(index - 1)];
}

vbalTreeNode* vbalTreeNodes::Item(const QString& key) const {
    vbalTreeNode* node = key.isEmpty() ? nullptr : tree_->find(key);
    // Only direct children match: a grandchild's key is refused here, though the top level's
    // collection finds it.
    if (!node || (parent_ && node->parent_ != parent_)) throw ControlError::elementNotFound();
    return node;
}

bool vbalTreeNodes::Exists(const QString& key) const {
    vbalTreeNode* node = key.isEmpty() ? nullptr : tree_->find(key);
    return node && (!parent_ || node->parent_ == parent_);
}

vbalTreeNode* vbalTreeNodes::Add(const QString& relativeKey, int relationship, const QString& key,
                                 const QString& text, int image, int selectedImage) {
    if (!key.isEmpty() && tree_->find(key)) throw ControlError::keyNotUnique();

    // Where the node goes: under `parent` (nullptr: the top level) at `position` (-1: last).
    vbalTreeNode* parent = parent_;
    // Next, previous and child without a relative key also end up last.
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
            // The relative's siblings take the node, even outside this collection; etvwFirst and
            // etvwLast keep their position, now meaning the ends of that list.
            parent = relative->parent_;
            // Rows count from 0: beside a relative at row 2, next gives 3 and previous gives 2,
            // the relative's own place.
            if (relationship == etvwNext || relationship == etvwPrevious)
                position = relationship == etvwNext ? relative->row_ + 1 : relative->row_;
        }
    }

    vbalTreeNode* node = tree_->makeNode(key, text, image, selectedImage);
    tree_->insertNode(parent, position, node);
    return node;
}

void vbalTreeNodes::Remove(const QString& key) {
    // Item throws before anything is removed, also for a key outside this collection.
    tree_->removeNode(Item(key));
}

void vbalTreeNodes::Clear() {
    tree_->clearChildren(parent_);
}
