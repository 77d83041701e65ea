#pragma once

// The queries on the tracks table (MediaFiles) that windows, commands and the writers use:
// the statements the data controls are given, and the reads and writes done at once.
// Column lists and conditions are written by the program; values from outside go in quoted
// (apostrophes doubled) or as numbers.

#include <functional>
#include <memory>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <vector>

namespace dao {
class Database;
class Recordset;
} // namespace dao

namespace catalogue {

// "SELECT * FROM [MediaFiles]" and the WHERE text (empty for every track).
QString AllTracksQuery(const QString& where);
// "SELECT" & the column list (" Title, ID") & " FROM [MediaFiles]" & the WHERE text.
QString TrackColumnsQuery(const QString& columnList, const QString& where);
// " WHERE [ID] >= …": the newest `count` tracks, those with the highest IDs.
QString NewestTracksCondition(int count);
// The one track a data control shows: "SELECT * from [MediaFiles] WHERE [ID]=12;".
QString TrackRecordQuery(qint64 id);
// "SELECT columns FROM [MediaFiles] WHERE condition".
QString TracksWhereQuery(const QString& columns, const QString& condition);
// The tracks of a track's album (its AlbumID and ArtistID) when the album is known, else the
// track alone (see IsKnownAlbum).
QString AlbumTracksQuery(const QString& columns, const QVariant& album, qint64 albumId, qint64 artistId,
                         qint64 trackId);

// The design's group query of Duplicate Files for a record: "SELECT * FROM [MediaFiles] WHERE
// [FileName] = 'a.mp3' AND ... [ID] <> 12", the rows whose columns equal these values, the
// record's own row apart. A text value is quoted, a number goes in as its digits.
QString RowsSharingValuesQuery(const QList<QPair<QString, QVariant>>& values, qint64 id);

// The number of tracks.
qint64 CountTracks(dao::Database& db);
// Whether the catalogue holds a track: its first row answers, where a count reads them all.
bool HasTracks(dao::Database& db);
// The IDs of the tracks the condition (written without "WHERE") names, in table order.
std::vector<qint32> TrackIdsWhere(dao::Database& db, const QString& condition);
// ID, Title, Artist, FileName and FilePath of every track, or of every track but audio CDs.
std::shared_ptr<dao::Recordset> OpenTrackFiles(dao::Database& db, bool withoutAudioCds);
// Hands over the ID and the file (FilePath & "/" & FileName) of each track whose FileName is
// `fileName`, compared as the column compares (without letter case: "A.mp3" finds "a.mp3" too).
// Read through the column's index by a statement kept prepared, the name going in as a value: a
// run that asks it for every file it deletes pays what each file's rows cost, not the table's.
void ReadTracksWithFileName(dao::Database& db, const QString& fileName,
                            const std::function<void(qint32 id, const QString& file)>& row);
// ID and AudioCDSerial of the tracks with this audio CD serial.
std::shared_ptr<dao::Recordset> OpenTracksWithCdSerial(dao::Database& db, const QString& serial);

// Sets the cover picture of every track with this AlbumID and ArtistID; `options` as Execute's.
void SetAlbumCover(dao::Database& db, qint64 albumId, qint64 artistId, const QString& picture,
                   int options = 0);

} // namespace catalogue
