#include "categorytree.h"

#include "categoryqueries.h"
#include "dao/datacontrol.h"
#include "dao/textorder.h"
#include "runstep.h"
#include "tree/vbaltreeview.h"
#include "treemodes.h"

#include <algorithm>
#include <QColor>
#include <stdexcept>

CategoryTree::CategoryTree(vbalTreeView& tree, dao::DataControl& data, QString& parentLinkField,
                           QString& childLinkField)
    : tree_(tree), data_(data), parentLink_(parentLinkField), childLink_(childLinkField) {}

void CategoryTree::Build(int mode, const QString& modeText, const QStringList& captions, Children children) {
    RunStep([&] { tree_.Nodes().Clear(); });
    tree_.setChildBuilder(nullptr, nullptr);
    roots_.clear();
    QString first, second;
    TreeModes::SplitModeText(modeText, &first, &second);
    int rootIcon = TreeModes::CategoryIconIndex(first);
    int childIcon = TreeModes::CategoryIconIndex(second);
    RunStep([&] { AddFixedNodes(captions); });
    if (mode < 0 || mode >= TreeModes::Count()) return;
    const TreeMode& m = TreeModes::All()[size_t(mode)];
    // Built on demand, the children to come are marked by the top-level rows' own read.
    const bool onDemand = !m.childId.isEmpty() && children == Children::OnDemand;
    RunStep([&] { AddCategoryRootNodes(m.table, m.parentLink, onDemand, rootIcon); });
    if (m.childId.isEmpty()) return;
    if (children == Children::AllAtOnce)
        RunStep([&] { AddCategoryChildNodes(m.parentLink, m.childId, m.childId, m.childName, childIcon); });
    else
        RunStep([&] {
            AddCategoryChildNodesOnDemand(m.parentLink, m.childId, m.childId, m.childName, childIcon);
        });
}

void CategoryTree::AddFixedNodes(const QStringList& captions) {
    static const char* const kKeys[] = {"last_200", "without_artist", "without_album", "all_database"};
    vbalTreeNodes nodes = tree_.Nodes();
    for (int i = 0; i < 4; ++i)
        RunStep([&] {
            nodes.Add(QString(), vbalTreeNodes::etvwLast, QLatin1String(kKeys[i]), captions.value(i),
                      kFixedImage, kFixedImage);
        });
    const QColor green(0x80, 0xFF, 0x80), orange(0xFF, 0x80, 0x40), white(0xFF, 0xFF, 0xFF);
    RunStep([&] { nodes.Item(1)->setForeColor(green); });
    RunStep([&] { nodes.Item(2)->setForeColor(orange); });
    RunStep([&] { nodes.Item(3)->setForeColor(orange); });
    RunStep([&] { nodes.Item(4)->setForeColor(white); });
    RunStep([&] { nodes.Item(4)->setBold(true); });
    RunStep([&] { nodes.Item(1)->setBold(true); });
}

void CategoryTree::AddCategoryRootNodes(const QString& table, const QString& linkField, bool withTracks,
                                        int& icon) {
    --icon;
    // Read forward once: the rows go straight into nodes, not into a recordset first.
    data_.SetRecordSource(QString());
    data_.Refresh();
    const std::shared_ptr<dao::Database> db = data_.Database();
    vbalTreeNodes nodes = tree_.Nodes();
    catalogue::ReadCategoryNodes(
        *db, table, withTracks ? linkField : QString(), [&](qint64 id, const QString& name, bool hasTracks) {
            if (roots_.empty()) parentLink_ = linkField;
            roots_.push_back({nodes.Add(QString(), vbalTreeNodes::etvwLast,
                                        QLatin1Char('@') + QString::number(id), name, icon, icon),
                              hasTracks});
        });
}

void CategoryTree::AddCategoryChildNodes(const QString& parentLink, const QString& childLink,
                                         const QString& childId, const QString& childName, int& icon) {
    --icon;
    parentLink_ = parentLink;
    childLink_ = childLink;
    vbalTreeNodes nodes = tree_.Nodes();
    if (nodes.Count() <= 4) return; // no category node: nothing to read the tracks for
    // One query for every parent: a query per top-level node made the modes with many of them
    // (albums, artists) slow. Rows come by parent and name; children whose names are equal (by
    // the catalogue's text order) go by their first track, as each parent's own query gave them.
    data_.SetRecordSource(TreeModes::AllChildrenQuery(childId, childName, parentLink));
    data_.Refresh();
    addChildRows(*data_.Recordset(), &tree_, nullptr, icon);
}

void CategoryTree::AddCategoryChildNodesOnDemand(const QString& parentLink, const QString& childLink,
                                                 const QString& childId, const QString& childName,
                                                 int& icon) {
    --icon;
    parentLink_ = parentLink;
    childLink_ = childLink;
    if (roots_.empty()) return; // no category node: nothing to read the tracks for
    dao::DataControl* data = &data_;
    const int childIcon = icon;
    tree_.setChildBuilder(
        [data, parentLink, childId, childName, childIcon](vbalTreeNode* node) {
            RunStep([&] { AddChildrenOf(*node, *data, parentLink, childId, childName, childIcon); });
        },
        [](const QString& key) {
            // A child's key is its parent's & "_" & its id; only category keys start with "@".
            const int sep = key.indexOf(QLatin1Char('_'));
            return key.startsWith(QLatin1Char('@')) && sep > 1 ? key.left(sep) : QString();
        });
    // The categories with tracks show the expand mark, as their children would give it.
    for (const Root& root : roots_)
        if (root.hasTracks) root.node->setChildrenToCome(true);
}

void CategoryTree::AddChildrenOf(vbalTreeNode& node, dao::DataControl& data, const QString& parentLink,
                                 const QString& childId, const QString& childName, int icon) {
    const QString id = node.Key().mid(1);
    bool number = false;
    id.toLongLong(&number);
    if (!number || node.Parent()) return; // not a category node of ours
    data.SetRecordSource(TreeModes::ParentChildrenQuery(childId, childName, parentLink, id));
    data.Refresh();
    addChildRows(*data.Recordset(), nullptr, &node, icon);
}

void CategoryTree::addChildRows(dao::Recordset& rs, vbalTreeView* tree, vbalTreeNode* only, int icon) {
    if (rs.Eof()) return;
    dao::Field& parentField = rs.Fields(0);
    dao::Field& idField = rs.Fields(1);
    dao::Field& nameField = rs.Fields(2);
    dao::Field& firstField = rs.Fields(3);
    struct Child {
        QString id, name;
        bool nullName;
        qint64 first;
    };
    std::vector<Child> run; // children of one parent with equal names
    QString parentKey;
    vbalTreeNode* node = nullptr;
    const dao::TextOrder& order = dao::TextOrder::instance();
    auto sameName = [&](const Child& a, const QString& name, bool nullName) {
        return a.nullName == nullName &&
               order.compare(reinterpret_cast<const char16_t*>(a.name.utf16()), size_t(a.name.size()),
                             reinterpret_cast<const char16_t*>(name.utf16()), size_t(name.size())) == 0;
    };
    auto flush = [&] {
        if (run.size() > 1)
            std::stable_sort(run.begin(), run.end(),
                             [](const Child& a, const Child& b) { return a.first < b.first; });
        for (const Child& c : run)
            RunStep([&] { node->AddChildNode(parentKey + QLatin1Char('_') + c.id, c.name, icon, icon); });
        run.clear();
    };
    while (!rs.Eof()) {
        RunStep([&] {
            const QVariant parent = parentField.Value();
            if (parent.isNull()) return; // no parent's query matched a Null link
            const QString key = QLatin1Char('@') + parent.toString();
            const QVariant nameValue = nameField.Value();
            const QString name = nameValue.toString();
            if (key != parentKey) {
                if (node) flush();
                run.clear();
                parentKey = key;
                if (only) {
                    node = key == only->Key() ? only : nullptr;
                } else {
                    // Only top-level category nodes take children (the fixed nodes' keys have no "@").
                    node = tree->Nodes().Exists(key) ? tree->Nodes().Item(key) : nullptr;
                    if (node && node->Parent()) node = nullptr;
                }
            } else if (node && !run.empty() && !sameName(run.front(), name, nameValue.isNull())) {
                flush();
            }
            if (!node) return;
            run.push_back(
                {idField.Value().toString(), name, nameValue.isNull(), firstField.Value().toLongLong()});
        });
        rs.MoveNext();
    }
    if (node) flush();
}
