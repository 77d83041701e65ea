// The folder asks answered directly on the caller's thread, as before the bounded ask: the baseline
// of folderdialog_bench (folderdialog_direct). The linker sends every call of the program's asks
// here (--wrap, CMakeLists.txt), so the window's path is the same but for where the file system is
// asked. The same work as each ask's thread does: a path's links followed, a folder listed with its
// links followed and, asked so, each sub-folder looked inside and each file's size read.
#include "volumeanswers.h"

#include <dirent.h>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <sys/stat.h>

namespace {

bool holdsSubFolder(const QString& folder) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return false;
    bool found = false;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        if (e->d_type == DT_DIR || e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

std::optional<volume::PathState> directAskPath(const QString& path,
                                               int) __asm__("__wrap__ZN6volume7AskPathERK7QStringi");
std::optional<bool> directAskIsFolder(const QString& path,
                                      int) __asm__("__wrap__ZN6volume11AskIsFolderERK7QStringi");
std::optional<QVector<volume::FolderEntry>>
directAskFolder(const QString& path, int, bool lookInside,
                bool withSizes) __asm__("__wrap__ZN6volume9AskFolderERK7QStringibb");
std::optional<QVector<volume::FolderEntry>> directAskFolderTurning(
    const QString& path, int, bool lookInside, bool withSizes, const volume::WaitTurn&,
    volume::PathState*
        folder) __asm__("__wrap__ZN6volume9AskFolderERK7QStringibbRKSt8functionIFbvEEPNS_9PathStateE");
std::vector<std::optional<volume::VolumeState>>
directAskVolumes(const QStringList& roots, int) __asm__("__wrap__ZN6volume10AskVolumesERK5QListI7QStringEi");

std::optional<volume::PathState> directAskPath(const QString& path, int) {
    const QFileInfo info(path);
    volume::PathState state;
    state.Exists = info.exists();
    if (!state.Exists) return state;
    state.IsFolder = info.isDir();
    state.IsFile = info.isFile();
    state.Target = info.canonicalFilePath();
    state.Size = info.size();
    return state;
}

std::optional<bool> directAskIsFolder(const QString& path, int) {
    return QFileInfo(path).isDir();
}

std::optional<QVector<volume::FolderEntry>> directAskFolder(const QString& path, int, bool lookInside,
                                                            bool withSizes) {
    QVector<volume::FolderEntry> entries;
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir) return entries;
    const QString at = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    while (const dirent* e = ::readdir(dir)) {
        const QString name = QFile::decodeName(e->d_name);
        if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
        volume::FolderEntry entry;
        entry.Name = name;
        const QByteArray full = QFile::encodeName(at + name);
        struct stat st;
        entry.IsLink = e->d_type == DT_LNK;
        if (::stat(full.constData(), &st) == 0) {
            entry.IsFolder = S_ISDIR(st.st_mode);
            entry.IsFile = S_ISREG(st.st_mode);
            if (withSizes && entry.IsFile) entry.Size = qint64(st.st_size);
        }
        if (lookInside && entry.IsFolder) entry.HasSubFolders = holdsSubFolder(at + name);
        entries << entry;
    }
    ::closedir(dir);
    return entries;
}

// The folder listed at once, with nothing to turn meanwhile: the caller's turn is not needed.
std::optional<QVector<volume::FolderEntry>> directAskFolderTurning(const QString& path, int waitMs,
                                                                   bool lookInside, bool withSizes,
                                                                   const volume::WaitTurn&,
                                                                   volume::PathState* folder) {
    if (folder) *folder = *directAskPath(path, waitMs);
    return directAskFolder(path, waitMs, lookInside, withSizes);
}

std::vector<std::optional<volume::VolumeState>> directAskVolumes(const QStringList& roots, int) {
    std::vector<std::optional<volume::VolumeState>> out;
    for (const QString& root : roots) {
        const QStorageInfo storage(root);
        volume::VolumeState state;
        state.Ready = storage.isValid() && storage.isReady();
        if (state.Ready) {
            state.BytesTotal = storage.bytesTotal();
            state.BytesFree = storage.bytesFree();
            state.Label = storage.name();
        }
        out.emplace_back(state);
    }
    return out;
}
