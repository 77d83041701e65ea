// The Edit Track window's record, without the window: one MediaFiles row and
// the Artist row of its artist, the pick lists, the album's tracks, and the
// save.
//
//   edit::TrackEditor editor(db);
//   editor.Load(id);                        // dao::DaoError when there is no such track
//   QVariant title = editor.Track("Title"); // Null (invalid) for a Null column
//   edit::TrackEditor::Changes c;           // the window's boxes, by column
//   c.track = {{"Title", "New"}, ...};
//   auto result = editor.Save(c, PictureFolders(catalogue));
//
// A save is one transaction: the track row, the covers of its album, the
// recomputed link IDs, the removal of lookup rows no track uses any more and
// the artist row are written together or not at all.
#pragma once

#include "picturefolders.h"

#include <limits>
#include <memory>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace dao {
class Database;
}

namespace edit {

using FieldTexts = QList<QPair<QString, QString>>; // column name, text

class TrackEditor {
public:
    explicit TrackEditor(std::shared_ptr<dao::Database> database = nullptr);

    void SetDatabase(std::shared_ptr<dao::Database> database);
    std::shared_ptr<dao::Database> Database() const { return database_; }

    // Reads the track's row and the Artist row its ArtistID names. Throws
    // dao::DaoError when the track cannot be read (nothing is then loaded); a
    // missing artist row only leaves HasArtist() false.
    void Load(qint32 trackId);
    void Clear();
    bool IsLoaded() const { return loaded_; }
    qint32 TrackId() const { return trackId_; }

    // A column of the loaded row, its name without letter case; an invalid
    // QVariant for a Null value and for a name that is no column.
    QVariant Track(const QString& column) const;
    bool HasArtist() const { return artistId_ != 0; }
    qint32 ArtistId() const { return artistId_; }
    QVariant Artist(const QString& column) const;

    // The number of characters a text column of the catalogue holds; 0 for
    // a column without a limit (memo, number) or one that is not there.
    int ColumnSize(const QString& table, const QString& column) const;

    // The names of a lookup table ("Artist", "Album", "Composer"), sorted,
    // one per row (an album name of two artists comes twice), Nulls left out;
    // at most `limit` of them.
    QStringList Names(const QString& table, int limit = std::numeric_limits<int>::max()) const;

    // The album tracks query of the loaded track: the tracks with its AlbumID
    // and ArtistID when its album is known (neither blank nor "Unknown"),
    // otherwise the track alone.
    QString AlbumTracksQuery() const;
    struct Rows {
        QStringList columns;
        QList<QVariantList> rows;
    };
    // Throws dao::DaoError when the query fails.
    Rows AlbumTracks() const;

    struct Changes {
        FieldTexts track;  // MediaFiles columns and the boxes' texts
        FieldTexts artist; // Artist columns (ThisIs to ArtistPicture) and the boxes' texts
        // Columns of `track` and `artist` whose boxes the user left as the window showed them: the
        // rows keep their values as they are, Null and letter case included.
        QStringList untouched;
        bool coverToAlbum = false;
        QDate dateModified;
        QString dateFormat =
            QStringLiteral("mm/dd/yyyy"); // a date typed into a track column is read in it first
    };
    struct SaveResult {
        enum Status { Saved, EmptyTitle, InvalidDate, InvalidValue, Failed };
        Status status = Saved;
        int errorNumber = 0;
        QString errorDescription;
        bool artistWritten = false;
        QString deletedPicture; // the artist picture file removed with the save
        // A text longer than its column holds (error 3163): the table, the
        // column and the number of characters the column takes.
        QString tooLongTable;
        QString tooLongColumn;
        int columnSize = 0;
        // A value its track column cannot hold (InvalidValue): the column and why, naming the value.
        QString refusedColumn;
        QString refusal;
        bool saved() const { return status == Saved; }
    };
    // Writes the changes (see the top of this file). Refuses an empty title, an
    // artist date that is not a date and a changed value a track column cannot
    // hold (catalogue::TrackValueRule, as Massive Edit does) before anything is
    // written; a value the row holds already is kept as it is, unchecked.
    SaveResult Save(const Changes& changes, const PictureFolders& folders);

private:
    std::shared_ptr<dao::Database> database_;
    bool loaded_ = false;
    qint32 trackId_ = 0;
    qint32 artistId_ = 0;
    QHash<QString, QVariant> track_;  // case-folded column name -> value
    QHash<QString, QVariant> artist_; // the same for the artist row
};

} // namespace edit
