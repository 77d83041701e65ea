// The planned names of a rename as the catalogue keeps them: apart from the rest of the planner,
// since they are read back from the catalogue file (and fuzzed alone).
#include "renameplanner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString RenamePlanner::PlanText(const std::vector<Planned>& group) {
    QJsonArray entries;
    for (const Planned& p : group) {
        QJsonObject entry{{QStringLiteral("id"), p.id},
                          {QStringLiteral("folder"), p.folder},
                          {QStringLiteral("from"), p.oldName},
                          {QStringLiteral("to"), p.newName}};
        // As text: a number of the file would lose the digits of a 64-bit inode.
        if (p.inode != 0) {
            entry.insert(QStringLiteral("dev"), QString::number(p.device));
            entry.insert(QStringLiteral("ino"), QString::number(p.inode));
        }
        entries.append(entry);
    }
    return QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
}

std::vector<RenamePlanner::Planned> RenamePlanner::ParsePlan(const QString& text) {
    std::vector<Planned> group;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isArray()) return group;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        const QJsonValue id = o.value(QStringLiteral("id")), folder = o.value(QStringLiteral("folder")),
                         from = o.value(QStringLiteral("from")), to = o.value(QStringLiteral("to"));
        if (!id.isDouble() || !folder.isString() || !from.isString() || !to.isString()) continue;
        const double n = id.toDouble();
        if (n < 1 || n > 2147483647.0 || n != double(qint32(n))) continue;
        Planned p(qint32(n), folder.toString(), from.toString(), to.toString());
        // Without both, or with either unreadable, the file is not known by its inode.
        bool deviceRead = false, inodeRead = false;
        const quint64 device = o.value(QStringLiteral("dev")).toString().toULongLong(&deviceRead);
        const quint64 inode = o.value(QStringLiteral("ino")).toString().toULongLong(&inodeRead);
        if (deviceRead && inodeRead && inode != 0) {
            p.device = device;
            p.inode = inode;
        }
        group.push_back(std::move(p));
    }
    return group;
}
