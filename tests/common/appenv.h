// The scratch folders of a test program: before main() runs, the settings
// folder (XDG_CONFIG_HOME), the data folder (XDG_DATA_HOME), the cache and
// runtime folders (XDG_CACHE_HOME, XDG_RUNTIME_DIR), the home folder (HOME)
// and the program folder (CANTORRA_HOME) point below one scratch root
// of the program's own, and message boxes that no test answers are answered
// without waiting (CANTORRA_AUTO_ANSWER).
#pragma once

#include <QString>

namespace appenv {

// The test program's scratch root (made on first use; its path without links).
QString Root();
// The program folder the test program starts with, below the root.
QString ProgramFolder();
// A fresh, empty program folder below the root; CANTORRA_HOME points at it.
QString NewProgramFolder();
// Removes every value of the settings store.
void ClearSettings();
// The settings value as stored (empty when missing).
QString Setting(const QString& name);
void SetSetting(const QString& name, const QString& value);

} // namespace appenv
