/*
 * Keeps the lookup tables in step with the tracks that point at them: a text is found or added as
 * a lookup row, and a lookup row goes once no MediaFiles row holds its ID. DeleteTrack reads a
 * track's links through LookupLinks, deletes the track, then passes each saved ID to
 * RemoveLookupRowIfUnused, which asks HasRowWith first. The track must go before that test, or its
 * own row would count as a use. DeleteTrack opens its own transaction; the other functions here
 * open none.
 */
#include "lookupcleanup.h"

#include "dao/dao.h"
#include "rowreads.h"
#include "texthelpers.h"

#include <vector>

namespace catalogue {

namespace {

QString rowsWith(const QString& what, const QString& table, const QString& column, qint64 value) {
    return what + QStringLiteral(" FROM [") + table + QStringLiteral("] WHERE [") + column +
           QStringLiteral("] = ") + QString::number(value);
}

} // namespace

const QList<LookupLink>& LookupLinks() {
    // Built on the first call and shared after it; DeleteTrack pairs its saved IDs with these
    // entries by position.
    static const QList<LookupLink> links = {
        {QStringLiteral("ArtistID"), QStringLiteral("Artist")},
        {QStringLiteral("AlbumID"), QStringLiteral("Album")},
        {QStringLiteral("GenreID"), QStringLiteral("Genre")},
        {QStringLiteral("ArtistFirstLetterID"), QStringLiteral("ArtistFirstLetter")},
        {QStringLiteral("YearID"), QStringLiteral("Year")},
        {QStringLiteral("FormatID"), QStringLiteral("Format")},
        {QStringLiteral("TitleID"), QStringLiteral("Title")},
        {QStringLiteral("ComposerID"), QStringLiteral("Composer")}};
    return links;
}

bool HasRowWith(dao::Database& db, const QString& table, const QString& column, qint64 value) {
    // The first row is the answer: a test run for every edited or deleted track must not read
    // the keys of all the tracks that share the value. Kept prepared, the value bound.
    return !db.ReadValue(QStringLiteral("SELECT TOP 1 [ID] FROM [") + table + QStringLiteral("] WHERE [") +
                             column + QStringLiteral("] = 0"),
                         {QVariant(value)})
                .isNull();
}

void DeleteFirstRowWith(dao::Database& db, const QString& table, const QString& column, qint64 value) {
    auto rs = db.OpenRecordset(rowsWith(QStringLiteral("SELECT *"), table, column, value));
    if (rs->Eof()) return;
    rs->Delete();
}

bool RemoveLookupRowIfUnused(dao::Database& db, const LookupLink& link, qint64 id) {
    // DeleteTrack stores a Null link as 0, which stops here before any query.
    if (id <= 0) return false;
    if (HasRowWith(db, QStringLiteral("MediaFiles"), link.column, id)) return false;
    db.Execute(rowsWith(QStringLiteral("DELETE *"), link.table, QStringLiteral("ID"), id),
               dao::dbFailOnError);
    return true;
}

qint32 FindOrAddLookupRow(dao::Database& db, const QString& table, const QString& column,
                          const QString& value, qint32 artistIdForAlbum) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE [") +
                               column + QStringLiteral("] = ") + QuoteForSql(value, true));
    if (!rs->Eof()) return rs->Value(QStringLiteral("ID")).toInt();
    rs->AddNew();
    try {
        rs->SetValue(column, value);
        if (artistIdForAlbum > 0) rs->SetValue(QStringLiteral("ArtistID"), artistIdForAlbum);
        // The new row's ID is read while the row is still pending, because Update does not make
        // the added row the current one.
        const qint32 id = rs->Value(QStringLiteral("ID")).toInt();
        rs->Update();
        return id;
    } catch (...) {
        // Drops the pending row before the error goes on to the caller.
        rs->CancelUpdate();
        throw;
    }
}

std::vector<RemovedLookupRow> DeleteTrack(dao::Database& db, qint64 id) {
    // shared_from_this needs a Database that a shared_ptr already owns.
    dao::Workspace workspace(db.shared_from_this());
    workspace.BeginTrans();
    try {
        // The links are copied out before the row is deleted, as they cannot be read from it
        // afterwards. A track with ArtistID 7 and a Null GenreID saves 7 and 0: Artist 7 goes if
        // no other track holds it, and no Genre row is touched.
        std::vector<qint64> linked;
        auto rs = OpenTrackRow(db, id);
        rs->MoveFirst(); // 3021 when there is no such track
        for (const LookupLink& link : LookupLinks()) {
            const QVariant v = rs->Value(link.column);
            linked.push_back(v.isNull() ? 0 : v.toLongLong());
        }
        rs->Delete();
        rs->Close();
        std::vector<RemovedLookupRow> removed;
        for (int i = 0; i < LookupLinks().size(); ++i)
            if (RemoveLookupRowIfUnused(db, LookupLinks().at(i), linked[size_t(i)]))
                removed.push_back({LookupLinks().at(i).column, linked[size_t(i)]});
        workspace.CommitTrans();
        return removed;
    } catch (...) {
        try {
            workspace.Rollback();
        } catch (const dao::DaoError&) {
        }
        // A failed rollback is swallowed above, so the caller gets the error that stopped the
        // deletion.
        throw;
    }
}

bool IsKnownAlbum(const QVariant& album) {
    const QString name = album.toString().trimmed();
    // A Null album reads as an empty name, and trimming makes " Unknown " count as unknown too.
    return !name.isEmpty() && name != QLatin1String("Unknown");
}

QString AlbumTracksCondition(qint64 albumId, qint64 artistId) {
    return QStringLiteral("[AlbumID] = ") + QString::number(albumId) + QStringLiteral(" AND [ArtistID] = ") +
           QString::number(artistId);
}

QString ArtistTracksCondition(qint64 artistId) {
    return QStringLiteral("[ArtistID] = ") + QString::number(artistId);
}

} // namespace catalogue
