#include "trackrelink.h"

#include "dao/dao.h"
#include "rowreads.h"
#include "trackpathkey.h"

namespace relink {

QString WithoutTrailingSlash(QString folder) {
    if (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder;
}

std::optional<QString> ReplacedFolder(const QString& folder, const QString& oldPart, const QString& newPart) {
    if (oldPart.isEmpty()) return std::nullopt;
    // Searched in the folder with its closing "/", so an old part typed as a folder ("/mnt/old/")
    // also matches that folder itself; the cut falls where the match is in the original text.
    const QString spelt = folder + QLatin1Char('/');
    const qsizetype found = spelt.indexOf(oldPart, 0, Qt::CaseInsensitive);
    if (found < 0) return std::nullopt;
    QString rest = spelt.mid(found + oldPart.size());
    // One "/" at the seam whichever side typed it: "/new/" + "/Rock" and "/new" + "Rock" both
    // give "/new/Rock"; text after a match inside a name ("Rock" of "Rockx") stays joined.
    if (newPart.endsWith(QLatin1Char('/')) && rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    else if (oldPart.endsWith(QLatin1Char('/')) && !newPart.endsWith(QLatin1Char('/')) && !rest.isEmpty())
        rest.prepend(QLatin1Char('/'));
    return WithoutTrailingSlash(spelt.left(found) + newPart + rest);
}

bool RelinkTrack(dao::Database& db, qint64 id, const QString& folder, const QString& file) {
    auto rs = catalogue::OpenTrackRow(db, id, QStringLiteral("ID,FilePath,FileName,FriendlyFilePathID"));
    if (rs->Eof()) return false;
    const QString fileName = rs->Value(QStringLiteral("FileName")).toString();
    rs->Edit();
    rs->SetValue(QStringLiteral("FilePath"), folder);
    rs->SetValue(QStringLiteral("FriendlyFilePathID"),
                 catalogue::TrackPathKey(file.isEmpty() ? folder + QLatin1Char('/') + fileName : file));
    rs->Update();
    return true;
}

} // namespace relink
