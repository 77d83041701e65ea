#include "cddbclient.h"

#include "cddbqueryresponse.h"
#include "cddbreadresponse.h"
#include "cp1252.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrl>

cFreeDB::cFreeDB(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {
    server_ = DefaultServer();
    agentVersion_ = QCoreApplication::applicationVersion();
    if (agentVersion_.isEmpty()) agentVersion_ = QStringLiteral("2.0");
}

cFreeDB::~cFreeDB() {
    Abort();
}

QString cFreeDB::DefaultServer() {
    return QStringLiteral("http://gnudb.gnudb.org/");
}

QString cFreeDB::UrlEncode(const QString& text) {
    QString out;
    for (char32_t ch : text.toUcs4()) {
        int byte = cp1252::fromUnicode(ch);
        if (byte < 0) byte = '?';
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            byte == '.') {
            out.append(QLatin1Char(static_cast<char>(byte)));
        } else if (byte == ' ') {
            out.append(QLatin1Char('+'));
        } else if (byte == '{' || byte == '|' || byte == '}') {
            continue;
        } else {
            out.append(QLatin1Char('%') +
                       QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0')));
        }
    }
    return out;
}

QString cFreeDB::RequestAddress() const {
    return server_ + url_ + QStringLiteral("?cmd=") + UrlEncode(command_) + QStringLiteral("&hello=") +
           UrlEncode(userName_) + QLatin1Char('+') + UrlEncode(userHost_) + QLatin1Char('+') +
           UrlEncode(agentName_) + QLatin1Char('+') + UrlEncode(agentVersion_) + QStringLiteral("&proto=1");
}

long cFreeDB::Start() {
    if (busy_) {
        lastError_ = QStringLiteral("Query already in progress");
        return kErrQueryInProgress;
    }
    const QUrl address(RequestAddress(), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        lastError_ = QStringLiteral("The CDDB server address is not an http or https address");
        return kErrBadServer;
    }
    response_.clear();
    failure_.clear();
    oversize_ = false;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = network_->get(request);
    reply_ = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (received > kMaxReplyBytes && reply == reply_) {
            oversize_ = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == reply_) finished();
        reply->deleteLater();
    });
    busy_ = true;
    return 0;
}

QString cFreeDB::failureOf(QNetworkReply& reply, qint64 received) const {
    if (oversize_ || received > kMaxReplyBytes)
        return QStringLiteral("the reply is larger than a CDDB entry can be (1 MiB) and was cut off");
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return QStringLiteral("HTTP status %1 %2")
            .arg(status.toInt())
            .arg(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
            .trimmed();
    switch (reply.error()) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
        if (!status.isValid()) return QStringLiteral("cannot connect (") + reply.errorString() + QLatin1Char(')');
        [[fallthrough]];
    default:
        // The connection broke after the answer began.
        if (status.isValid()) return QStringLiteral("the reply was cut off (") + reply.errorString() + QLatin1Char(')');
        return reply.errorString();
    }
    // A body shorter than the length the server announced was cut off on the way.
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && received < announced.toLongLong())
        return QStringLiteral("the reply was cut off (%1 of %2 bytes)").arg(received).arg(announced.toLongLong());
    return QString();
}

void cFreeDB::finished() {
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    const QByteArray body = reply->read(kMaxReplyBytes + 1);
    failure_ = failureOf(*reply, body.size() + reply->bytesAvailable());
    // A CDDB reply is 8-bit text: UTF-8 where it is valid, else Windows-1252.
    const std::string bytes = body.toStdString();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (utf8.hasError()) text = QString::fromStdString(cp1252::toUtf8(bytes));
    response_ = text;
    busy_ = false;
    emit CommandReady();
}

void cFreeDB::Abort() {
    if (!busy_) return;
    busy_ = false;
    QNetworkReply* reply = reply_;
    reply_ = nullptr; // its finished signal no longer reaches the client
    if (reply) reply->abort();
}

cFreeDbQRes cFreeDB::QueryResponse() const {
    cFreeDbQRes r;
    r.ParseQueryResponse(response_);
    return r;
}

cFreeDbRRes cFreeDB::ReadResponse() const {
    cFreeDbRRes r;
    r.ParseReadResponse(response_);
    return r;
}
