#include "weblookupfixture.h"

#include "lookuprows.h"
#include "picturefolders.h"
#include "rownormaliser.h"
#include "schema.h"
#include "waitwindow.h"
#include "webaddresses.h"

#include <cstdlib>
#include <QCoreApplication>
#include <QDir>

namespace webtest {

namespace {

// The settings store fixes its folder on first use: a scratch one before main() runs.
QTemporaryDir& configHome() {
    static QTemporaryDir dir;
    return dir;
}
const bool kConfigHomeSet = [] {
    setenv("XDG_CONFIG_HOME", configHome().path().toLocal8Bit().constData(), 1);
    return true;
}();

QString sqlText(const QString& s) {
    return QStringLiteral("'") + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

} // namespace

void WebLookupTest::SetUp() {
    ASSERT_TRUE(kConfigHomeSet);
    ASSERT_TRUE(home_.isValid());
    ASSERT_TRUE(server_.listening());
    qputenv("CANTORRA_HOME", home_.path().toLocal8Bit());
    ASSERT_TRUE(QDir().mkpath(home_.filePath(QStringLiteral("Databases"))));
    catalogue_ = home_.filePath(QStringLiteral("Databases/music.mmf"));
    catalogue::CreateCatalogue(catalogue_);
    db_ = dao::DBEngine::OpenDatabase(catalogue_);
    ASSERT_TRUE(QDir().mkpath(Covers()));
    ASSERT_TRUE(QDir().mkpath(Artists()));
    auto host = std::make_unique<FakeHost>();
    host_ = host.get();
    host_->db = db_;
    host_->file = catalogue_;
    for (const char* site : {webpages::kMusicSiteSetting, webpages::kLyricsSiteSetting,
                             webpages::kStoreSiteSetting, webpages::kUpdateSiteSetting})
        host_->settings.insert(QLatin1String(site), server_.base());
    commands_ = std::make_unique<WebLookupCommands>(std::move(host), nullptr);
    WebLookupCancel = false;
}

void WebLookupTest::TearDown() {
    commands_.reset();
    Form10::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    db_.reset();
    dao::CloseAllConnections(catalogue_);
}

qint32 WebLookupTest::AddTrack(const Fields& fields, bool tick) {
    auto rs = db_->OpenRecordset(QStringLiteral("MediaFiles"));
    rs->AddNew();
    const qint32 id = rs->Value(QStringLiteral("ID")).toInt();
    for (const char* column : {"Title", "Artist", "Album", "Year", "Genre", "TrackNo", "Composer",
                               "OriginalArtist", "TagComment", "Copyright", "LinkTo", "Encoder"})
        rs->SetValue(QLatin1String(column), QString());
    rs->SetValue(QStringLiteral("Format"), QStringLiteral("MP3"));
    rs->SetValue(QStringLiteral("FileName"), QStringLiteral("track%1.mp3").arg(id));
    rs->SetValue(QStringLiteral("FilePath"), QStringLiteral("/music"));
    rs->SetValue(QStringLiteral("FriendlyFilePathID"), QStringLiteral("/music/track%1.mp3").arg(id));
    for (const auto& f : fields)
        rs->SetValue(f.first, f.second);
    rs->Update();
    scan::RowRenormaliser(db_).Update_Mp3_To_Database(id);
    host_->rows << id;
    if (tick) host_->ticked.insert(int(host_->rows.size()));
    return id;
}

QVariant WebLookupTest::Value(const QString& table, qint32 id, const QString& column) {
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE [ID] = %2").arg(table).arg(id));
    if (rs->Eof()) return QStringLiteral("<no row>");
    return rs->Value(column);
}

QVariant WebLookupTest::ArtistValue(const QString& name, const QString& column) {
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [Artist] WHERE [Artist] = ") + sqlText(name));
    if (rs->Eof()) return QStringLiteral("<no row>");
    return rs->Value(column);
}

void WebLookupTest::SetArtist(const QString& name, const Fields& fields) {
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [Artist] WHERE [Artist] = ") + sqlText(name));
    ASSERT_FALSE(rs->Eof()) << name.toStdString();
    rs->Edit();
    for (const auto& f : fields)
        rs->SetValue(f.first, f.second);
    rs->Update();
}

QString WebLookupTest::Covers() const {
    return PictureFolders(catalogue_).Covers();
}

QString WebLookupTest::Artists() const {
    return PictureFolders(catalogue_).Artists();
}

QStringList WebLookupTest::CoverFiles() const {
    return QDir(Covers()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace webtest
