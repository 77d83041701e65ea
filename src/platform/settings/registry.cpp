#include "registry.h"

#include <QSettings>
#include <QStringList>

namespace {

// The registry of the original program kept every value of the application
// under its title; the file name follows it.
const QString kStoreName = QStringLiteral("Cantorra Database");

// The name under which `key` is stored in the open group: an existing name
// that differs only in case wins, so "SWIDTH_TITLE" reaches "sWidth_Title".
QString storedName(const QSettings& store, const QString& key) {
    if (store.contains(key)) return key;
    const QStringList names = store.childKeys();
    for (const QString& name : names)
        if (name.compare(key, Qt::CaseInsensitive) == 0) return name;
    return key;
}

} // namespace

QString GetSetting(const QString& appName, const QString& section, const QString& key, const QString& def) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, appName, kStoreName);
    store.beginGroup(section);
    const QString name = storedName(store, key);
    if (!store.contains(name)) return def;
    const QVariant v = store.value(name);
    // A hand-edited line such as "a, b" comes back as a list; the registry
    // only knows strings.
    if (v.userType() == QMetaType::QStringList) return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, appName, kStoreName);
    store.beginGroup(section);
    store.setValue(storedName(store, key), value);
    store.endGroup();
    store.sync();
}
