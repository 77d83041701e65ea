#pragma once

// The rows that several places read by their ID, each written once: a change of how a row is
// read (its table, its key, its statement) happens here and nowhere else.

#include <functional>
#include <memory>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace dao {
class Database;
class Recordset;
} // namespace dao

namespace catalogue {

// The MediaFiles row with this ID; an empty result (Eof) when there is none. `columns` is a
// column list written by the program ("Title,Artist"), never text from outside.
std::shared_ptr<dao::Recordset> OpenTrackRow(dao::Database& db, qint64 id,
                                             const QString& columns = QStringLiteral("*"));

// The Artist row with this ID; an empty result (Eof) when there is none.
std::shared_ptr<dao::Recordset> OpenArtistRow(dao::Database& db, qint64 id,
                                              const QString& columns = QStringLiteral("*"));

// The MediaFiles row whose FriendlyFilePathID is `key` (the first when several); an empty
// result (Eof) when there is none. The key may come from outside (a play-list file): it goes
// into the statement only as one quoted literal.
std::shared_ptr<dao::Recordset> OpenTrackRowByPathKey(dao::Database& db, const QString& key);

// The lowest ID of the MediaFiles rows whose FriendlyFilePathID is `key`, or -1 when there is
// none. Kept prepared: a scan asks it for every file.
qint32 FirstTrackIdByPathKey(dao::Database& db, const QString& key);

// Every track with the columns the Duplicate Files search compares and lists, in ID order:
// ID, FileName, FilePath, FileSize, Title, Artist, Album, Year, Genre, CRC.
std::shared_ptr<dao::Recordset> OpenDuplicateSearchRows(dao::Database& db);

// What a play list shows of a track.
struct TrackListing {
    qint32 id = 0;
    QString title;
    QString artist;
    QString length;
};

// Called between batches with the keys done so far; false stops the reading.
using ReadProgress = std::function<bool(qsizetype done)>;

// The listings of the MediaFiles rows with these IDs, read in batches of keys (one statement
// per batch, not one per ID); an ID without a row is absent.
QHash<qint32, TrackListing> ReadTrackListings(dao::Database& db, const QList<qint32>& ids,
                                              const ReadProgress& progress = {});

// The listing of the row whose FriendlyFilePathID is each key (the lowest ID when several),
// in batches as above; a key without a row is absent. Keys may come from outside: each goes
// into a statement only as one quoted literal.
QHash<QString, TrackListing> ReadTrackListingsByPathKeys(dao::Database& db, const QStringList& keys,
                                                         const ReadProgress& progress = {});

} // namespace catalogue
