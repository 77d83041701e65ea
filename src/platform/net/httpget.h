// One HTTP(S) GET in the background, with the limits every transfer of the
// program keeps: http and https only, redirects never from https to http, a
// cap on the decoded bytes of the body whatever the reply's status, and an end
// at the time limit. Compressed replies are decoded here as they arrive
// (ContentDecoder), so a small reply that inflates to gigabytes ends at the
// cap. Done is raised once, on the thread that started it, when the transfer
// ended in any way but Abort.
#pragma once

#include "download.h"

#include <functional>
#include <memory>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

namespace net {

class ContentDecoder;

class HttpGet : public QObject {
    Q_OBJECT
public:
    // Takes the decoded bytes of the body as they arrive; false stops the
    // transfer with DownloadWriteError.
    using Sink = std::function<bool(const QByteArray&)>;

    explicit HttpGet(QObject* parent = nullptr);
    ~HttpGet() override;

    // Whether the body of a reply that is not a success is handed to the sink
    // too (within the cap); otherwise such a reply ends as soon as its status
    // is known, none of its body read.
    void setKeepErrorBody(bool keep) { keepErrorBody_ = keep; }

    // DownloadBadAddress or DownloadUnsupportedScheme for an address that is
    // never asked, DownloadOk for an http or https address with a host.
    static int AddressRefusal(const QString& address);

    // Sends the request; a result other than DownloadOk means it was refused
    // (a bad or non-web address) and no Done follows. `options.waitFlags` is
    // not used here: the caller's event loop runs the transfer.
    int Start(const QString& address, const DownloadOptions& options, Sink sink);
    // Ends a transfer in flight; no Done follows for it.
    void Abort();
    bool Running() const { return running_; }

    // After Done: the result code (download.h), the final HTTP status (0 when
    // none), the reply's Content-Type as sent and Qt's description of a
    // transport failure.
    int Result() const { return result_; }
    int HttpStatus() const { return status_; }
    QByteArray ContentType() const { return contentType_; }
    QString ErrorText() const { return errorText_; }
    // The status line's reason phrase ("Not Found").
    QString ReasonPhrase() const { return reason_; }
    // The body's bytes as sent (before decoding) and the length the reply
    // announced (-1 when none).
    qint64 BodyBytes() const { return received_; }
    qint64 AnnouncedLength() const { return announced_; }

signals:
    void Done();

private:
    void fail(int code);
    int take(const QByteArray& bytes);
    void onMetaData();
    void onReadyRead();
    void onFinished();
    // Ends the transfer with the result so far and raises Done.
    void finish();
    void letGo(QNetworkReply* reply);
    bool pastLimits();
    int replyStatus() const;

    QNetworkAccessManager* manager_;
    QPointer<QNetworkReply> reply_;
    DownloadOptions options_;
    Sink sink_;
    std::unique_ptr<ContentDecoder> decoder_;
    QDeadlineTimer deadline_;
    QTimer deadlineTimer_;
    QTimer cancelPoll_;
    qint64 received_ = 0;
    qint64 announced_ = -1;
    bool keepErrorBody_ = false;
    bool running_ = false;
    int result_ = DownloadOk;
    int status_ = 0;
    QByteArray contentType_;
    QString errorText_;
    QString reason_;
};

} // namespace net
