// The plan of a rename of files kept in a catalogue: written, replaced, read back and dropped,
// and a plan an older build made with its own statement read as well.
#include "catalogue_fixture.h"
#include "dao/dao.h"
#include "renameplanrows.h"
#include "schema.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace fixture;

namespace {

class RenamePlanRows : public fixture::CatalogueTest {
protected:
    RenamePlanRows() : CatalogueTest("plan.mmf") {}
};

TEST_F(RenamePlanRows, APlanIsKeptReplacedAndDroppedWithItsTable) {
    // A new catalogue has none, and the schema's tables do not name it.
    EXPECT_FALSE(catalogue::HasRenamePlan(*db_));
    EXPECT_TRUE(catalogue::ReadRenamePlan(*db_).isNull());
    EXPECT_EQ(catalogue::FindTableSchema(QStringLiteral("PendingRenames")), nullptr);
    catalogue::DropRenamePlan(*db_); // nothing to drop: no error

    const QString first = QStringLiteral("[{\"id\":1,\"from\":\"it's\"}]");
    const QString second = QString(70000, QLatin1Char('x')); // longer than any text column
    catalogue::WriteRenamePlan(*db_, first);
    EXPECT_TRUE(catalogue::HasRenamePlan(*db_));
    EXPECT_EQ(catalogue::ReadRenamePlan(*db_), first);
    catalogue::WriteRenamePlan(*db_, second);
    EXPECT_EQ(catalogue::ReadRenamePlan(*db_), second);
    EXPECT_EQ(db_->OpenRecordset(QStringLiteral("SELECT COUNT(*) AS [N] FROM [PendingRenames]"))
                  ->Value(QStringLiteral("N"))
                  .toInt(),
              1);

    // Another connection sees it: it is in the file, not in this one's memory.
    db_->Close();
    db_ = dao::DBEngine::OpenDatabase(path_);
    EXPECT_EQ(catalogue::ReadRenamePlan(*db_), second);
    catalogue::DropRenamePlan(*db_);
    EXPECT_FALSE(catalogue::HasRenamePlan(*db_));
    EXPECT_FALSE(db_->TableDefs().Contains(QStringLiteral("PendingRenames")));
    EXPECT_TRUE(catalogue::ReadRenamePlan(*db_).isNull());
}

// The table as an older build made it, by its own statement: read, replaced and dropped alike.
TEST_F(RenamePlanRows, APlanAnOlderBuildLeftIsRead) {
    db_->Execute(QStringLiteral("CREATE TABLE [PendingRenames] ([ID] LONG, [Planned] MEMO)"));
    db_->Execute(QStringLiteral("INSERT INTO [PendingRenames] ([ID], [Planned]) VALUES (1, 'old plan')"));
    EXPECT_TRUE(catalogue::HasRenamePlan(*db_));
    EXPECT_EQ(catalogue::ReadRenamePlan(*db_), QStringLiteral("old plan"));
    catalogue::WriteRenamePlan(*db_, QStringLiteral("new plan"));
    EXPECT_EQ(catalogue::ReadRenamePlan(*db_), QStringLiteral("new plan"));
    catalogue::DropRenamePlan(*db_);
    EXPECT_FALSE(catalogue::HasRenamePlan(*db_));
}

} // namespace
