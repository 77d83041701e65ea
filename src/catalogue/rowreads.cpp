#include "rowreads.h"

#include "dao/dao.h"

#include <algorithm>
#include <QHash>
#include <QStringEncoder>
#include <QVariant>
#include <utility>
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
// A batch of ascending IDs is read as a range when the range holds at most this many rows for
// each ID asked for (plus a few).
constexpr qint64 kRangeSlack = 2;

QByteArrayView view(const dao::Recordset::Utf8Text& t) {
    return t.data ? QByteArrayView(t.data, t.size) : QByteArrayView();
}

// A batch's literals, "0,0,...": each stands for one key of the batch.
QString batchLiterals(const QString& literal) {
    QStringList literals;
    for (qsizetype i = 0; i < kBatch; ++i)
        literals << literal;
    return literals.join(QLatin1Char(','));
}

// The values of the batch of keys from `start` of `count` (keyAt(i) the i-th as a value): a short
// last batch repeats its last key. Returns the position of the batch's last key.
template <typename KeyAt>
qsizetype batchValues(std::vector<QVariant>& values, qsizetype start, qsizetype count, KeyAt keyAt) {
    const qsizetype last = qMin(start + kBatch, count) - 1;
    for (qsizetype i = 0; i < kBatch; ++i)
        values[size_t(i)] = keyAt(qMin(start + i, last));
    return last;
}

// "SELECT [ID],[Title],[Artist],[Length],[<column>] FROM [MediaFiles] WHERE [<column>] IN (<kBatch
// literals>) ORDER BY [<column>],[ID]": the literals stand for a batch's keys. The order is the
// index's, so the engine sorts nothing.
QString listingsSql(const QString& column, const QString& literal) {
    return QStringLiteral("SELECT [ID],[Title],[Artist],[Length],[") + column +
           QStringLiteral("] FROM [MediaFiles] WHERE [") + column + QStringLiteral("] IN (") +
           batchLiterals(literal) + QStringLiteral(") ORDER BY [") + column +
           (column == QLatin1String("ID") ? QStringLiteral("]") : QStringLiteral("],[ID]"));
}

// Runs the statement for each batch of `count` keys (keyAt(i) the i-th as a value; a short last
// batch repeats its last key) and hands every row's cells on with the batch's first key.
template <typename KeyAt, typename Cells>
bool readBatches(dao::Database& db, const QString& sql, qsizetype count, KeyAt keyAt,
                 const ReadProgress& progress, Cells cells) {
    auto values = std::vector<QVariant>(size_t(kBatch));
    for (qsizetype start = 0; start < count; start += kBatch) {
        const qsizetype last = batchValues(values, start, count, keyAt);
        db.ReadRowsUtf8(sql, values,
                        [&](const std::vector<dao::Recordset::Utf8Text>& row) { cells(row, start); });
        if (progress && !progress(last + 1)) return false;
    }
    return true;
}

// The same for the listing statements: each row as a listing, with its <column>.
template <typename KeyAt, typename Row>
bool readListings(dao::Database& db, const QString& sql, qsizetype count, KeyAt keyAt,
                  const ReadProgress& progress, Row row) {
    return readBatches(db, sql, count, keyAt, progress,
                       [&](const std::vector<dao::Recordset::Utf8Text>& cells, qsizetype start) {
                           TrackListing t;
                           t.id = view(cells[0]).toInt();
                           t.title = view(cells[1]);
                           t.artist = view(cells[2]);
                           t.length = view(cells[3]);
                           row(t, view(cells[4]), start);
                       });
}

// The positions 0..count-1 ordered by their keys (equal keys keep their order), and where each
// run of equal keys starts in that order, with the end of the last run after them.
template <typename Less, typename Same>
void orderInRuns(qsizetype count, Less less, Same same, std::vector<qsizetype>& order,
                 std::vector<qsizetype>& runs) {
    order.resize(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), less);
    runs.clear();
    for (size_t i = 0; i < order.size(); ++i)
        if (i == 0 || !same(order[i], order[i - 1])) runs.push_back(qsizetype(i));
    runs.push_back(count);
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
    // Where each kind's run of positions starts in `order`, and where the last ends.
    std::vector<qsizetype> order, runs;
    orderInRuns(
        keys.size(), [&](qsizetype a, qsizetype b) { return utf8Key(a).compare(utf8Key(b)) < 0; },
        [&](qsizetype a, qsizetype b) { return utf8Key(a) == utf8Key(b); }, order, runs);
    const qsizetype kinds = qsizetype(runs.size()) - 1;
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

bool ReadTrackColumns(
    dao::Database& db, const QList<qint32>& ids, const QString& columns,
    const std::function<void(const std::vector<QByteArrayView>& cells, qsizetype at)>& deliver,
    const ReadProgress& progress) {
    // The places in ID order, equal IDs keeping the order of their places: a stable sort by the
    // ID's two halves, the low half first (a half every ID shares is passed over). Each pass goes
    // a slice at a time, the caller's window answering between the slices of a long list; the
    // buffers are filled a slice at a time too, since the first touch of fresh memory is itself
    // slow (a few milliseconds a megabyte on a virtual machine).
    const size_t n = size_t(ids.size());
    constexpr size_t kSlice = 65536;
    const auto answer = [&progress] { return !progress || progress(0); };
    const auto sliceDone = [&](size_t end) { return n <= kSlice || end >= n || answer(); };
    const auto key = [&ids](quint32 at) { return quint32(ids[qsizetype(at)]) ^ 0x80000000u; };
    std::vector<quint32> order, other;
    order.reserve(n);
    for (size_t at = 0; at < n; at += kSlice) {
        for (size_t i = at, end = qMin(at + kSlice, n); i < end; ++i)
            order.push_back(quint32(i));
        if (!sliceDone(at + kSlice)) return false;
    }
    std::vector<size_t> counts(size_t(1) << 16);
    for (const int shift : {0, 16}) {
        std::fill(counts.begin(), counts.end(), size_t(0));
        for (size_t at = 0; at < n; at += kSlice) {
            for (size_t i = at, end = qMin(at + kSlice, n); i < end; ++i)
                ++counts[key(order[i]) >> shift & 0xFFFFu];
            if (!sliceDone(at + kSlice)) return false;
        }
        if (n == 0 || counts[key(order[0]) >> shift & 0xFFFFu] == n) continue;
        size_t sum = 0;
        for (size_t& c : counts)
            sum += std::exchange(c, sum);
        if (other.size() < n) {
            other.reserve(n);
            for (size_t at = 0; at < n; at += kSlice) {
                other.resize(qMin(at + kSlice, n));
                if (!sliceDone(at + kSlice)) return false;
            }
        }
        for (size_t at = 0; at < n; at += kSlice) {
            for (size_t i = at, end = qMin(at + kSlice, n); i < end; ++i)
                other[counts[key(order[i]) >> shift & 0xFFFFu]++] = order[i];
            if (!sliceDone(at + kSlice)) return false;
        }
        order.swap(other);
    }
    std::vector<quint32>().swap(other);
    // Where each run of equal IDs starts in that order, and the end of the last.
    std::vector<quint32> runs;
    runs.reserve(n + 1);
    for (size_t at = 0; at < n; at += kSlice) {
        for (size_t i = at, end = qMin(at + kSlice, n); i < end; ++i)
            if (i == 0 || ids[order[i]] != ids[order[i - 1]]) runs.push_back(quint32(i));
        if (!sliceDone(at + kSlice)) return false;
    }
    runs.push_back(quint32(n));
    // The caller's window answers between the sort and the first batch.
    if (!answer()) return false;
    const qsizetype kinds = qsizetype(runs.size()) - 1;
    const auto kindId = [&](qsizetype k) { return ids[order[size_t(runs[size_t(k)])]]; };
    const QString select =
        QStringLiteral("SELECT [ID],") + columns + QStringLiteral(" FROM [MediaFiles] WHERE [ID] ");
    const QString listSql = select + QStringLiteral("IN (") + batchLiterals(QStringLiteral("0")) +
                            QStringLiteral(") ORDER BY [ID]");
    // A batch whose IDs lie close together (a list in the catalogue's order, most of it ticked)
    // is read as the range from its first ID to its last: a walk along the table, as the main
    // list's fill reads it, where a list of IDs costs the engine a search for each. The rows of
    // the range that no place names are passed over below.
    const QString rangeSql = select + QStringLiteral(">= 0 AND [ID] <= 0 ORDER BY [ID]");
    auto list = std::vector<QVariant>(size_t(kBatch)), range = std::vector<QVariant>(2);
    std::vector<QByteArrayView> cells;
    qsizetype start = 0, end = 0, next = 0;
    // Rows come in ID order, as the batch's kinds stand: the next row's kind is at or after the last.
    const auto found = [&](const std::vector<dao::Recordset::Utf8Text>& row) {
        const qint32 id = view(row[0]).toInt();
        while (next < end && kindId(next) < id)
            ++next;
        if (next >= end || kindId(next) != id) return;
        cells.resize(row.size());
        for (size_t i = 0; i < row.size(); ++i)
            cells[i] = view(row[i]);
        for (qsizetype i = runs[size_t(next)]; i < runs[size_t(next) + 1]; ++i)
            deliver(cells, order[size_t(i)]);
        ++next;
    };
    for (start = 0; start < kinds; start = end) {
        end = qMin(start + kBatch, kinds);
        next = start;
        const qint64 low = kindId(start), high = kindId(end - 1);
        if (high - low < kRangeSlack * (end - start) + 32) {
            range[0] = low;
            range[1] = high;
            db.ReadRowsUtf8(rangeSql, range, found);
        } else {
            batchValues(list, start, kinds, kindId);
            db.ReadRowsUtf8(listSql, list, found);
        }
        if (progress && !progress(runs[size_t(end)])) return false;
    }
    return true;
}

bool CountTracksByLink(dao::Database& db, const QString& link, QList<qint32> ids,
                       const std::function<void(qint32 link, qint32 artistId, qint64 tracks)>& count,
                       const ReadProgress& progress) {
    Q_ASSERT(link == QLatin1String("ArtistID") || link == QLatin1String("AlbumID"));
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // A batch's repeated last key is counted once: the engine's IN takes each value once.
    const QString sql = QStringLiteral("SELECT [") + link + QStringLiteral("],[ArtistID],count(*) FROM [MediaFiles] WHERE [") +
                        link + QStringLiteral("] IN (") + batchLiterals(QStringLiteral("0")) +
                        QStringLiteral(") GROUP BY [") + link + QStringLiteral("],[ArtistID]");
    return readBatches(db, sql, ids.size(), [&ids](qsizetype i) { return QVariant(ids[i]); }, progress,
                       [&count](const std::vector<dao::Recordset::Utf8Text>& cells, qsizetype) {
                           count(view(cells[0]).toInt(), view(cells[1]).toInt(), view(cells[2]).toLongLong());
                       });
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
        return text + QStringLiteral(", [FilePath], [FileName] FROM [MediaFiles] WHERE [ID] IN (") +
               batchLiterals(QStringLiteral("0")) + QLatin1Char(')');
    }();
    auto values = std::vector<QVariant>(size_t(kBatch));
    for (qsizetype start = 0; start < ids.size(); start += kBatch) {
        const qsizetype last = batchValues(values, start, ids.size(), [&ids](qsizetype i) { return ids[i]; });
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
