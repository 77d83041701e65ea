/*
 * Adds one complete track row to the program's database for the tests, has it normalised and
 * returns its ID, so that look-ups find a track without a real music file.
 */
#include "programtrack.h"

#include "appglobals.h"
#include "dao/dao.h"
#include "rownormaliser.h"

qint32 AddProgramTrack(const QString& artist, const QString& album) {
    auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
    auto rs = db->OpenRecordset(QStringLiteral("MediaFiles"));
    rs->AddNew();
    // The new ID can be read before the row is saved, and the file names below are built from it.
    const qint32 id = rs->Value(QStringLiteral("ID")).toInt();
    for (const char* column : {"Title", "Year", "Genre", "TrackNo", "Composer", "OriginalArtist",
                               "TagComment", "Copyright", "LinkTo", "Encoder"})
        rs->SetValue(QLatin1String(column), QString());
    rs->SetValue(QStringLiteral("Artist"), artist);
    rs->SetValue(QStringLiteral("Album"), album);
    rs->SetValue(QStringLiteral("Format"), QStringLiteral("MP3"));
    rs->SetValue(QStringLiteral("FileName"), QStringLiteral("t%1.mp3").arg(id));
    rs->SetValue(QStringLiteral("FilePath"), QStringLiteral("/music"));
    rs->SetValue(QStringLiteral("FriendlyFilePathID"), QStringLiteral("/music/t%1.mp3").arg(id));
    rs->Update();
    // The row must be saved first, as the normaliser receives only its ID.
    scan::RowRenormaliser(db).Update_Mp3_To_Database(id);
    return id;
}
