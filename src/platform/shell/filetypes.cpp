/*
 * Finds the description to show for a file extension by asking the MIME database about a made-up
 * file name, first as spelled and then in lower case.
 */
#include "filetypes.h"

#include <QMimeDatabase>

namespace shell {

QString FileTypeName(const QString& extension) {
    QString ext = extension.trimmed();
    while (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (ext.isEmpty()) return QString();
    const QMimeDatabase db;
    // Only the extension decides; "*.MP3" is the same type as "*.mp3".
    const QList<QMimeType> types = db.mimeTypesForFileName(QStringLiteral("x.") + ext);
    // The default type stands for unknown content, so its description would say nothing about the
    // extension.
    for (const QMimeType& t : types)
        if (t.isValid() && !t.isDefault() && !t.comment().isEmpty()) return t.comment();
    const QList<QMimeType> lower = db.mimeTypesForFileName(QStringLiteral("x.") + ext.toLower());
    for (const QMimeType& t : lower)
        if (t.isValid() && !t.isDefault() && !t.comment().isEmpty()) return t.comment();
    // An extension without a described type, such as ".abc", gives "ABC File".
    return ext.toUpper() + QStringLiteral(" File");
}

} // namespace shell
