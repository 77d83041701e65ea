// File copies and the trash.
#pragma once

#include <functional>
#include <QString>

namespace shell {

// Copies one file to `target` (a full file path). An existing target is
// replaced only when `overwrite` is set, and then atomically: the old file
// stays whole until the new one is complete. The copy keeps the source's
// modification time, as the Windows shell does. Never copies a file onto
// itself. `copied`, when given, is called after each block with the bytes copied so far.
bool CopyFile(const QString& source, const QString& target, bool overwrite, QString* error = nullptr,
              const std::function<void(qint64)>& copied = {});

// Moves a file or folder to the user's trash (the desktop's Recycle Bin).
// The per-user data folder is created first: without it Qt 6.4 would put the
// "trash" into the current folder.
bool MoveToTrash(const QString& path, QString* error = nullptr, int* errorCode = nullptr);

} // namespace shell
