#include "rowreads.h"

#include "dao/dao.h"

#include <vector>

namespace catalogue {

namespace {

// The ID goes in as a number: nothing but digits reaches the statement from it.
std::shared_ptr<dao::Recordset> openRow(dao::Database& db, const QString& table, qint64 id,
                                        const QString& columns) {
    return db.OpenRecordset(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM [") + table +
                            QStringLiteral("] WHERE [ID]=") + QString::number(id));
}

QString quoted(const QString& text) {
    QString literal = text;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + literal + QLatin1Char('\'');
}

// Keys per statement: long enough that the statement's own cost is small against its rows.
constexpr qsizetype kBatch = 2000;

QString text(const dao::Recordset::Utf8Text& t) {
    return t.data ? QString::fromUtf8(t.data, t.size) : QString();
}

// Runs "SELECT [ID],[Title],[Artist],[Length],<extra> FROM [MediaFiles] WHERE <column> IN
// (<literals>)" for each batch of literals and hands every row with its extra column on.
bool readListings(dao::Database& db, const QString& column, const QStringList& literals,
                  const ReadProgress& progress,
                  const std::function<void(TrackListing&&, const QString& extra)>& row) {
    std::vector<dao::Recordset::Utf8Text> cells;
    for (qsizetype start = 0; start < literals.size(); start += kBatch) {
        const QStringList batch = literals.mid(start, kBatch);
        auto rs = db.OpenRecordset(QStringLiteral("SELECT [ID],[Title],[Artist],[Length],[") + column +
                                       QStringLiteral("] FROM [MediaFiles] WHERE [") + column +
                                       QStringLiteral("] IN (") + batch.join(QLatin1Char(',')) +
                                       QStringLiteral(") ORDER BY [ID]"),
                                   dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            rs->RecordUtf8(cells);
            TrackListing t;
            t.id = text(cells[0]).toInt();
            t.title = text(cells[1]);
            t.artist = text(cells[2]);
            t.length = text(cells[3]);
            row(std::move(t), text(cells[4]));
        }
        if (progress && !progress(qMin(start + kBatch, literals.size()))) return false;
    }
    return true;
}

} // namespace

std::shared_ptr<dao::Recordset> OpenTrackRow(dao::Database& db, qint64 id, const QString& columns) {
    return openRow(db, QStringLiteral("MediaFiles"), id, columns);
}

std::shared_ptr<dao::Recordset> OpenArtistRow(dao::Database& db, qint64 id, const QString& columns) {
    return openRow(db, QStringLiteral("Artist"), id, columns);
}

std::shared_ptr<dao::Recordset> OpenTrackRowByPathKey(dao::Database& db, const QString& key) {
    return db.OpenRecordset(QStringLiteral("SELECT * FROM [MediaFiles] WHERE [FriendlyFilePathID] = ") +
                            quoted(key) + QStringLiteral(" ORDER BY [ID]"));
}

QHash<qint32, TrackListing> ReadTrackListings(dao::Database& db, const QList<qint32>& ids,
                                              const ReadProgress& progress) {
    QStringList literals;
    literals.reserve(ids.size());
    for (const qint32 id : ids)
        literals.append(QString::number(id));
    QHash<qint32, TrackListing> found;
    found.reserve(ids.size());
    readListings(db, QStringLiteral("ID"), literals, progress,
                 [&found](TrackListing&& t, const QString&) { found.insert(t.id, std::move(t)); });
    return found;
}

QHash<QString, TrackListing> ReadTrackListingsByPathKeys(dao::Database& db, const QStringList& keys,
                                                         const ReadProgress& progress) {
    QStringList literals;
    literals.reserve(keys.size());
    for (const QString& key : keys)
        literals.append(quoted(key));
    QHash<QString, TrackListing> found;
    found.reserve(keys.size());
    // Rows come in ID order: the first row of a key is its lowest ID.
    readListings(db, QStringLiteral("FriendlyFilePathID"), literals, progress,
                 [&found](TrackListing&& t, const QString& key) {
                     if (!found.contains(key)) found.insert(key, std::move(t));
                 });
    return found;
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
