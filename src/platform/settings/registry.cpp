#include "registry.h"

#include <fcntl.h>
#include <map>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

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

// The open batch: its depth and one store per application name.
int batchDepth = 0;
std::map<QString, std::unique_ptr<QSettings>>& batchStores() {
    static std::map<QString, std::unique_ptr<QSettings>> stores;
    return stores;
}

// Makes the store's folder and file private to the user before the store writes: a new file
// is made empty with mode 0600 (the store's atomic replacement keeps the mode of the file it
// replaces), an existing one readable by others is narrowed.
void makePrivate(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString folder = info.absolutePath();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    struct stat st {};
    if (::stat(file.constData(), &st) != 0) {
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    } else if ((st.st_mode & 077) != 0) {
        ::chmod(file.constData(), st.st_mode & 0700);
    }
}

void writeStore(QSettings& store) {
    makePrivate(store.fileName());
    store.sync();
}

// The batch's store of the application, or nullptr outside a batch.
QSettings* batchStore(const QString& appName) {
    if (batchDepth == 0) return nullptr;
    auto& slot = batchStores()[appName];
    if (!slot)
        slot = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, appName, kStoreName);
    return slot.get();
}

} // namespace

QString GetSetting(const QString& appName, const QString& section, const QString& key, const QString& def) {
    std::unique_ptr<QSettings> own;
    QSettings* batch = batchStore(appName);
    if (!batch)
        own = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, appName, kStoreName);
    QSettings& store = batch ? *batch : *own;
    store.beginGroup(section);
    const QString name = storedName(store, key);
    QString value = def;
    if (store.contains(name)) {
        const QVariant v = store.value(name);
        // A hand-edited line such as "a, b" comes back as a list; the registry
        // only knows strings.
        value = v.userType() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", "))
                                                       : v.toString();
    }
    store.endGroup();
    return value;
}

QString SettingsFilePath(const QString& appName) {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, appName, kStoreName).fileName();
}

QString StoredSectionName(const QString& section) {
    // The INI store's own escape of a group name.
    QString out;
    for (const QChar c : section) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
            u == '-' || u == '.')
            out += c;
        else if (u == '/')
            out += QLatin1Char('\\');
        else if (u <= 0xFF)
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QStringLiteral("%U%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value) {
    if (QSettings* batch = batchStore(appName)) {
        batch->beginGroup(section);
        batch->setValue(storedName(*batch, key), value);
        batch->endGroup();
        return;
    }
    QSettings store(QSettings::IniFormat, QSettings::UserScope, appName, kStoreName);
    store.beginGroup(section);
    store.setValue(storedName(store, key), value);
    store.endGroup();
    writeStore(store);
}

SettingsBatch::SettingsBatch() {
    ++batchDepth;
}

SettingsBatch::~SettingsBatch() {
    if (--batchDepth > 0) return;
    for (auto& entry : batchStores())
        writeStore(*entry.second);
    batchStores().clear();
}
