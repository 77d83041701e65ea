// Scratch folders for the shell's tests: every test program gets its own
// program folder (CANTORRA_HOME), settings folder (XDG_CONFIG_HOME) and data
// folder, set before anything reads them.
#pragma once

#include <QString>

namespace appenv {

// The test program's scratch root (made on first use).
QString Root();
// A fresh, empty program folder below the root; CANTORRA_HOME points at it.
QString NewProgramFolder();
// Removes every value of the settings store.
void ClearSettings();
// The settings value as stored (empty when missing).
QString Setting(const QString& name);
void SetSetting(const QString& name, const QString& value);

} // namespace appenv
