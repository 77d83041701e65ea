/*
 * Resolves paths under the program folder that appenv reports, and writes or deletes test files
 * there.
 */
#include "lookenvironment.h"

#include "appenv.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TestProgramFolder() {
    return appenv::ProgramFolder();
}

void WriteProgramFile(const QString& relativePath, const QByteArray& contents) {
    const QString path = TestProgramFolder() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A fatal failure leaves only this helper; the calling test carries on without the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

void RemoveProgramFile(const QString& relativePath) {
    QFile::remove(TestProgramFolder() + QLatin1Char('/') + relativePath);
}
