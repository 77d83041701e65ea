#include "columncaptions.h"

#include "translate.h"

QString ColumnCaption(const QString& column) {
    if (column.isEmpty()) return column;
    const QString caption = ReadLanguageString(QStringLiteral("Column.") + column, column);
    // A blank or "##" value keeps the column's name, as captions do.
    if (caption.trimmed().isEmpty() || caption.contains(QLatin1String("##"))) return column;
    return caption;
}
