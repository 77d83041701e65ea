// The private-profile functions of Windows on INI files of our own: section
// and key names match without case, values are trimmed, one enclosing pair of
// quotes is removed and values are cut to 255 characters. Files are read as
// UTF-8 (with or without a byte-order mark), UTF-16 with a byte-order mark, or
// else Windows-1252, with lines ended by CR LF or LF.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The value of `key` in `section` of `file`; `def` (without trailing blanks,
// cut to 255 characters) when the file, the section or the key is missing.
// A key written as "key=" gives "", not the default.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file);

// Sets `key` in `section` of `file`, creating the key, the section or the file
// as needed (never the folder). Other lines, comments, order and line endings
// stay as they were; the file is replaced whole or not at all. False when the
// file cannot be read or written (the system's reason in `reason`), or when a
// name or the value holds a line break (it would split the line), or a name is
// empty.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file, QString* reason = nullptr);

// Every key of `section` with its value, in file order (first occurrence
// first when a key repeats; the lookup above uses the first). Empty when the
// file or the section is missing.
QList<QPair<QString, QString>> ReadIniSection(const QString& section, const QString& file);
