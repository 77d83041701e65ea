/*
 * Shows the folder tree of a file system model and keeps the chosen folder in m_Path. A click and
 * an assigned path both move the tree's current node; assigning_ mutes the selection handler
 * during an assignment, so setPath raises its own single Change. The model loads folders in the
 * background, so the folder last scrolled to stays in keepInView_ and is scrolled to again as rows
 * arrive.
 */
#include "rozadviewfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// A blank path means the home folder; "Music/../Rock" becomes "Rock" directly under home.
QString cleanFolder(const QString& path) {
    QString p = path.trimmed();
    if (p.isEmpty()) return QDir::homePath();
    if (QDir::isRelativePath(p)) p = QDir::homePath() + QLatin1Char('/') + p;
    return QDir::cleanPath(p);
}

// The folder itself when it exists, else the deepest folder of its path that does.
QString deepestExisting(QString folder) {
    // With only "/a" existing, "/a/b/c" is tried, then "/a/b", and the loop ends at "/a".
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).path();
        // The root is its own parent; without this test the loop would never end there.
        if (up == folder) return QStringLiteral("/");
        folder = up;
    }
    return folder;
}

} // namespace

RozadViewFolder::RozadViewFolder(QWidget* parent) : QWidget(parent) {
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setReadOnly(true);
    model_->setRootPath(QStringLiteral("/"));

    TreeView1 = new QTreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setModel(model_);
    TreeView1->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column)
        TreeView1->hideColumn(column);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->setUniformRowHeights(true);
    TreeView1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    TreeView1->header()->setStretchLastSection(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView1);

    connect(TreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { currentChanged(current); });
    // The model reads folders in the background: rows that arrive above the
    // node that was scrolled into view push it out again, until the user
    // moves the view.
    auto keep = [this] {
        // Loading sends these signals in bursts; scrollQueued_ folds a burst into one scroll, run
        // once control is back in the event loop.
        if (keepInView_.isEmpty() || scrollQueued_) return;
        scrollQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            scrollQueued_ = false;
            // The wish may have been dropped between queuing and running, so it is looked at again
            // here.
            const QModelIndex index = keepInView_.isEmpty() ? QModelIndex() : model_->index(keepInView_);
            if (index.isValid()) scrollToCentre(index);
        });
    };
    connect(model_, &QFileSystemModel::directoryLoaded, this, keep);
    connect(model_, &QAbstractItemModel::rowsInserted, this, keep);
    connect(model_, &QAbstractItemModel::layoutChanged, this, keep);
    // actionTriggered comes from the user's scrolling, not from a scroll set by code, so
    // scrollToCentre does not cancel its own wish.
    connect(TreeView1->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { keepInView_.clear(); });

    m_Path = QDir::homePath();
}

QString RozadViewFolder::path() const {
    const QModelIndex current = TreeView1->currentIndex();
    if (current.isValid()) return NodeKey(current);
    return m_Path;
}

QString RozadViewFolder::NodeKey(const QModelIndex& index) const {
    return index.isValid() ? model_->filePath(index) : QString();
}

void RozadViewFolder::setPath(const QString& path) {
    const QString folder = deepestExisting(cleanFolder(path));
    // Kept before the node is looked up, so path() has an answer even when the model has no node
    // for the folder and nothing is selected.
    m_Path = folder;
    const QModelIndex index = model_->index(folder);
    assigning_ = true;
    if (index.isValid()) {
        // Only the folders above are opened; the chosen one itself stays as it was.
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            TreeView1->expand(up);
        TreeView1->setCurrentIndex(index);
    }
    assigning_ = false;
    // Raised even when the same folder is assigned again or no node was found.
    emit Change();
}

void RozadViewFolder::currentChanged(const QModelIndex& current) {
    if (assigning_ || !current.isValid()) return;
    const QString folder = NodeKey(current);
    // The model re-sorting its rows moves the current node, not the choice.
    if (folder == m_Path && QFileInfo(folder).isDir()) return;
    keepInView_.clear();
    // Stored ahead of both signals. A folder that is gone raises DriveNotReady alone, without
    // Change.
    m_Path = folder;
    if (!QFileInfo(folder).isDir()) {
        // The folder went away under the tree (a removed disc or stick).
        emit DriveNotReady(folder);
        return;
    }
    emit Change();
}

bool RozadViewFolder::EnsureNodeVisible(const QString& key) {
    // Unlike setPath, this does not fall back to an existing parent: a missing folder gives false.
    const QString folder = cleanFolder(key);
    const QModelIndex index = model_->index(folder);
    if (!index.isValid()) return false;
    scrollToCentre(index);
    // Set only on success, so a failed call leaves the folder kept until now in place.
    keepInView_ = folder;
    return true;
}

void RozadViewFolder::scrollToCentre(const QModelIndex& index) {
    TreeView1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Up and down only: the tree's left edge, where the folders open, stays in view.
    TreeView1->horizontalScrollBar()->setValue(0);
}

void RozadViewFolder::EnsureFirstNodeVisible() {
    keepInView_.clear();
    const QModelIndex first = model_->index(0, 0, TreeView1->rootIndex());
    if (first.isValid()) TreeView1->scrollTo(first);
}
