/*
 * Gives each test its own home folder with a new catalogue, plus helpers that write rows and read
 * them back. SetUp names the folder in an environment variable, creates the catalogue file and
 * opens it, and the row helpers then share that one open database. A new track is first saved as
 * plain columns and then handed to the row re-normaliser, which finds it by its ID. TearDown lets
 * go of the database before it closes the catalogue's connections.
 */
#include "cataloguefixture.h"

#include "appenv.h"
#include "lookuprows.h"
#include "picturefolders.h"
#include "rownormaliser.h"
#include "schema.h"

#include <QDir>

namespace cataloguetest {

void CatalogueTest::SetUp() {
    // The settings and data folders are the test program's scratch ones.
    ASSERT_FALSE(appenv::Root().isEmpty());
    // A failed ASSERT returns from SetUp here, so nothing below runs without a folder.
    ASSERT_TRUE(home_.isValid());
    qputenv("CANTORRA_HOME", home_.path().toLocal8Bit());
    ASSERT_TRUE(QDir().mkpath(home_.filePath(QStringLiteral("Databases"))));
    catalogue_ = home_.filePath(QStringLiteral("Databases/music.mmf"));
    catalogue::CreateCatalogue(catalogue_);
    db_ = dao::DBEngine::OpenDatabase(catalogue_);
}

void CatalogueTest::TearDown() {
    // The fixture's own reference goes first, so it no longer holds the database when the
    // connections for this path are closed.
    db_.reset();
    dao::CloseAllConnections(catalogue_);
}

qint32 CatalogueTest::AddTrackRow(const Fields& fields, TrackRowOptions options) {
    auto rs = db_->OpenRecordset(QStringLiteral("MediaFiles"));
    rs->AddNew();
    // The ID can be read before Update, which lets it name the file: ID 7 gives track7.mp3.
    const qint32 id = rs->Value(QStringLiteral("ID")).toInt();
    for (const char* column : {"Title", "Artist", "Album", "Year", "Genre", "TrackNo", "Composer",
                               "OriginalArtist", "TagComment", "Copyright", "LinkTo", "Encoder"})
        rs->SetValue(QLatin1String(column), QString());
    rs->SetValue(QStringLiteral("Format"), QStringLiteral("MP3"));
    rs->SetValue(QStringLiteral("FileName"), QStringLiteral("track%1.mp3").arg(id));
    rs->SetValue(QStringLiteral("FilePath"), QStringLiteral("/music"));
    if (!options.keyFromPath)
        rs->SetValue(QStringLiteral("FriendlyFilePathID"), QStringLiteral("/music/track%1.mp3").arg(id));
    // The caller's columns come after the defaults and so replace them.
    for (const auto& f : fields)
        rs->SetValue(f.first, f.second);
    // The key waits until the caller's columns are in, so it follows the final path and name and
    // replaces any key given in fields. "/music" and "Don't.mp3" give "/music/Don~t.mp3".
    if (options.keyFromPath) {
        QString key = rs->Value(QStringLiteral("FilePath")).toString() + QLatin1Char('/') +
                      rs->Value(QStringLiteral("FileName")).toString();
        rs->SetValue(QStringLiteral("FriendlyFilePathID"), key.replace(QLatin1Char('\''), QLatin1Char('~')));
    }
    rs->Update();
    // The row must be saved by now, because the re-normaliser gets only the database and the ID.
    scan::RowRenormaliser(db_).Update_Mp3_To_Database(id);
    if (options.linkFormat) {
        scan::LookupRows lookups(db_);
        db_->Execute(QStringLiteral("UPDATE [MediaFiles] SET [FormatID] = %1 WHERE [ID] = %2")
                         .arg(lookups.Update_Format(QStringLiteral("MP3")))
                         .arg(id));
    }
    return id;
}

QVariant CatalogueTest::Value(const QString& table, qint32 id, const QString& column) {
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE [ID] = %2").arg(table).arg(id));
    // A text stands for a missing row, so a test can tell it from a column that is null.
    if (rs->Eof()) return QStringLiteral("<no row>");
    return rs->Value(column);
}

QVariant CatalogueTest::ArtistValue(const QString& name, const QString& column) {
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [Artist] WHERE [Artist] = ") + SqlText(name));
    if (rs->Eof()) return QStringLiteral("<no row>");
    return rs->Value(column);
}

void CatalogueTest::SetArtist(const QString& name, const Fields& fields) {
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [Artist] WHERE [Artist] = ") + SqlText(name));
    // Edit needs a current row, so an unknown artist fails the test here and leaves the helper.
    ASSERT_FALSE(rs->Eof()) << name.toStdString();
    rs->Edit();
    for (const auto& f : fields)
        rs->SetValue(f.first, f.second);
    rs->Update();
}

int CatalogueTest::Count(const QString& table, const QString& where) {
    // The condition is joined straight onto the table name, so it must be empty or start with a
    // space, as LookupCount's does.
    auto rs = db_->OpenRecordset(QStringLiteral("SELECT * FROM [%1]%2").arg(table, where));
    if (rs->Eof()) return 0;
    // DAO counts only the records reached so far, hence the move to the last one before the count
    // is read.
    rs->MoveLast();
    return rs->RecordCount();
}

int CatalogueTest::LookupCount(const QString& table, const QString& value) {
    // A lookup table's text column bears the table's own name, as in [Genre] WHERE [Genre] =
    // 'Rock'.
    return Count(table, QStringLiteral(" WHERE [%1] = %2").arg(table, SqlText(value)));
}

QString CatalogueTest::Covers() const {
    return PictureFolders(catalogue_).Covers();
}

QString CatalogueTest::Artists() const {
    return PictureFolders(catalogue_).Artists();
}

QString CatalogueTest::SqlText(const QString& s) {
    // Works on a copy and doubles each quote, so Don't becomes 'Don''t'.
    return QStringLiteral("'") + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

} // namespace cataloguetest
