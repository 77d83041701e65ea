// The program's files saved whole or not at all, for callers that speak Qt:
// every settings, list, view and record file goes through here.
#pragma once

#include <functional>
#include <QByteArray>
#include <QString>

namespace files {

// Why `path` cannot be written under the name it shows, or "" when it can: a
// name that holds U+FFFD, which a name read from the disk holds in place of
// bytes that are not valid text, would be written as that character's own
// bytes, under another name.
QString NameTakenForAnother(const QString& path);

// Replaces `path` (or makes it) with `bytes` through SafeFile. False when it
// could not, with the system's reason in `reason` (or NameTakenForAnother's);
// the old file is then as it was.
bool WriteFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr);
// The same for a file that holds secrets: the new file is the running user's own and readable by
// them alone, whoever owned the file it replaces (SafeFile::makePrivate).
bool WritePrivateFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr);

// Copies `source` over `target` (or to a new `target`) through SafeFile, with
// the source's permissions. False when it could not, with the reason; an old
// target is then as it was. `copied`, when given, is called after each block
// with the bytes copied so far.
bool CopyFileWhole(const QString& source, const QString& target, QString* reason = nullptr,
                   const std::function<void(qint64)>& copied = {});

// The program's message for a file it could not save: "The file could not be
// written:", the path and the reason, a line each.
QString WriteFailureText(const QString& path, const QString& reason);

} // namespace files
