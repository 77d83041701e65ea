// The planned names of a rename as the catalogue keeps them: apart from the rest of the planner,
// since they are read back from the catalogue file (and fuzzed alone).
#include "renameplanner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString RenamePlanner::PlanText(const std::vector<Planned>& group) {
    QJsonArray entries;
    for (const Planned& p : group)
        entries.append(QJsonObject{{QStringLiteral("id"), p.id},
                                   {QStringLiteral("folder"), p.folder},
                                   {QStringLiteral("from"), p.oldName},
                                   {QStringLiteral("to"), p.newName}});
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
        group.push_back({qint32(n), folder.toString(), from.toString(), to.toString()});
    }
    return group;
}
