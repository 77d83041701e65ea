#include "trackpathkey.h"

#include "dao/dao.h"

#include <QVariant>

namespace catalogue {

QString TrackPathKey(const QString& folder, const QString& fileName) {
    return TrackPathKey(folder + QLatin1Char('/') + fileName);
}

QString TrackPathKey(QString path) {
    path.replace(QLatin1Char('\''), QLatin1Char('~'));
    return path;
}

qint32 FirstTrackIdByPathKey(dao::Database& db, const QString& key) {
    // The literal stands for the key: its value goes in bound, the statement stays the same.
    const QVariant id = db.ReadValue(
        QStringLiteral("SELECT Min([ID]) AS FirstID FROM [MediaFiles] WHERE [FriendlyFilePathID] = 'key'"),
        {key});
    return id.isNull() ? -1 : id.toInt();
}

} // namespace catalogue
