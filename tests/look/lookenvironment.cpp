#include "lookenvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QTemporaryDir* g_home = nullptr;

// Points the program folder at a scratch folder before any test asks for it.
class LookEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        g_home = new QTemporaryDir;
        ASSERT_TRUE(g_home->isValid());
        qputenv("CANTORRA_HOME", QFile::encodeName(g_home->path()));
    }
    void TearDown() override {
        delete g_home;
        g_home = nullptr;
    }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new LookEnvironment);

} // namespace

QString TestProgramFolder() {
    return g_home->path();
}

void WriteProgramFile(const QString& relativePath, const QByteArray& contents) {
    const QString path = TestProgramFolder() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

void RemoveProgramFile(const QString& relativePath) {
    QFile::remove(TestProgramFolder() + QLatin1Char('/') + relativePath);
}
