// The version file media.dat on the maker's server: a record of 128 bytes
// that holds one text value: a type tag (16-bit little-endian, 8 for text),
// the text's length n (16-bit little-endian, at most 124) and n bytes of
// Windows-1252 text.
#pragma once

#include <QByteArray>
#include <QString>

namespace webpages {

struct VersionRecord {
    bool valid = false; // a text record that fits its 128 bytes
    QString text;       // the version text ("" for an empty one)
};

VersionRecord ReadVersionRecord(const QByteArray& file);

} // namespace webpages
