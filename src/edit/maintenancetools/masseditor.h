// Massive Edit without the window: one value into one MediaFiles column of a
// track, with the link ID of a linked column found or added and the lookup
// row it used before removed when no track uses it any more.
//
//   MassEditor editor(db);
//   if (!MassEditor::OfferedColumns(*db).contains(column)) ...   // never write another
//   MassEditor::Result r = editor.EditTrack(id, column, value);
//
// Linked columns: Artist (ArtistID, and ArtistFirstLetterID from the same
// text), Album (AlbumID; a new album row gets the track's artist), Genre,
// Year, Title (the first letter), Composer. FilePath and FileName also give
// the track its new FriendlyFilePathID. The lookup keys follow the record
// writer's rules (scan::LookupRows): a blank artist, album or composer is
// "Unknown", a blank genre or a year that is no year links to no row.
#pragma once

#include <functional>
#include <memory>
#include <QList>
#include <QString>
#include <QStringList>

namespace dao {
class Database;
}

class MassEditor {
public:
    explicit MassEditor(std::shared_ptr<dao::Database> database);

    // The MediaFiles columns the dialog offers, in table order: every column
    // whose name does not end in "ID" (letter case counts).
    static QStringList OfferedColumns(dao::Database& db);
    // Whether the MediaFiles column holds dates (Date Added, Date Modified).
    static bool IsDateColumn(dao::Database& db, const QString& column);
    // A Year value is four characters that make a number ("1999").
    static bool YearValueAccepted(const QString& value);

    struct Result {
        enum Status { Edited, NoSuchTrack, Refused, Failed };
        Status status = Edited;
        int errorNumber = 0;
        QString errorDescription;
        // Tracks written and committed (EditTracks): 0 when the run was undone.
        int edited = 0;
        // The link columns ("AlbumID", ...) the committed edit wrote: what the category tree may
        // show differently, the row or the spelling of its name.
        QStringList changedLinks;
    };
    // Writes the value into the column of the track. One track is one
    // transaction: a value the catalogue refuses leaves the track as it was.
    // A column outside OfferedColumns is Refused without a look at the track.
    Result EditTrack(qint32 id, const QString& column, const QString& value);

    // EditTrack's edit for each track, in one transaction of the catalogue committed at the
    // end, so that a run cut short (a kill) leaves every track as it was; each track inside it
    // is still all or nothing (one statement writes it), and a track the catalogue refuses
    // does not stop the others. The value's lookup rows are found or added once, and the rows
    // left unused are removed after the last track. `progress(done)` follows each track, and each unused row
    // looked for after them. Returns the first failure (Failed, or Refused for a column outside
    // OfferedColumns, which edits nothing), else Edited; a commit that fails, or a full or failing disk at
    // any track, is a failure and leaves every track as it was (edited 0). The tracks' links are read by
    // catalogue::ReadTrackLinks.
    Result EditTracks(const QList<qint32>& ids, const QString& column, const QString& value,
                      const std::function<void(int done)>& progress = {});

private:
    std::shared_ptr<dao::Database> database_;
    QStringList offered_;
};
