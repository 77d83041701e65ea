#include "trackdeletion.h"

#include "dao/dao.h"
#include "rowreads.h"

#include <QString>
#include <utility>
#include <vector>

namespace catalogue {

namespace {

// The link column of MediaFiles and the lookup table it points into, in the order of removal.
const std::pair<const char*, const char*> kLinks[] = {
    {"ArtistID", "Artist"}, {"AlbumID", "Album"},
    {"GenreID", "Genre"},   {"ArtistFirstLetterID", "ArtistFirstLetter"},
    {"YearID", "Year"},     {"FormatID", "Format"},
    {"TitleID", "Title"},   {"ComposerID", "Composer"}};

bool stillUsed(dao::Database& db, const char* column, qint64 value) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT TOP 1 [ID] FROM [MediaFiles] WHERE [") +
                               QLatin1String(column) + QStringLiteral("]=") + QString::number(value));
    return !rs->Eof();
}

} // namespace

bool DeleteTrack(dao::Database& db, qint64 id) {
    db.BeginTrans();
    try {
        auto row = OpenTrackRow(db, id);
        if (row->Eof()) {
            db.Rollback();
            return false;
        }
        // The link values kept before the row goes, in the order of removal.
        std::vector<std::pair<const std::pair<const char*, const char*>*, qint64>> links;
        for (const auto& link : kLinks) {
            const QVariant v = row->Value(QLatin1String(link.first));
            // No link (Null or 0) points at no lookup row.
            if (!v.isNull() && v.toLongLong() > 0) links.emplace_back(&link, v.toLongLong());
        }
        row->Delete();
        row->Close();
        for (const auto& [link, value] : links) {
            if (stillUsed(db, link->first, value)) continue;
            db.Execute(QStringLiteral("DELETE * FROM [") + QLatin1String(link->second) +
                           QStringLiteral("] WHERE [ID]=") + QString::number(value),
                       dao::dbFailOnError);
        }
        db.CommitTrans();
        return true;
    } catch (...) {
        db.Rollback();
        throw;
    }
}

} // namespace catalogue
