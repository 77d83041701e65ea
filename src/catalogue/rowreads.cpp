#include "rowreads.h"

#include "dao/dao.h"

namespace catalogue {

namespace {

// The ID goes in as a number: nothing but digits reaches the statement from it.
std::shared_ptr<dao::Recordset> openRow(dao::Database& db, const QString& table, qint64 id,
                                        const QString& columns) {
    return db.OpenRecordset(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM [") + table +
                            QStringLiteral("] WHERE [ID]=") + QString::number(id));
}

} // namespace

std::shared_ptr<dao::Recordset> OpenTrackRow(dao::Database& db, qint64 id, const QString& columns) {
    return openRow(db, QStringLiteral("MediaFiles"), id, columns);
}

std::shared_ptr<dao::Recordset> OpenArtistRow(dao::Database& db, qint64 id, const QString& columns) {
    return openRow(db, QStringLiteral("Artist"), id, columns);
}

std::shared_ptr<dao::Recordset> OpenTrackRowByPathKey(dao::Database& db, const QString& key) {
    QString literal = key;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    return db.OpenRecordset(QStringLiteral("SELECT * FROM [MediaFiles] WHERE [FriendlyFilePathID] = '") + literal +
                            QStringLiteral("' ORDER BY [ID]"));
}

qint32 FirstTrackIdByPathKey(dao::Database& db, const QString& key) {
    // The literal stands for the key: its value goes in bound, the statement stays the same.
    const QVariant id = db.ReadValue(
        QStringLiteral("SELECT Min([ID]) AS FirstID FROM [MediaFiles] WHERE [FriendlyFilePathID] = 'key'"), {key});
    return id.isNull() ? -1 : id.toInt();
}

std::shared_ptr<dao::Recordset> OpenDuplicateSearchRows(dao::Database& db) {
    return db.OpenRecordset(
        QStringLiteral("SELECT ID,FileName,FilePath,FileSize,Title,Artist,Album,Year,Genre,CRC "
                       "FROM [MediaFiles] ORDER BY [ID]"));
}

} // namespace catalogue
