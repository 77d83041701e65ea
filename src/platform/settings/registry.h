// The program's "registry": string values kept per user, read and written one
// at a time by name, as the VB functions GetSetting/SaveSetting do.
//
// Values live in an INI file under $XDG_CONFIG_HOME: the application name is
// the organisation folder ("Rozad"), the file is "Cantorra Database.ini", and
// each section is one group of that file. Value names compare without case, as
// registry names do, and keep the spelling they were first written with.
#pragma once

#include <QString>

// The value `key` of `section`, or `def` when it was never written. A value
// that was written empty reads back as "", not as the default.
QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& def = QString());

// Writes the value at once (the file is replaced atomically). Failures are
// ignored: the program runs past a settings store it cannot write.
void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value);
