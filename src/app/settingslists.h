// The Settings window's lists without the window: the scan pattern a typed
// extension becomes, the language entry that matches the current language,
// the language and skin files on disk, the date formats, and the moves of the
// shown-column list.
#pragma once

#include <QString>
#include <QStringList>

namespace SettingsLists {

// The eight date formats the Settings window offers, in its order.
QStringList DateFormats();

// The pattern a typed extension becomes: trimmed, "*." put in front unless
// it starts so; empty when only blanks were typed.
QString ScanPattern(const QString& typed);
// True when the list holds the pattern, compared without case.
bool HasPattern(const QStringList& patterns, const QString& pattern);

// The entry to select for the current language file: the last entry that
// equals, without case, the end of `current` of its own length; else the
// first; -1 for an empty list.
int LanguageIndex(const QStringList& files, const QString& current);

// The language files of the folder and the skin files of the skins folder
// (the *.ini files of each, not its folders or other files), by name.
QStringList LanguageFiles(const QString& folder);
QStringList SkinFiles(const QString& folder);

// The shown-column moves. Positions count from 0; each returns the position
// the moved entry has afterwards (the selection), or `selected` unchanged
// when nothing moves.
int MoveUp(QStringList& shown, int selected);
int MoveDown(QStringList& shown, int selected);

} // namespace SettingsLists
