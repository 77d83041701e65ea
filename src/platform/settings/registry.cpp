#include "registry.h"

#include "safefile.h"

#include <cerrno>
#include <cstring>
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

// Why the store's file cannot be written. QSettings keeps the system's error to itself: the
// reason is learnt by writing as much again beside the file through the safe writer, which
// never replaces it here. Empty when that write passes.
QString whyUnwritable(const QString& fileName) {
    QFile old(fileName);
    QByteArray bytes = old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
    if (bytes.isEmpty()) bytes = QByteArray(4096, '\n');
    files::SafeFile probe(QFile::encodeName(fileName).toStdString());
    if (probe.open() && probe.write(bytes.constData(), std::size_t(bytes.size()))) return QString();
    return QString::fromLocal8Bit(probe.error());
}

// False when the store's file could not be written; the store then leaves the old file as it
// was.
bool writeStore(QSettings& store, QString* reason) {
    makePrivate(store.fileName());
    store.sync();
    if (store.status() == QSettings::AccessError) {
        if (reason) *reason = whyUnwritable(store.fileName());
        return false;
    }
    // QSettings syncs its file but does not look at the result: a disk that failed to keep the
    // new file is found here (the new file may be in place; the user is told all the same).
    const int fd = ::open(QFile::encodeName(store.fileName()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced && reason) *reason = QString::fromLocal8Bit(std::strerror(error));
    return synced;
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

bool SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value,
                 QString* reason) {
    if (QSettings* batch = batchStore(appName)) {
        batch->beginGroup(section);
        batch->setValue(storedName(*batch, key), value);
        batch->endGroup();
        return true;
    }
    QSettings store(QSettings::IniFormat, QSettings::UserScope, appName, kStoreName);
    store.beginGroup(section);
    store.setValue(storedName(store, key), value);
    store.endGroup();
    return writeStore(store, reason);
}

SettingsBatch::SettingsBatch() {
    ++batchDepth;
}

SettingsBatch::~SettingsBatch() {
    if (batchDepth == 1) commit();
    --batchDepth;
}

bool SettingsBatch::commit(QString* path, QString* reason) {
    if (batchDepth != 1) return true;
    bool written = true;
    for (auto& entry : batchStores()) {
        QString why;
        if (writeStore(*entry.second, &why) || !written) continue;
        written = false;
        if (path) *path = entry.second->fileName();
        if (reason) *reason = why;
    }
    batchStores().clear();
    return written;
}
