#include "vbaltreeview.h"

#include <QDebug>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

template <typename F> void vbalTreeView::raise(F&& emitEvent) {
    try {
        emitEvent();
    } catch (const std::exception& e) {
        qWarning() << objectName() << "event handler failed:" << e.what();
    }
}

vbalTreeView::vbalTreeView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    viewport()->setMouseTracking(true);
    // A node whose children are to come gets them as it opens (the mark, the keys, a double
    // click); the view lays the new rows out.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        auto* node = static_cast<vbalTreeNode*>(item);
        if (node->toCome_) raise([&] { buildChildren(node); });
    });
}

vbalTreeView::~vbalTreeView() {
    // Delete the nodes while the tree can still be told; they need not forget their keys.
    clearing_ = true;
    qDeleteAll(pending_);
    pending_.clear();
    clear();
    toCome_ = 0;
}

vbalTreeNode* vbalTreeView::makeNode(const QString& key, const QString& text, int image, int selectedImage) {
    vbalTreeNode* node = new vbalTreeNode(this, key, text, image, selectedImage);
    if (key.isEmpty())
        ++unkeyed_;
    else
        keys_.insert(key, node);
    return node;
}

void vbalTreeView::setChildBuilder(ChildBuilder build, ParentOfKey parentOf) {
    childBuilder_ = std::move(build);
    parentOf_ = std::move(parentOf);
}

vbalTreeNode* vbalTreeView::find(const QString& key) {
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

void vbalTreeView::forget(vbalTreeNode* node) {
    if (node->key_.isEmpty()) {
        --unkeyed_;
        return;
    }
    auto it = keys_.find(node->key_);
    if (it != keys_.end() && it.value() == node) keys_.erase(it);
    if (pressed_ == node) pressed_ = nullptr;
}

void vbalTreeView::flushPending() {
    if (pending_.isEmpty()) return;
    addTopLevelItems(pending_);
    pending_.clear();
}

vbalTreeNode* vbalTreeView::topAt(int index) const {
    const int shown = topLevelItemCount();
    return static_cast<vbalTreeNode*>(index < shown ? topLevelItem(index) : pending_[index - shown]);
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
    return static_cast<vbalTreeNode*>(currentItem());
}

void vbalTreeView::setSelectedItem(vbalTreeNode* node) {
    if (node && !node->treeWidget()) flushPending();
    // From code: no click events (userInput_ is not raised here).
    setCurrentItem(node);
}

void vbalTreeView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    // A press on the expand mark opens or closes the node; it is not a click on the node.
    if (item && pos.x() < visualItemRect(item).left()) item = nullptr;
    pressed_ = event->button() == Qt::LeftButton ? item : nullptr;
    ++userInput_;
    QTreeWidget::mousePressEvent(event);
    --userInput_;
}

void vbalTreeView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    const bool click = event->button() == Qt::LeftButton && item && item == pressed_;
    pressed_ = nullptr;
    ++userInput_;
    QTreeWidget::mouseReleaseEvent(event);
    --userInput_;
    if (click) raise([&] { emit NodeClick(static_cast<vbalTreeNode*>(item)); });
}

void vbalTreeView::mouseMoveEvent(QMouseEvent* event) {
    ++userInput_;
    QTreeWidget::mouseMoveEvent(event);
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
    QTreeWidget::keyPressEvent(event);
    --userInput_;
}

void vbalTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeWidget::currentChanged(current, previous);
    if (userInput_ > 0 && current.isValid())
        raise([&] { emit SelectedNodeChanged(static_cast<vbalTreeNode*>(itemFromIndex(current))); });
}
