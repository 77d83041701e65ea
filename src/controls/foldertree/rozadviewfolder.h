// RozadViewFolder: the machine's folders as a tree, in the manner of a file
// manager's folder pane. One top node, the desktop root ("Root_WorkSpace"),
// holds the computer root ("Root_MyComputer", with one node per mounted
// volume, then the home and documents folders) and the folders on the
// desktop. A folder's sub-folders are listed when its node is first expanded;
// until then it carries one empty placeholder child so that it shows an
// expand button. Collapsing a folder drops all but its last child, so the
// next expansion lists it afresh.
//
// A node's key is its folder path, bare: the same folder may stand in the
// tree by two routes (home under the computer root and under "/"), and each
// node lists on its own. The holding window selects a folder by assigning
// `path` (the tree expands down to it, raising FolderExpand and Change for
// each folder listed on the way, then Change), reads the choice back from
// `path`, and learns of changes through Change and DriveNotReady.
//
// A drive or a folder that is a mount point is asked first, with a short
// wait, whether it answers: one that does not (a mount whose server went
// silent) lists nothing when opened and, clicked, raises DriveNotReady in
// place of its click and Change. A folder that answers is listed whole,
// however many sub-folders it holds and however slowly its mount answers (the
// window paints meanwhile), and its sub-folders go into the tree together.
#pragma once

#include "common/olecolor.h"
#include "foldertree/foldershell.h"

#include <memory>
#include <QImage>
#include <QSet>
#include <QString>
#include <QWidget>

class PropertyRecord;
class QTreeWidget;
class QTreeWidgetItem;
class FolderItemDelegate;
class FolderTreeView;

class RozadViewFolder : public QWidget {
    Q_OBJECT
public:
    // RootType values of the root events.
    enum RootType { RootWorkspace = 0, RootComputer = 1 };

    explicit RozadViewFolder(QWidget* parent = nullptr, std::shared_ptr<const FolderShell> shell = nullptr);

    // The folder of the selected node (a root's key for a root); the folder
    // last assigned or chosen while no node is selected.
    QString path() const;
    // Expands the tree along the path, selects the deepest folder found and
    // raises Change (always, found or not). Letter case counts, except when
    // no folder matches exactly.
    void setPath(const QString& path);
    QString SelectedFolder() const;
    // The folders of the drive nodes, in the tree's order.
    QStringList DriveFolders() const;

    // Scrolls the node of a folder into view (the selected one when it is that
    // folder), to the middle of the tree when asked; false when the tree has no
    // node for it. Sideways the tree keeps its left edge where the node's start
    // shows from there.
    bool EnsureNodeVisible(const QString& key, bool centred = false);
    // Scrolls the first node (the desktop root) into view.
    void EnsureFirstNodeVisible();

    // Removes every node; the next path or filter assignment rebuilds.
    void Clear();
    // The check mark of the node at a 1-based place in the tree's order
    // (top to bottom, collapsed nodes included); False outside the tree.
    bool FolderChecked(int index) const;
    void setFolderChecked(int index, bool checked);
    // Checked nodes while CheckBoxes is on, else selected ones.
    int SelectedCount() const;
    // Nodes in the whole tree while a node is selected, else 0.
    int FolderCount() const;
    // Children of the selected node, 0 with none selected.
    int SubFolderCount() const;

    bool CheckBoxes() const { return checkBoxes_; }
    void setCheckBoxes(bool on);
    bool HideMyDocuments() const { return hideMyDocuments_; }
    void setHideMyDocuments(bool hide);
    // The desktop has no favourites, network or control-panel folder here:
    // these filters are kept and saved, and hide nothing.
    bool HideFavorites() const { return hideFavorites_; }
    void setHideFavorites(bool hide);
    bool HideNetwork() const { return hideNetwork_; }
    void setHideNetwork(bool hide);
    bool HideControlPanel() const { return hideControlPanel_; }
    void setHideControlPanel(bool hide);

    // Read back as RGB: a system colour is translated.
    OleColor BackColor() const;
    void setBackColor(OleColor colour);

    // Display settings handed to the inner tree, each saved under its name.
    // Selection shown only while the tree has the focus.
    bool HideSelection() const { return hideSelection_; }
    void setHideSelection(bool hide);
    // The node under the pointer underlined.
    bool HotTracking() const;
    void setHotTracking(bool on);
    // 0 automatic: F2, or a click on the selected node, edits its label in
    // place; 1 manual: only StartLabelEdit does. Other values are refused.
    int LabelEdit() const { return labelEdit_; }
    void setLabelEdit(int mode);
    // Edits the selected node's label in place (BeforeRename, AfterRename).
    // A label edit renames only the node: its key, the folder, stays.
    void StartLabelEdit();
    // Selecting a node expands it and collapses the node selected before,
    // unless that one holds it.
    bool SingleSel() const { return singleSel_; }
    void setSingleSel(bool on);
    // 0 to 7: text, pictures, plus/minus and lines as the inner tree draws them.
    int Style() const;
    void setStyle(int style);
    // 0 lines between nodes, 1 also at the top node.
    int LineStyle() const;
    void setLineStyle(int lineStyle);
    // The pointer over the tree: 0 default, 1 to 15 standard shapes, 99 MouseIcon.
    int MousePointer() const { return mousePointer_; }
    void setMousePointer(int pointer);
    QImage MouseIcon() const { return mouseIcon_; }
    void setMouseIcon(const QImage& icon);
    // The About box: the control's name and a credit line.
    void AboutBox();

    void ReadProperties(const PropertyRecord& record);
    void WriteProperties(PropertyRecord& record) const;

    QTreeWidget* TreeView1 = nullptr;

signals:
    // The inner tree's own arguments: a Cancel set to non-zero stops the edit
    // (BeforeRename) or keeps the old label (AfterRename).
    void AfterRename(int& Cancel, QString& NewName);
    void BeforeRename(int& Cancel);
    void Change();
    void Click();
    void DblClick();
    void DriveCheck(const QString& DriveName, bool Value);
    void DriveClick(const QString& DriveName);
    void DriveNotReady(const QString& DriveName);
    void FolderCheck(const QString& FolderName, bool Value);
    void FolderClick(const QString& FolderName);
    void FolderExpand(const QString& FolderName);
    void FolderCollapse(const QString& FolderName);
    void RootClick(int RootType);
    void RootCheck(int RootType, bool Value);
    // The inner tree's keys, by reference: a handler that sets the code to 0
    // keeps the key from the tree.
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    // Button 1 left, 2 right, 4 middle; X and Y in twips of the inner tree.
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseMove(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);
    void PropertyChanged(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum class Kind { Workspace, Computer, Drive, Special, DesktopFolder, Folder, Placeholder };
    enum class Load { None, Unloaded, Loaded };

    void RebuildTree();
    void BuildFolderTree();
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, Kind kind, const QString& folder, const QString& text,
                             const QIcon& icon);
    // A node not yet in the tree: a run of them goes in with one insert.
    QTreeWidgetItem* NewNode(Kind kind, const QString& folder, const QString& text, const QIcon& icon) const;
    // Gives a folder node its placeholder when it has sub-folders, or always, or when it is one
    // of `mountPoints`.
    void MakeLoadable(QTreeWidgetItem* node, bool always, const QSet<QString>& mountPoints = {});
    // Whether a drive or mount point answers ready (any other folder does); DriveNotReady
    // follows when it does not.
    bool Answers(QTreeWidgetItem* node);
    // Lists the node's sub-folders under it; false when the node left the tree, or was closed, while
    // its folder was being listed (the window's loop turns meanwhile).
    bool AddSubFolders(QTreeWidgetItem* node);
    // Greys a node whose link did not answer when its folder was listed, and says so in its tip.
    void markSilent(QTreeWidgetItem* node);
    void SelectFolderPath(const QString& path);
    void TreeView1_Expand(QTreeWidgetItem* node);
    void TreeView1_Collapse(QTreeWidgetItem* node);
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void SingleExpand(QTreeWidgetItem* now, QTreeWidgetItem* before);
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    QTreeWidgetItem* NodeAt(int index) const;
    QList<QTreeWidgetItem*> AllNodes() const;

    static Kind KindOf(const QTreeWidgetItem* node);
    static Load LoadOf(const QTreeWidgetItem* node);
    static void SetLoad(QTreeWidgetItem* node, Load load);
    static QString FolderOf(const QTreeWidgetItem* node);

    std::shared_ptr<const FolderShell> shell_;
    QString m_Path;
    bool hideFavorites_ = false, hideMyDocuments_ = false, hideNetwork_ = false, hideControlPanel_ = false;
    bool checkBoxes_ = false;
    OleColor m_BackColor = 0x80000005u;
    QTreeWidgetItem* m_WorkspaceNode = nullptr;
    QTreeWidgetItem* m_ComputerNode = nullptr;
    FolderTreeView* view_ = nullptr;
    FolderItemDelegate* delegate_ = nullptr;
    bool hideSelection_ = true;
    bool singleSel_ = false;
    int labelEdit_ = 0;
    int mousePointer_ = 0;
    QImage mouseIcon_;
    int quiet_ = 0; // while above 0 the control itself moves the selection or edits nodes
};
