// RozadViewFolder: the folder browser of the Add Music Files window, in a
// first form: a tree of the machine's folders (folders only, hidden ones
// left out) from the root "/" down, filled as nodes are expanded. Nodes are
// keyed by their folder path.
//
// The holding window selects a folder by assigning `path`, reads the chosen
// folder back from it, and learns of changes through Change (the selection
// changed, by the user or by `path`) and DriveNotReady (the chosen folder
// cannot be reached any more, as a drive that went away).
#pragma once

#include <QString>
#include <QWidget>

class QFileSystemModel;
class QModelIndex;
class QTreeView;

class RozadViewFolder : public QWidget {
    Q_OBJECT
public:
    explicit RozadViewFolder(QWidget* parent = nullptr);

    // The selected folder (without a trailing "/", except the root "/"); the
    // last assigned or clicked folder while no node is selected.
    QString path() const;
    // Expands the tree down to the folder, selects it and raises Change.
    // A folder that does not exist selects the deepest existing folder of
    // the path; a relative path is taken from the home folder.
    void setPath(const QString& path);

    // FolderNodes: the node of a folder by its key (the folder path) can be
    // scrolled into view, and is kept there while the folders above it load,
    // until the user scrolls or chooses; false when the tree has no such node.
    bool EnsureNodeVisible(const QString& key);
    // Scrolls the first node (the root) into view.
    void EnsureFirstNodeVisible();
    // The key of the node that is scrolled to or selected: its folder path.
    QString NodeKey(const QModelIndex& index) const;

    QTreeView* TreeView1 = nullptr;

signals:
    void Change();
    void DriveNotReady(const QString& DriveName);

private:
    void currentChanged(const QModelIndex& current);
    void scrollToCentre(const QModelIndex& index);

    QFileSystemModel* model_ = nullptr;
    QString m_Path;
    bool assigning_ = false;
    QString keepInView_; // the folder EnsureNodeVisible scrolled to
    bool scrollQueued_ = false;
};
