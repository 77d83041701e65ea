// Two files of one length and one CRC-32 whose bytes differ, for the tests of what proves a copy.
#pragma once

#include <QByteArray>

namespace toolstest {

// A copy of `original` (at least 4 + `changed` + 4 bytes long) with `changed` bytes altered in its
// middle and the 4 bytes after them chosen so that its CRC-32 is the original's: two files of one
// length and one CRC-32 whose bytes differ.
QByteArray SameCrcOtherBytes(const QByteArray& original, int changed);
// The standard CRC-32 of bytes (zlib's).
quint32 Crc32Of(const QByteArray& bytes);

} // namespace toolstest
