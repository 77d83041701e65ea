#include "password.h"

#include "dao/dao.h"
#include "registry.h"

#include <QFile>
#include <QFileInfo>

namespace {

const char* const kAppName = "Rozad";
const char* const kSection = "Cantorra Database";
const char* const kKey = "DatabasePassword";
// The password the catalogue files carried when a run last opened one: what a file still carries
// when a change of the setting was cut short (killed before its copy took the file's place, or
// killed before it began). Kept in the same private settings file as the setting itself.
const char* const kOnFileKey = "DatabasePasswordOnFile";
// Built-in default of the setting: 13 printable characters, none of them ";" or "=", which
// would end the value inside the connect string.
const char* const kDefaultPassword = "kT7#qz2Rw9mXc";

QString connectWith(const QString& password) {
    return QStringLiteral(";pwd=") + password;
}

// A file that any SQLite program reads: it carries no password.
bool isPlain(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Opens the file exclusively with the password (a file without one opens as well), gives it
// the new one, closes. Every failing step is skipped, as both callers expect. True when the file
// carries the new password afterwards.
bool changePassword(const QString& path, const QString& password, const QString& newPassword) {
    std::shared_ptr<dao::Database> db;
    try {
        db = dao::DBEngine::OpenDatabase(path, true, false, connectWith(password));
    } catch (const dao::DaoError&) {
        return false; // missing, not a catalogue, another password, or open elsewhere
    }
    bool changed = false;
    try {
        db->NewPassword(isPlain(path) ? QString() : password, newPassword);
        changed = true;
    } catch (const dao::DaoError&) {
    }
    try {
        db->Close();
    } catch (const dao::DaoError&) {
    }
    return changed;
}

QString setting(const char* key) {
    return GetSetting(QLatin1String(kAppName), QLatin1String(kSection), QLatin1String(key));
}

// The catalogue just opened carries `password`: from now on a change of the setting can be cut
// short by a kill, and the next start still knows the password the file carries.
void recordPasswordOnFile(const QString& password) {
    if (setting(kOnFileKey) != password)
        SaveSetting(QLatin1String(kAppName), QLatin1String(kSection), QLatin1String(kOnFileKey), password);
}

// The exclusive open's error with the password, or 0 when it opens (and so carries it, or none);
// `oldPages` tells whether it is keyed in the engine's old page form.
int openError(const QString& path, const QString& password, bool* oldPages = nullptr) {
    try {
        auto db = dao::DBEngine::OpenDatabase(path, true, false, connectWith(password));
        if (oldPages) *oldPages = db->OldCipherPages();
        db->Close();
    } catch (const dao::DaoError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

QString DatabasePassword() {
    const QString app = QLatin1String(kAppName), section = QLatin1String(kSection), key = QLatin1String(kKey);
    QString value = GetSetting(app, section, key);
    // An empty value would leave every catalogue unprotected: it counts as unset.
    if (value.isEmpty()) {
        value = QLatin1String(kDefaultPassword);
        SaveSetting(app, section, key, value);
    }
    return value;
}

QString UseDatabasePassword() {
    if (dao::DBEngine::DefaultPassword().isEmpty()) dao::DBEngine::SetDefaultPassword(DatabasePassword());
    return dao::DBEngine::DefaultPassword();
}

void SetDatabasePassword(const QString& path, bool nextToOpen) {
    const QString inUse = UseDatabasePassword();
    const QString wanted = DatabasePassword();
    if (!QFileInfo(path).isFile()) return;
    // Every connection of the run opened the file with the password in use: with the setting
    // unchanged there is nothing to do, and nothing is read or written.
    if (wanted == inUse && !isPlain(path)) return;
    if (changePassword(path, inUse, wanted) && nextToOpen) recordPasswordOnFile(wanted);
}

void RecordDatabasePassword() {
    recordPasswordOnFile(UseDatabasePassword());
}

void RemoveDatabasePassword(const QString& path) {
    const QString inUse = UseDatabasePassword();
    if (!QFileInfo(path).isFile()) return;
    if (isPlain(path)) {
        if (changePassword(path, inUse, inUse)) recordPasswordOnFile(inUse);
        return;
    }
    bool oldPages = false;
    const int error = openError(path, inUse, &oldPages);
    if (error == 0) recordPasswordOnFile(inUse);
    // A file keyed in the old page form moves to the present one through the same copy.
    if (error == 0 && oldPages) changePassword(path, inUse, inUse);
    if (error != dao::DaoError::notValidPassword().number()) return;
    // Another password: one the program used before gives way to the one in use. The one the
    // file carried at the last opening finishes a change that a kill cut short.
    for (const QString& before :
         {DatabasePassword(), setting(kOnFileKey), QString::fromLatin1(kDefaultPassword)}) {
        if (before.isEmpty() || before == inUse || !changePassword(path, before, inUse)) continue;
        recordPasswordOnFile(inUse);
        return;
    }
}
