#include "appenv.h"

#include "registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>

namespace appenv {

namespace {

QTemporaryDir& scratch() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/cantorra-tests-XXXXXX"));
    return dir;
}

QString canonicalRoot() {
    return QFileInfo(scratch().path()).canonicalFilePath();
}

// Before main: the settings store fixes its folder on first use.
const bool kPrepared = [] {
    const QString root = canonicalRoot();
    for (const char* sub : {"/config", "/data", "/cache", "/runtime", "/home", "/program"})
        QDir().mkpath(root + QLatin1String(sub));
    // Qt takes a runtime folder only when it is its owner's alone.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("HOME", (root + QStringLiteral("/home")).toLocal8Bit());
    qputenv("CANTORRA_HOME", (root + QStringLiteral("/program")).toLocal8Bit());
    qputenv("CANTORRA_AUTO_ANSWER", "yes");
    return true;
}();

} // namespace

QString Root() {
    (void)kPrepared;
    return canonicalRoot();
}

QString ProgramFolder() {
    return Root() + QStringLiteral("/program");
}

QString NewProgramFolder() {
    const QString folder = Root() + QStringLiteral("/home-") + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(folder);
    qputenv("CANTORRA_HOME", folder.toLocal8Bit());
    return folder;
}

void ClearSettings() {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Rozad"),
                    QStringLiteral("Cantorra Database"));
    store.clear();
    store.sync();
}

QString Setting(const QString& name) {
    return GetSetting(QStringLiteral("Rozad"), QStringLiteral("Cantorra Database"), name, QString());
}

void SetSetting(const QString& name, const QString& value) {
    SaveSetting(QStringLiteral("Rozad"), QStringLiteral("Cantorra Database"), name, value);
}

} // namespace appenv
