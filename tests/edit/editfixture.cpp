#include "editfixture.h"

#include "edithooks.h"
#include "edittrackwindow.h"
#include "picturefolders.h"
#include "rownormaliser.h"
#include "schema.h"

#include <cstdlib>
#include <QCoreApplication>
#include <QDir>
#include <QImage>

namespace edittest {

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

void EditTest::SetUp() {
    ASSERT_TRUE(kConfigHomeSet);
    ASSERT_TRUE(home_.isValid());
    qputenv("CANTORRA_HOME", home_.path().toLocal8Bit());
    ASSERT_TRUE(QDir().mkpath(home_.filePath(QStringLiteral("Databases"))));
    catalogue_ = home_.filePath(QStringLiteral("Databases/music.mmf"));
    catalogue::CreateCatalogue(catalogue_);
    db_ = dao::DBEngine::OpenDatabase(catalogue_);
    ASSERT_TRUE(QDir().mkpath(Covers()));
    ASSERT_TRUE(QDir().mkpath(Artists()));
    host_.path = catalogue_;
    Form3::SetHost(&host_);
    EditHooks::SetMessageHandler([this](QWidget*, const QString& text, int, const QString& title) {
        messages_ << title + QLatin1Char('|') + text;
        return EditHooks::vbOK;
    });
}

void EditTest::TearDown() {
    Form3::Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Form3::SetHost(nullptr);
    EditHooks::SetMessageHandler({});
    EditHooks::SetFileDialogHandler({});
    EditHooks::SetOpenHandler({});
    db_.reset();
    dao::CloseAllConnections(catalogue_);
}

Form3* EditTest::Window() {
    return Form3::Instance();
}

qint32 EditTest::AddTrack(const Fields& fields) {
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
    scan::LookupRows lookups(db_);
    db_->Execute(QStringLiteral("UPDATE [MediaFiles] SET [FormatID] = %1 WHERE [ID] = %2")
                     .arg(lookups.Update_Format(QStringLiteral("MP3")))
                     .arg(id));
    return id;
}

void EditTest::SetArtist(const QString& name, const Fields& fields) {
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [Artist] WHERE [Artist] = ") + sqlText(name));
    ASSERT_FALSE(rs->Eof()) << name.toStdString();
    rs->Edit();
    for (const auto& f : fields)
        rs->SetValue(f.first, f.second);
    rs->Update();
}

QVariant EditTest::Value(const QString& table, qint32 id, const QString& column) {
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE [ID] = %2").arg(table).arg(id));
    if (rs->Eof()) return QStringLiteral("<no row>");
    return rs->Value(column);
}

QVariant EditTest::ArtistValue(const QString& name, const QString& column) {
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [Artist] WHERE [Artist] = ") + sqlText(name));
    if (rs->Eof()) return QStringLiteral("<no row>");
    return rs->Value(column);
}

int EditTest::Count(const QString& table, const QString& where) {
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [%1]%2").arg(table, where));
    return rs->RecordCount();
}

int EditTest::LookupCount(const QString& table, const QString& value) {
    return Count(table, QStringLiteral(" WHERE [%1] = %2").arg(table, sqlText(value)));
}

QString EditTest::Covers() const {
    return PictureFolders(catalogue_).Covers();
}

QString EditTest::Artists() const {
    return PictureFolders(catalogue_).Artists();
}

bool EditTest::WritePng(const QString& path, unsigned rgb) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    return image.save(path, "PNG");
}

} // namespace edittest
