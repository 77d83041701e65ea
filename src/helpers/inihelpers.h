// Reads one value of an INI file (language and skin files).
#pragma once

#include <QString>
#include <QVariant>

// The value of `key` in `section` of `file` (names without case, at most 255
// characters); `def` as text when the file, section or key is missing; a key
// written as "key=" gives "".
QString ReadIniString(const QString& section, const QString& key, const QVariant& def, const QString& file);
