#include "httpget.h"

#include "contentdecoding.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace net {

namespace {

bool isSuccess(int status) {
    return status >= 200 && status < 300;
}

// What Qt holds of the body before it waits for us to read: a server that
// sends faster than the event loop reads fills no more memory than this.
constexpr qint64 kReadBuffer = 1024 * 1024;

// Well inside the half second in which a Cancel is expected to act.
constexpr int kCancelPollMs = 40;

} // namespace

HttpGet::HttpGet(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {
    deadlineTimer_.setSingleShot(true);
    connect(&deadlineTimer_, &QTimer::timeout, this, [this] { fail(DownloadTimedOut); });
    cancelPoll_.setInterval(kCancelPollMs);
    connect(&cancelPoll_, &QTimer::timeout, this, [this] {
        if (options_.cancelled && options_.cancelled()) fail(DownloadCancelled);
    });
}

HttpGet::~HttpGet() {
    Abort();
}

int HttpGet::AddressRefusal(const QString& address) {
    const QUrl url(address.trimmed());
    if (address.trimmed().isEmpty() || !url.isValid()) return DownloadBadAddress;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return DownloadUnsupportedScheme;
    if (url.host().isEmpty()) return DownloadBadAddress;
    return DownloadOk;
}

int HttpGet::Start(const QString& address, const DownloadOptions& options, Sink sink) {
    Abort();
    result_ = DownloadOk;
    status_ = 0;
    received_ = 0;
    announced_ = -1;
    contentType_.clear();
    errorText_.clear();
    reason_.clear();
    decoder_.reset();
    const int refusal = AddressRefusal(address);
    if (refusal != DownloadOk) return refusal;
    if (options.cancelled && options.cancelled()) return DownloadCancelled; // before it went out
    options_ = options;
    sink_ = std::move(sink);

    QNetworkRequest request(QUrl(address.trimmed()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(options.maxRedirects);
    // Compressed replies are decoded here, not by Qt: Qt inflates all that has
    // arrived before handing any of it over, so a small reply that inflates
    // to gigabytes would be decoded far past the cap before it could be
    // stopped. Asking for the encodings ourselves leaves the bytes as sent.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    QNetworkReply* reply = manager_->get(request);
    reply->setReadBufferSize(kReadBuffer);
    reply_ = reply;
    running_ = true;
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpGet::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &HttpGet::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpGet::onFinished);
    deadline_ = QDeadlineTimer(options.timeoutMs);
    deadlineTimer_.start(options.timeoutMs);
    if (options.cancelled) cancelPoll_.start();
    return DownloadOk;
}

void HttpGet::Abort() {
    if (!running_) return;
    running_ = false;
    deadlineTimer_.stop();
    cancelPoll_.stop();
    if (reply_) letGo(reply_);
    reply_ = nullptr;
}

void HttpGet::letGo(QNetworkReply* reply) {
    // Deleting a reply ends its request. Not abort(): it reports an error of
    // its own, and Qt's thread may be reporting an error status at the same
    // time, which Qt takes for an internal fault.
    reply->disconnect(this);
    reply->deleteLater();
}

int HttpGet::replyStatus() const {
    return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

void HttpGet::fail(int code) {
    if (!running_) return;
    if (result_ == DownloadOk) result_ = code;
    finish();
}

bool HttpGet::pastLimits() {
    // Asked with each piece of the body too: a server that floods the loop can
    // hold back its timers, never its reads.
    if (deadline_.hasExpired()) {
        fail(DownloadTimedOut);
        return true;
    }
    if (options_.cancelled && options_.cancelled()) {
        fail(DownloadCancelled);
        return true;
    }
    return false;
}

void HttpGet::onMetaData() {
    if (!running_ || result_ != DownloadOk || !reply_) return;
    // Redirect steps also raise it: only a status no redirect follows is final.
    const int status = replyStatus();
    if (status >= 400 && !keepErrorBody_) {
        fail(DownloadHttpError); // an error page is never used: none of it is read
        return;
    }
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if ((isSuccess(status) || status >= 400) && length.isValid() && length.toLongLong() > options_.maxBytes)
        fail(DownloadTooLarge);
}

int HttpGet::take(const QByteArray& bytes) {
    // The cap counts the body as sent and as decoded; the decoded bytes go to the sink.
    if (!decoder_)
        decoder_ = std::make_unique<ContentDecoder>(
            reply_ ? reply_->rawHeader("Content-Encoding") : QByteArray(), options_.maxBytes);
    received_ += bytes.size();
    if (received_ > options_.maxBytes) return DownloadTooLarge;
    QByteArray decoded;
    switch (decoder_->Feed(bytes, &decoded)) {
    case ContentDecoder::TooLarge:
        return DownloadTooLarge;
    case ContentDecoder::Unreadable:
        return DownloadUnreadable;
    case ContentDecoder::Ok:
        break;
    }
    if (!decoded.isEmpty() && sink_ && !sink_(decoded)) return DownloadWriteError;
    return DownloadOk;
}

void HttpGet::onReadyRead() {
    if (!running_ || result_ != DownloadOk || !reply_) return;
    if (pastLimits()) return;
    const int status = replyStatus();
    if (status >= 400 && !keepErrorBody_) {
        fail(DownloadHttpError);
        return;
    }
    const QByteArray bytes = reply_->readAll();
    int taken = DownloadOk;
    if (isSuccess(status) || status >= 400) {
        taken = take(bytes);
    } else {
        // A body no one uses (a redirect's) still counts against the cap.
        received_ += bytes.size();
        if (received_ > options_.maxBytes) taken = DownloadTooLarge;
    }
    if (taken != DownloadOk) fail(taken);
}

void HttpGet::onFinished() {
    if (running_ && reply_) finish();
}

void HttpGet::finish() {
    QNetworkReply* reply = reply_;
    status_ = replyStatus();
    contentType_ = reply->rawHeader("Content-Type");
    reason_ = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    announced_ = length.isValid() ? length.toLongLong() : -1;
    if (result_ == DownloadOk) {
        // The reply finished by itself: whatever is left after the last readyRead.
        const bool bodyTaken = isSuccess(status_) || (status_ >= 400 && keepErrorBody_);
        const QByteArray rest = reply->readAll();
        if (bodyTaken && !rest.isEmpty()) result_ = take(rest);
        // A whole reply whose compressed stream stopped halfway is no body.
        if (result_ == DownloadOk && decoder_ && reply->error() == QNetworkReply::NoError &&
            decoder_->Finish() != ContentDecoder::Ok)
            result_ = DownloadUnreadable;
        if (result_ == DownloadOk) {
            // A redirect loop ends on a redirect's status, which is not the server's answer.
            if (reply->error() == QNetworkReply::TooManyRedirectsError)
                result_ = DownloadTooManyRedirects;
            else if (status_ != 0 && !isSuccess(status_))
                result_ = DownloadHttpError;
            // Connected, and the server closed without a status line that could be read.
            else if (status_ == 0 && (reply->error() == QNetworkReply::RemoteHostClosedError ||
                                      reply->error() == QNetworkReply::ProtocolFailure))
                result_ = DownloadNotUnderstood;
            else if (reply->error() != QNetworkReply::NoError || status_ == 0)
                result_ = DownloadNetworkError;
        }
        if (reply->error() != QNetworkReply::NoError) errorText_ = reply->errorString();
    }
    running_ = false;
    deadlineTimer_.stop();
    cancelPoll_.stop();
    letGo(reply);
    reply_ = nullptr;
    emit Done(); // last: a receiver may let this object go (deleteLater)
}

} // namespace net
