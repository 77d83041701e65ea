#include "trackrelink.h"

#include "dao/dao.h"
#include "pathhelpers.h"
#include "rowreads.h"
#include "texthelpers.h"

namespace relink {

QString WithoutTrailingSlash(QString folder) {
    if (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder;
}

std::optional<QString> ReplacedFolder(const QString& folder, const QString& oldPart, const QString& newPart) {
    if (oldPart.isEmpty()) return std::nullopt;
    // Searched in the folder itself, so the cut falls where the match is in the original text.
    const qsizetype found = folder.indexOf(oldPart, 0, Qt::CaseInsensitive);
    if (found < 0) return std::nullopt;
    return WithoutTrailingSlash(folder.left(found) + newPart + folder.mid(found + oldPart.size()));
}

QString FriendlyKey(const QString& folder, const QString& fileName) {
    const QString path = folder + QLatin1Char('/') + fileName;
    QString key = GetLongFileName(path);
    if (key.isEmpty()) key = path;
    ReplaceApostrophes(key);
    return key;
}

bool RelinkTrack(dao::Database& db, qint64 id, const QString& folder) {
    auto rs = catalogue::OpenTrackRow(db, id, QStringLiteral("ID,FilePath,FileName,FriendlyFilePathID"));
    if (rs->Eof()) return false;
    const QString fileName = rs->Value(QStringLiteral("FileName")).toString();
    rs->Edit();
    rs->SetValue(QStringLiteral("FilePath"), folder);
    rs->SetValue(QStringLiteral("FriendlyFilePathID"), FriendlyKey(folder, fileName));
    rs->Update();
    return true;
}

} // namespace relink
