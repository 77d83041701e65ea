// The version file media.dat on the maker's server: a record of 128 bytes
// that holds one text value: a type tag (16-bit little-endian, 8 for text),
// the text's length n (16-bit little-endian, at most 124) and n bytes of
// Windows-1252 text.
#pragma once

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>

namespace webpages {

struct VersionRecord {
    bool valid = false; // a text record that fits its 128 bytes
    QString text;       // the version text ("" for an empty one)
};

VersionRecord ReadVersionRecord(const QByteArray& file);

// A dotted version number ("2", "2.0", "10.0.1"; blanks around it allowed):
// its parts as numbers; nothing for any other text ("", "abc", "2.", "v2").
std::optional<QList<int>> ParseVersion(const QString& text);

// Negative, 0 or positive as `a` is older than, the same as or newer than
// `b`, part by part as numbers; a missing part counts as 0 ("3.00" is "3.0").
int CompareVersions(const QList<int>& a, const QList<int>& b);

} // namespace webpages
