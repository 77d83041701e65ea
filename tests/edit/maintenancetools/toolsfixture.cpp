#include "toolsfixture.h"

#include <QDir>
#include <QFile>

namespace toolstest {

void ToolsTest::SetUp() {
    CatalogueTest::SetUp();
    if (HasFatalFailure()) return;
    files_ = home_.filePath(QStringLiteral("music"));
    ASSERT_TRUE(QDir().mkpath(files_));
}

void ToolsTest::TearDown() {
    CatalogueTest::TearDown();
}

qint32 ToolsTest::AddTrack(const Fields& fields) {
    return AddTrackRow(fields, {/*keyFromPath=*/true, /*linkFormat=*/true});
}

void ToolsTest::InsertTracks(int count, const QString& columns, const std::function<QString(int)>& values) {
    db_->BeginTrans();
    for (int i = 0; i < count; ++i)
        db_->Execute(QStringLiteral("INSERT INTO [MediaFiles] (%1) VALUES (%2)").arg(columns, values(i)));
    db_->CommitTrans();
}

QString ToolsTest::LookupText(const QString& table, qint32 id) {
    return Value(table, id, table).toString();
}

QString ToolsTest::WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = files_ + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(bytes);
    return path;
}

} // namespace toolstest
