#include "categorytree.h"

#include "dao/datacontrol.h"
#include "runstep.h"
#include "tree/vbaltreeview.h"
#include "treemodes.h"

#include <QColor>
#include <stdexcept>

CategoryTree::CategoryTree(vbalTreeView& tree, dao::DataControl& data, QString& parentLinkField,
                           QString& childLinkField)
    : tree_(tree), data_(data), parentLink_(parentLinkField), childLink_(childLinkField) {}

void CategoryTree::Build(int mode, const QString& modeText, const QStringList& captions) {
    RunStep([&] { tree_.Nodes().Clear(); });
    QString first, second;
    TreeModes::SplitModeText(modeText, &first, &second);
    int rootIcon = TreeModes::CategoryIconIndex(first);
    int childIcon = TreeModes::CategoryIconIndex(second);
    RunStep([&] { AddFixedNodes(captions); });
    if (mode < 0 || mode >= TreeModes::Count()) return;
    const TreeMode& m = TreeModes::All()[size_t(mode)];
    RunStep([&] { AddCategoryRootNodes(m.rootQuery, m.parentLink, rootIcon); });
    if (!m.childId.isEmpty())
        RunStep([&] { AddCategoryChildNodes(m.parentLink, m.childId, m.childId, m.childName, childIcon); });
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

void CategoryTree::AddCategoryRootNodes(const QString& query, const QString& linkField, int& icon) {
    --icon;
    data_.SetRecordSource(query);
    data_.Refresh();
    auto rs = data_.Recordset();
    if (rs->Eof()) return;
    rs->MoveLast();
    if (rs->RecordCount() == 0) return;
    parentLink_ = linkField;
    rs->MoveFirst();
    vbalTreeNodes nodes = tree_.Nodes();
    dao::Field& id = rs->Fields(QStringLiteral("ID"));
    dao::Field& name = rs->Fields(1);
    while (!rs->Eof()) {
        nodes.Add(QString(), vbalTreeNodes::etvwLast, QLatin1Char('@') + id.Value().toString(),
                  name.Value().toString(), icon, icon);
        rs->MoveNext();
    }
}

void CategoryTree::AddCategoryChildNodes(const QString& parentLink, const QString& childLink,
                                         const QString& childId, const QString& childName, int& icon) {
    --icon;
    parentLink_ = parentLink;
    childLink_ = childLink;
    vbalTreeNodes nodes = tree_.Nodes();
    const int count = nodes.Count();
    for (int i = 5; i <= count; ++i) {
        vbalTreeNode* node = nullptr;
        RunStep([&] { node = nodes.Item(i); });
        if (!node) continue;
        const QString key = node->Key();
        RunStep([&] {
            data_.SetRecordSource(TreeModes::ChildQuery(childId, childName, parentLink, key.mid(1)));
            data_.Refresh();
            auto rs = data_.Recordset();
            if (rs->Eof()) return;
            rs->MoveLast();
            if (rs->RecordCount() < 1) return;
            rs->MoveFirst();
            while (!rs->Eof()) {
                const QString id = rs->Fields(0).Value().toString();
                const QString text = rs->Fields(1).Value().toString();
                RunStep([&] { node->AddChildNode(key + QLatin1Char('_') + id, text, icon, icon); });
                rs->MoveNext();
            }
        });
    }
}
