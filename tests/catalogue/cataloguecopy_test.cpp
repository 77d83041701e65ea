// A catalogue file's copy: private while written, in place whole or not at all, nothing left
// behind by a copy given up or refused.
#include "cataloguecopy.h"
#include "dao/dao.h"
#include "schema.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

class CatalogueCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath(QStringLiteral("music.mmf"));
        target = dir.filePath(QStringLiteral("Copy of music.mmf"));
        catalogue::CreateCatalogue(source);
        ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0640), 0);
    }
    static unsigned modeOf(const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    }
    QStringList hidden() const {
        return QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    QString source;
    QString target;
};

TEST_F(CatalogueCopyTest, ACopyIsPrivateWhileWrittenAndTakesTheSourcesModeInPlace) {
    catalogue::CatalogueCopy copy(target, {false, source});
    EXPECT_EQ(modeOf(copy.Scratch()), 0600u); // from its creation
    std::vector<unsigned> modes;
    copy.CopyBytes(source, [&](qint64) { modes.push_back(modeOf(copy.Scratch())); });
    ASSERT_FALSE(modes.empty());
    for (unsigned mode : modes)
        EXPECT_EQ(mode, 0600u);
    ASSERT_EQ(copy.PutInPlace(), 0);
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_EQ(bytesOf(target), bytesOf(source));
    EXPECT_EQ(hidden(), QStringList());
}

// A copy given up, or one that cannot take its name, leaves no temporary, no engine file and the
// file under the target's name as it was.
TEST_F(CatalogueCopyTest, ACopyNotPutInPlaceLeavesNothing) {
    const struct {
        const char* what;
        std::function<void()> blockTheName; // what stands under the target's name
        bool putInPlace;
    } cases[] = {
        {"given up", [] {}, false},
        {"a folder with a file in it under the name",
         [&] { ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside"))); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.blockTheName();
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        {
            catalogue::CatalogueCopy copy(target, {false, QString()});
            copy.CopyBytes(source);
            if (c.putInPlace) {
                EXPECT_NE(copy.PutInPlace(), 0);
            }
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        QDir(target).removeRecursively();
    }
}

// Files of the user's under names a copy beside the target might take stay as they were, and an
// export of the template carries the catalogue's schema.
TEST_F(CatalogueCopyTest, FilesBesideTheTargetStayAndTheTemplateIsExportedThrough) {
    const QStringList users = {target + QStringLiteral(".NEW"), target + QStringLiteral(".tmp"),
                               target + QStringLiteral(".new")};
    for (const QString& name : users) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep\n");
    }
    catalogue::CatalogueCopy copy(target, {false, QString()});
    copy.ExportTemplate(source);
    ASSERT_EQ(copy.PutInPlace(), 0);
    for (const QString& name : users)
        EXPECT_EQ(bytesOf(name), QByteArray("keep\n")) << name.toStdString();
    EXPECT_EQ(hidden(), QStringList());
    auto db = dao::DBEngine::OpenDatabase(target);
    EXPECT_NO_THROW(db->OpenRecordset(QStringLiteral("MediaFiles"))->Close());
    db->Close();
}

} // namespace
