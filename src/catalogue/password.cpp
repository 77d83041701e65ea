#include "password.h"

#include "dao/dao.h"
#include "registry.h"

namespace {

const char* const kAppName = "Rozad";
const char* const kSection = "Cantorra Database";
const char* const kKey = "DatabasePassword";
// Built-in default of the setting: 13 printable characters, none of them ";" or "=", which
// would end the value inside the connect string.
const char* const kDefaultPassword = "kT7#qz2Rw9mXc";

// Opens the file exclusively with the password (a file without one opens as well), changes
// the password, closes. Every failing step is skipped, as both callers expect.
void changePassword(const QString& path, const QString& oldPassword, const QString& newPassword) {
    std::shared_ptr<dao::Database> db;
    try {
        db = dao::DBEngine::OpenDatabase(path, true, false, QStringLiteral(";pwd=") + DatabasePassword());
    } catch (const dao::DaoError&) {
        return; // missing, not a catalogue, another password, or open elsewhere
    }
    try {
        db->NewPassword(oldPassword, newPassword);
    } catch (const dao::DaoError&) {
        // The file already is in the wanted state (wrong old password): nothing to do.
    }
    try {
        db->Close();
    } catch (const dao::DaoError&) {
    }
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

void SetDatabasePassword(const QString& path) {
    changePassword(path, QString(), DatabasePassword());
}

void RemoveDatabasePassword(const QString& path) {
    changePassword(path, DatabasePassword(), QString());
}
