// The mount table as the kernel shows it to this process (/proc/self/mountinfo), read without
// asking anything of a mounted file system. A mount whose server stopped answering holds every
// caller that stats it, so the drive services read this table first and ask a volume only when
// they show it, and then on a thread (volumeanswers.h).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVector>

namespace volume {

struct MountEntry {
    QString MountPoint;    // as the kernel names it: absolute, no closing "/" (except "/")
    QByteArray Source;     // "/dev/sda1", "server:/share", "tmpfs"
    QByteArray FileSystem; // "ext4", "nfs4", "fuse.sshfs"
};

// The entries of mountinfo text in its order (a later mount over the same point comes later);
// a line without the fields the table always has is left out. The kernel's octal escapes
// ("\040" for a space) are decoded.
QVector<MountEntry> ParseMountInfo(QByteArrayView text);

// This process's mount table; empty when it cannot be read. Kept between calls, and read again
// only once the kernel says a mount came or went.
QVector<MountEntry> ReadMountTable();

} // namespace volume
