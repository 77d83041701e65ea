// Builds the category tree of one mode: the four fixed nodes, one top-level
// node per row of the mode's lookup table, and one child node per distinct
// second category among that row's tracks. The queries run through the data
// control given (the track list's Data12); the link columns of the rebuild
// are written into the two fields given, for the node clicks to use.
//
// Runs past errors as the tree rebuild does: a failing step is skipped, an
// error while the top-level rows are read ends that list.
#pragma once

#include <QString>
#include <QStringList>

class vbalTreeView;
namespace dao {
class DataControl;
}

class CategoryTree {
public:
    CategoryTree(vbalTreeView& tree, dao::DataControl& data, QString& parentLinkField,
                 QString& childLinkField);

    // Steps 3 to 7 of the rebuild: clears the nodes and builds those of mode `mode` (list
    // index; any other number gives the fixed nodes only), whose list text is `modeText`.
    // `captions` are the fixed nodes' texts in node order.
    void Build(int mode, const QString& modeText, const QStringList& captions);

    // The four fixed nodes, with their colours and weights.
    void AddFixedNodes(const QStringList& captions);
    // One top-level node per row of the query ("@" & ID, the row's second column); the
    // icon number is decreased by one on entry. Errors go to the caller.
    void AddCategoryRootNodes(const QString& query, const QString& linkField, int& icon);
    // The children of every top-level category node (the fixed nodes are skipped).
    void AddCategoryChildNodes(const QString& parentLink, const QString& childLink, const QString& childId,
                               const QString& childName, int& icon);

    // The fixed nodes' picture (image-list position).
    static constexpr int kFixedImage = 5;

private:
    vbalTreeView& tree_;
    dao::DataControl& data_;
    QString& parentLink_;
    QString& childLink_;
};
