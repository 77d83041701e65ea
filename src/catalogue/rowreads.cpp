#include "rowreads.h"

#include "dao/dao.h"

#include <algorithm>
#include <QSet>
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

QByteArrayView view(const dao::Recordset::Utf8Text& t) {
    return t.data ? QByteArrayView(t.data, t.size) : QByteArrayView();
}

// Runs "SELECT DISTINCT [ID],[Title],[Artist],[Length],[<column>] FROM [MediaFiles] WHERE [<column>] IN
// (<literals>) ORDER BY [ID]" for each batch of literals and hands every row on with its
// <column>.
bool readListings(dao::Database& db, const QString& column, const QStringList& literals,
                  const ReadProgress& progress,
                  const std::function<void(const TrackListing&, QByteArrayView key)>& row) {
    std::vector<dao::Recordset::Utf8Text> cells;
    for (qsizetype start = 0; start < literals.size(); start += kBatch) {
        const QStringList batch = literals.mid(start, kBatch);
        // DISTINCT (the rows are distinct anyway: ID is among them) has the engine read the
        // batch whole in one statement, not key by key as a dynaset.
        auto rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCT [ID],[Title],[Artist],[Length],[") + column +
                                       QStringLiteral("] FROM [MediaFiles] WHERE [") + column +
                                       QStringLiteral("] IN (") + batch.join(QLatin1Char(',')) +
                                       QStringLiteral(") ORDER BY [ID]"),
                                   dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            rs->RecordUtf8(cells);
            TrackListing t;
            t.id = view(cells[0]).toInt();
            t.title = view(cells[1]);
            t.artist = view(cells[2]);
            t.length = view(cells[3]);
            row(t, view(cells[4]));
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

bool ReadTrackListings(dao::Database& db, QList<qint32> ids, const std::function<void(const TrackListing&)>& row,
                       const ReadProgress& progress) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QStringList literals;
    literals.reserve(ids.size());
    for (const qint32 id : ids)
        literals.append(QString::number(id));
    ids = {};
    return readListings(db, QStringLiteral("ID"), literals, progress,
                        [&row](const TrackListing& t, QByteArrayView) { row(t); });
}

bool ReadTrackListingsByPathKeys(dao::Database& db, const QStringList& keys,
                                 const std::function<void(const TrackListing&, QByteArrayView key)>& row,
                                 const ReadProgress& progress) {
    QStringList literals;
    literals.reserve(keys.size());
    QSet<QString> seen;
    for (const QString& key : keys)
        if (!seen.contains(key)) {
            seen.insert(key);
            literals.append(quoted(key));
        }
    return readListings(db, QStringLiteral("FriendlyFilePathID"), literals, progress, row);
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
