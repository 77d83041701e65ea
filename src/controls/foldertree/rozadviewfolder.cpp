/*
 * Shows drives and folders as a tree that is filled one folder at a time, and turns the inner
 * tree's signals into the control's own events. Each node carries its folder, kind and load state
 * as item data, and an unloaded one holds a placeholder child so that it has an expand button.
 * Expanding a node lists its folder through the shell, and collapsing it drops the list again. The
 * event loop may turn during a listing, so a node is checked afterwards through a persistent
 * index. Signals caused by the control's own changes are muted by a shared counter, quiet_.
 */
#include "foldertree/rozadviewfolder.h"

#include "common/controlmessage.h"
#include "common/keycodes.h"
#include "common/mousepointers.h"
#include "common/propertyrecord.h"
#include "foldertree/folderitemdelegate.h"
#include "foldertree/folderpaths.h"
#include "foldertree/foldertreeview.h"
#include "volumeanswers.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// All four are kept in column 0. CheckedRole holds the tick last reported or assigned, apart from
// the check box itself, so that a real change of the tick can be told from any other change of the
// item.
constexpr int FolderRole = Qt::UserRole + 1;
constexpr int KindRole = Qt::UserRole + 2;
constexpr int LoadRole = Qt::UserRole + 3;
constexpr int CheckedRole = Qt::UserRole + 4;

// These stand where other nodes have a folder, so FolderOf gives a key and not a path for the two
// root nodes.
const QString kWorkspaceKey = QStringLiteral("Root_WorkSpace");
const QString kComputerKey = QStringLiteral("Root_MyComputer");

// Changes made by the control itself raise none of the user's events.
struct Quiet {
    // A count and not a flag, because the scopes nest: BuildFolderTree raises it to 1, each
    // AddNode inside to 2 and back to 1, and events stay muted until the outer scope ends.
    explicit Quiet(int& n) : n_(n) { ++n_; }
    ~Quiet() { --n_; }
    int& n_;
};

} // namespace

// Without a shell of the caller's the control makes the real one. The tree is built before the
// constructor returns, so the shell is asked for volumes and folders at once.
RozadViewFolder::RozadViewFolder(QWidget* parent, std::shared_ptr<const FolderShell> shell)
    : QWidget(parent), shell_(shell ? std::move(shell) : std::make_shared<FolderShell>()) {
    view_ = new FolderTreeView(this);
    TreeView1 = view_;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setColumnCount(1);
    TreeView1->setHeaderHidden(true);
    delegate_ = new FolderItemDelegate(TreeView1);
    TreeView1->setItemDelegate(delegate_);
    connect(delegate_, &FolderItemDelegate::BeforeRename, this,
            [this](int& cancel) { emit BeforeRename(cancel); });
    connect(delegate_, &FolderItemDelegate::AfterRename, this,
            [this](int& cancel, QString& name) { emit AfterRename(cancel, name); });
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setUniformRowHeights(true);
    TreeView1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->installEventFilter(this);
    TreeView1->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView1);

    // Not muted by quiet_, unlike the others: a node opened by code must be listed too.
    // TreeView1_Expand goes by the load state instead.
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* n) { TreeView1_Expand(n); });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* n) {
        if (!quiet_) TreeView1_Collapse(n);
    });
    // The current node changes by mouse, keyboard or code alike, so moving with the arrow keys
    // counts as a click on the node. The node is null when the selection is cleared.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* n, QTreeWidgetItem* before) {
                if (quiet_ || !n) return;
                TreeView1_NodeClick(n);
                if (singleSel_) SingleExpand(n, before);
            });
    // Raised for a change of any item data, such as the load state or the text;
    // TreeView1_NodeCheck sorts out the ticks.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) {
        if (!quiet_) TreeView1_NodeCheck(n);
    });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { emit Click(); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { emit DblClick(); });

    setLabelEdit(0);
    setHideSelection(true);
    // path() answers with this for as long as no node is current.
    m_Path = shell_->HomePath();
    RebuildTree();
}

RozadViewFolder::Kind RozadViewFolder::KindOf(const QTreeWidgetItem* node) {
    return Kind(node->data(0, KindRole).toInt());
}
RozadViewFolder::Load RozadViewFolder::LoadOf(const QTreeWidgetItem* node) {
    return Load(node->data(0, LoadRole).toInt());
}
void RozadViewFolder::SetLoad(QTreeWidgetItem* node, Load load) {
    node->setData(0, LoadRole, int(load));
}
QString RozadViewFolder::FolderOf(const QTreeWidgetItem* node) {
    return node->data(0, FolderRole).toString();
}

// The node is filled before it joins the tree, so its first values raise no itemChanged. The tree
// owns it from then on.
QTreeWidgetItem* RozadViewFolder::AddNode(QTreeWidgetItem* parent, Kind kind, const QString& folder,
                                          const QString& text, const QIcon& icon) {
    Quiet q(quiet_);
    QTreeWidgetItem* node = NewNode(kind, folder, text, icon);
    if (parent)
        parent->addChild(node);
    else
        TreeView1->addTopLevelItem(node);
    return node;
}

// Makes a node outside the tree, which the caller must add to a parent. It starts as Load::None,
// meaning that it has no expand button and expanding it lists nothing. A placeholder can be
// neither renamed nor ticked.
QTreeWidgetItem* RozadViewFolder::NewNode(Kind kind, const QString& folder, const QString& text,
                                          const QIcon& icon) const {
    auto* node = new QTreeWidgetItem();
    node->setText(0, text);
    node->setIcon(0, icon);
    node->setData(0, FolderRole, folder);
    node->setData(0, KindRole, int(kind));
    node->setData(0, LoadRole, int(Load::None));
    if (kind != Kind::Placeholder) node->setFlags(node->flags() | Qt::ItemIsEditable);
    if (checkBoxes_ && kind != Kind::Placeholder) {
        node->setCheckState(0, Qt::Unchecked);
        node->setData(0, CheckedRole, false);
    }
    return node;
}

// Gives a node its expand button by way of a placeholder child, and marks it Unloaded so that the
// first expand lists it. The tests run from cheap to dear: the shell is asked about sub-folders
// only when neither `always` nor the mount points settle it. A folder without sub-folders stays
// Load::None.
void RozadViewFolder::MakeLoadable(QTreeWidgetItem* node, bool always, const QSet<QString>& mountPoints) {
    // A mount point gets its button unasked, as a drive does: its server may not answer.
    if (!always && !mountPoints.contains(FolderOf(node)) && !shell_->HasSubFolders(FolderOf(node))) return;
    SetLoad(node, Load::Unloaded);
    AddNode(node, Kind::Placeholder, QString(), QString(), QIcon());
}

// Does nothing while the tree has nodes, so setPath can call it each time. To build afresh, Clear
// has to come first.
void RozadViewFolder::RebuildTree() {
    if (TreeView1->topLevelItemCount() == 0) BuildFolderTree();
}

// Lays out the fixed part of the tree: the desktop node, the computer node under it with drives,
// home and documents, and then the folders of the desktop. SelectFolderPath searches the computer
// node's children in this order, so drives are tried before home and documents.
void RozadViewFolder::BuildFolderTree() {
    Quiet q(quiet_);
    using Role = FolderShell::IconRole;
    m_WorkspaceNode = AddNode(nullptr, Kind::Workspace, kWorkspaceKey, QStringLiteral("Desktop"),
                              shell_->Icon(Role::Desktop));
    m_ComputerNode = AddNode(m_WorkspaceNode, Kind::Computer, kComputerKey, QStringLiteral("Computer"),
                             shell_->Icon(Role::Computer));
    for (const FolderShell::Volume& v : shell_->Volumes()) {
        // A drive always gets its expand button; a drive without medium lists nothing.
        QTreeWidgetItem* drive = AddNode(m_ComputerNode, Kind::Drive, v.Root, FolderShell::DriveText(v),
                                         shell_->Icon(Role::Drive));
        MakeLoadable(drive, true);
    }
    // Both root nodes are Load::None with their children in place, so opening them lists nothing
    // and raises no FolderExpand.
    m_WorkspaceNode->setExpanded(true);
    m_ComputerNode->setExpanded(true);

    const QString home = shell_->HomePath();
    if (!home.isEmpty()) {
        QTreeWidgetItem* n = AddNode(m_ComputerNode, Kind::Special, home, QFileInfo(home).fileName(),
                                     shell_->Icon(Role::Home));
        MakeLoadable(n, true);
    }
    const QString docs = shell_->DocumentsPath();
    // No answer in time counts as no folder, so a documents folder on a silent share is left out
    // and does not hold up the build.
    if (!hideMyDocuments_ && !docs.isEmpty() && volume::AskIsFolder(docs).value_or(false)) {
        QTreeWidgetItem* n = AddNode(m_ComputerNode, Kind::Special, docs, QFileInfo(docs).fileName(),
                                     shell_->Icon(Role::Documents));
        MakeLoadable(n, true);
    }

    const QString desktop = shell_->DesktopPath();
    if (desktop.isEmpty()) return;
    // Fetched once for the whole loop and handed to each MakeLoadable.
    const QSet<QString> mountPoints = shell_->MountPoints();
    for (const QString& name : shell_->SubFolders(desktop)) {
        const QString folder = FolderPaths::Child(desktop, name);
        QTreeWidgetItem* n =
            AddNode(m_WorkspaceNode, Kind::DesktopFolder, folder, name, shell_->Icon(Role::Folder));
        markSilent(n);
        MakeLoadable(n, false, mountPoints);
    }
}

// Answered speaks only of the folder last listed, so this has to run before the shell lists
// another one.
void RozadViewFolder::markSilent(QTreeWidgetItem* node) {
    if (shell_->Answered(FolderOf(node))) return;
    // A link into a share that does not answer: shown greyed, and saying so, not left out.
    Quiet q(quiet_);
    node->setForeground(0, TreeView1->palette().brush(QPalette::Disabled, QPalette::Text));
    node->setToolTip(0, QStringLiteral("Does not answer"));
}

// Lists a node's folder and adds a child for each name. Returns true only when the children are in
// place; on false the node is gone or was collapsed during the listing, and the caller must not go
// on with it. Each way out turns the tree's updates on again, or it would stay unpainted.
bool RozadViewFolder::AddSubFolders(QTreeWidgetItem* node) {
    TreeView1->setUpdatesEnabled(false);
    const QString folder = FolderOf(node);
    // The plain pointer may dangle after the listing. The persistent index turns invalid when the
    // node leaves the tree, so the comparison below never reads through the pointer.
    const QPersistentModelIndex kept = view_->Keep(node);
    const QStringList names = shell_->SubFolders(folder);
    // The loop turned while the folder was listed: the node is found again, or has gone.
    if (view_->Kept(kept) != node) {
        TreeView1->setUpdatesEnabled(true);
        return false;
    }
    // TreeView1_Expand set Loaded before calling, and only a collapse sets it back to Unloaded, so
    // any other state here means the node was closed during the listing.
    if (LoadOf(node) != Load::Loaded) {
        // Collapsed meanwhile: it keeps its button, and lists afresh when opened.
        if (node->childCount() == 0) AddNode(node, Kind::Placeholder, QString(), QString(), QIcon());
        TreeView1->setUpdatesEnabled(true);
        return false;
    }
    // New children take over their parent's tick. The box and CheckedRole are set together while
    // the child is still outside the tree, so no FolderCheck is raised for them.
    const bool checked = checkBoxes_ && node->checkState(0) == Qt::Checked;
    const QSet<QString> mountPoints = shell_->MountPoints();
    const QIcon icon = shell_->Icon(FolderShell::IconRole::Folder);
    QList<QTreeWidgetItem*> children;
    children.reserve(names.size());
    for (const QString& name : names) {
        QTreeWidgetItem* child = NewNode(Kind::Folder, FolderPaths::Child(folder, name), name, icon);
        markSilent(child);
        if (checkBoxes_) {
            child->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
            child->setData(0, CheckedRole, checked);
        }
        MakeLoadable(child, false, mountPoints);
        children << child;
    }
    {
        // One insert for the whole folder, however many it holds.
        Quiet q(quiet_);
        node->addChildren(children);
    }
    TreeView1->setUpdatesEnabled(true);
    return true;
}

// Asks only drives and mount points whether they are ready; any other folder passes unasked. On a
// refusal DriveNotReady follows from the event loop, after the caller has returned.
bool RozadViewFolder::Answers(QTreeWidgetItem* node) {
    const QString folder = FolderOf(node);
    if (KindOf(node) != Kind::Drive && !shell_->MountPoints().contains(folder)) return true;
    if (shell_->DriveReady(folder)) return true;
    // Told once the tree has settled: the holder may move the selection.
    QTimer::singleShot(0, this, [this, folder] { emit DriveNotReady(folder); });
    return false;
}

// Lists a node on its first opening, or on the first after a collapse. Load::None has nothing to
// list, and Loaded already shows its children, so both return at once and raise no event.
void RozadViewFolder::TreeView1_Expand(QTreeWidgetItem* node) {
    if (LoadOf(node) != Load::Unloaded) return;
    if (!Answers(node)) {
        // Listed nothing, and keeps its button for a later try.
        Quiet q(quiet_);
        // Closed while muted, so that the holder hears no FolderCollapse for a folder that never
        // opened. The state stays Unloaded, which is what lets the next click on the button try
        // again.
        node->setExpanded(false);
        return;
    }
    // The placeholder, or after a collapse the one child left.
    {
        Quiet q(quiet_);
        // takeChild hands over ownership, so the item is deleted here. Muted because the child
        // removed may be the current node, and the tree would then move the selection.
        delete node->takeChild(0);
    }
    // Set before the listing, not after: AddSubFolders takes any other state on its return as a
    // sign that the node was collapsed meanwhile.
    SetLoad(node, Load::Loaded);
    const QString folder = FolderOf(node);
    if (!AddSubFolders(node)) return;
    emit FolderExpand(folder);
    emit Change();
}

// Forgets what was listed, so the next opening reads the folder afresh. The two root nodes keep
// their children, since nothing would list them again. A node that is not Loaded raises
// FolderCollapse but keeps its children as well.
void RozadViewFolder::TreeView1_Collapse(QTreeWidgetItem* node) {
    const Kind kind = KindOf(node);
    if (kind == Kind::Workspace || kind == Kind::Computer || kind == Kind::Placeholder) return;
    emit FolderCollapse(FolderOf(node));
    if (LoadOf(node) != Load::Loaded) return;
    SetLoad(node, Load::Unloaded);
    // The last child stays, so the node keeps its expand button.
    Quiet q(quiet_);
    // Of five children the first four are deleted with everything below them. The fifth serves as
    // the placeholder until TreeView1_Expand removes it.
    while (node->childCount() >= 2)
        delete node->takeChild(0);
}

// Reports the node that became current. The root nodes raise RootClick alone and leave m_Path as
// it was. A drive raises DriveClick, then FolderClick as any folder does, and Change comes last,
// when m_Path already holds the new folder.
void RozadViewFolder::TreeView1_NodeClick(QTreeWidgetItem* node) {
    switch (KindOf(node)) {
    case Kind::Workspace:
        emit RootClick(RootWorkspace);
        return;
    case Kind::Computer:
        emit RootClick(RootComputer);
        return;
    case Kind::Placeholder:
        return;
    default:
        break;
    }
    // A mount point is asked as a drive is: the holder reads the folder it is told of.
    if (!Answers(node)) return;
    const QString folder = FolderOf(node);
    if (KindOf(node) == Kind::Drive) emit DriveClick(folder);
    emit FolderClick(folder);
    m_Path = folder;
    emit Change();
}

// Keeps one branch open: the node left is closed unless the new one lies under it. Going from /usr
// to /usr/lib leaves /usr open, while going from /usr to /home closes it. Closing a parent of the
// new node would delete the very node just chosen, as a collapse drops children.
void RozadViewFolder::SingleExpand(QTreeWidgetItem* now, QTreeWidgetItem* before) {
    if (before && before != now) {
        bool holds = false;
        for (QTreeWidgetItem* p = now->parent(); p && !holds; p = p->parent())
            holds = p == before;
        if (!holds && before->isExpanded()) before->setExpanded(false);
    }
    if (!now->isExpanded()) now->setExpanded(true);
}

// Finds the ticks among all item changes by comparing the box with CheckedRole, and raises one
// event per real change. A drive raises both DriveCheck and FolderCheck.
void RozadViewFolder::TreeView1_NodeCheck(QTreeWidgetItem* node) {
    if (!checkBoxes_ || KindOf(node) == Kind::Placeholder) return;
    const bool now = node->checkState(0) == Qt::Checked;
    if (node->data(0, CheckedRole).toBool() == now) return; // another field changed
    // Stored before the events go out. This raises itemChanged again, and the nested call finds
    // both values equal and returns, so it does not loop.
    node->setData(0, CheckedRole, now);
    switch (KindOf(node)) {
    case Kind::Workspace:
        emit RootCheck(RootWorkspace, now);
        return;
    case Kind::Computer:
        emit RootCheck(RootComputer, now);
        return;
    default:
        break;
    }
    if (KindOf(node) == Kind::Drive) emit DriveCheck(FolderOf(node), now);
    emit FolderCheck(FolderOf(node), now);
}

// Walks down from the computer node, opening one level at a time, and selects the deepest node
// found on the way to `path`. The path should already be clean, as setPath passes it. After Clear
// there is no computer node and nothing happens.
void RozadViewFolder::SelectFolderPath(const QString& path) {
    if (!m_ComputerNode || path.isEmpty()) return;
    QTreeWidgetItem* level = m_ComputerNode;
    QTreeWidgetItem* chosen = nullptr;
    for (;;) {
        // The first node whose folder holds the path, matched at a separator;
        // letter case counts unless nothing matches with it.
        QTreeWidgetItem* next = nullptr;
        // All children are tried with exact case before any is tried without it, so with both data
        // and Data in a folder, a path through Data never lands on data.
        for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            for (int i = 0; i < level->childCount() && !next; ++i) {
                QTreeWidgetItem* c = level->child(i);
                if (KindOf(c) != Kind::Placeholder && FolderPaths::Holds(FolderOf(c), path, cs)) next = c;
            }
            if (next) break;
        }
        // A node still Unloaded after it was opened did not answer, so nothing more is asked of it
        // and the walk ends there.
        if (!next && chosen && LoadOf(chosen) != Load::Unloaded) {
            // A hidden folder on the way is not listed; an assigned path
            // through it still gets its node, also under a folder that lists
            // nothing else (it had no expand button) or under a hidden one.
            const QString base = FolderOf(chosen);
            // Skips the separator after the base. For base /home and path /home/.cfg/a the rest is
            // .cfg/a and the name .cfg; base / ends in the separator itself, so nothing more is
            // skipped.
            const QString rest = path.mid(base.size() + (base.endsWith(QLatin1Char('/')) ? 0 : 1));
            const QString name = rest.section(QLatin1Char('/'), 0, 0);
            const QString folder = FolderPaths::Child(base, name);
            // The name is empty once the base is the whole path. In that case, or when the folder
            // is missing or silent, the walk stays at the last node found.
            if (!name.isEmpty() && volume::AskIsFolder(folder).value_or(false)) {
                next =
                    AddNode(chosen, Kind::Folder, folder, name, shell_->Icon(FolderShell::IconRole::Folder));
                MakeLoadable(next, false, shell_->MountPoints());
            }
        }
        if (!next) break;
        chosen = next;
        const QPersistentModelIndex kept = view_->Keep(chosen);
        chosen->setExpanded(true); // lists it when unloaded
        // The loop turned while it was listed: a node gone meanwhile ends the walk.
        if (view_->Kept(kept) != chosen) return;
        // Runs after the expand, so the target folder itself is opened too. Letter case is
        // ignored, as the match above may have ignored it.
        if (FolderOf(chosen).compare(path, Qt::CaseInsensitive) == 0 &&
            FolderOf(chosen).size() == path.size())
            break;
        level = chosen;
    }
    // Nothing holds the path: the selection is left alone and the end of the computer node's list
    // is shown.
    if (!chosen) {
        if (m_ComputerNode->childCount() > 0)
            TreeView1->scrollToItem(m_ComputerNode->child(m_ComputerNode->childCount() - 1));
        return;
    }
    // Selected without click events, which would ask the folder again and overwrite m_Path;
    // setPath raises the one Change that is needed.
    Quiet q(quiet_);
    TreeView1->setCurrentItem(chosen);
    TreeView1->scrollToItem(chosen);
}

// Keeps the path as assigned, even when no node matches it, and walks the tree with the cleaned
// form. PropertyChanged and Change follow in either case.
void RozadViewFolder::setPath(const QString& path) {
    m_Path = path;
    RebuildTree();
    // The holder reads the folder on each Change on the way: never a node being left, which may
    // be one that does not answer. A path that matches nothing keeps the selection.
    QTreeWidgetItem* before = TreeView1->currentItem();
    {
        Quiet q(quiet_);
        // With no current node path() gives m_Path, so a holder that reads it on a Change during
        // the walk gets the new path.
        TreeView1->setCurrentItem(nullptr);
    }
    SelectFolderPath(FolderPaths::Clean(path));
    if (!TreeView1->currentItem() && before) {
        Quiet q(quiet_);
        TreeView1->setCurrentItem(before);
    }
    emit PropertyChanged(QStringLiteral("Path"));
    emit Change();
}

// The current node wins over m_Path. With a root node current this is its key, such as
// Root_MyComputer, and not a folder.
QString RozadViewFolder::path() const {
    const QTreeWidgetItem* current = TreeView1->currentItem();
    return current ? FolderOf(current) : m_Path;
}

// Unlike path(), does not fall back on m_Path: no current node gives an empty string.
QString RozadViewFolder::SelectedFolder() const {
    const QTreeWidgetItem* current = TreeView1->currentItem();
    return current ? FolderOf(current) : QString();
}

// Home and documents sit beside the drives under the computer node, so the kind is tested. Empty
// after Clear.
QStringList RozadViewFolder::DriveFolders() const {
    QStringList out;
    for (int i = 0; m_ComputerNode && i < m_ComputerNode->childCount(); ++i)
        if (KindOf(m_ComputerNode->child(i)) == Kind::Drive) out << FolderOf(m_ComputerNode->child(i));
    return out;
}

// Scrolls to a node already in the tree; nothing is listed to find it, and false means no node has
// that folder. The current node is tried first because one folder can appear twice, for instance
// home as its own node and again under its drive.
bool RozadViewFolder::EnsureNodeVisible(const QString& key, bool centred) {
    const QString folder = FolderPaths::Clean(key);
    QTreeWidgetItem* found = nullptr;
    QTreeWidgetItem* current = TreeView1->currentItem();
    if (current && FolderOf(current) == folder) {
        found = current;
    } else {
        for (QTreeWidgetItem* n : AllNodes())
            if (FolderOf(n) == folder && KindOf(n) != Kind::Placeholder) {
                found = n;
                break;
            }
    }
    if (!found) return false;
    TreeView1->scrollToItem(found,
                            centred ? QAbstractItemView::PositionAtCenter : QAbstractItemView::EnsureVisible);
    // Sideways the tree stays at its left edge, the upper folders' icons and names whole,
    // while the node's icon and the start of its name show from there.
    QScrollBar* sideways = TreeView1->horizontalScrollBar();
    // visualItemRect is relative to the scrolled viewport, so adding the scroll value gives the
    // distance from the true left edge.
    const int fromEdge = TreeView1->visualItemRect(found).left() + sideways->value();
    // Room for the icon and about eight letters. With 16 pixel icons and letters 7 wide it is 32 +
    // 56 = 88, so a node 60 from the edge goes back to scroll position 0 in any viewport at least
    // 148 wide.
    const int start = 2 * TreeView1->iconSize().width() + TreeView1->fontMetrics().averageCharWidth() * 8;
    if (fromEdge + start <= TreeView1->viewport()->width()) sideways->setValue(0);
    return true;
}

void RozadViewFolder::EnsureFirstNodeVisible() {
    if (TreeView1->topLevelItemCount() > 0) TreeView1->scrollToItem(TreeView1->topLevelItem(0));
}

// Raises key events from the tree and mouse events from its viewport before the tree handles them.
// A handler can swallow a key by setting its code to 0; mouse events are always passed on.
bool RozadViewFolder::eventFilter(QObject* watched, QEvent* e) {
    if (watched == TreeView1 && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        int code = KeyCodes::FromQtKey(ke->key());
        int shift = KeyCodes::ShiftMask(ke->modifiers());
        emit KeyDown(code, shift);
        // The code is worked out again because a key that maps to 0 from the start was not
        // cancelled by a handler and must still reach the tree.
        if (code == 0 && KeyCodes::FromQtKey(ke->key()) != 0) return true;
        // KeyPress is for characters only: control characters below 0x20, such as Enter, Tab and
        // Escape, and 0x7F raise just KeyDown. Of the values a handler may leave, only 0 has an
        // effect here.
        if (!ke->text().isEmpty() && ke->text().at(0).unicode() >= 0x20 &&
            ke->text().at(0).unicode() != 0x7F) {
            int ascii = ke->text().at(0).unicode();
            emit KeyPress(ascii);
            if (ascii == 0) return true;
        }
    } else if (watched == TreeView1 && e->type() == QEvent::KeyRelease) {
        auto* ke = static_cast<QKeyEvent*>(e);
        int code = KeyCodes::FromQtKey(ke->key());
        int shift = KeyCodes::ShiftMask(ke->modifiers());
        emit KeyUp(code, shift);
        if (code == 0 && KeyCodes::FromQtKey(ke->key()) != 0) return true;
    } else if (watched == TreeView1->viewport() &&
               (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove ||
                e->type() == QEvent::MouseButtonRelease)) {
        auto* me = static_cast<QMouseEvent*>(e);
        // A move has no button of its own, so the buttons held are reported; a press or release
        // reports the one that changed. Dragging with left and middle held gives 1 + 4 = 5.
        const Qt::MouseButtons held = e->type() == QEvent::MouseMove ? me->buttons() : me->button();
        const int button = (held & Qt::LeftButton ? 1 : 0) | (held & Qt::RightButton ? 2 : 0) |
                           (held & Qt::MiddleButton ? 4 : 0);
        const int shift = KeyCodes::ShiftMask(me->modifiers());
        // Fifteen to the pixel, so the point 10, 4 is reported as 150, 60.
        const QPointF at = me->position() * 15.0; // twips
        if (e->type() == QEvent::MouseButtonPress)
            emit MouseDown(button, shift, at.x(), at.y());
        else if (e->type() == QEvent::MouseMove)
            emit MouseMove(button, shift, at.x(), at.y());
        else
            emit MouseUp(button, shift, at.x(), at.y());
    }
    return QWidget::eventFilter(watched, e);
}

// Each node comes before its children, from top to bottom, and nodes under closed parents and
// placeholders are included. The list is a snapshot.
QList<QTreeWidgetItem*> RozadViewFolder::AllNodes() const {
    QList<QTreeWidgetItem*> out;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        out << *it;
    return out;
}

// Counts from 1 in the order of AllNodes, and gives null outside the range. An index holds only
// until a node above it is opened or closed, as that adds or removes nodes.
QTreeWidgetItem* RozadViewFolder::NodeAt(int index) const {
    const QList<QTreeWidgetItem*> all = AllNodes();
    return index >= 1 && index <= all.size() ? all[index - 1] : nullptr;
}

// The tree deletes its items, so the two node pointers are reset with it; SelectFolderPath and
// DriveFolders test for null. m_Path survives, and path() falls back on it.
void RozadViewFolder::Clear() {
    Quiet q(quiet_);
    TreeView1->clear();
    m_WorkspaceNode = m_ComputerNode = nullptr;
}

bool RozadViewFolder::FolderChecked(int index) const {
    const QTreeWidgetItem* n = NodeAt(index);
    return n && n->data(0, CheckedRole).toBool();
}

// CheckedRole is set even while the boxes are off, and setCheckBoxes shows it once they are on.
// Muted, so a tick set by code raises no FolderCheck.
void RozadViewFolder::setFolderChecked(int index, bool checked) {
    QTreeWidgetItem* n = NodeAt(index);
    if (!n || KindOf(n) == Kind::Placeholder) return;
    Quiet q(quiet_);
    n->setData(0, CheckedRole, checked);
    if (checkBoxes_) n->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// Counts the ticks when check boxes are on, the root nodes' included; otherwise the selected
// nodes, at most one in single selection.
int RozadViewFolder::SelectedCount() const {
    int count = 0;
    for (const QTreeWidgetItem* n : AllNodes())
        count += checkBoxes_ ? n->data(0, CheckedRole).toBool() : n->isSelected();
    return count;
}

int RozadViewFolder::FolderCount() const {
    return TreeView1->currentItem() ? int(AllNodes().size()) : 0;
}

// Counts the nodes now under the current one, not the folders on the disk.
int RozadViewFolder::SubFolderCount() const {
    const QTreeWidgetItem* current = TreeView1->currentItem();
    return current ? current->childCount() : 0;
}

// Ticks outlive the boxes: turning them off removes only the check state, which takes the box
// away, and CheckedRole brings the ticks back later.
void RozadViewFolder::setCheckBoxes(bool on) {
    checkBoxes_ = on;
    Quiet q(quiet_);
    for (QTreeWidgetItem* n : AllNodes()) {
        if (KindOf(n) == Kind::Placeholder) continue;
        if (on)
            n->setCheckState(0, n->data(0, CheckedRole).toBool() ? Qt::Checked : Qt::Unchecked);
        else
            n->setData(0, Qt::CheckStateRole, QVariant());
    }
    emit PropertyChanged(QStringLiteral("CheckBoxes"));
}

void RozadViewFolder::setHideFavorites(bool hide) {
    hideFavorites_ = hide;
    emit PropertyChanged(QStringLiteral("HideFavorites"));
    Clear();
    RebuildTree();
}
// The flag is read only while the tree is built, so the tree is cleared and built again. That
// closes all folders and drops the selection; path() then gives m_Path.
void RozadViewFolder::setHideMyDocuments(bool hide) {
    hideMyDocuments_ = hide;
    emit PropertyChanged(QStringLiteral("HideMyDocuments"));
    Clear();
    RebuildTree();
}
void RozadViewFolder::setHideNetwork(bool hide) {
    hideNetwork_ = hide;
    emit PropertyChanged(QStringLiteral("HideNetwork"));
    Clear();
    RebuildTree();
}
void RozadViewFolder::setHideControlPanel(bool hide) {
    hideControlPanel_ = hide;
    emit PropertyChanged(QStringLiteral("HideControlPanel"));
    Clear();
    RebuildTree();
}

// The colour as drawn, already translated; m_BackColor keeps the assigned value for
// WriteProperties.
OleColor RozadViewFolder::BackColor() const {
    return OleColors::FromQColor(TreeView1->palette().color(QPalette::Base));
}

void RozadViewFolder::setBackColor(OleColor colour) {
    // Kept as assigned, so a system colour is saved as such and follows the desktop.
    m_BackColor = colour;
    QPalette pal = TreeView1->palette();
    pal.setColor(QPalette::Base, OleColors::ToQColor(OleColors::Translate(colour)));
    TreeView1->setPalette(pal);
}

void RozadViewFolder::setHideSelection(bool hide) {
    hideSelection_ = hide;
    // The selection of a tree without the focus is drawn as its background.
    QPalette pal = TreeView1->palette();
    // A copy of the palette before the changes. When the selection is to stay visible, the
    // inactive colours are taken from the active ones, so it looks the same with and without the
    // focus.
    const QPalette active = TreeView1->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 hide ? pal.color(QPalette::Inactive, QPalette::Base)
                      : active.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 hide ? pal.color(QPalette::Inactive, QPalette::Text)
                      : active.color(QPalette::Active, QPalette::HighlightedText));
    TreeView1->setPalette(pal);
    TreeView1->viewport()->update();
    emit PropertyChanged(QStringLiteral("HideSelection"));
}

bool RozadViewFolder::HotTracking() const {
    return delegate_->HotTracking;
}

void RozadViewFolder::setHotTracking(bool on) {
    delegate_->HotTracking = on;
    // Stays on even with hot tracking off, so that MouseMove is also raised while no button is
    // held.
    TreeView1->setMouseTracking(true);
    TreeView1->viewport()->setAttribute(Qt::WA_Hover, on);
    TreeView1->viewport()->update();
    emit PropertyChanged(QStringLiteral("HotTracking"));
}

// Mode 0 lets the user start a rename with the edit key or a click on the selected node. In mode 1
// only StartLabelEdit starts one, which works without any trigger set. Another mode is ignored and
// raises nothing.
void RozadViewFolder::setLabelEdit(int mode) {
    if (mode != 0 && mode != 1) return;
    labelEdit_ = mode;
    TreeView1->setEditTriggers(mode == 0
                                   ? QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                                   : QAbstractItemView::NoEditTriggers);
    emit PropertyChanged(QStringLiteral("LabelEdit"));
}

void RozadViewFolder::StartLabelEdit() {
    QTreeWidgetItem* current = TreeView1->currentItem();
    if (current && KindOf(current) != Kind::Placeholder) TreeView1->editItem(current, 0);
}

void RozadViewFolder::setSingleSel(bool on) {
    singleSel_ = on;
    emit PropertyChanged(QStringLiteral("SingleSel"));
}

int RozadViewFolder::Style() const {
    return view_->TreeStyle();
}

// The inner tree checks the range and holds the style; the delegate and icon size must follow it.
// Style 6 has no picture bit, so the icons shrink to 0 by 0 and leave no gap before the text.
void RozadViewFolder::setStyle(int style) {
    if (!view_->setTreeStyle(style)) return;
    delegate_->Pictures = view_->Pictures();
    TreeView1->setIconSize(view_->Pictures() ? QSize(16, 16) : QSize(0, 0));
    TreeView1->viewport()->update();
    emit PropertyChanged(QStringLiteral("Style"));
}

int RozadViewFolder::LineStyle() const {
    return view_->LineStyle();
}

void RozadViewFolder::setLineStyle(int lineStyle) {
    if (!view_->setLineStyle(lineStyle)) return;
    emit PropertyChanged(QStringLiteral("LineStyle"));
}

// Pointer and icon are applied together, so each of the two setters passes the other's stored
// value along.
void RozadViewFolder::setMousePointer(int pointer) {
    mousePointer_ = qint16(pointer);
    MousePointers::Apply(TreeView1->viewport(), mousePointer_, mouseIcon_);
    emit PropertyChanged(QStringLiteral("MousePointer"));
}

void RozadViewFolder::setMouseIcon(const QImage& icon) {
    mouseIcon_ = icon;
    MousePointers::Apply(TreeView1->viewport(), mousePointer_, mouseIcon_);
    emit PropertyChanged(QStringLiteral("MouseIcon"));
}

void RozadViewFolder::AboutBox() {
    ControlMessage::Show(this,
                         QStringLiteral("RozadViewFolder\nA folder tree for Cantorra Database, by Rozad."),
                         QStringLiteral("About RozadViewFolder"), ControlMessage::Icon::None);
}

namespace {
// Held as unsigned because a value such as 0x80000005 does not fit in a signed int; ReadProperties
// reads it back with toUInt.
QVariant U(OleColor c) {
    return QVariant::fromValue<uint>(c);
}
} // namespace

// Restores the state through the setters, so their events are raised while loading. The order
// matters in several places: a later step builds on what an earlier one has set.
void RozadViewFolder::ReadProperties(const PropertyRecord& r) {
    setEnabled(r.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    TreeView1->setFrameShape(r.ReadProperty(QStringLiteral("BorderStyle"), 1).toInt() == 0
                                 ? QFrame::NoFrame
                                 : QFrame::StyledPanel);
    // Before setHideSelection, which copies the background colour into the inactive selection and
    // would otherwise copy the old one.
    setBackColor(OleColor(r.ReadProperty(QStringLiteral("BackColor"), U(0x80000005u)).toUInt()));
    setCheckBoxes(r.ReadProperty(QStringLiteral("CheckBoxes"), false).toBool());
    if (r.Contains(QStringLiteral("Font")))
        TreeView1->setFont(r.ReadProperty(QStringLiteral("Font"), font()).value<QFont>());
    TreeView1->setAllColumnsShowFocus(r.ReadProperty(QStringLiteral("FullRowSelect"), false).toBool());
    setHideSelection(r.ReadProperty(QStringLiteral("HideSelection"), true).toBool());
    setHotTracking(r.ReadProperty(QStringLiteral("HotTracking"), false).toBool());
    setLabelEdit(r.ReadProperty(QStringLiteral("LabelEdit"), 0).toInt());
    // Stored directly, as setMousePointer on the next line applies both at once.
    mouseIcon_ = r.ReadProperty(QStringLiteral("MouseIcon"), QImage()).value<QImage>();
    setMousePointer(r.ReadProperty(QStringLiteral("MousePointer"), 0).toInt());
    setSingleSel(r.ReadProperty(QStringLiteral("SingleSel"), false).toBool());
    setHideControlPanel(r.ReadProperty(QStringLiteral("HideControlPanel"), false).toBool());
    setHideFavorites(r.ReadProperty(QStringLiteral("HideFavorites"), false).toBool());
    setHideMyDocuments(r.ReadProperty(QStringLiteral("HideMyDocuments"), false).toBool());
    setHideNetwork(r.ReadProperty(QStringLiteral("HideNetwork"), false).toBool());
    // After the Hide settings, each of which rebuilds the tree and would drop the node selected
    // here.
    setPath(r.ReadProperty(QStringLiteral("Path"), QDir::currentPath()).toString());
    setStyle(r.ReadProperty(QStringLiteral("Style"), Style()).toInt());
    setLineStyle(r.ReadProperty(QStringLiteral("LineStyle"), LineStyle()).toInt());
}

// The defaults passed here match those in ReadProperties, so a value left out reads back the same.
// Both sides have to be changed together.
void RozadViewFolder::WriteProperties(PropertyRecord& r) const {
    r.WriteProperty(QStringLiteral("BackColor"), U(m_BackColor), U(0x80000005u));
    r.WriteProperty(QStringLiteral("BorderStyle"), TreeView1->frameShape() == QFrame::NoFrame ? 0 : 1, 1);
    r.WriteProperty(QStringLiteral("CheckBoxes"), checkBoxes_, false);
    r.WriteProperty(QStringLiteral("Enabled"), isEnabled(), true);
    // Written only when it differs from the control's own font; ReadProperties then leaves the
    // tree's font alone when the key is missing.
    if (TreeView1->font() != font()) r.WriteProperty(QStringLiteral("Font"), TreeView1->font());
    r.WriteProperty(QStringLiteral("FullRowSelect"), TreeView1->allColumnsShowFocus(), false);
    r.WriteProperty(QStringLiteral("HideSelection"), hideSelection_, true);
    r.WriteProperty(QStringLiteral("HideControlPanel"), hideControlPanel_, false);
    r.WriteProperty(QStringLiteral("HideFavorites"), hideFavorites_, false);
    r.WriteProperty(QStringLiteral("HideMyDocuments"), hideMyDocuments_, false);
    r.WriteProperty(QStringLiteral("HideNetwork"), hideNetwork_, false);
    r.WriteProperty(QStringLiteral("HotTracking"), HotTracking(), false);
    r.WriteProperty(QStringLiteral("LabelEdit"), labelEdit_, 0);
    if (!mouseIcon_.isNull()) r.WriteProperty(QStringLiteral("MouseIcon"), mouseIcon_);
    r.WriteProperty(QStringLiteral("MousePointer"), mousePointer_, 0);
    r.WriteProperty(QStringLiteral("SingleSel"), singleSel_, false);
    // Always written: a missing key reads as the inner tree's own value, so
    // leaving out a value equal to some default would lose it (LineStyle 1).
    r.WriteProperty(QStringLiteral("Style"), Style());
    r.WriteProperty(QStringLiteral("LineStyle"), LineStyle());
    r.WriteProperty(QStringLiteral("ShowFolders"), false, true); // nothing sets it; kept for older records
    // m_Path and not path(), which would give a root node's key while one is current.
    r.WriteProperty(QStringLiteral("Path"), m_Path, QDir::currentPath());
}
