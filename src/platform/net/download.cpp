#include "download.h"

#include "contentdecoding.h"
#include "safefile.h"
#include "writefile.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace net {

namespace {

bool isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

namespace {

// One GET: every 2xx body chunk goes to `sink` (false stops with a write
// error). The result code as DownloadToFile documents it.
int fetch(const QString& address, const DownloadOptions& options, int* httpStatus, QByteArray* contentType,
          const std::function<bool(const QByteArray&)>& sink) {
    if (httpStatus) *httpStatus = 0;
    const QUrl url(address.trimmed());
    if (address.trimmed().isEmpty() || !url.isValid()) return DownloadBadAddress;
    if (!isWebScheme(url)) return DownloadUnsupportedScheme;
    if (url.host().isEmpty()) return DownloadBadAddress;

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(options.maxRedirects);
    // Compressed replies are decoded here, not by Qt: Qt inflates all that has
    // arrived before handing any of it over, so a small reply that inflates
    // to gigabytes would be decoded far past the cap before it could be
    // stopped. Asking for the encodings ourselves leaves the bytes as sent.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    QNetworkReply* reply = manager.get(request);

    int result = DownloadOk;
    qint64 received = 0;
    std::unique_ptr<ContentDecoder> decoder;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);

    auto fail = [&](int code) {
        if (result == DownloadOk) result = code;
        reply->abort();
    };
    auto stillOk = [&] { return result == DownloadOk; };

    // Redirect steps also raise metaDataChanged; only the final reply's
    // status counts, so the size is checked here but not the status.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 200 && status < 300 && length.isValid() && length.toLongLong() > options.maxBytes)
            fail(DownloadTooLarge);
    });
    // Bytes of a 2xx body as they arrive: the cap counts them as sent and as
    // decoded; the decoded bytes go to the sink. A result code, DownloadOk to go on.
    auto take = [&](const QByteArray& bytes) {
        if (!decoder)
            decoder =
                std::make_unique<ContentDecoder>(reply->rawHeader("Content-Encoding"), options.maxBytes);
        received += bytes.size();
        if (received > options.maxBytes) return int(DownloadTooLarge);
        QByteArray decoded;
        switch (decoder->Feed(bytes, &decoded)) {
        case ContentDecoder::TooLarge:
            return int(DownloadTooLarge);
        case ContentDecoder::Unreadable:
            return int(DownloadUnreadable);
        case ContentDecoder::Ok:
            break;
        }
        if (!decoded.isEmpty() && !sink(decoded)) return int(DownloadWriteError);
        return int(DownloadOk);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (!stillOk()) return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status >= 300) {
            reply->readAll(); // an error page; never written
            return;
        }
        const int taken = take(reply->readAll());
        if (taken != DownloadOk) fail(taken);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { fail(DownloadTimedOut); });
    // Well inside the half second in which a Cancel is expected to act.
    QTimer cancelPoll;
    if (options.cancelled) {
        cancelPoll.setInterval(40);
        QObject::connect(&cancelPoll, &QTimer::timeout, &loop, [&] {
            if (options.cancelled()) fail(DownloadCancelled);
        });
        cancelPoll.start();
    }

    deadline.start(options.timeoutMs);
    if (options.cancelled && options.cancelled())
        fail(DownloadCancelled); // cancelled before the request went out
    else if (!reply->isFinished())
        loop.exec(options.waitFlags);
    deadline.stop();
    cancelPoll.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (httpStatus) *httpStatus = status;
    if (contentType) *contentType = reply->rawHeader("Content-Type");
    if (stillOk()) {
        // Whatever is left after the last readyRead.
        const QByteArray rest = reply->readAll();
        if (status >= 200 && status < 300 && !rest.isEmpty()) result = take(rest);
    }
    // A whole reply whose compressed stream stopped halfway is no body.
    if (stillOk() && decoder && reply->error() == QNetworkReply::NoError &&
        decoder->Finish() != ContentDecoder::Ok)
        result = DownloadUnreadable;
    if (stillOk()) {
        if (status != 0 && (status < 200 || status >= 300))
            result = DownloadHttpError;
        else if (reply->error() != QNetworkReply::NoError)
            result = DownloadNetworkError;
        else if (status == 0)
            result = DownloadNetworkError;
    }
    return result;
}

} // namespace

int DownloadToFile(const QString& address, const QString& localPath, const DownloadOptions& options,
                   int* httpStatus, QString* writeError) {
    if (httpStatus) *httpStatus = 0;
    {
        // The address is judged before the target is touched.
        const QUrl url(address.trimmed());
        if (address.trimmed().isEmpty() || !url.isValid()) return DownloadBadAddress;
        if (!isWebScheme(url)) return DownloadUnsupportedScheme;
        if (url.host().isEmpty()) return DownloadBadAddress;
    }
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
    if (body) *body = result == DownloadOk ? received : QByteArray();
    return result;
}

} // namespace net
