// The folder tree's inner tree: a tree widget that draws its own connecting
// lines and plus and minus boxes, as its Style and LineStyle ask.
#pragma once

#include <QPersistentModelIndex>
#include <QTreeWidget>

class FolderTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderTreeView(QWidget* parent = nullptr);

    // 0 text; 1 pictures and text; 2 plus/minus and text; 3 plus/minus,
    // pictures and text; 4 to 7 the same with lines. Outside 0 to 7 refused.
    int TreeStyle() const { return style_; }
    bool setTreeStyle(int style);
    // 0 lines between nodes; 1 lines (and plus/minus) also at the top nodes.
    int LineStyle() const { return lineStyle_; }
    bool setLineStyle(int lineStyle);

    // A node kept by its place in the model, found again after the loop has turned (a listing):
    // null once the node has left the tree.
    QPersistentModelIndex Keep(QTreeWidgetItem* node) const { return indexFromItem(node); }
    QTreeWidgetItem* Kept(const QPersistentModelIndex& kept) const {
        return kept.isValid() ? itemFromIndex(kept) : nullptr;
    }

    bool Pictures() const { return style_ & 1; }
    bool PlusMinus() const { return style_ & 2; }
    bool Lines() const { return style_ & 4; }

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    int style_ = 7;
    int lineStyle_ = 0;
};
