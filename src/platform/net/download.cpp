/*
 * Runs an HttpGet to its end and returns its result code, with the body going either to a file or
 * to memory. Both entry points go through fetch, which waits in a local event loop while the
 * decoded chunks of a 2xx reply reach the sink it was given. The sink sees bytes before the
 * outcome is known, so each caller holds them back, in a SafeFile or a local buffer, until fetch
 * returns DownloadOk.
 */
#include "download.h"

#include "httpget.h"
#include "safefile.h"
#include "writefile.h"

#include <QEventLoop>
#include <QFile>

#include <functional>

namespace net {

namespace {

// One GET, waited for: every 2xx body chunk goes to `sink` (false stops with a
// write error). The result code as DownloadToFile documents it.
int fetch(const QString& address, const DownloadOptions& options, int* httpStatus, QByteArray* contentType,
          const HttpGet::Sink& sink) {
    if (httpStatus) *httpStatus = 0;
    HttpGet get;
    const int refused = get.Start(address, options, sink);
    if (refused != DownloadOk) return refused;
    QEventLoop loop;
    QObject::connect(&get, &HttpGet::Done, &loop, &QEventLoop::quit);
    // A transfer that ended inside Start has already raised Done; entering the loop then would
    // wait for a signal that never comes again.
    if (get.Running()) loop.exec(options.waitFlags);
    if (httpStatus) *httpStatus = get.HttpStatus();
    if (contentType) *contentType = get.ContentType();
    return get.Result();
}

} // namespace

int DownloadToFile(const QString& address, const QString& localPath, const DownloadOptions& options,
                   int* httpStatus, QString* writeError) {
    if (httpStatus) *httpStatus = 0;
    // The address is judged before the target is touched.
    const int refusal = HttpGet::AddressRefusal(address);
    if (refusal != DownloadOk) return refusal;
    if (localPath.isEmpty()) return DownloadWriteError;
    const QString otherName = files::NameTakenForAnother(localPath);
    if (!otherName.isEmpty()) {
        if (writeError) *writeError = otherName;
        return DownloadWriteError;
    }

    files::SafeFile out(QFile::encodeName(localPath).toStdString());
    const auto writeFailed = [&out, writeError] {
        if (writeError) *writeError = QString::fromLocal8Bit(out.error());
        return DownloadWriteError;
    };
    if (!out.open()) return writeFailed();
    // A false from this sink comes back from fetch as DownloadWriteError, which is why that code
    // alone takes its text from `out`.
    const int result = fetch(address, options, httpStatus, nullptr, [&out](const QByteArray& chunk) {
        return out.write(chunk.constData(), std::size_t(chunk.size()));
    });
    if (result == DownloadWriteError) return writeFailed();
    if (result != DownloadOk) return result; // the temporary goes with `out`
    return out.commit() ? DownloadOk : writeFailed();
}

int DownloadToBytes(const QString& url, QByteArray* body, const DownloadOptions& options, int* httpStatus,
                    QByteArray* contentType) {
    QByteArray received;
    if (contentType) contentType->clear();
    const int result = fetch(url, options, httpStatus, contentType, [&received](const QByteArray& chunk) {
        received += chunk;
        return true;
    });
    // Chunks received before a timeout or other failure are dropped here, so a caller never sees
    // half a body.
    if (body) *body = result == DownloadOk ? received : QByteArray();
    return result;
}

} // namespace net
