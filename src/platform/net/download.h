// Fetches one address into one file and waits for it, as URLDownloadToFile
// does. The program is single-threaded: the wait runs a local event loop that
// keeps windows painted and by default leaves out keyboard and mouse input, so
// no command can start while a download is in progress. A caller that shows a
// window with a Cancel button lets input through (and filters it itself) and
// gives a cancel test, which ends the wait at once.
#pragma once

#include <functional>

#include <QByteArray>
#include <QEventLoop>
#include <QString>
#include <QtGlobal>

namespace net {

// Result codes; 0 is success, as callers of the Windows function expect.
enum DownloadResult : int {
    DownloadOk = 0,
    DownloadBadAddress = 1,        // empty or malformed address, or no host
    DownloadUnsupportedScheme = 2, // anything but http and https
    DownloadTimedOut = 3,
    DownloadHttpError = 4, // the server answered, but not with 2xx
    DownloadTooLarge = 5,  // more bytes than the cap, as sent or as decoded
    DownloadNetworkError = 6,
    DownloadWriteError = 7,        // the target could not be written
    DownloadCancelled = 8,         // the caller's cancel test said so
    DownloadUnreadable = 9,        // the body is not in the encoding the reply names (gzip, deflate)
    DownloadTooManyRedirects = 10, // more redirects than DownloadOptions::maxRedirects (a loop)
    DownloadNotUnderstood = 11,    // a connection was made, but what came back was no HTTP reply
};

struct DownloadOptions {
    int timeoutMs = 60000; // the whole transfer, redirects included, however fast the body comes
    // Pages and pictures are far smaller. A compressed reply is decoded as it
    // arrives and ends as soon as its decoded bytes pass the cap, whatever its
    // status; the body of a reply that is not a success is not read at all.
    qint64 maxBytes = 32 * 1024 * 1024;
    int maxRedirects = 10;
    // What the wait's event loop processes; the default leaves out user input.
    QEventLoop::ProcessEventsFlags waitFlags = QEventLoop::ExcludeUserInputEvents;
    // Asked every few tens of milliseconds while the request is out; true
    // aborts it with DownloadCancelled.
    std::function<bool()> cancelled;
};

// Downloads `url` into `localPath`. The bytes go to a private temporary file
// in the target's folder, which replaces the target only when the whole reply
// arrived with a 2xx status; on any failure an existing target is untouched
// and no temporary file is left. Redirects are followed, but never from https
// to http. `httpStatus` receives the final HTTP status (0 when none);
// `writeError` the system's reason when the result is DownloadWriteError.
int DownloadToFile(const QString& url, const QString& localPath, const DownloadOptions& options = {},
                   int* httpStatus = nullptr, QString* writeError = nullptr);

// Downloads `url` into memory: `body` receives the whole body of a 2xx reply
// (empty on any failure), `contentType` the reply's Content-Type header as
// sent (pages are decoded by its charset). Same limits and result codes as
// DownloadToFile; nothing is written to disk.
int DownloadToBytes(const QString& url, QByteArray* body, const DownloadOptions& options = {},
                    int* httpStatus = nullptr, QByteArray* contentType = nullptr);

} // namespace net
