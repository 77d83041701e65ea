#include "foldertree/foldershell.h"

#include "mounttable.h"
#include "specialfolders.h"
#include "volumeanswers.h"

#include <algorithm>
#include <cmath>
#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QLocale>
#include <QThread>

// While a folder is listed (a large one, or one on a slow share, takes seconds) the window keeps
// painting and its timers run; the user's input waits for the listing's end, so no click reaches
// a tree that is being filled.
bool FolderShell::TurnWithoutInput() {
    if (QCoreApplication* app = QCoreApplication::instance();
        app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

std::optional<volume::PathState> FolderShell::AskTurning(const QString& path) {
    return volume::AskPath(path, volume::kVolumeWaitMs, TurnWithoutInput);
}

namespace {

// Mount points of the system's own file systems (as Qt leaves them out of its volumes): the
// folders named and what lies under them, not a folder whose name merely begins the same.
bool systemMountPoint(const QString& root) {
    for (const char* folder : {"/dev", "/proc", "/sys", "/var/run", "/var/lock"}) {
        const QLatin1String f(folder);
        if (root == f || (root.startsWith(f) && root.at(f.size()) == QLatin1Char('/'))) return true;
    }
    return false;
}

} // namespace

QStringList FolderShell::DriveRoots(const QVector<volume::MountEntry>& table) {
    // proc, tmpfs, cgroup, network shares and the like are no drives of the user's: only
    // volumes mounted from a device are asked anything.
    QStringList roots{QStringLiteral("/")};
    for (const volume::MountEntry& m : table) {
        const QString root = QDir::cleanPath(m.MountPoint);
        if (root == QLatin1String("/") || !m.Source.startsWith("/dev/") || systemMountPoint(root) ||
            roots.contains(root))
            continue;
        roots << root;
    }
    return roots;
}

QVector<FolderShell::Volume> FolderShell::Volumes() const {
    const QStringList roots = DriveRoots(volume::ReadMountTable());
    const std::vector<std::optional<volume::VolumeState>> answers = volume::AskVolumes(roots);
    QVector<Volume> out;
    out.push_back({roots[0], answers[0] ? answers[0]->Label : QString()});
    QVector<Volume> others;
    for (qsizetype i = 1; i < roots.size(); ++i) {
        const std::optional<volume::VolumeState>& a = answers[size_t(i)];
        if (!a) {
            others.push_back({roots[i], QString()}); // shown, without its name
            continue;
        }
        if (!a->Ready || a->BytesTotal == 0) continue;
        others.push_back({roots[i], a->Label});
    }
    std::sort(others.begin(), others.end(), [](const Volume& a, const Volume& b) { return a.Root < b.Root; });
    out += others;
    return out;
}

bool FolderShell::DriveReady(const QString& root) const {
    // Asked when the user takes the drive: a share over a slow link is waited for, the window turning.
    const std::optional<volume::VolumeState> a = volume::AskVolumes({root}, volume::kVolumeWaitMs, TurnWithoutInput).front();
    return a && a->Ready;
}

QSet<QString> FolderShell::MountPoints() const {
    QSet<QString> out;
    for (const volume::MountEntry& m : volume::ReadMountTable())
        out.insert(m.MountPoint);
    return out;
}

QString FolderShell::HomePath() const {
    return shell::SpecialFolderPath(shell::SpecialFolder::Home);
}

QString FolderShell::DocumentsPath() const {
    const QString docs = shell::SpecialFolderPath(shell::SpecialFolder::Documents);
    return docs == HomePath() ? QString() : docs;
}

QString FolderShell::DesktopPath() const {
    const QString desk = shell::SpecialFolderPath(shell::SpecialFolder::Desktop);
    return desk == HomePath() ? QString() : desk;
}

QStringList FolderShell::SubFolders(const QString& folder) const {
    // Links that lead to a folder are listed, and so is a link whose share does not answer
    // (marked so, its button given unasked, as a mount point's is): it is not known to be missing.
    // Whether each holds a sub-folder is asked in the same pass, for the HasSubFolders that follows.
    QStringList names;
    const std::optional<QVector<volume::FolderEntry>> entries =
        volume::AskFolder(folder, volume::kVolumeWaitMs, true, false, FolderShell::TurnWithoutInput);
    hasSubFolders_.clear();
    silent_.clear();
    if (!entries) return names;
    for (const volume::FolderEntry& e : *entries) {
        if ((!e.IsFolder && e.Answered) || e.Name.startsWith(QLatin1Char('.'))) continue;
        names << e.Name;
        const QString path = QDir(folder).filePath(e.Name);
        hasSubFolders_.insert(path, e.HasSubFolders || !e.Answered);
        if (!e.Answered) silent_.insert(path);
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

bool FolderShell::HasSubFolders(const QString& folder) const {
    const auto known = hasSubFolders_.constFind(folder);
    if (known != hasSubFolders_.constEnd()) return *known;
    const std::optional<QVector<volume::FolderEntry>> entries =
        volume::AskFolder(folder, volume::kVolumeWaitMs, false, false, FolderShell::TurnWithoutInput);
    if (!entries) return false;
    for (const volume::FolderEntry& e : *entries)
        if (e.IsFolder && !e.Name.startsWith(QLatin1Char('.'))) return true;
    return false;
}

QIcon FolderShell::Icon(IconRole role) const {
    const auto found = icons_.constFind(int(role));
    if (found != icons_.constEnd()) return *found;
    QFileIconProvider provider;
    QIcon icon;
    switch (role) {
    case IconRole::Desktop:
        icon = provider.icon(QAbstractFileIconProvider::Desktop);
        break;
    case IconRole::Computer:
        icon = provider.icon(QAbstractFileIconProvider::Computer);
        break;
    case IconRole::Drive:
        icon = provider.icon(QAbstractFileIconProvider::Drive);
        break;
    case IconRole::Folder:
        icon = provider.icon(QAbstractFileIconProvider::Folder);
        break;
    // By the theme's names, with no look at the folders: a home on a share that stopped answering
    // never holds the window for its icon.
    case IconRole::Home:
        icon =
            QIcon::fromTheme(QStringLiteral("user-home"), provider.icon(QAbstractFileIconProvider::Folder));
        break;
    case IconRole::Documents:
        icon = QIcon::fromTheme(QStringLiteral("folder-documents"),
                                provider.icon(QAbstractFileIconProvider::Folder));
        break;
    }
    icons_.insert(int(role), icon);
    return icon;
}

QString FolderShell::DriveText(const Volume& volume) {
    const QString label = volume.Label.isEmpty() ? QStringLiteral("Local Disk") : volume.Label;
    return label + QStringLiteral(" (") + volume.Root + QLatin1Char(')');
}

QString FolderShell::FormatFileSize(double size) {
    // Halves round away from zero, as the number format of the desktop does.
    const QLocale locale;
    auto shown = [&locale](double value, int decimals) {
        const double scale = decimals == 0 ? 1.0 : 100.0;
        return locale.toString(std::floor(value * scale + 0.5) / scale, 'f', decimals);
    };
    if (std::isnan(size) || size < 0) return QString();
    if (size <= 1023) return QString::number(std::floor(size + 0.5), 'f', 0) + QStringLiteral(" Bytes");
    if (size >= 1024 && size <= 1048575) return shown(size / 1024, 0) + QStringLiteral(" KB");
    if (size >= 1048576 && size <= 1073741823) return shown(size / 1048576, 2) + QStringLiteral(" MB");
    if (size > 1073741823) return shown(size / 1073741824, 2) + QStringLiteral(" GB");
    return QString();
}
