// The connection a command works on: the main window's while it is on the open
// catalogue's file, else a handle on that file.
#include "catalogue_fixture.h"
#include "dao/dao.h"
#include "opencatalogue.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace fixture;

namespace {

// Supplies the two answers CatalogueConnection() depends on, the open catalogue's file and the
// main connection, as plain members a test sets before the call. The tests then compare the
// connection they get with main by pointer, and check by its name and by a row written through it
// that it works on the open file.
class Host : public OpenCatalogue {
public:
    QString file;
    std::shared_ptr<dao::Database> main;
    QString CatalogueFile() const override { return file; }
    std::shared_ptr<dao::Database> Catalogue() override { return main; }
};

class CatalogueConnection : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        open_ = dir_.filePath(QStringLiteral("open.mmf"));
        other_ = dir_.filePath(QStringLiteral("other.mmf"));
        MakeCatalogue(open_);
        MakeCatalogue(other_);
    }

    QTemporaryDir dir_;
    QString open_;
    QString other_;
};

// The pointers are compared, so a second handle on the same file would not pass.
TEST_F(CatalogueConnection, IsTheMainConnectionWhileItIsOnTheOpenFile) {
    Host host;
    host.file = open_;
    host.main = dao::DBEngine::OpenDatabase(open_);
    EXPECT_EQ(host.CatalogueConnection(), host.main);
}

TEST_F(CatalogueConnection, ElseAHandleOnTheOpenFileThatSeesTheSameRows) {
    // A separate connection, opened before the rows are written, so it sees them only if they
    // reach the file.
    const auto reader = dao::DBEngine::OpenDatabase(open_);
    struct Case {
        const char* what;
        QString mainFile; // "" for a host without a main connection
    };
    const Case cases[] = {{"no main connection", QString()}, {"main connection on another file", other_}};
    for (const Case& c : cases) {
        Host host;
        host.file = open_;
        // With an empty name main stays null, which is the first case.
        if (!c.mainFile.isEmpty()) host.main = dao::DBEngine::OpenDatabase(c.mainFile);
        const auto db = host.CatalogueConnection();
        ASSERT_NE(db, nullptr) << c.what;
        EXPECT_NE(db, host.main) << c.what;
        EXPECT_EQ(db->Name(), open_) << c.what;
        // The case's own text is the genre, so the count is 1 in the second round too, though the
        // first round's row is still there.
        db->Execute(QStringLiteral("INSERT INTO Genre (Genre) VALUES ('%1')").arg(QLatin1String(c.what)));
        auto rs = reader->OpenRecordset(
            QStringLiteral("SELECT COUNT(*) AS n FROM Genre WHERE Genre = '%1'").arg(QLatin1String(c.what)));
        EXPECT_EQ(rs->Value(QStringLiteral("n")).toInt(), 1) << c.what;
    }
}

TEST_F(CatalogueConnection, AMissingFileFailsAsAnOpeningDoes) {
    Host host;
    host.file = dir_.filePath(QStringLiteral("gone.mmf"));
    // The file was never made and main is null, so the error has to come from the opening.
    EXPECT_THROW(host.CatalogueConnection(), dao::DaoError);
}

} // namespace
