/*
 * Reads and writes single INI values by file path. Both readers go through load(), which hands out
 * a parsed IniFile from a short list that lives as long as the process, so repeated lookups in an
 * unchanged file parse it once. A write bypasses the list: it parses the file afresh, changes one
 * value in memory, writes the whole file and then drops the listed entry.
 */
#include "privateprofile.h"

#include "inifile.h"
#include "writefile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

// Translating a window reads one language file once per control; keep the few
// most recent files parsed while they stay unchanged on disk.
struct CachedFile {
    QString path;
    qint64 size = -1;
    QDateTime modified;
    QDateTime changed;
    // Shared, so a reader can go on using its result after the entry has left the list.
    std::shared_ptr<const IniFile> ini;
};

std::vector<CachedFile>& cache() {
    static std::vector<CachedFile> c;
    return c;
}

constexpr std::size_t kCacheSize = 4;

// Stops at the first match: load() removes a stale entry before it inserts, so a path is listed
// once at most.
void forget(const QString& path) {
    auto& c = cache();
    for (auto it = c.begin(); it != c.end(); ++it)
        if (it->path == path) {
            c.erase(it);
            return;
        }
}

// The parsed file, or null when it does not exist or cannot be read.
std::shared_ptr<const IniFile> load(const QString& file) {
    if (file.isEmpty()) return nullptr;
    const QFileInfo info(file);
    if (!info.exists() || info.isDir()) {
        forget(info.absoluteFilePath());
        return nullptr;
    }
    const QString path = info.absoluteFilePath();
    // The size and times are taken before the bytes are read. If the file changes in between, the
    // entry carries the old stamp and the next call parses again.
    const qint64 size = info.size();
    const QDateTime modified = info.fileTime(QFileDevice::FileModificationTime);
    const QDateTime changed = info.fileTime(QFileDevice::FileMetadataChangeTime);
    auto& c = cache();
    for (auto it = c.begin(); it != c.end(); ++it) {
        if (it->path != path) continue;
        if (it->size == size && it->modified == modified && it->changed == changed) {
            // Copied out first, because erase() invalidates the iterator.
            CachedFile hit = *it;
            c.erase(it);
            c.insert(c.begin(), hit);
            return hit.ini;
        }
        c.erase(it);
        break;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    auto ini = std::make_shared<const IniFile>(IniFile::fromBytes(f.readAll()));
    // The latest used stands in front: with A B C D held, reading C gives C A B D, and a new E
    // then pushes out D.
    c.insert(c.begin(), CachedFile{path, size, modified, changed, ini});
    if (c.size() > kCacheSize) c.pop_back();
    return ini;
}

// Only trailing spaces go; leading blanks and quotes stay, so `  "a"  ` becomes `  "a"`.
QString cleanDefault(const QString& def) {
    QString d = def;
    while (!d.isEmpty() && d.back() == QLatin1Char(' '))
        d.chop(1);
    if (d.size() > IniFile::kMaxValueLength) d.truncate(IniFile::kMaxValueLength);
    return d;
}

bool hasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

} // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file) {
    const auto ini = load(file);
    if (!ini) return cleanDefault(def);
    bool found = false;
    const QString v = ini->value(section, key, &found);
    return found ? v : cleanDefault(def);
}

QList<QPair<QString, QString>> ReadIniSection(const QString& section, const QString& file) {
    const auto ini = load(file);
    if (!ini) return {};
    return ini->section(section);
}

bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file, QString* reason) {
    // Refusals here leave `reason` untouched.
    if (file.isEmpty() || section.trimmed().isEmpty() || key.trimmed().isEmpty()) return false;
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) || key.contains(QLatin1Char('=')))
        return false;
    // Must be the same absolute form that load() stores, or forget() would not find the entry.
    const QString path = QFileInfo(file).absoluteFilePath();
    IniFile ini;
    {
        QFile in(path);
        if (in.exists()) {
            // Going on with an empty IniFile would replace an existing but unreadable file with
            // this one value; only a missing file may start empty.
            if (!in.open(QIODevice::ReadOnly)) {
                if (reason) *reason = in.errorString();
                return false;
            }
            ini = IniFile::fromBytes(in.readAll());
        }
    }
    ini.setValue(section, key, value);
    const bool ok = files::WriteFile(path, ini.toBytes(), reason);
    forget(path);
    return ok;
}
