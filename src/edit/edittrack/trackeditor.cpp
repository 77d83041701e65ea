#include "trackeditor.h"

#include "categoryqueries.h"
#include "dao/dao.h"
#include "datecheck.h"
#include "lookupcleanup.h"
#include "rownormaliser.h"
#include "rowreads.h"
#include "texthelpers.h"
#include "trackqueries.h"
#include "trackvaluerule.h"

#include <QFile>
#include <QFileInfo>

namespace edit {

namespace {

QString key(const QString& column) {
    return column.toCaseFolded();
}

QString textFor(const FieldTexts& fields, const char* column) {
    for (const auto& f : fields)
        if (f.first.compare(QLatin1String(column), Qt::CaseInsensitive) == 0) return f.second;
    return {};
}

bool hasField(const FieldTexts& fields, const char* column) {
    for (const auto& f : fields)
        if (f.first.compare(QLatin1String(column), Qt::CaseInsensitive) == 0) return true;
    return false;
}

void readRow(dao::Recordset& rs, QHash<QString, QVariant>& out) {
    dao::Fields& fields = rs.Fields();
    for (int i = 0; i < fields.Count(); ++i)
        out.insert(key(fields[i].Name()), fields[i].Value());
}

qint32 linkId(dao::Recordset& rs, const QString& column) {
    const QVariant v = rs.Value(column);
    if (v.isNull()) throw dao::DaoError(94, QStringLiteral("Invalid use of Null"));
    return v.toInt();
}

// The link columns as the save reads them before it writes.
const QStringList& linkColumns() {
    static const QStringList columns = {QStringLiteral("ArtistID"), QStringLiteral("AlbumID"),
                                        QStringLiteral("GenreID"),  QStringLiteral("ArtistFirstLetterID"),
                                        QStringLiteral("YearID"),   QStringLiteral("FormatID"),
                                        QStringLiteral("TitleID"),  QStringLiteral("ComposerID")};
    return columns;
}

} // namespace

TrackEditor::TrackEditor(std::shared_ptr<dao::Database> database) : database_(std::move(database)) {}

void TrackEditor::SetDatabase(std::shared_ptr<dao::Database> database) {
    database_ = std::move(database);
    Clear();
}

void TrackEditor::Clear() {
    loaded_ = false;
    trackId_ = 0;
    artistId_ = 0;
    track_.clear();
    artist_.clear();
}

void TrackEditor::Load(qint32 trackId) {
    Clear();
    if (!database_) throw dao::DaoError::objectClosed();
    QHash<QString, QVariant> row;
    {
        auto rs = catalogue::OpenTrackRow(*database_, trackId);
        rs->MoveFirst();
        readRow(*rs, row);
    }
    track_ = row;
    trackId_ = trackId;
    loaded_ = true;
    const QVariant artistId = track_.value(key(QStringLiteral("ArtistID")));
    if (artistId.isNull()) return;
    try {
        auto rs = catalogue::OpenArtistRow(*database_, artistId.toInt());
        if (rs->Eof()) return;
        readRow(*rs, artist_);
        artistId_ = rs->Value(QStringLiteral("ID")).toInt();
    } catch (const dao::DaoError&) {
        artist_.clear();
        artistId_ = 0;
    }
}

QVariant TrackEditor::Track(const QString& column) const {
    return track_.value(key(column));
}

QVariant TrackEditor::Artist(const QString& column) const {
    return artist_.value(key(column));
}

int TrackEditor::ColumnSize(const QString& table, const QString& column) const {
    if (!database_) return 0;
    try {
        dao::Fields& fields = database_->TableDefs().Item(table)->Fields();
        if (!fields.Contains(column)) return 0;
        const dao::Field& field = fields.Item(column);
        return field.Type() == dao::dbText ? field.Size() : 0;
    } catch (const dao::DaoError&) {
        return 0;
    }
}

QStringList TrackEditor::Names(const QString& table, int limit) const {
    static const QStringList tables = {QStringLiteral("Artist"), QStringLiteral("Album"),
                                       QStringLiteral("Composer")};
    QString t;
    for (const QString& name : tables)
        if (name.compare(table, Qt::CaseInsensitive) == 0) t = name;
    if (!database_ || t.isEmpty()) return {};
    try {
        return catalogue::ReadCategoryNames(*database_, t, limit);
    } catch (const dao::DaoError&) {
        return {}; // a list that cannot be read offers nothing; the box still takes typing
    }
}

QString TrackEditor::AlbumTracksQuery() const {
    return catalogue::AlbumTracksQuery(
        QStringLiteral("Title,Artist,Album,Year,ID"), Track(QStringLiteral("Album")),
        Track(QStringLiteral("AlbumID")).toInt(), Track(QStringLiteral("ArtistID")).toInt(), trackId_);
}

TrackEditor::Rows TrackEditor::AlbumTracks() const {
    Rows out;
    if (!database_) throw dao::DaoError::objectClosed();
    auto rs = database_->OpenRecordset(AlbumTracksQuery());
    dao::Fields& fields = rs->Fields();
    for (int i = 0; i < fields.Count(); ++i)
        out.columns << fields[i].Name();
    while (!rs->Eof()) {
        QVariantList row;
        for (int i = 0; i < fields.Count(); ++i)
            row << fields[i].Value();
        out.rows << row;
        rs->MoveNext();
    }
    return out;
}

TrackEditor::SaveResult TrackEditor::Save(const Changes& changes, const PictureFolders& folders) {
    SaveResult result;
    if (textFor(changes.track, "Title").trimmed().isEmpty()) {
        result.status = SaveResult::EmptyTitle;
        return result;
    }
    for (const char* column : {"DateBorn", "DateDied"}) {
        const QString date = textFor(changes.artist, column);
        if (!date.isEmpty() && !IsDateText(date)) {
            result.status = SaveResult::InvalidDate;
            return result;
        }
    }
    // Each value the user changed as the column takes it; the first one it cannot hold refuses the
    // save. A box the user left as shown, or still showing the value the row holds, leaves it as
    // it is: a value the scan stored (a Year read as a whole date, a Null) is never a reason to
    // refuse an edit of another box, nor rewritten by it.
    FieldTexts trackValues;
    try {
        if (!database_) throw dao::DaoError::objectClosed();
        const catalogue::TrackValueRule rule(*database_, changes.dateFormat);
        for (const auto& field : changes.track) {
            if (changes.untouched.contains(field.first, Qt::CaseInsensitive)) continue;
            const QVariant held = Track(field.first);
            if (!held.isNull() && held.toString() == field.second) continue;
            const catalogue::TrackValueRule::Verdict verdict = rule.Check(field.first, field.second);
            if (!verdict.accepted) {
                result.status = SaveResult::InvalidValue;
                result.refusedColumn = verdict.column;
                result.refusal = verdict.message;
                return result;
            }
            trackValues << qMakePair(field.first, verdict.stored);
        }
    } catch (const dao::DaoError& e) {
        result.status = SaveResult::Failed;
        result.errorNumber = e.number();
        result.errorDescription = e.description();
        return result;
    }
    QString unusedPicture;
    // Sets a text column; a text its column cannot hold is reported by name.
    auto setText = [&result](dao::Recordset& rs, const QString& table, const QString& column,
                             const QString& text) {
        try {
            rs.SetValue(column, text);
        } catch (const dao::DaoError& e) {
            if (e.number() == dao::DaoError::fieldTooSmall().number()) {
                result.tooLongTable = table;
                result.tooLongColumn = column;
                result.columnSize = rs.Fields(column).Size();
            }
            throw;
        }
    };
    auto write = [&] {
        if (!database_ || !loaded_) throw dao::DaoError::objectClosed();
        QHash<QString, qint32> oldIds;
        bool albumKnown = false;
        {
            auto rs = catalogue::OpenTrackRow(*database_, trackId_);
            rs->MoveFirst();
            for (const QString& column : linkColumns())
                oldIds.insert(column, linkId(*rs, column));
            albumKnown = catalogue::IsKnownAlbum(rs->Value(QStringLiteral("Album")));
            rs->Edit();
            for (const auto& field : trackValues)
                setText(*rs, QStringLiteral("MediaFiles"), field.first, field.second);
            rs->SetValue(QStringLiteral("DateModified"), changes.dateModified);
            rs->Update();
        }
        // The cover goes to the tracks of this track's album as it was shown,
        // found afresh: never to the tracks of another record's album.
        if (changes.coverToAlbum && albumKnown && hasField(changes.track, "CoverPicture")) {
            catalogue::SetAlbumCover(*database_, oldIds.value(QStringLiteral("AlbumID")),
                                     oldIds.value(QStringLiteral("ArtistID")),
                                     textFor(changes.track, "CoverPicture"), dao::dbFailOnError);
        }
        scan::RowRenormaliser renormaliser(database_);
        // The user's spelling of a name they edited is the one the catalogue keeps; a name left
        // as it was keeps the catalogue's, and a column left Null stays so.
        QStringList edited;
        for (const auto& field : trackValues)
            edited << field.first;
        renormaliser.SetRespell(edited);
        renormaliser.SetNullAsBlank(true);
        renormaliser.Update_Mp3_To_Database(trackId_);
        // Format rows stay: an edit never changes a track's format.
        for (const catalogue::LookupLink& link : catalogue::LookupLinks())
            if (link.table != QLatin1String("Format"))
                catalogue::RemoveLookupRowIfUnused(*database_, link, oldIds.value(link.column));
        // The artist boxes show the row they were read from; they go back into
        // that row, never into the row of an artist the track was moved to.
        if (artistId_ == 0) return;
        auto artist = catalogue::OpenArtistRow(*database_, artistId_);
        if (artist->Eof()) return; // it was the old artist's last track: the row went with the purge
        const QString oldPicture = artist->Value(QStringLiteral("ArtistPicture")).toString();
        artist->Edit();
        for (const auto& field : changes.artist)
            if (!changes.untouched.contains(field.first, Qt::CaseInsensitive))
                setText(*artist, QStringLiteral("Artist"), field.first, field.second);
        artist->Update();
        result.artistWritten = true;
        if (!hasField(changes.artist, "ArtistPicture") ||
            !textFor(changes.artist, "ArtistPicture").isEmpty() || oldPicture.trimmed().isEmpty())
            return;
        // The file goes only when no other artist names it.
        auto others = catalogue::OpenArtistsWithPicture(*database_, oldPicture);
        for (; !others->Eof(); others->MoveNext())
            if (others->Value(QStringLiteral("ArtistPicture")).toString() == oldPicture) return;
        unusedPicture = PictureFolders::PathIn(folders.Artists(), oldPicture);
    };

    dao::Workspace workspace(database_);
    bool begun = false;
    try {
        if (!database_) throw dao::DaoError::objectClosed();
        workspace.BeginTrans();
        begun = true;
        write();
        workspace.CommitTrans();
    } catch (const dao::DaoError& e) {
        result.status = SaveResult::Failed;
        result.errorNumber = e.number();
        result.errorDescription = e.description();
    } catch (const std::exception& e) {
        result.status = SaveResult::Failed;
        result.errorNumber = 3000;
        result.errorDescription = QString::fromLocal8Bit(e.what());
    }
    if (!result.saved()) {
        result.artistWritten = false;
        if (begun) {
            try {
                workspace.Rollback();
            } catch (const dao::DaoError&) {
            }
        }
        return result;
    }
    const QFileInfo picture(unusedPicture);
    if (!unusedPicture.isEmpty() && (picture.isFile() || picture.isSymLink()) && QFile::remove(unusedPicture))
        result.deletedPicture = unusedPicture;
    return result;
}

} // namespace edit
