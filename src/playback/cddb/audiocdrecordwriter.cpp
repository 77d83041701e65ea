/*
 * Writes a CD into the catalogue as one row per track. Add fills in the defaults, builds the rows
 * in memory, checks each text against its column, and only then opens a transaction in which the
 * rows and their lookup rows are written together. Add does not look for the serial itself, so a
 * caller that wants no CD twice asks IsCatalogued first. The recordset opened for the check is the
 * one the rows are then added to, and lookups_ is told at the end whether the transaction held.
 */
#include "audiocdrecordwriter.h"

#include "dao/dao.h"
#include "rowreads.h"
#include "texthelpers.h"
#include "trackpathkey.h"
#include "trackqueries.h"

#include <QDateTime>
#include <QVariant>

// database_ is declared before lookups_, so it is copied before the parameter is moved from.
// Swapping the two members in the class would leave database_ empty.
AudioCdRecordWriter::AudioCdRecordWriter(std::shared_ptr<dao::Database> database)
    : database_(database), lookups_(std::move(database)) {}

bool AudioCdRecordWriter::IsCatalogued(const QString& serial) {
    if (!database_) return false;
    try {
        auto rs = catalogue::OpenTracksWithCdSerial(*database_, serial);
        if (rs->Eof()) return false;
        // Compares the first row found with both texts in lower case, so "AB12" matches "ab12".
        return rs->Value(QStringLiteral("AudioCDSerial")).toString().toLower() == serial.toLower();
    } catch (const dao::DaoError&) {
        return false;
    }
}

AudioCdRecordWriter::Result AudioCdRecordWriter::Add(AudioCdRecord& cd, QString* error) {
    if (cd.Artist.isEmpty()) cd.Artist = QStringLiteral("Unknown");
    if (cd.Album.isEmpty()) cd.Album = QStringLiteral("Unknown");
    if (cd.Composer.isEmpty()) cd.Composer = QStringLiteral("Unknown");
    if (cd.ID.isEmpty()) cd.ID = QStringLiteral("-");
    // Comes after the defaults, so cd has them filled in even when there is no database to write
    // to.
    if (!database_) return Result::Failed;

    auto cut = [](QString text) { return TrimAtNull(text); };
    // The same cut texts go into the rows and into the lookup calls below, so a row's text and its
    // lookup row come from one string.
    const QString artist = cut(cd.Artist), album = cut(cd.Album), year = cut(cd.Year),
                  composer = cut(cd.Composer), id = cut(cd.ID), genre = cut(cd.Genre);
    const QString format = QStringLiteral("AudioCD");
    // The engine keeps a date as ISO text: the date column takes it as today's date.
    const QString today = QDate::currentDate().toString(Qt::ISODate);

    // The text columns of each row, in the order they are set.
    std::vector<std::vector<std::pair<QString, QString>>> rows;
    // Each row is held as column and text pairs, so the check and the write go over exactly the
    // same values. A CD without tracks gives no rows: an empty transaction is committed and the
    // result is Added.
    for (const AudioCdTrack& t : cd.Tracks) {
        const QString friendly = catalogue::TrackPathKey(t.FilePath, cut(t.FileName));
        rows.push_back({
            {QStringLiteral("FileName"), cut(t.FileName)},
            {QStringLiteral("FilePath"), t.FilePath},
            {QStringLiteral("IDAudioCD"), id},
            {QStringLiteral("Title"), cut(t.Track)},
            {QStringLiteral("Artist"), artist},
            {QStringLiteral("Album"), album},
            {QStringLiteral("Year"), year},
            {QStringLiteral("TagComment"), QString()},
            {QStringLiteral("Genre"), genre},
            {QStringLiteral("TrackNo"), cut(t.TrackNo)},
            {QStringLiteral("Composer"), composer},
            {QStringLiteral("OriginalArtist"), QString()},
            {QStringLiteral("Copyright"), QString()},
            {QStringLiteral("LinkTo"), QString()},
            {QStringLiteral("Encoder"), QString()},
            {QStringLiteral("Format"), format},
            {QStringLiteral("Length"), cut(t.Length)},
            {QStringLiteral("Bitrate"), QString()},
            {QStringLiteral("Frequency"), QString()},
            {QStringLiteral("Copyrighted"), QString()},
            {QStringLiteral("Original"), QString()},
            {QStringLiteral("CRC"), QString()},
            {QStringLiteral("Emphasis"), QString()},
            {QStringLiteral("DateAdded"), today},
            {QStringLiteral("AudioCDSerial"), cd.Serial},
            {QStringLiteral("HasMP3TagV1"), QStringLiteral("-")},
            {QStringLiteral("HasMP3TagV2"), QStringLiteral("-")},
            {QStringLiteral("HasWMATAG"), QStringLiteral("-")},
            {QStringLiteral("HasOGGTAG"), QStringLiteral("-")},
            {QStringLiteral("FriendlyFilePathID"), friendly},
        });
    }

    dao::Database& db = *database_;
    std::shared_ptr<dao::Recordset> rs;
    try {
        rs = catalogue::OpenTrackRow(db, 0); // counters start at 1: an empty result to add to
        // Every value must fit before anything is written.
        for (const auto& row : rows) {
            for (const auto& [column, text] : row) {
                const dao::Field& field = rs->Fields(column);
                // Only text columns with a stated size are checked, so the date column is passed
                // over. With IDAudioCD at 12 characters, an ID of 13 is refused here, before a
                // transaction has begun, and nothing needs undoing.
                if (field.Type() == dao::dbText && field.Size() > 0 && text.size() > field.Size()) {
                    if (error)
                        *error = QStringLiteral("%1 holds at most %2 characters: \"%3\"")
                                     .arg(column)
                                     .arg(field.Size())
                                     .arg(text);
                    return Result::Refused;
                }
            }
        }
    } catch (const dao::DaoError& e) {
        if (error) *error = QString::number(e.number()) + QLatin1Char('\t') + e.description();
        return Result::Failed;
    }

    // Has a try of its own: when the transaction cannot begin, the rollback further down must not
    // run.
    try {
        db.BeginTrans();
    } catch (const dao::DaoError& e) {
        if (error) *error = QString::number(e.number()) + QLatin1Char('\t') + e.description();
        return Result::Failed;
    }
    try {
        for (size_t i = 0; i < rows.size(); ++i) {
            rs->AddNew();
            for (const auto& [column, text] : rows[i]) {
                rs->SetValue(column, text);
                // The link columns follow the text columns they come from.
                if (column == QLatin1String("Format")) {
                    // Runs once per row, when its Format column comes up. The lookup calls are
                    // made inside the transaction, so a later failure undoes their rows along with
                    // the track's.
                    rs->SetValue(QStringLiteral("ComposerID"), lookups_.Update_Composer(composer));
                    rs->SetValue(QStringLiteral("YearID"), lookups_.Update_Year(year));
                    rs->SetValue(QStringLiteral("FormatID"), lookups_.Update_Format(format));
                    rs->SetValue(QStringLiteral("GenreID"), lookups_.Update_Genre(genre));
                    // Asked before the album, whose lookup needs the artist's id as well as the
                    // album's name.
                    const qint32 artistId = lookups_.Update_Artist(artist);
                    rs->SetValue(QStringLiteral("ArtistID"), artistId);
                    rs->SetValue(QStringLiteral("AlbumID"), lookups_.Update_Album(album, artistId));
                    // rows and cd.Tracks were filled in the same order, so i names the same track
                    // in both.
                    rs->SetValue(QStringLiteral("TitleID"), lookups_.Update_Title(cut(cd.Tracks[i].Track)));
                    rs->SetValue(QStringLiteral("ArtistFirstLetterID"),
                                 lookups_.Update_ArtistFirstLetter(artist));
                }
            }
            // Set apart from the others because the pairs in rows carry text only.
            rs->SetValue(QStringLiteral("FileSize"), 0);
            rs->Update();
        }
        db.CommitTrans();
        // Comes after the commit, so a commit that throws goes to ForgetPending below instead.
        lookups_.KeepPending();
    } catch (const dao::DaoError& e) {
        // Drops a row left half filled before the rollback. Each clean-up step catches its own
        // error, so a failure in one neither skips the next nor replaces the first error, which is
        // the one reported.
        try {
            if (rs->EditMode() != dao::dbEditNone) rs->CancelUpdate();
        } catch (const dao::DaoError&) {
        }
        try {
            db.Rollback();
        } catch (const dao::DaoError&) {
        }
        // The lookup rows of this CD belonged to the transaction just given up, so lookups_ must
        // not carry them into a later Add.
        lookups_.ForgetPending();
        // The number and the text are joined by a tab, in the same form as the two earlier
        // failures.
        if (error) *error = QString::number(e.number()) + QLatin1Char('\t') + e.description();
        return Result::Failed;
    }
    return Result::Added;
}
