/*
 * Deletes a track and then the lookup rows it leaves unused, inside one transaction. The links are
 * read before the track's row goes and tested only after it has gone, so the track's own link
 * never keeps a lookup row alive.
 */
#include "lookuppurge.h"

#include "dao/dao.h"
#include "rowreads.h"

namespace {

struct Link {
    const char* column;
    const char* table;
};

// delete_track's order.
const Link kTrackLinks[] = {{"ArtistID", "Artist"}, {"AlbumID", "Album"},
                            {"GenreID", "Genre"},   {"ArtistFirstLetterID", "ArtistFirstLetter"},
                            {"YearID", "Year"},     {"FormatID", "Format"},
                            {"TitleID", "Title"},   {"ComposerID", "Composer"}};

} // namespace

bool LookupPurge::IsUsed(dao::Database& db, const QString& linkColumn, qint32 id) {
    // One matching row settles the question, so TOP 1 spares reading the rest.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT TOP 1 ID FROM [MediaFiles] WHERE [") + linkColumn +
                               QStringLiteral("] = ") + QString::number(id));
    return !rs->Eof();
}

void LookupPurge::RemoveIfUnused(dao::Database& db, const QString& table, const QString& linkColumn,
                                 qint32 id) {
    if (id == 0 || IsUsed(db, linkColumn, id)) return;
    db.Execute(QStringLiteral("DELETE * FROM [") + table + QStringLiteral("] WHERE [ID] = ") +
                   QString::number(id),
               dao::dbFailOnError);
}

void LookupPurge::DeleteTrack(dao::Database& db, qint32 id) {
    db.BeginTrans();
    try {
        qint32 links[8] = {};
        {
            // The inner scope lets go of the recordset before the lookup tables are touched.
            auto rs = catalogue::OpenTrackRow(db, id);
            rs->MoveFirst();
            for (int i = 0; i < 8; ++i) {
                const QVariant v = rs->Value(QLatin1String(kTrackLinks[i].column));
                // A Null link becomes 0, which RemoveIfUnused skips without a query.
                links[i] = v.isNull() ? 0 : v.toInt();
            }
            rs->Delete();
        }
        for (int i = 0; i < 8; ++i)
            RemoveIfUnused(db, QLatin1String(kTrackLinks[i].table), QLatin1String(kTrackLinks[i].column),
                           links[i]);
        db.CommitTrans();
    } catch (...) {
        // A rollback that fails as well is swallowed, so the caller gets the error that stopped
        // the deletion.
        try {
            db.Rollback();
        } catch (...) {
        }
        throw;
    }
}
