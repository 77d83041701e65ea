// Hands a file or a web address to the program the desktop associates with
// it. Nothing here builds a command line: the path travels as a URL, so no
// character of a file name can become part of a command.
#pragma once

#include <QString>
#include <QUrl>

namespace shell {

// Opens a local file (or folder) with its associated program. False when the
// path does not exist or the desktop could not start a program for it.
bool OpenDocument(const QString& path);

// Opens an address (web page, mail link) in the user's program for it.
bool OpenAddress(const QUrl& url);

// Opens a local file as OpenDocument does, and learns whether a program took it: the desktop's
// opener (xdg-open) is started and watched until it ends or has run for a few seconds (the
// program it started then shows the file). False, with `why` for the user, when the opener
// ended with a failure or could not be started; without an opener, as OpenDocument.
bool OpenDocumentWatched(const QString& path, QString* why);

} // namespace shell
