#include "rowreads.h"

#include "dao/dao.h"

#include <algorithm>
#include <QHash>
#include <QStringEncoder>
#include <QVariant>
#include <vector>

namespace catalogue {

namespace {

// The ID goes in as a number: nothing but digits reaches the statement from it.
std::shared_ptr<dao::Recordset> openRow(dao::Database& db, const QString& table, qint64 id,
                                        const QString& columns) {
    return db.OpenRecordset(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM [") + table +
                            QStringLiteral("] WHERE [ID]=") + QString::number(id));
}

// Keys per statement. The engine lifts at most 900 literals of a statement into values; with
// fewer, one statement is prepared for every batch and only its values change.
constexpr qsizetype kBatch = 500;

QByteArrayView view(const dao::Recordset::Utf8Text& t) {
    return t.data ? QByteArrayView(t.data, t.size) : QByteArrayView();
}

// "SELECT [ID],[Title],[Artist],[Length],[<column>] FROM [MediaFiles] WHERE [<column>] IN (<kBatch
// literals>) ORDER BY [<column>],[ID]": the literals stand for a batch's keys. The order is the
// index's, so the engine sorts nothing.
QString listingsSql(const QString& column, const QString& literal) {
    QStringList literals;
    for (qsizetype i = 0; i < kBatch; ++i)
        literals << literal;
    return QStringLiteral("SELECT [ID],[Title],[Artist],[Length],[") + column +
           QStringLiteral("] FROM [MediaFiles] WHERE [") + column + QStringLiteral("] IN (") +
           literals.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY [") + column +
           (column == QLatin1String("ID") ? QStringLiteral("]") : QStringLiteral("],[ID]"));
}

// Runs the statement for each batch of `count` keys (keyAt(i) the i-th as a value; a short last
// batch repeats its last key) and hands every row on with its <column>.
template <typename KeyAt, typename Row>
bool readListings(dao::Database& db, const QString& sql, qsizetype count, KeyAt keyAt,
                  const ReadProgress& progress, Row row) {
    auto values = std::vector<QVariant>(size_t(kBatch));
    for (qsizetype start = 0; start < count; start += kBatch) {
        const qsizetype last = qMin(start + kBatch, count) - 1;
        for (qsizetype i = 0; i < kBatch; ++i)
            values[size_t(i)] = keyAt(qMin(start + i, last));
        db.ReadRowsUtf8(sql, values, [&](const std::vector<dao::Recordset::Utf8Text>& cells) {
            TrackListing t;
            t.id = view(cells[0]).toInt();
            t.title = view(cells[1]);
            t.artist = view(cells[2]);
            t.length = view(cells[3]);
            row(t, view(cells[4]), start);
        });
        if (progress && !progress(last + 1)) return false;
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

std::vector<qint32> ReadTrackIds(dao::Database& db) {
    std::vector<qint32> ids;
    // Without an order the engine takes a covering index (every index holds the row's ID); the
    // sort is done here, in a fraction of the time the table's own order would cost.
    db.ReadRowsUtf8(QStringLiteral("SELECT [ID] FROM [MediaFiles]"), {},
                    [&ids](const std::vector<dao::Recordset::Utf8Text>& cells) {
                        ids.push_back(view(cells[0]).toInt());
                    });
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool ReadTrackListings(dao::Database& db, QList<qint32> ids,
                       const std::function<void(const TrackListing&)>& row, const ReadProgress& progress) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    static const QString sql = listingsSql(QStringLiteral("ID"), QStringLiteral("0"));
    return readListings(
        db, sql, ids.size(), [&ids](qsizetype i) { return QVariant(ids[i]); }, progress,
        [&row](const TrackListing& t, QByteArrayView, qsizetype) { row(t); });
}

bool ReadTrackListingsByPathKeys(dao::Database& db, const QStringList& keys,
                                 const std::function<void(const TrackListing&, qsizetype at)>& row,
                                 const ReadProgress& progress) {
    // The keys as the engine compares them (their UTF-8 bytes, in one buffer), each kind once and in
    // that order: neighbouring keys share the index's pages, and a row's key is found again by a
    // search.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    qsizetype room = 0;
    for (const QString& key : keys)
        room += encoder.requiredSpace(key.size());
    QByteArray utf8(room, Qt::Uninitialized);
    std::vector<qsizetype> starts(size_t(keys.size()) + 1, 0);
    char* end = utf8.data();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        end = encoder.appendToBuffer(end, keys[i]);
        starts[size_t(i) + 1] = end - utf8.constData();
    }
    const auto utf8Key = [&](qsizetype i) {
        return QByteArrayView(utf8.constData() + starts[size_t(i)],
                              starts[size_t(i) + 1] - starts[size_t(i)]);
    };
    std::vector<qsizetype> order(size_t(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return utf8Key(a).compare(utf8Key(b)) < 0; });
    // Where each kind's run of positions starts in `order`, and where the last ends.
    std::vector<qsizetype> runs;
    for (size_t i = 0; i < order.size(); ++i)
        if (i == 0 || utf8Key(order[i]) != utf8Key(order[i - 1])) runs.push_back(qsizetype(i));
    const qsizetype kinds = qsizetype(runs.size());
    runs.push_back(qsizetype(order.size()));
    const auto kindKey = [&](qsizetype k) { return utf8Key(order[size_t(runs[size_t(k)])]); };
    // A kind's first row (the lowest ID) is its listing; a kind's rows come in ID order.
    std::vector<bool> listed(size_t(kinds), false);
    static const QString sql = listingsSql(QStringLiteral("FriendlyFilePathID"), QStringLiteral("''"));
    // The progress counts positions: a kind done is each of its positions done.
    ReadProgress positions;
    if (progress) positions = [&](qsizetype done) { return progress(runs[size_t(done)]); };
    return readListings(
        db, sql, kinds, [&](qsizetype k) { return QVariant(keys[order[size_t(runs[size_t(k)])]]); },
        positions,
        [&](const TrackListing& t, QByteArrayView key, qsizetype start) {
            qsizetype lo = start, hi = qMin(start + kBatch, kinds);
            while (lo < hi) {
                const qsizetype mid = (lo + hi) / 2;
                if (kindKey(mid).compare(key) < 0)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            if (lo >= qMin(start + kBatch, kinds) || kindKey(lo) != key || listed[size_t(lo)]) return;
            listed[size_t(lo)] = true;
            for (qsizetype i = runs[size_t(lo)]; i < runs[size_t(lo) + 1]; ++i)
                row(t, order[size_t(i)]);
        });
}

qint32 FirstTrackIdByPathKey(dao::Database& db, const QString& key) {
    // The literal stands for the key: its value goes in bound, the statement stays the same.
    const QVariant id = db.ReadValue(
        QStringLiteral("SELECT Min([ID]) AS FirstID FROM [MediaFiles] WHERE [FriendlyFilePathID] = 'key'"),
        {key});
    return id.isNull() ? -1 : id.toInt();
}

std::shared_ptr<dao::Recordset> OpenDuplicateSearchRows(dao::Database& db) {
    return db.OpenRecordset(
        QStringLiteral("SELECT ID,FileName,FilePath,FileSize,Title,Artist,Album,Year,Genre,CRC "
                       "FROM [MediaFiles] ORDER BY [ID]"));
}

const char* const TrackLinks::kLinkColumns[TrackLinks::kLinks] = {
    "ArtistID", "AlbumID", "GenreID", "ArtistFirstLetterID", "YearID", "TitleID", "ComposerID"};

void ReadTrackLinks(dao::Database& db, const QList<qint32>& ids,
                    const std::function<void(const TrackLinks&)>& row) {
    // "SELECT [ID], <the links>, [FilePath], [FileName] FROM [MediaFiles] WHERE [ID] IN (<kBatch
    // literals>)": the literals stand for a batch's IDs.
    static const QString sql = [] {
        QString text = QStringLiteral("SELECT [ID]");
        for (const char* link : TrackLinks::kLinkColumns)
            text += QStringLiteral(", [") + QLatin1String(link) + QLatin1Char(']');
        QStringList literals;
        for (qsizetype i = 0; i < kBatch; ++i)
            literals << QStringLiteral("0");
        return text + QStringLiteral(", [FilePath], [FileName] FROM [MediaFiles] WHERE [ID] IN (") +
               literals.join(QLatin1Char(',')) + QLatin1Char(')');
    }();
    auto values = std::vector<QVariant>(size_t(kBatch));
    for (qsizetype start = 0; start < ids.size(); start += kBatch) {
        const qsizetype last = qMin(start + kBatch, ids.size()) - 1;
        for (qsizetype i = 0; i < kBatch; ++i)
            values[size_t(i)] = ids[qMin(start + i, last)];
        // A batch names an ID as often as it is given; the statement finds its row once.
        QHash<qint32, int> wanted;
        for (qsizetype i = start; i <= last; ++i)
            ++wanted[ids[i]];
        db.ReadRowsUtf8(sql, values, [&](const std::vector<dao::Recordset::Utf8Text>& cells) {
            TrackLinks t;
            t.id = view(cells[0]).toInt();
            for (int l = 0; l < TrackLinks::kLinks; ++l)
                t.link[l] = view(cells[size_t(l) + 1]).toInt();
            const auto text = [&](size_t i) {
                return cells[i].data ? QString::fromUtf8(cells[i].data, cells[i].size) : QString();
            };
            t.path = text(TrackLinks::kLinks + 1);
            t.name = text(TrackLinks::kLinks + 2);
            for (int n = wanted.value(t.id); n > 0; --n)
                row(t);
        });
    }
}

} // namespace catalogue
