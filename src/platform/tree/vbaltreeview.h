// vbalTreeView: the category tree. Keyed nodes (a key names one node in the whole tree),
// pictures from an image list by position, a redraw switch for bulk builds, and the events
// the track list handles.
//
//   tree.setRedraw(false);
//   tree.Nodes().Clear();
//   tree.Nodes().Add("", vbalTreeNodes::etvwLast, "all_database", "Entire Database", 5, 5);
//   vbalTreeNode* artist = tree.Nodes().Add("", vbalTreeNodes::etvwLast, "@12", "Abba", 0, 0);
//   artist->AddChildNode("@12_34", "Arrival", 2, 2);
//   tree.setRedraw(true);
//
// The nodes are records the tree keeps (the top level in one array, each node's children in
// its own) and a model of its own shows them to the view, so a tree of a hundred thousand
// nodes costs little to make and to clear: Clear frees the records at once and tells the view
// once. While redraw is off, nodes appended at the top level are gathered and handed to the
// view in one batch when redraw comes back on (or when something needs them shown).
//
// Children on demand: a node marked setChildrenToCome(true) shows the expand mark and has its
// children made by the child builder the first time anything needs them: its expansion (mouse,
// keys or code), Children(), or a key looked up anywhere in the tree whose parent key (as the
// builder's parentOf gives it) names that node. Until then they are not in NodeCount().
//
// NodeClick is raised when the user clicks a node; SelectedNodeChanged whenever the user
// moves the current node with the mouse or the keys. Setting Selected from code raises
// neither. An exception that leaves an event handler is stopped here (and logged): it must
// not unwind through the event loop.
#pragma once

#include "grid/vbalimagelist.h"
#include "vbaltreenode.h"
#include "vbaltreenodes.h"

#include <functional>
#include <QHash>
#include <QTreeView>
#include <vector>

class vbalTreeModel;

class vbalTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit vbalTreeView(QWidget* parent = nullptr);
    ~vbalTreeView() override;

    vbalTreeNodes Nodes() { return vbalTreeNodes(this, nullptr); }
    // Every node of the tree made so far, at any depth (children still to come are not counted).
    int NodeCount() const { return int(keys_.size()) + unkeyed_; }

    // Makes the children of a node marked as having children to come; `parentOf` names the
    // key of the node a key's node would be a child of (empty: none such).
    using ChildBuilder = std::function<void(vbalTreeNode* node)>;
    using ParentOfKey = std::function<QString(const QString& key)>;
    void setChildBuilder(ChildBuilder build, ParentOfKey parentOf);
    // Nodes whose children are still to come.
    int NodesWithChildrenToCome() const { return toCome_; }

    const vbalImageList& ImageList() const { return images_; }
    void setImageList(const vbalImageList& list);

    bool Redraw() const { return redraw_; }
    void setRedraw(bool on);

    // The current node, nullptr when none.
    vbalTreeNode* SelectedItem() const;
    void setSelectedItem(vbalTreeNode* node);

    // The steps the tree has taken over its node records and the questions the view has asked
    // of its model, so far: the work a test counts to show how it grows with the tree.
    quint64 WorkDone() const { return work_; }

    // The view's index of a node (shown first when it is still gathered), and the node of an
    // index of this view's model (nullptr for none).
    QModelIndex IndexOf(vbalTreeNode* node);
    vbalTreeNode* NodeAt(const QModelIndex& index) const;

signals:
    void NodeClick(vbalTreeNode* node);
    void SelectedNodeChanged(vbalTreeNode* node);
    void MouseMove(int Button, int Shift, int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class vbalTreeNode;
    friend class vbalTreeNodes;
    friend class vbalTreeModel;

    // The node with that key, making the children of its parent first when they are to come.
    vbalTreeNode* find(const QString& key);
    void buildChildren(vbalTreeNode* node);
    vbalTreeNode* makeNode(const QString& key, const QString& text, int image, int selectedImage);
    // Puts a new node under `parent` (nullptr: the top level) at `position` (-1: last).
    void insertNode(vbalTreeNode* parent, int position, vbalTreeNode* node);
    // Takes a node and its children out of the tree and frees them.
    void removeNode(vbalTreeNode* node);
    // Frees the children of a node (nullptr: every node of the tree).
    void clearChildren(vbalTreeNode* parent);
    // Frees a node and its children; with `forget`, their keys and marks go too.
    void destroy(vbalTreeNode* node, bool forget);
    // Tells the view a node's looks changed, when it has the node.
    void nodeChanged(vbalTreeNode* node);
    // Whether the view has the node: its top-level ancestor is not still gathered.
    bool shows(const vbalTreeNode* node) const;
    // Hands the gathered top-level nodes to the view.
    void flushPending();
    QIcon iconFor(int image, int selectedImage);
    template <typename F> void raise(F&& emitEvent);

    vbalTreeModel* model_;
    std::vector<vbalTreeNode*> top_; // the top level, gathered nodes at the end
    int shownTop_ = 0;               // the top-level nodes the view has
    QHash<QString, vbalTreeNode*> keys_;
    int unkeyed_ = 0;
    int toCome_ = 0;
    ChildBuilder childBuilder_;
    ParentOfKey parentOf_;
    vbalImageList images_;
    QHash<qint64, QIcon> icons_;
    bool redraw_ = true;
    int userInput_ = 0;
    vbalTreeNode* pressed_ = nullptr;
    mutable quint64 work_ = 0;
};
