/*
 * Keeps one text in a one-row table whose presence alone says that a plan exists: writing makes
 * the table on demand, reading and dropping look for it first.
 */
#include "renameplanrows.h"

#include "dao/dao.h"
#include "dao/rowupdate.h"
#include "schema.h"

namespace catalogue {

namespace {

QString planTable() {
    return QString::fromLatin1(RenamePlanSchema().name);
}

} // namespace

bool HasRenamePlan(dao::Database& db) {
    return db.TableDefs().Contains(planTable());
}

void WriteRenamePlan(dao::Database& db, const QString& text) {
    if (!HasRenamePlan(db)) {
        CreateTable(db, RenamePlanSchema());
        // The row with ID 1 goes in once, together with its table; every later write only updates
        // it.
        db.Execute(QStringLiteral("INSERT INTO [PendingRenames] ([ID], [Planned]) VALUES (1, '')"),
                   dao::dbFailOnError);
    }
    dao::UpdateRow(db, planTable(), QStringLiteral("ID"), 1, {{QStringLiteral("Planned"), text}});
}

QString ReadRenamePlan(dao::Database& db) {
    if (!HasRenamePlan(db)) return QString();
    return db.ReadValue(QStringLiteral("SELECT [Planned] FROM [PendingRenames] WHERE [ID] = 1"), {1})
        .toString();
}

void DropRenamePlan(dao::Database& db) {
    // Dropping the table, not just emptying the row, is what makes HasRenamePlan answer false; the
    // next write then makes table and row again.
    if (HasRenamePlan(db)) db.Execute(QStringLiteral("DROP TABLE [PendingRenames]"), dao::dbFailOnError);
}

} // namespace catalogue
