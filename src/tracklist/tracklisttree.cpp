// The main window's category tree: the mode list, the rebuild, and what a
// click on a node lists.
#include "mainwindow.h"

#include "appglobals.h"
#include "categorytree.h"
#include "settingsstore.h"
#include "treemodes.h"

#include <QComboBox>

namespace {

template <typename F> void step(F&& f) {
    try {
        f();
    } catch (const std::exception&) {
        // Skipped: the next step runs.
    }
}

} // namespace

void Form1::FillTreeModeList() {
    Combo1->blockSignals(true);
    for (const TreeMode& mode : TreeModes::All())
        Combo1->addItem(mode.text);
    // A stored mode that is not one of the list's starts with the first.
    bool ok = false;
    int index = SettingsStore::Read(QStringLiteral("TreeIndex"), QStringLiteral("0")).trimmed().toInt(&ok);
    if (!ok || index < 0 || index >= Combo1->count()) index = 0;
    Combo1->setCurrentIndex(index);
    Combo1->blockSignals(false);
    // Choosing the item builds the tree, as the user's choice does.
    Combo1_Click();
}

void Form1::Combo1_Click() {
    if (TreeRebuilding) return;
    TreeRebuilding = true;
    vbalTreeView1->setRedraw(false);
    // A fill that lets window messages run keeps its own redraw switch.
    const bool grid = !GridLoading;
    if (grid) RozadGrid1->setRedraw(false);
    step([&] {
        CategoryTree(*vbalTreeView1, Data12, TreeParentLinkField, TreeChildLinkField)
            .Build(Combo1->currentIndex(), Combo1->currentText(),
                   {CaptionLast200Tracks, CaptionTracksWithoutArtist, CaptionTracksWithoutAlbum,
                    CaptionEntireDatabase});
    });
    TreeRebuilding = false;
    vbalTreeView1->setRedraw(true);
    vbalTreeView1->setFocus(Qt::OtherFocusReason);
    if (grid) RozadGrid1->setRedraw(true);
}

void Form1::vbalTreeView1_NodeClick(vbalTreeNode* node) {
    if (TreeRebuilding || TreeClickBusy || !node) return;
    ApplyTreeNodeFilter(node);
}

void Form1::ApplyTreeNodeFilter(vbalTreeNode* node) {
    if (TreeRebuilding || GridLoading || QuickSearchBusy || TreeClickBusy || !node) return;
    TreeClickBusy = true;
    const TreeNodeFilter filter =
        TreeNodeFilter::ForKey(node->Key(), TreeParentLinkField, TreeChildLinkField, Combo1->currentText());
    QString where = filter.where;
    QString display = filter.display;
    step([&] {
        if (filter.kind == TreeNodeFilter::LastAdded)
            UpdateRecords_RozadGrid_LastAdded(where, display, 199);
        else if (filter.kind == TreeNodeFilter::Clause)
            UpdateRecords_RozadGrid(where, display);
    });
    if (filter.selectFirstRow) {
        step([&] {
            if (RozadGrid1->Rows() < 1) return;
            RozadGrid1->setSelectedRow(1);
            RozadGrid1_SelectionChange(1, qMax(1, RozadGrid1->SelectedCol()));
        });
    }
    if (filter.kind != TreeNodeFilter::None) RozadGrid1->setFocus(Qt::OtherFocusReason);
    TreeClickBusy = false;
}
