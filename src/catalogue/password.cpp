#include "password.h"

#include "cataloguecopy.h"
#include "dao/dao.h"
#include "openers.h"
#include "registry.h"
#include "writefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <sys/stat.h>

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
// Beside the settings file, as private: which passwords each catalogue file may carry, by path.
const char* const kRecordName = "Cantorra Database catalogue keys.json";
// The passwords kept for one file: the one it carries and the ones it carried before a change
// that a kill may have cut short.
constexpr int kKeptPerFile = 4;

QString recordPath() {
    return QFileInfo(SettingsFilePath(QLatin1String(kAppName))).absolutePath() + QLatin1Char('/') +
           QLatin1String(kRecordName);
}

// The name a file is recorded under: its folder's real path and its own name, so that the same
// catalogue reached through a link or a relative path finds its record.
QString recordKey(const QString& path) {
    const QFileInfo info(path);
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) folder = QDir::cleanPath(info.absolutePath());
    return folder + QLatin1Char('/') + info.fileName();
}

QJsonObject readRecord() {
    QFile file(recordPath());
    if (!file.open(QIODevice::ReadOnly)) return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The files this run recorded: a copy or a new catalogue is recorded before it takes its name, so
// its entry must outlive the record's writes made before the file is there.
QSet<QString>& recordedThisRun() {
    static QSet<QString> keys;
    return keys;
}

// Why the record could not be written last ("No space left on device").
QString& recordFailure() {
    static QString reason;
    return reason;
}

// Written whole, synced, the running user's own and private to them (the record holds
// passwords), whoever owned the file it replaces; false when it could not (see recordFailure).
bool writeRecord(QJsonObject record) {
    // Files that are gone need no password; one this run recorded may not be there yet.
    for (auto it = record.begin(); it != record.end();)
        it = QFileInfo::exists(it.key()) || recordedThisRun().contains(it.key()) ? std::next(it)
                                                                                 : record.erase(it);
    const QString path = recordPath();
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (!QFileInfo::exists(QFile::decodeName(folder))) {
        QDir().mkpath(QFileInfo(QFile::decodeName(folder)).absolutePath());
        ::mkdir(folder.constData(), 0700);
    }
    QString reason;
    if (files::WritePrivateFile(path, QJsonDocument(record).toJson(QJsonDocument::Compact), &reason))
        return true;
    recordFailure() = reason;
    return false;
}

QStringList recordedPasswords(const QString& path) {
    QStringList passwords;
    for (const QJsonValue& v : readRecord().value(recordKey(path)).toArray())
        if (v.isString() && !v.toString().isEmpty()) passwords << v.toString();
    return passwords;
}

// Puts `first` (in its order) before the file's other passwords. With `only`, the file is known
// to carry `first` alone and the others go.
bool recordForFile(const QString& path, const QStringList& first, bool only = false) {
    QStringList passwords = first;
    passwords.removeAll(QString());
    if (passwords.isEmpty()) return true;
    recordedThisRun().insert(recordKey(path));
    const QStringList before = recordedPasswords(path);
    if (!only) passwords += before;
    passwords.removeDuplicates();
    while (passwords.size() > kKeptPerFile)
        passwords.removeLast();
    if (passwords == before) return true;
    QJsonObject record = readRecord();
    record.insert(recordKey(path), QJsonArray::fromStringList(passwords));
    return writeRecord(record);
}

QString connectWith(const QString& password) {
    return QStringLiteral(";pwd=") + password;
}

// A file that any SQLite program reads: it carries no password.
bool isPlain(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

enum class Change {
    Made,        // the file carries the new password
    Held,        // another program has the file open: nothing was changed
    NotOpened,   // missing, not a catalogue, another password
    NotRecorded, // the record could not be written: the file still carries the password given
    Failed,      // the copy under the new password could not be made: the file is as it was
};

// Opens the file exclusively with the password (a file without one opens as well), gives it
// the new one, closes. Every failing step is skipped, as both callers expect.
Change changePassword(const QString& path, const QString& password, const QString& newPassword) {
    // Read before the exclusive open: a handle of the file opened beside it would drop the
    // engine's lock that the open takes when closed.
    const bool plain = isPlain(path);
    std::shared_ptr<dao::Database> db;
    try {
        db = dao::DBEngine::OpenDatabase(path, true, false, connectWith(password));
    } catch (const dao::DaoError& e) {
        return e.number() == dao::DaoError::fileInUse(path).number() ? Change::Held : Change::NotOpened;
    }
    // The copy under the new password takes the name of the file behind the catalogue's name (its
    // links stay): a program that has that file open, even one that holds no lock, would go on
    // writing to the file replaced.
    const QByteArray file = QFile::encodeName(catalogue::CatalogueFileBehind(path));
    if (files::OpenedByAnotherProcess(file.toStdString()) != 0) {
        try {
            db->Close();
        } catch (const dao::DaoError&) {
        }
        return Change::Held;
    }
    Change change = Change::Failed;
    // Recorded before the copy takes the file's name, the password the file carries now
    // kept beside it: a kill on either side of the rename leaves one that opens it. Without the
    // record the file keeps its password: a later change of the setting would lock it out.
    if (!recordForFile(path, {newPassword, password})) {
        change = Change::NotRecorded;
    } else {
        try {
            db->NewPassword(plain ? QString() : password, newPassword);
            change = Change::Made;
        } catch (const dao::DaoError& e) {
            // Another program opened the file while the copy was written: the copy is given up.
            if (e.number() == dao::DaoError::fileInUse(path).number()) change = Change::Held;
        }
    }
    try {
        db->Close();
    } catch (const dao::DaoError&) {
    }
    return change;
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

// Whether the file opens with the password beside another program that has it open (read only,
// shared: it is neither written nor held).
bool opensBeside(const QString& path, const QString& password) {
    try {
        dao::DBEngine::OpenDatabase(path, false, true, connectWith(password))->Close();
        return true;
    } catch (const dao::DaoError&) {
        return false;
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

QString DatabasePasswordInUse() {
    if (dao::DBEngine::DefaultPassword().isEmpty()) dao::DBEngine::SetDefaultPassword(DatabasePassword());
    return dao::DBEngine::DefaultPassword();
}

void SetDatabasePassword(const QString& path, bool nextToOpen) {
    const QString inUse = DatabasePasswordInUse();
    const QString wanted = DatabasePassword();
    if (!QFileInfo(path).isFile()) return;
    // Every connection of the run opened the file with the password in use: with the setting
    // unchanged there is nothing to do, and nothing is read or written.
    if (wanted == inUse && !isPlain(path)) return;
    if (changePassword(path, inUse, wanted) == Change::Made && nextToOpen) recordPasswordOnFile(wanted);
}

void RecordNewDatabasePassword(const QString& path) {
    const QString inUse = DatabasePasswordInUse();
    recordForFile(path, {inUse}, true);
    recordPasswordOnFile(inUse);
}

bool RecordPasswordForPath(const QString& path) {
    return recordForFile(path, {dao::DBEngine::DefaultPassword()});
}

QString KeyDatabaseForOpening(const QString& path) {
    const QString inUse = DatabasePasswordInUse();
    if (!QFileInfo(path).isFile()) return QString();
    if (isPlain(path)) {
        if (changePassword(path, inUse, inUse) == Change::Made) recordPasswordOnFile(inUse);
        return QString();
    }
    bool oldPages = false;
    const int error = openError(path, inUse, &oldPages);
    if (error == 0) {
        recordForFile(path, {inUse}, true);
        recordPasswordOnFile(inUse);
    }
    // A file keyed in the old page form moves to the present one through the same copy.
    if (error == 0 && oldPages) changePassword(path, inUse, inUse);
    // Held by another program, the file may carry another password all the same, which the
    // exclusive open cannot tell.
    const bool held = error == dao::DaoError::fileInUse(path).number();
    if (held && opensBeside(path, inUse)) return QString();
    if (!held && error != dao::DaoError::notValidPassword().number()) return QString();
    // Another password: the ones recorded for this file first (every change the program made
    // to it, a change cut short by a kill included), then one the program used before: the
    // setting, the one the last opened catalogue carried, the built-in one. It gives way to the
    // one in use.
    QStringList candidates = recordedPasswords(path);
    candidates << DatabasePassword() << setting(kOnFileKey) << QString::fromLatin1(kDefaultPassword);
    candidates.removeDuplicates();
    for (const QString& before : candidates) {
        if (before.isEmpty() || before == inUse) continue;
        const Change change = changePassword(path, before, inUse);
        if (change == Change::Made) {
            recordPasswordOnFile(inUse);
            return QString();
        }
        if (change == Change::Held && opensBeside(path, before)) {
            // The file carries a password the program knows, and keeps it while another program
            // has it open: the run carries that one, so that the catalogue opens, and the change
            // is made when the program leaves the catalogue with no one else on it.
            dao::DBEngine::SetDefaultPassword(before);
            recordPasswordOnFile(before);
            return QStringLiteral(
                       "The catalogue '%1' still carries its earlier password: another program has "
                       "the file open, so it could not take the new one.\n\nThe catalogue is "
                       "opened with the password it carries. Close it in the other program; it takes "
                       "the new password when this program next leaves it.")
                .arg(path);
        }
        if (change != Change::NotRecorded) continue;
        // The file carries a password the program knows, and keeps it for want of a record: the
        // run carries that one, as if the setting had been changed while it runs, so that the
        // catalogue opens; the change is made when a record can be written (the exit tries).
        dao::DBEngine::SetDefaultPassword(before);
        recordPasswordOnFile(before);
        return QStringLiteral("The password of the catalogue '%1' could not be changed: the record of the "
                              "catalogue passwords '%2' could not be written (%3).\n\nThe catalogue is "
                              "opened with the password it carries, and takes the new one once the record "
                              "can be written.")
            .arg(path, recordPath(),
                 recordFailure().isEmpty() ? QStringLiteral("reason unknown") : recordFailure());
    }
    return QString();
}
