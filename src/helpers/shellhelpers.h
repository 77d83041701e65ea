// The program's shell operations: delete to the trash, copy, open with the
// associated program, download, file-type names. They confirm and report in
// message boxes, so they are helpers of the windows.
#pragma once

#include <QString>

class QWidget;

// Moves the file to the trash without asking. False when there is no such
// file (folders do not count) or it could not be moved.
bool RecycleFile(const QString& path);

// Deletes one file: to the trash with `allowUndo`, else for good; with
// `confirm` the user is asked first (Yes/No), and No gives False. False when
// there is no such file. A failure shows the error in a message box
// ("Error ! (Source : DeleteFileEx)") and gives False.
bool DeleteFileEx(QWidget* owner, const QString& path, bool allowUndo, bool confirm);

// Copies `source` into the folder of `destination` (GetParentFolder of it),
// under the source's own name, creating the folder when needed. When a file of
// that name is there the user is asked before it is replaced; declining shows
// "Operation Failed". False when the copy failed: `error` then holds the
// message for the user (the target and the system's reason); the target is as
// it was.
bool CopyFilesShell(const QString& source, const QString& destination, QString* error = nullptr);

// 1 when the file was handed to its associated program, 0 otherwise.
int OpenWithAssociatedProgram(const QString& path);

// Downloads `url` (http or https only) into `localPath`; 0 when the file was
// written, a non-zero result code of net::DownloadResult otherwise.
int DownloadFile(const QString& url, const QString& localPath);

// The desktop's name for files with this extension (no dot), or "".
QString GetFileTypeDescription(const QString& extension);
