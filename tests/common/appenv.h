// The scratch folders of a test program: before main() runs, the settings
// folder (XDG_CONFIG_HOME), the data folder (XDG_DATA_HOME), the cache and
// runtime folders (XDG_CACHE_HOME, XDG_RUNTIME_DIR), the home folder (HOME)
// and the program folder (CANTORRA_HOME) point below one scratch root
// of the program's own, and message boxes that no test answers are answered
// without waiting (CANTORRA_AUTO_ANSWER).
//
// The root is made in the system's temporary folder and removed when the
// program ends, whether its tests passed, failed or crashed (a kill that
// cannot be caught aside). A process the program starts that uses these
// folders too (a death test's child, a probe) makes its root inside the
// parent's, with its temporary folder (TMPDIR) in it, and leaves it to the
// parent.
#pragma once

#include <QString>

namespace appenv {

// The test program's scratch root (made on first use; its path without links).
QString Root();
// Removes the root now (the program's end does it too); only the process that made it does.
void RemoveRoot();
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
