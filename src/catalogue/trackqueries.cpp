/*
 * Builds SELECT and UPDATE text for the MediaFiles table and runs part of it. The functions ending
 * in Query or Condition only return text and touch no database; those given a `db` execute their
 * statement at once. TracksWhereQuery is the common base of the album and shared-values queries,
 * and AlbumTracksCondition picks the rows both for listing an album and for setting its cover.
 * Values reach a statement quoted, as digits, or bound.
 */
#include "trackqueries.h"

#include "dao/dao.h"
#include "lookupcleanup.h"
#include "texthelpers.h"

namespace catalogue {

QString AllTracksQuery(const QString& where) {
    return QStringLiteral("SELECT * FROM [MediaFiles]") + where;
}

// Nothing is put between SELECT and the list, so `columnList` must start with a blank, and a
// non-empty `where` must too.
QString TrackColumnsQuery(const QString& columnList, const QString& where) {
    return QStringLiteral("SELECT") + columnList + QStringLiteral(" FROM [MediaFiles]") + where;
}

// With IDs 1, 2, 5, 9 and a count of 2, the inner query yields 9 and 5, the minimum is 5, and the
// condition keeps 5 and 9. Gaps in the IDs therefore do no harm, and a count above the number of
// rows keeps them all.
QString NewestTracksCondition(int count) {
    return QStringLiteral(" WHERE [ID] >= (SELECT MIN([ID]) FROM (SELECT TOP %1 "
                          "[ID] FROM [MediaFiles] ORDER BY [ID] DESC))")
        .arg(count);
}

QString TrackRecordQuery(qint64 id) {
    return QStringLiteral("SELECT * from [MediaFiles] WHERE [ID]=") + QString::number(id) +
           QStringLiteral(";");
}

QString TracksWhereQuery(const QString& columns, const QString& condition) {
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM [MediaFiles] WHERE ") + condition;
}

QString AlbumTracksQuery(const QString& columns, const QVariant& album, qint64 albumId, qint64 artistId,
                         qint64 trackId) {
    if (IsKnownAlbum(album)) return TracksWhereQuery(columns, AlbumTracksCondition(albumId, artistId));
    return TracksWhereQuery(columns, QStringLiteral("[ID] = ") + QString::number(trackId));
}

// Each pair ends in " AND ", which the closing ID test completes; an empty list thus selects every
// row but `id`.
QString RowsSharingValuesQuery(const QList<QPair<QString, QVariant>>& values, qint64 id) {
    QString condition;
    for (const auto& [column, value] : values) {
        const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong ||
                            value.typeId() == QMetaType::Int;
        // Seventeen significant digits are enough to bring a double back to exactly the same
        // value.
        condition += QLatin1Char('[') + column + QStringLiteral("] = ") +
                     (number ? QString::number(value.toDouble(), 'g', 17)
                             : QLatin1Char('\'') + QuoteForSql(FieldText(value), false) + QLatin1Char('\'')) +
                     QStringLiteral(" AND ");
    }
    return TracksWhereQuery(QStringLiteral("*"), condition + QStringLiteral("[ID] <> ") + QString::number(id));
}

// An aggregate without grouping yields one row even for an empty table, so the field is read
// without an Eof test.
qint64 CountTracks(dao::Database& db) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT Count(ID) AS N FROM [MediaFiles]"));
    return rs->Fields(0).Value().toLongLong();
}

bool HasTracks(dao::Database& db) {
    return !db.ReadValue(QStringLiteral("SELECT TOP 1 [ID] FROM [MediaFiles]"), {}).isNull();
}

// An empty condition would leave a bare WHERE, so callers must pass one.
std::vector<qint32> TrackIdsWhere(dao::Database& db, const QString& condition) {
    std::vector<qint32> ids;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT ID FROM [MediaFiles] WHERE ") + condition);
    for (; !rs->Eof(); rs->MoveNext())
        ids.push_back(rs->Value(QStringLiteral("ID")).toInt());
    return ids;
}

std::shared_ptr<dao::Recordset> OpenTrackFiles(dao::Database& db, bool withoutAudioCds) {
    QString sql = QStringLiteral("SELECT [ID],[Title],[Artist],[FileName],[FilePath] FROM [MediaFiles]");
    if (withoutAudioCds) sql += QStringLiteral(" WHERE [Format] <> 'AudioCD'");
    return db.OpenRecordset(sql);
}

void ReadTracksWithFileName(dao::Database& db, const QString& fileName,
                            const std::function<void(qint32 id, const QString& file)>& row) {
    // The literal stands for the name: its value goes in bound, the statement stays the same.
    db.ReadRowsUtf8(
        QStringLiteral("SELECT [ID],[FilePath],[FileName] FROM [MediaFiles] WHERE [FileName] = 'name'"),
        {fileName}, [&row](const std::vector<dao::Recordset::Utf8Text>& cells) {
            // Cells follow the SELECT order; "/music" and "a.mp3" are handed over as
            // "/music/a.mp3".
            row(QByteArrayView(cells[0].data, cells[0].size).toInt(),
                QString::fromUtf8(cells[1].data, cells[1].size) + QLatin1Char('/') +
                    QString::fromUtf8(cells[2].data, cells[2].size));
        });
}

std::shared_ptr<dao::Recordset> OpenTracksWithCdSerial(dao::Database& db, const QString& serial) {
    return db.OpenRecordset(
        QStringLiteral("SELECT ID,AudioCDSerial FROM [MediaFiles] WHERE [AudioCDSerial] = ") +
        QuoteForSql(serial, true));
}

// Whether the album is known is not tested here, unlike in AlbumTracksQuery; that is the caller's
// to decide.
void SetAlbumCover(dao::Database& db, qint64 albumId, qint64 artistId, const QString& picture, int options) {
    db.Execute(QStringLiteral("UPDATE [MediaFiles] SET [CoverPicture] = ") + QuoteForSql(picture, true) +
                   QStringLiteral(" WHERE ") + AlbumTracksCondition(albumId, artistId),
               options);
}

} // namespace catalogue
