#include "toolsfixture.h"

#include "edithooks.h"
#include "lookuprows.h"
#include "rownormaliser.h"
#include "schema.h"

#include <cstdlib>
#include <QDir>
#include <QFile>

namespace toolstest {

namespace {

QTemporaryDir& configHome() {
    static QTemporaryDir dir;
    return dir;
}
// The settings store fixes its folder on first use: a scratch one before main() runs.
const bool kConfigHomeSet = [] {
    setenv("XDG_CONFIG_HOME", configHome().path().toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", configHome().filePath(QStringLiteral("data")).toLocal8Bit().constData(), 1);
    QDir().mkpath(configHome().filePath(QStringLiteral("data")));
    return true;
}();

QString sqlText(const QString& s) {
    return QStringLiteral("'") + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

} // namespace

void ToolsTest::SetUp() {
    ASSERT_TRUE(kConfigHomeSet);
    ASSERT_TRUE(home_.isValid());
    qputenv("CANTORRA_HOME", home_.path().toLocal8Bit());
    ASSERT_TRUE(QDir().mkpath(home_.filePath(QStringLiteral("Databases"))));
    files_ = home_.filePath(QStringLiteral("music"));
    ASSERT_TRUE(QDir().mkpath(files_));
    catalogue_ = home_.filePath(QStringLiteral("Databases/music.mmf"));
    catalogue::CreateCatalogue(catalogue_);
    db_ = dao::DBEngine::OpenDatabase(catalogue_);
    EditHooks::SetMessageHandler([this](QWidget*, const QString& text, int, const QString& title) {
        messages_ << title + QLatin1Char('|') + text;
        return answer_;
    });
}

void ToolsTest::TearDown() {
    EditHooks::SetMessageHandler({});
    db_.reset();
    dao::CloseAllConnections(catalogue_);
}

qint32 ToolsTest::AddTrack(const Fields& fields) {
    auto rs = db_->OpenRecordset(QStringLiteral("MediaFiles"));
    rs->AddNew();
    const qint32 id = rs->Value(QStringLiteral("ID")).toInt();
    for (const char* column : {"Title", "Artist", "Album", "Year", "Genre", "TrackNo", "Composer",
                               "OriginalArtist", "TagComment", "Copyright", "LinkTo", "Encoder"})
        rs->SetValue(QLatin1String(column), QString());
    rs->SetValue(QStringLiteral("Format"), QStringLiteral("MP3"));
    rs->SetValue(QStringLiteral("FileName"), QStringLiteral("track%1.mp3").arg(id));
    rs->SetValue(QStringLiteral("FilePath"), QStringLiteral("/music"));
    for (const auto& f : fields)
        rs->SetValue(f.first, f.second);
    QString key = rs->Value(QStringLiteral("FilePath")).toString() + QLatin1Char('/') +
                  rs->Value(QStringLiteral("FileName")).toString();
    rs->SetValue(QStringLiteral("FriendlyFilePathID"), key.replace(QLatin1Char('\''), QLatin1Char('~')));
    rs->Update();
    scan::RowRenormaliser(db_).Update_Mp3_To_Database(id);
    scan::LookupRows lookups(db_);
    db_->Execute(QStringLiteral("UPDATE [MediaFiles] SET [FormatID] = %1 WHERE [ID] = %2")
                     .arg(lookups.Update_Format(QStringLiteral("MP3")))
                     .arg(id));
    return id;
}

QVariant ToolsTest::Value(const QString& table, qint32 id, const QString& column) {
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE [ID] = %2").arg(table).arg(id));
    if (rs->Eof()) return QStringLiteral("<no row>");
    return rs->Value(column);
}

int ToolsTest::Count(const QString& table, const QString& where) {
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [%1]%2").arg(table, where));
    if (rs->Eof()) return 0;
    rs->MoveLast();
    return rs->RecordCount();
}

int ToolsTest::LookupCount(const QString& table, const QString& value) {
    return Count(table, QStringLiteral(" WHERE [%1] = %2").arg(table, sqlText(value)));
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
