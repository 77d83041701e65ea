#pragma once

// The rows that several places read by their ID, each written once: a change of how a row is
// read (its table, its key, its statement) happens here and nowhere else.

#include <functional>
#include <memory>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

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

// Every track with the columns the Duplicate Files search compares and lists, in ID order:
// ID, FileName, FilePath, FileSize, Title, Artist, Album, Year, Genre, CRC.
std::shared_ptr<dao::Recordset> OpenDuplicateSearchRows(dao::Database& db);

// Every MediaFiles ID, in ascending order. Read from the smallest index that holds them, not
// from the rows: at a million tracks this is a few megabytes of the file, not all of it.
std::vector<qint32> ReadTrackIds(dao::Database& db);

// What a play list shows of a track, as the row holds it in UTF-8; valid during the call that
// hands it over.
struct TrackListing {
    qint32 id = 0;
    QByteArrayView title;
    QByteArrayView artist;
    QByteArrayView length;
};

// Called between batches with the keys done so far; false stops the reading.
using ReadProgress = std::function<bool(qsizetype done)>;

// Hands over the listing of each MediaFiles row with one of these IDs, reading the IDs in
// ascending order in batches (one prepared statement for all batches, not one per ID), so rows
// come in ascending ID order and each once. False when the progress stopped the reading.
bool ReadTrackListings(dao::Database& db, QList<qint32> ids,
                       const std::function<void(const TrackListing&)>& row,
                       const ReadProgress& progress = {});

// Hands over, for each key, the listing of the first row (the lowest ID) whose FriendlyFilePathID
// is that key, with the key's position in `keys`; a key that stands at several positions is
// handed over for each of them, one call after another. Keys are read in batches as above and
// in their order, not the list's. Keys may come from outside: each goes into the statement only
// as a value. False when the progress stopped the reading.
bool ReadTrackListingsByPathKeys(dao::Database& db, const QStringList& keys,
                                 const std::function<void(const TrackListing&, qsizetype at)>& row,
                                 const ReadProgress& progress = {});

// Hands over the columns of each MediaFiles row with one of these IDs (`columns` a column list
// written by the program, "[Title],[Artist]"): cells[0] the row's ID, then the columns, as the row
// holds them in UTF-8 (a null view for Null; valid during the call), with the ID's position in
// `ids`; an ID that stands at several positions is handed over for each, one call after another,
// and an ID no row has is not handed over. The IDs are read in ascending order in batches, as
// ReadTrackListings reads them, so a long list is read as fast as a table's walk. The progress
// counts positions. False when the progress stopped the reading.
bool ReadTrackColumns(dao::Database& db, const QList<qint32>& ids, const QString& columns,
                      const std::function<void(const std::vector<QByteArrayView>& cells, qsizetype at)>& row,
                      const ReadProgress& progress = {});
// Counts the tracks of each of these artists (`link` "ArtistID") or albums ("AlbumID"), read in
// batches as the IDs above: `count` gets each link with an artist ID of its tracks and how many
// of its tracks have that artist (an album's tracks by two artists come as two counts; an artist's
// come once, with its own ID). False when the progress stopped the reading.
bool CountTracksByLink(dao::Database& db, const QString& link, QList<qint32> ids,
                       const std::function<void(qint32 link, qint32 artistId, qint64 tracks)>& count,
                       const ReadProgress& progress = {});
// What a bulk edit of one column reads of each track before it writes: the track's lookup links
// as they are, and the path and name its file key is made of.
struct TrackLinks {
    // The link columns, in the order of kLinkColumns.
    static constexpr int kLinks = 7;
    static const char* const kLinkColumns[kLinks]; // ArtistID, AlbumID, GenreID, ArtistFirstLetterID,
                                                   // YearID, TitleID, ComposerID
    qint32 id = 0;
    qint32 link[kLinks] = {};
    QString path, name; // FilePath, FileName
};

// Hands over the links of each MediaFiles row with one of these IDs, read in batches as
// ReadTrackListings reads (one prepared statement for all batches); a row once for each time its
// ID is given, in no set order. An ID without a row is left out.
void ReadTrackLinks(dao::Database& db, const QList<qint32>& ids,
                    const std::function<void(const TrackLinks&)>& row);

} // namespace catalogue
