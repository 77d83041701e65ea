#include "vbaltreeview.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

// The view's model of the tree's records. An index's internal pointer is the node's parent
// (nullptr for the top level), so an index names a node by its parent and row, and a parent
// index is made from the parent's own row.
class vbalTreeModel : public QAbstractItemModel {
public:
    explicit vbalTreeModel(vbalTreeView* tree) : QAbstractItemModel(tree), tree_(tree) {}

    QModelIndex indexOf(const vbalTreeNode* node) const { return createIndex(node->row_, 0, node->parent_); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override {
        ++tree_->work_;
        if (column != 0 || row < 0) return QModelIndex();
        if (!parent.isValid()) return row < tree_->shownTop_ ? createIndex(row, 0, nullptr) : QModelIndex();
        vbalTreeNode* node = tree_->NodeAt(parent);
        if (!node || row >= int(node->children_.size())) return QModelIndex();
        return createIndex(row, 0, node);
    }

    QModelIndex parent(const QModelIndex& child) const override {
        ++tree_->work_;
        const auto* parent =
            child.isValid() ? static_cast<const vbalTreeNode*>(child.internalPointer()) : nullptr;
        return parent ? indexOf(parent) : QModelIndex();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        ++tree_->work_;
        if (!parent.isValid()) return tree_->shownTop_;
        const vbalTreeNode* node = parent.column() == 0 ? tree_->NodeAt(parent) : nullptr;
        return node ? int(node->children_.size()) : 0;
    }

    int columnCount(const QModelIndex& = QModelIndex()) const override { return 1; }

    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override {
        ++tree_->work_;
        if (!parent.isValid()) return tree_->shownTop_ > 0;
        const vbalTreeNode* node = parent.column() == 0 ? tree_->NodeAt(parent) : nullptr;
        return node && (node->toCome_ || !node->children_.empty());
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        ++tree_->work_;
        const vbalTreeNode* node = tree_->NodeAt(index);
        if (!node) return QVariant();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return node->text_;
        case Qt::DecorationRole:
            // The picture is the tree's, by the node's image positions, given when asked for.
            return QVariant(tree_->iconFor(node->image_, node->selectedImage_));
        case Qt::ForegroundRole:
            return node->fore_.isValid() ? QVariant(QBrush(node->fore_)) : QVariant();
        case Qt::FontRole: {
            if (!node->boldSet_) return QVariant();
            QFont font; // only the weight is the node's: the rest is the view's font
            font.setBold(node->bold_);
            return font;
        }
        default:
            return QVariant();
        }
    }

    using QAbstractItemModel::beginInsertRows;
    using QAbstractItemModel::beginRemoveRows;
    using QAbstractItemModel::beginResetModel;
    using QAbstractItemModel::endInsertRows;
    using QAbstractItemModel::endRemoveRows;
    using QAbstractItemModel::endResetModel;

private:
    vbalTreeView* tree_;
};

namespace {

// Numbers the nodes from `from` on by their place in the list; the nodes stepped over.
quint64 renumber(std::vector<vbalTreeNode*>& nodes, size_t from, int vbalTreeNode::*row) {
    for (size_t i = from; i < nodes.size(); ++i)
        nodes[i]->*row = int(i);
    return from < nodes.size() ? nodes.size() - from : 0;
}

} // namespace

template <typename F> void vbalTreeView::raise(F&& emitEvent) {
    try {
        emitEvent();
    } catch (const std::exception& e) {
        qWarning() << objectName() << "event handler failed:" << e.what();
    }
}

vbalTreeView::vbalTreeView(QWidget* parent) : QTreeView(parent), model_(new vbalTreeModel(this)) {
    setModel(model_);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    viewport()->setMouseTracking(true);
    // A node whose children are to come gets them as it opens (the mark, the keys, a double
    // click); the view lays the new rows out.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        vbalTreeNode* node = NodeAt(index);
        if (node && node->toCome_) raise([&] { buildChildren(node); });
    });
}

vbalTreeView::~vbalTreeView() {
    clearChildren(nullptr);
}

QModelIndex vbalTreeView::IndexOf(vbalTreeNode* node) {
    ++work_;
    if (!node) return QModelIndex();
    if (!shows(node)) flushPending();
    return model_->indexOf(node);
}

vbalTreeNode* vbalTreeView::NodeAt(const QModelIndex& index) const {
    ++work_;
    if (!index.isValid() || index.model() != model_) return nullptr;
    const auto* parent = static_cast<const vbalTreeNode*>(index.internalPointer());
    const size_t row = size_t(index.row());
    if (parent) return row < parent->children_.size() ? parent->children_[row] : nullptr;
    return index.row() < shownTop_ ? top_[row] : nullptr;
}

void vbalTreeView::nodeChanged(vbalTreeNode* node) {
    if (!shows(node)) return;
    const QModelIndex index = model_->indexOf(node);
    emit model_->dataChanged(index, index);
}

bool vbalTreeView::shows(const vbalTreeNode* node) const {
    ++work_;
    while (node->parent_) {
        node = node->parent_;
        ++work_;
    }
    return node->row_ < shownTop_ && top_[size_t(node->row_)] == node;
}

vbalTreeNode* vbalTreeView::makeNode(const QString& key, const QString& text, int image, int selectedImage) {
    auto* node = new vbalTreeNode(this, key, text, image, selectedImage);
    if (key.isEmpty())
        ++unkeyed_;
    else
        keys_.insert(key, node);
    return node;
}

void vbalTreeView::insertNode(vbalTreeNode* parent, int position, vbalTreeNode* node) {
    if (!parent) {
        if (position < 0 && !redraw_) {
            // Gathered: the view is told when redraw comes back on.
            node->row_ = int(top_.size());
            top_.push_back(node);
            return;
        }
        flushPending();
        const int at = position < 0 ? int(top_.size()) : position;
        model_->beginInsertRows(QModelIndex(), at, at);
        top_.insert(top_.begin() + at, node);
        work_ += renumber(top_, size_t(at), &vbalTreeNode::row_);
        ++shownTop_;
        model_->endInsertRows();
        return;
    }
    std::vector<vbalTreeNode*>& children = parent->children_;
    const int at = position < 0 ? int(children.size()) : position;
    const bool shown = shows(parent);
    node->parent_ = parent;
    if (shown) model_->beginInsertRows(model_->indexOf(parent), at, at);
    children.insert(children.begin() + at, node);
    work_ += renumber(children, size_t(at), &vbalTreeNode::row_);
    if (shown) model_->endInsertRows();
}

void vbalTreeView::removeNode(vbalTreeNode* node) {
    vbalTreeNode* parent = node->parent_;
    std::vector<vbalTreeNode*>& list = parent ? parent->children_ : top_;
    const int at = node->row_;
    const bool shown = shows(node);
    if (shown) model_->beginRemoveRows(parent ? model_->indexOf(parent) : QModelIndex(), at, at);
    list.erase(list.begin() + at);
    work_ += renumber(list, size_t(at), &vbalTreeNode::row_);
    if (shown && !parent) --shownTop_;
    if (shown) model_->endRemoveRows();
    destroy(node, true);
}

void vbalTreeView::clearChildren(vbalTreeNode* parent) {
    std::vector<vbalTreeNode*> gone;
    if (!parent) {
        // The whole tree: the view is told once, and the records are freed without looking
        // anything up, the keys with them.
        model_->beginResetModel();
        gone.swap(top_);
        shownTop_ = 0;
        keys_.clear();
        unkeyed_ = 0;
        toCome_ = 0;
        pressed_ = nullptr;
        model_->endResetModel();
        for (vbalTreeNode* node : gone)
            destroy(node, false);
        return;
    }
    if (parent->children_.empty()) return;
    const bool shown = shows(parent);
    if (shown) model_->beginRemoveRows(model_->indexOf(parent), 0, int(parent->children_.size()) - 1);
    gone.swap(parent->children_);
    if (shown) model_->endRemoveRows();
    for (vbalTreeNode* node : gone)
        destroy(node, true);
}

void vbalTreeView::destroy(vbalTreeNode* node, bool forget) {
    ++work_;
    for (vbalTreeNode* child : node->children_)
        destroy(child, forget);
    if (forget) {
        if (node->toCome_) --toCome_;
        if (node->key_.isEmpty()) {
            --unkeyed_;
        } else {
            auto it = keys_.find(node->key_);
            if (it != keys_.end() && it.value() == node) keys_.erase(it);
        }
        if (pressed_ == node) pressed_ = nullptr;
    }
    delete node;
}

void vbalTreeView::setChildBuilder(ChildBuilder build, ParentOfKey parentOf) {
    childBuilder_ = std::move(build);
    parentOf_ = std::move(parentOf);
}

vbalTreeNode* vbalTreeView::find(const QString& key) {
    ++work_;
    vbalTreeNode* node = keys_.value(key, nullptr);
    if (node || toCome_ == 0 || !parentOf_) return node;
    const QString parentKey = parentOf_(key);
    if (parentKey.isEmpty() || parentKey == key) return nullptr;
    vbalTreeNode* parent = find(parentKey);
    if (!parent || !parent->toCome_) return nullptr;
    buildChildren(parent);
    return keys_.value(key, nullptr);
}

void vbalTreeView::buildChildren(vbalTreeNode* node) {
    // Marked done first: the builder adds through the same calls that would build again.
    node->setChildrenToCome(false);
    if (childBuilder_) childBuilder_(node);
}

void vbalTreeView::flushPending() {
    if (shownTop_ == int(top_.size())) return;
    model_->beginInsertRows(QModelIndex(), shownTop_, int(top_.size()) - 1);
    shownTop_ = int(top_.size());
    model_->endInsertRows();
}

QIcon vbalTreeView::iconFor(int image, int selectedImage) {
    if (image < 0 && selectedImage < 0) return QIcon();
    const qint64 key = (qint64(quint32(image)) << 32) | quint32(selectedImage);
    auto it = icons_.constFind(key);
    if (it != icons_.constEnd()) return it.value();
    QIcon icon;
    const QSize size = images_.IconSize();
    if (image >= 0) icon.addPixmap(images_.Icon(image).pixmap(size), QIcon::Normal);
    if (selectedImage >= 0 && selectedImage != image)
        icon.addPixmap(images_.Icon(selectedImage).pixmap(size), QIcon::Selected);
    icons_.insert(key, icon);
    return icon;
}

void vbalTreeView::setImageList(const vbalImageList& list) {
    images_ = list;
    icons_.clear();
    setIconSize(list.IconSize());
    // Nodes made before keep their positions and take the new pictures, which they ask the
    // tree for as they are drawn.
    viewport()->update();
}

void vbalTreeView::setRedraw(bool on) {
    if (on == redraw_) return;
    redraw_ = on;
    if (!on) {
        setUpdatesEnabled(false);
        return;
    }
    flushPending();
    setUpdatesEnabled(true);
}

vbalTreeNode* vbalTreeView::SelectedItem() const {
    return NodeAt(currentIndex());
}

void vbalTreeView::setSelectedItem(vbalTreeNode* node) {
    // From code: no click events (userInput_ is not raised here).
    setCurrentIndex(IndexOf(node));
}

void vbalTreeView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    vbalTreeNode* node = NodeAt(index);
    // A press on the expand mark opens or closes the node; it is not a click on the node.
    if (node && pos.x() < visualRect(index).left()) node = nullptr;
    pressed_ = event->button() == Qt::LeftButton ? node : nullptr;
    ++userInput_;
    QTreeView::mousePressEvent(event);
    --userInput_;
}

void vbalTreeView::mouseReleaseEvent(QMouseEvent* event) {
    vbalTreeNode* node = NodeAt(indexAt(event->position().toPoint()));
    const bool click = event->button() == Qt::LeftButton && node && node == pressed_;
    pressed_ = nullptr;
    ++userInput_;
    QTreeView::mouseReleaseEvent(event);
    --userInput_;
    // The release may have changed the tree (a handler of the current node's change): the
    // node is looked up again.
    if (click && (node = NodeAt(indexAt(event->position().toPoint())))) raise([&] { emit NodeClick(node); });
}

void vbalTreeView::mouseMoveEvent(QMouseEvent* event) {
    ++userInput_;
    QTreeView::mouseMoveEvent(event);
    --userInput_;
    int button = 0, shift = 0;
    if (event->buttons() & Qt::LeftButton) button |= 1;
    if (event->buttons() & Qt::RightButton) button |= 2;
    if (event->buttons() & Qt::MiddleButton) button |= 4;
    if (event->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (event->modifiers() & Qt::ControlModifier) shift |= 2;
    if (event->modifiers() & Qt::AltModifier) shift |= 4;
    const QPoint p = viewport()->mapTo(this, event->position().toPoint());
    raise([&] { emit MouseMove(button, shift, p.x(), p.y()); });
}

void vbalTreeView::keyPressEvent(QKeyEvent* event) {
    ++userInput_;
    QTreeView::keyPressEvent(event);
    --userInput_;
}

void vbalTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    if (userInput_ > 0 && current.isValid()) raise([&] { emit SelectedNodeChanged(NodeAt(current)); });
}
