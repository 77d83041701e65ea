#include "rownormaliser.h"

#include "dao/dao.h"
#include "rowreads.h"

namespace scan {

namespace {

QString cutAtNul(const QString& s) {
    const qsizetype nul = s.indexOf(QChar(u'\0'));
    return nul < 0 ? s : s.left(nul);
}

// The value as text; a Null cannot be read as one.
QString textOf(dao::Recordset& rs, const char* column) {
    const QVariant v = rs.Value(QLatin1String(column));
    if (v.isNull()) throw dao::DaoError(94, QStringLiteral("Invalid use of Null"));
    return v.toString();
}

} // namespace

RowRenormaliser::RowRenormaliser(std::shared_ptr<dao::Database> database) : lookups_(std::move(database)) {}

void RowRenormaliser::Update_Mp3_To_Database(qint32 iID) {
    auto db = lookups_.Database();
    if (!db) throw dao::DaoError::objectClosed();
    db->BeginTrans();
    try {
        auto rs = catalogue::OpenTrackRow(*db, iID);
        rs->MoveFirst();
        rs->Edit();
        for (const char* column : {"Title", "Artist", "Album", "Year", "TagComment", "TrackNo", "Composer",
                                   "OriginalArtist", "Copyright", "LinkTo", "Encoder"})
            rs->SetValue(QLatin1String(column), cutAtNul(textOf(*rs, column)));
        rs->SetValue(QStringLiteral("ComposerID"), lookups_.Update_Composer(textOf(*rs, "Composer")));
        rs->SetValue(QStringLiteral("YearID"), lookups_.Update_Year(textOf(*rs, "Year")));
        rs->SetValue(QStringLiteral("GenreID"), lookups_.Update_Genre(textOf(*rs, "Genre")));
        const qint32 artistId = lookups_.Update_Artist(textOf(*rs, "Artist"));
        rs->SetValue(QStringLiteral("ArtistID"), artistId);
        rs->SetValue(QStringLiteral("AlbumID"), lookups_.Update_Album(textOf(*rs, "Album"), artistId));
        rs->SetValue(QStringLiteral("TitleID"), lookups_.Update_Title(textOf(*rs, "Title")));
        rs->SetValue(QStringLiteral("ArtistFirstLetterID"),
                     lookups_.Update_ArtistFirstLetter(textOf(*rs, "Artist")));
        rs->Update();
        db->CommitTrans();
    } catch (...) {
        try {
            db->Rollback();
        } catch (...) {
        }
        throw;
    }
}

} // namespace scan
