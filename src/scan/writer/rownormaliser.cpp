/*
 * Recomputes the link columns of one saved row inside a transaction. The texts are cut first, then
 * each link is looked up from its text through one shared LookupRows, whose respell switch is set
 * anew before the lookups that depend on it. Whatever is thrown on the way rolls the transaction
 * back and travels on to the caller.
 */
#include "rownormaliser.h"

#include "dao/dao.h"
#include "rowreads.h"

namespace scan {

namespace {

QString cutAtNul(const QString& s) {
    const qsizetype nul = s.indexOf(QChar(u'\0'));
    return nul < 0 ? s : s.left(nul);
}

} // namespace

RowRenormaliser::RowRenormaliser(std::shared_ptr<dao::Database> database) : lookups_(std::move(database)) {}

bool RowRenormaliser::respells(const char* column) const {
    return respellAll_ || respellColumns_.contains(QLatin1String(column), Qt::CaseInsensitive);
}

void RowRenormaliser::Update_Mp3_To_Database(qint32 iID) {
    auto db = lookups_.Database();
    if (!db) throw dao::DaoError::objectClosed();
    db->BeginTrans();
    try {
        auto rs = catalogue::OpenTrackRow(*db, iID);
        rs->MoveFirst();
        // The value as text; a Null cannot be read as one, unless it stands for a blank.
        auto textOf = [&](const char* column) {
            const QVariant v = rs->Value(QLatin1String(column));
            if (v.isNull() && !nullAsBlank_) throw dao::DaoError(94, QStringLiteral("Invalid use of Null"));
            return v.toString();
        };
        // The switch stays on in lookups_ after a call, so each column sets its own value before
        // its Update_ method runs.
        auto lookup = [&](const char* column) -> LookupRows& {
            lookups_.SetRespell(respells(column));
            return lookups_;
        };
        rs->Edit();
        // With nullAsBlank_ on, a Null column is passed over here, since textOf would turn it into
        // an empty text and the Null would be lost.
        for (const char* column : {"Title", "Artist", "Album", "Year", "TagComment", "TrackNo", "Composer",
                                   "OriginalArtist", "Copyright", "LinkTo", "Encoder"})
            if (!nullAsBlank_ || !rs->Value(QLatin1String(column)).isNull())
                rs->SetValue(QLatin1String(column), cutAtNul(textOf(column)));
        rs->SetValue(QStringLiteral("ComposerID"), lookup("Composer").Update_Composer(textOf("Composer")));
        rs->SetValue(QStringLiteral("YearID"), lookup("Year").Update_Year(textOf("Year")));
        rs->SetValue(QStringLiteral("GenreID"), lookup("Genre").Update_Genre(textOf("Genre")));
        // The artist comes before the album because Update_Album needs the artist's ID as well as
        // the album text.
        const qint32 artistId = lookup("Artist").Update_Artist(textOf("Artist"));
        rs->SetValue(QStringLiteral("ArtistID"), artistId);
        rs->SetValue(QStringLiteral("AlbumID"), lookup("Album").Update_Album(textOf("Album"), artistId));
        lookups_.SetRespell(false); // titles and first letters keep their first spelling
        rs->SetValue(QStringLiteral("TitleID"), lookups_.Update_Title(textOf("Title")));
        rs->SetValue(QStringLiteral("ArtistFirstLetterID"),
                     lookups_.Update_ArtistFirstLetter(textOf("Artist")));
        rs->Update();
        db->CommitTrans();
    } catch (...) {
        // A failing rollback is swallowed so that the caller gets the first error, not this one.
        try {
            db->Rollback();
        } catch (...) {
        }
        throw;
    }
}

} // namespace scan
