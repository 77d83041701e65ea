/*
 * Works out the Settings window's lists with plain functions over texts, lists and folders,
 * keeping nothing between calls. The moves change the caller's list in place and return the new
 * selection.
 */
#include "settingslists.h"

#include "datetexts.h"

#include <QDir>

namespace SettingsLists {

QStringList DateFormats() {
    return DateFormatChoices();
}

// " mp3 " becomes "*.mp3", while "*.ogg" stays as it is. With blanks only, from reaches to and the
// text is empty.
QString ScanPattern(const QString& typed) {
    // Blanks only, as the design's Trim removes them (tabs stay part of the text).
    int from = 0, to = int(typed.size());
    while (from < to && typed[from] == QLatin1Char(' '))
        ++from;
    while (to > from && typed[to - 1] == QLatin1Char(' '))
        --to;
    const QString text = typed.mid(from, to - from);
    if (text.isEmpty()) return text;
    return text.startsWith(QLatin1String("*.")) ? text : QStringLiteral("*.") + text;
}

bool HasPattern(const QStringList& patterns, const QString& pattern) {
    return patterns.contains(pattern, Qt::CaseInsensitive);
}

// Comparing ends lets `current` carry a folder: "lang/english.ini" matches the entry
// "English.ini". The loop runs on after a match, so the last one wins.
int LanguageIndex(const QStringList& files, const QString& current) {
    if (files.isEmpty()) return -1;
    int found = -1;
    for (int i = 0; i < files.size(); ++i) {
        const QString& name = files[i];
        if (name.size() <= current.size() &&
            current.right(name.size()).compare(name, Qt::CaseInsensitive) == 0)
            found = i;
    }
    return found >= 0 ? found : 0;
}

QStringList LanguageFiles(const QString& folder) {
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.ini")});
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
}

QStringList SkinFiles(const QString& folder) {
    // A skin is a colours file; folders and other files (notes, placeholders) are none.
    return LanguageFiles(folder);
}

// From A, B, C with 2 selected comes A, C, B and the answer 1. The first entry and positions
// outside the list change nothing.
int MoveUp(QStringList& shown, int selected) {
    if (selected < 1 || selected >= shown.size()) return selected;
    shown.swapItemsAt(selected - 1, selected);
    return selected - 1;
}

// A selection of -1 comes back unchanged, as does the last entry.
int MoveDown(QStringList& shown, int selected) {
    if (selected < 0 || selected >= shown.size() - 1) return selected;
    shown.swapItemsAt(selected, selected + 1);
    return selected + 1;
}

} // namespace SettingsLists
