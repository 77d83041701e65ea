// The program's "registry": string values kept per user, read and written one
// at a time by name, as the VB functions GetSetting/SaveSetting do.
//
// Values live in an INI file under $XDG_CONFIG_HOME: the application name is
// the organisation folder ("Rozad"), the file is "Cantorra Database.ini", and
// each section is one group of that file. Value names compare without case, as
// registry names do, and keep the spelling they were first written with. The file
// (it holds the catalogue password) is readable by its owner only, and its folder
// too; a file found readable by others is made private when it is written.
#pragma once

#include <QString>

// The value `key` of `section`, or `def` when it was never written. A value
// that was written empty reads back as "", not as the default.
QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& def = QString());

// Writes the value at once (the file is replaced atomically), or, inside a
// SettingsBatch, when the batch ends. False when the file could not be written
// (the file is then as it was), with the system's reason in `reason` where it is
// known; the program runs past a settings store it cannot write.
bool SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value,
                 QString* reason = nullptr);

// While one lives, SaveSetting keeps the values in memory (GetSetting reads them
// back) and the end writes each store file once, with one sync, rather than once
// per value. Batches nest; the outermost writes.
class SettingsBatch {
public:
    SettingsBatch();
    ~SettingsBatch();
    // Writes the values kept so far now, when this is the outermost batch (values
    // saved later wait for its end). False when a store file could not be written,
    // with its path and the system's reason where it is known.
    bool commit(QString* path = nullptr, QString* reason = nullptr);
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;
};

// The full path of the file that holds the application's values.
QString SettingsFilePath(const QString& appName);

// A section's name as the file writes it between its brackets: letters, digits, "_", "-" and
// "." as they are, any other character as %XX (or %UXXXX), so "Cantorra Database" is
// "Cantorra%20Database".
QString StoredSectionName(const QString& section);
