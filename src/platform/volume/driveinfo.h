// Drive information: the twelve texts the program keeps about a drive, above
// all the volume serial text that is the identity of an audio CD.
//
// A drive is named on Linux by a CD device (/dev/sr0), a CUE image, or a
// folder (the volume it lies on). A CD or image has the type "[CD Rom Drive]",
// the file system "CDFS", the volume name "Audio CD" and the serial Windows
// computes from its table of contents (AudioCdSerial); a folder's volume gives
// its sizes, file system and label, and a serial made of its file-system ID.
#pragma once

#include <QString>

namespace volume {

struct DriveInfo {
    QString DriveType;
    QString FreeBytes = QStringLiteral("0");
    QString TotalBytes = QStringLiteral("0");
    QString UsedBytes = QStringLiteral("0");
    QString FileSystem;
    QString SerialNumber = QStringLiteral("00");
    QString VolumeName;
    QString TotalClusters = QStringLiteral("0");
    QString FreeClusters = QStringLiteral("0");
    QString SectorsPerCluster = QStringLiteral("0");
    QString BytesPerSector = QStringLiteral("0");
    QString Unused; // the twelfth text, always empty
};

// "[CD Rom Drive]", "[Fixed Drive]", "[Removable Disk Drive]",
// "[Network Drive]", "[Ram Disk Drive]" or "[Unknown]" (nothing there).
QString GetDriveTypeName(const QString& root);

DriveInfo GetDriveInfo(const QString& drive);

// The serial text: the first four and the last four characters of the
// serial's upper-case hexadecimal digits without leading zeros (so 0x0012ABCD
// gives "12ABABCD" and 0 gives "00"), as catalogues store it.
QString SerialText(quint32 serial);

} // namespace volume
