/*
 * Loads the "Column." entries of the language file into a hash when a ColumnCaptions is made and
 * answers look-ups from it; the free ColumnCaption makes a new one, and so asks for the section
 * again, at each call.
 */
#include "columncaptions.h"

#include "lookvalues.h"
#include "privateprofile.h"
#include "texthelpers.h"

ColumnCaptions::ColumnCaptions() {
    const QString prefix = QStringLiteral("Column.");
    for (const auto& entry : ReadIniSection(QStringLiteral("Language"), LanguageFilePath(Current_Language))) {
        if (!entry.first.startsWith(prefix, Qt::CaseInsensitive)) continue;
        // Stored and looked-up names are both folded, so the key "column.Year" answers for "YEAR".
        const QString column = entry.first.mid(prefix.size()).toCaseFolded();
        if (!captions_.contains(column)) captions_.insert(column, StripIniNulls(entry.second));
    }
}

QString ColumnCaptions::operator()(const QString& column) const {
    if (column.isEmpty()) return column;
    const auto it = captions_.constFind(column.toCaseFolded());
    if (it == captions_.constEnd()) return column;
    // A blank or "##" value keeps the column's name, as captions do.
    if (it->trimmed().isEmpty() || it->contains(QLatin1String("##"))) return column;
    return *it;
}

QString ColumnCaption(const QString& column) {
    return ColumnCaptions()(column);
}
