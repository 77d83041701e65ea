/*
 * Classifies a path by what lies behind it and gathers the volume's figures as text.
 * GetDriveTypeName decides the kind first, and GetDriveInfo follows it: an audio CD is described
 * from its table of contents, anything else from the mounted file system. A query that fails
 * leaves its fields as DriveInfo starts them.
 */
#include "driveinfo.h"

#include "disctoc.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <sys/statvfs.h>

namespace volume {

namespace {

// The match is exact and case-sensitive, so a FUSE type needs its own entry with the prefix.
bool isNetworkFs(const QByteArray& type) {
    static const char* const kinds[] = {"nfs",   "nfs4",       "cifs", "smb3", "smbfs",
                                        "sshfs", "fuse.sshfs", "9p",   "afs",  "ncpfs"};
    for (const char* k : kinds)
        if (type == k) return true;
    return false;
}

} // namespace

QString SerialText(quint32 serial) {
    const QString h = QString::number(serial, 16).toUpper();
    return h.left(4) + h.right(4);
}

QString GetDriveTypeName(const QString& root) {
    if (root.isEmpty()) return QStringLiteral("[Unknown]");
    // This comes before the file checks because a drive's device node also exists as a file and
    // would otherwise be judged by the file system holding it.
    if (IsCdSource(root)) return QStringLiteral("[CD Rom Drive]");
    const QFileInfo info(root);
    if (!info.exists()) return QStringLiteral("[Unknown]");
    const QStorageInfo storage(info.isDir() ? root : info.absolutePath());
    if (!storage.isValid()) return QStringLiteral("[Unknown]");
    const QByteArray type = storage.fileSystemType();
    // The file system type outranks the mount point: a network share mounted under /media/ is a
    // network drive, not a removable disk.
    if (isNetworkFs(type)) return QStringLiteral("[Network Drive]");
    if (type == "tmpfs" || type == "ramfs") return QStringLiteral("[Ram Disk Drive]");
    const QString mount = storage.rootPath();
    if (mount.startsWith(QStringLiteral("/media/")) || mount.startsWith(QStringLiteral("/run/media/")))
        return QStringLiteral("[Removable Disk Drive]");
    return QStringLiteral("[Fixed Drive]");
}

DriveInfo GetDriveInfo(const QString& drive) {
    DriveInfo d;
    d.DriveType = GetDriveTypeName(drive);
    if (d.DriveType == QLatin1String("[Unknown]")) return d;
    if (d.DriveType == QLatin1String("[CD Rom Drive]")) {
        DiscToc toc;
        if (!ReadDiscToc(drive, toc)) return d; // no disc: the failed-query values
        d.FileSystem = QStringLiteral("CDFS");
        d.VolumeName = QStringLiteral("Audio CD");
        d.SerialNumber = SerialText(AudioCdSerial(toc));
        // Each frame counts as one 2048-byte sector, in agreement with the cluster fields below.
        // Widening to qint64 before multiplying matters, as an int would overflow beyond 1048575
        // frames.
        const qint64 total = qint64(toc.LeadOut() - toc.TrackStart(1)) * 2048;
        d.TotalBytes = QString::number(total);
        d.UsedBytes = d.TotalBytes;
        d.TotalClusters = QString::number(toc.LeadOut() - toc.TrackStart(1));
        d.SectorsPerCluster = QStringLiteral("1");
        d.BytesPerSector = QStringLiteral("2048");
        return d;
    }
    const QFileInfo info(drive);
    const QString folder = info.isDir() ? drive : info.absolutePath();
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.isReady()) {
        d.FreeBytes = QString::number(storage.bytesFree());
        d.TotalBytes = QString::number(storage.bytesTotal());
        d.UsedBytes = QString::number(storage.bytesTotal() - storage.bytesFree());
        d.FileSystem = QString::fromLatin1(storage.fileSystemType());
        d.VolumeName = storage.name();
    }
    // This query stands apart from the one above, so either can fail and the other still fills its
    // fields.
    struct statvfs vfs {};
    if (statvfs(QFile::encodeName(folder).constData(), &vfs) == 0) {
        d.SerialNumber = SerialText(static_cast<quint32>(vfs.f_fsid));
        d.TotalClusters = QString::number(static_cast<qulonglong>(vfs.f_blocks));
        d.FreeClusters = QString::number(static_cast<qulonglong>(vfs.f_bfree));
        // Block counts are in units of f_frsize; f_bsize steps in when that is zero. A unit of
        // 4096 gives 8 sectors of 512 bytes.
        const unsigned long unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
        d.SectorsPerCluster = QString::number(unit >= 512 ? unit / 512 : 1);
        d.BytesPerSector = QStringLiteral("512");
    }
    return d;
}

} // namespace volume
