// Builds the category tree of one mode: the four fixed nodes, one top-level
// node per row of the mode's lookup table, and one child node per distinct
// second category among that row's tracks. The queries run through the data
// control given (the track list's Data12); the link columns of the rebuild
// are written into the two fields given, for the node clicks to use.
//
// A top-level node's children are made when the tree first needs them (its
// expansion, its Children(), a look-up of a child's key): they are read then,
// so they are the catalogue's at that moment. A top-level node without tracks
// has no children and shows no expand mark.
//
// Runs past errors as the tree rebuild does: a failing step is skipped, an
// error while the top-level rows are read ends that list.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class vbalTreeView;
class vbalTreeNode;
namespace dao {
class Recordset;
class DataControl;
} // namespace dao

class CategoryTree {
public:
    CategoryTree(vbalTreeView& tree, dao::DataControl& data, QString& parentLinkField,
                 QString& childLinkField);

    enum class Children { OnDemand, AllAtOnce };

    // Steps 3 to 7 of the rebuild: clears the nodes and builds those of mode `mode` (list
    // index; any other number gives the fixed nodes only), whose list text is `modeText`.
    // `captions` are the fixed nodes' texts in node order. The children are made on demand,
    // or all at once (the same nodes).
    void Build(int mode, const QString& modeText, const QStringList& captions,
               Children children = Children::OnDemand);

    // The four fixed nodes, with their colours and weights.
    void AddFixedNodes(const QStringList& captions);
    // One top-level node per row of the lookup table, by name and then ID ("@" & ID, the
    // name); the icon number is decreased by one on entry. With `withTracks`, which of them
    // have tracks (by `linkField`) is read along, for the children made on demand. Errors go
    // to the caller.
    void AddCategoryRootNodes(const QString& table, const QString& linkField, bool withTracks, int& icon);
    // The children of every top-level category node (the fixed nodes are skipped).
    void AddCategoryChildNodes(const QString& parentLink, const QString& childLink, const QString& childId,
                               const QString& childName, int& icon);
    // The same children made on demand: the top-level category nodes that have tracks (as
    // AddCategoryRootNodes read them) are marked as having children to come, and the tree is
    // given the builder of them.
    void AddCategoryChildNodesOnDemand(const QString& parentLink, const QString& childLink,
                                       const QString& childId, const QString& childName, int& icon);
    // Reads and adds the children of one top-level category node (its key "@" & id).
    static void AddChildrenOf(vbalTreeNode& node, dao::DataControl& data, const QString& parentLink,
                              const QString& childId, const QString& childName, int icon);

    // The fixed nodes' picture (image-list position).
    static constexpr int kFixedImage = 5;

private:
    // Adds the children from rows of AllChildrenQuery's shape: to `only`, or to each
    // top-level category node of `tree` the rows name.
    static void addChildRows(dao::Recordset& rs, vbalTreeView* tree, vbalTreeNode* only, int icon);

    vbalTreeView& tree_;
    dao::DataControl& data_;
    QString& parentLink_;
    QString& childLink_;
    struct Root {
        vbalTreeNode* node;
        bool hasTracks;
    };
    std::vector<Root> roots_; // the category nodes made
};
