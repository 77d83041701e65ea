// The category tree: the mode list, the rebuild, and what a click on a node
// lists.
#include "tracklistpane.h"

#include "categorytree.h"
#include "grid/rozadgridcontrol.h"
#include "runguard.h"
#include "runstep.h"
#include "tracklisthost.h"
#include "tracklistquery.h"
#include "tree/vbaltreeview.h"
#include "treemodes.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>

namespace {

// The node the tree shows highlighted: its current node when that is selected (the view makes
// its first node current, without highlighting it, when it takes the focus).
vbalTreeNode* highlightedNode(vbalTreeView& tree) {
    vbalTreeNode* node = tree.SelectedItem();
    if (!node || !tree.selectionModel() || !tree.selectionModel()->isSelected(tree.IndexOf(node)))
        return nullptr;
    return node;
}

// How long the tree's own work runs before the window answers again.
constexpr qint64 kTreeTurnMs = 50;

} // namespace

void TrackListPane::FillTreeModeList() {
    Combo1->blockSignals(true);
    for (const TreeMode& mode : TreeModes::All())
        Combo1->addItem(mode.text);
    // A stored mode that is not one of the list's starts with the first.
    bool ok = false;
    int index = host_.ReadSetting(QStringLiteral("TreeIndex"), QStringLiteral("0")).trimmed().toInt(&ok);
    if (!ok || index < 0 || index >= Combo1->count()) index = 0;
    Combo1->setCurrentIndex(index);
    Combo1->blockSignals(false);
    // Choosing the item builds the tree, as the user's choice does.
    Combo1_Click();
}

void TrackListPane::Combo1_Click() {
    if (TreeRebuilding_) return;
    TreeRebuilding_ = true;
    // A rebuild after a save or a refresh keeps what the user opened and where they were;
    // another mode or catalogue gives keys another meaning.
    TreeView before = treeShown_;
    before.expanded.clear();
    // A node never opened still has its children to come: only the others are asked.
    vbalTreeNodes top = vbalTreeView1->Nodes();
    for (int i = 1; i <= top.Count(); ++i)
        if (vbalTreeNode* node = top.Item(i); !node->ChildrenToCome() && node->Expanded())
            before.expanded.append({node->Key(), node->Text()});
    if (auto* node = highlightedNode(*vbalTreeView1)) before.current = {node->Key(), node->Text()};
    treeShown_ = {host_.CatalogueFile(), Combo1->currentIndex(), {}, {}};
    const bool sameMode = before.mode == treeShown_.mode;
    const bool same = sameMode && before.catalogue == treeShown_.catalogue;
    vbalTreeView1->setRedraw(false);
    // A fill that lets window messages run keeps its own redraw switch.
    const bool grid = !GridLoading_;
    if (grid) RozadGrid1->setRedraw(false);
    RunStep([&] {
        CategoryTree(*vbalTreeView1, Data12_, TreeParentLinkField_, TreeChildLinkField_)
            .Build(Combo1->currentIndex(), Combo1->currentText(), host_.TreeCaptions());
    });
    vbalTreeView1->setRedraw(true);
    if (sameMode) {
        RunStep([&] {
            vbalTreeNodes nodes = vbalTreeView1->Nodes();
            // In the same catalogue a key is the same row (renamed or not); in another one
            // only a node of the same text is the same category.
            auto found = [&](const QPair<QString, QString>& was) -> vbalTreeNode* {
                if (was.first.isEmpty() || !nodes.Exists(was.first)) return nullptr;
                vbalTreeNode* node = nodes.Item(was.first);
                return same || node->Text() == was.second ? node : nullptr;
            };
            for (const auto& was : before.expanded)
                if (vbalTreeNode* node = found(was)) node->setExpanded(true);
            if (vbalTreeNode* node = found(before.current)) {
                vbalTreeView1->setSelectedItem(node);
                node->EnsureVisible();
            }
        });
    }
    TreeRebuilding_ = false;
    vbalTreeView1->setFocus(Qt::OtherFocusReason);
    if (grid) RozadGrid1->setRedraw(true);
}

void TrackListPane::TreeReadsCopy() {
    // The builder of the children to come reads through Data12, bound to the copy by now.
    treeShown_.catalogue = host_.CatalogueFile();
}

void TrackListPane::RefreshTreeForChangedLinks(const QStringList& links) {
    if (TreeRebuilding_ || links.isEmpty()) return;
    if (TreeParentLinkField_.isEmpty() || links.contains(TreeParentLinkField_, Qt::CaseInsensitive)) {
        Combo1_Click();
        return;
    }
    if (TreeChildLinkField_.isEmpty() || !links.contains(TreeChildLinkField_, Qt::CaseInsensitive)) return;
    TreeRebuilding_ = true;
    const vbalTreeNode* selected = vbalTreeView1->SelectedItem();
    const QString current = selected ? selected->Key() : QString();
    vbalTreeNodes top = vbalTreeView1->Nodes();
    for (int i = 1; i <= top.Count(); ++i) {
        vbalTreeNode* node = top.Item(i);
        if (node->ChildrenToCome() || !node->Key().startsWith(QLatin1Char('@'))) continue;
        vbalTreeNodes children = node->Children();
        if (children.Count() == 0) continue;
        const bool expanded = node->Expanded();
        children.Clear();
        node->setChildrenToCome(true);
        if (expanded) RunStep([&] { node->setExpanded(true); });
    }
    // The current node again when the edit left it (a child's key names its row).
    if (!current.isEmpty()) {
        RunStep([&] {
            const vbalTreeNode* now = vbalTreeView1->SelectedItem();
            if ((!now || now->Key() != current) && vbalTreeView1->Nodes().Exists(current))
                vbalTreeView1->setSelectedItem(vbalTreeView1->Nodes().Item(current));
        });
    }
    TreeRebuilding_ = false;
}

void TrackListPane::RefreshTreeForRemovedRows(const std::vector<catalogue::RemovedLookupRow>& removed) {
    if (TreeRebuilding_) return;
    // A category's children may have lost one of theirs without its row going (an album of that
    // name by another artist stays): the children made so far are made again in any case.
    QStringList links;
    if (!TreeChildLinkField_.isEmpty()) links << TreeChildLinkField_;
    for (const catalogue::RemovedLookupRow& r : removed)
        if (!links.contains(r.column, Qt::CaseInsensitive)) links << r.column;
    if (!TreeParentLinkField_.isEmpty() && links.contains(TreeParentLinkField_, Qt::CaseInsensitive)) {
        // A category node's key is "@" and its row's ID. A node's removal costs a walk along its
        // neighbours: with many categories gone the window answers between removals, the tree
        // taking no clicks until the last.
        TreeRebuilding_ = true;
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        for (const catalogue::RemovedLookupRow& r : removed) {
            if (r.column.compare(TreeParentLinkField_, Qt::CaseInsensitive) != 0) continue;
            const QString key = QLatin1Char('@') + QString::number(r.id);
            RunStep([&] {
                vbalTreeNodes nodes = vbalTreeView1->Nodes();
                if (nodes.Exists(key)) nodes.Remove(key);
            });
            if (sinceTurn.elapsed() >= kTreeTurnMs) {
                QCoreApplication::processEvents();
                sinceTurn.restart();
            }
        }
        TreeRebuilding_ = false;
        links.removeIf([this](const QString& link) {
            return link.compare(TreeParentLinkField_, Qt::CaseInsensitive) == 0;
        });
    }
    RefreshTreeForChangedLinks(links);
}

void TrackListPane::vbalTreeView1_NodeClick(vbalTreeNode* node) {
    if (TreeRebuilding_ || TreeClickBusy_ || !node) return;
    ApplyTreeNodeFilter(node);
}

void TrackListPane::ApplyTreeNodeFilter(vbalTreeNode* node) {
    if (TreeRebuilding_ || GridLoading_ || QuickSearchBusy_ || !node) return;
    RunGuard clicking(TreeClickBusy_);
    if (!clicking) return;
    const TreeNodeFilter filter =
        TreeNodeFilter::ForKey(node->Key(), TreeParentLinkField_, TreeChildLinkField_, Combo1->currentText());
    QString where = filter.where;
    QString display = filter.display;
    // The node whose filter the list is given is the one the tree highlights.
    if (filter.kind != TreeNodeFilter::None && vbalTreeView1->SelectedItem() != node)
        vbalTreeView1->setSelectedItem(node);
    RunStep([&] {
        if (filter.kind == TreeNodeFilter::LastAdded)
            UpdateRecords_RozadGrid_LastAdded(where, display, 199);
        else if (filter.kind == TreeNodeFilter::Clause)
            UpdateRecords_RozadGrid(where, display);
    });
    if (filter.selectFirstRow) {
        RunStep([&] {
            if (RozadGrid1->Rows() < 1) return;
            RozadGrid1->setSelectedRow(1);
            RozadGrid1_SelectionChange(1, qMax(1, RozadGrid1->SelectedCol()));
        });
    }
    if (filter.kind != TreeNodeFilter::None) RozadGrid1->setFocus(Qt::OtherFocusReason);
}

void TrackListPane::ListTreeSelection() {
    // A category the user was on lists its tracks again; after a fixed node the catalogue now open
    // is listed whole, and the tree then highlights the node that says so.
    vbalTreeNode* node = highlightedNode(*vbalTreeView1);
    if (node && node->Key().startsWith(QLatin1Char('@'))) {
        const TreeNodeFilter filter = TreeNodeFilter::ForKey(node->Key(), TreeParentLinkField_,
                                                             TreeChildLinkField_, Combo1->currentText());
        if (filter.kind != TreeNodeFilter::None) {
            ApplyTreeNodeFilter(node);
            return;
        }
    }
    Remove_Filter_Menu_Click();
}

void TrackListPane::showFilterInTree() {
    if (!vbalTreeView1 || TreeRebuilding_) return;
    auto lists = [this](const QString& key) {
        const TreeNodeFilter f =
            TreeNodeFilter::ForKey(key, TreeParentLinkField_, TreeChildLinkField_, Combo1->currentText());
        if (f.kind == TreeNodeFilter::LastAdded) return CurrentFilter_ == TrackListQuery::LastAdded();
        return f.kind == TreeNodeFilter::Clause && f.where.trimmed() == CurrentFilter_.trimmed();
    };
    vbalTreeNode* current = highlightedNode(*vbalTreeView1);
    if (current && lists(current->Key())) return;
    // Another filter is in force (Remove Filter, a search, a filter from a cell): the fixed node
    // that lists it is highlighted, or none.
    vbalTreeNodes nodes = vbalTreeView1->Nodes();
    for (const char* fixed : {"all_database", "last_200", "without_artist", "without_album"}) {
        const QString key = QLatin1String(fixed);
        if (lists(key) && nodes.Exists(key)) {
            vbalTreeView1->setSelectedItem(nodes.Item(key));
            return;
        }
    }
    if (current) vbalTreeView1->clearSelection();
}
