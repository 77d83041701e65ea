/*
 * Sends CDDB commands over HTTP, one at a time. Start builds the address from the command and the
 * hello fields and gathers the body as it arrives; finished judges the transfer, decodes the text
 * into response_ and emits CommandReady. A handler should look at the failure text first and then
 * have QueryResponse or ReadResponse parse the reply. busy_ marks a request under way and is
 * cleared before the signal, so the handler may start the next command at once.
 */
#include "cddbclient.h"

#include "cddbqueryresponse.h"
#include "cddbreadresponse.h"
#include "cp1252.h"
#include "httpget.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QUrl>

cFreeDB::cFreeDB(QObject* parent) : QObject(parent), get_(new net::HttpGet(this)) {
    connect(get_, &net::HttpGet::Done, this, &cFreeDB::finished);
    server_ = DefaultServer();
    agentVersion_ = QCoreApplication::applicationVersion();
    // The version is the last of the four hello fields, so an application that sets none still has
    // to send something.
    if (agentVersion_.isEmpty()) agentVersion_ = QStringLiteral("2.0");
}

cFreeDB::~cFreeDB() {
    Abort();
}

QString cFreeDB::DefaultServer() {
    return QStringLiteral("http://gnudb.gnudb.org/");
}

// Encodes the Windows-1252 bytes of the text, not its UTF-8 bytes: é becomes %E9 and a slash %2F.
// Braces and the vertical bar are dropped.
QString cFreeDB::UrlEncode(const QString& text) {
    QString out;
    // Going by whole code points makes a character outside the 16-bit range one question mark and
    // not two. That mark is then encoded as %3F.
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
            // Padded to two digits, so a tab becomes %09 and not %9.
            out.append(QLatin1Char('%') +
                       QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0')));
        }
    }
    return out;
}

// The plus signs between the hello fields are added outside UrlEncode and stand for spaces; a plus
// inside a field becomes %2B, so the fields stay apart. server_ and url_ are joined without a
// slash of their own.
QString cFreeDB::RequestAddress() const {
    return server_ + url_ + QStringLiteral("?cmd=") + UrlEncode(command_) + QStringLiteral("&hello=") +
           UrlEncode(userName_) + QLatin1Char('+') + UrlEncode(userHost_) + QLatin1Char('+') +
           UrlEncode(agentName_) + QLatin1Char('+') + UrlEncode(agentVersion_) + QStringLiteral("&proto=1");
}

// Returns 0 once the request is under way and the reply will follow by signal. Any other value
// means that nothing was started, with the reason in lastError_.
long cFreeDB::Start() {
    if (busy_) {
        lastError_ = QStringLiteral("Query already in progress");
        return kErrQueryInProgress;
    }
    // Strict parsing makes a malformed server address invalid, where the tolerant mode would try
    // to repair it.
    const QUrl address(RequestAddress(), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        lastError_ = QStringLiteral("The CDDB server address is not an http or https address");
        return kErrBadServer;
    }
    // A call refused above leaves the last reply readable. From here on nothing of it may mix with
    // the new one.
    response_.clear();
    failure_.clear();
    body_.clear();
    net::DownloadOptions options;
    options.maxBytes = kMaxReplyBytes;
    options.maxRedirects = 5;
    options.timeoutMs = timeLimitMs_;
    // An error page is the reply too, within the same cap.
    get_->setKeepErrorBody(true);
    const int refused =
        get_->Start(address.toString(QUrl::FullyEncoded), options, [this](const QByteArray& bytes) {
            body_ += bytes;
            return true;
        });
    if (refused != net::DownloadOk) {
        lastError_ = QStringLiteral("The CDDB server address is not an http or https address");
        return kErrBadServer;
    }
    // Set only after HttpGet has accepted the request, so a refused start leaves the client idle.
    busy_ = true;
    return 0;
}

// Puts the outcome of a transfer into words for the user; an empty string means that no failure
// was found.
QString cFreeDB::failureOf(const net::HttpGet& get) const {
    const int status = get.HttpStatus();
    switch (get.Result()) {
    case net::DownloadOk:
        // A transfer that ended well may still be short, so it goes on to the length check below.
        // A negative announced length skips that check.
        break;
    case net::DownloadTooLarge:
        return QStringLiteral("the reply is larger than a CDDB entry can be (1 MiB) and was cut off");
    case net::DownloadTimedOut:
        // Dividing by 1000.0 keeps fractions: 1500 ms is shown as 1.5.
        return QStringLiteral("the reply did not end within %1 seconds and was cut off")
            .arg(timeLimitMs_ / 1000.0);
    case net::DownloadUnreadable:
        return QStringLiteral("the reply is not in the encoding it names");
    case net::DownloadHttpError:
        // Trimmed so that a reply without a reason phrase leaves no blank at the end.
        return QStringLiteral("HTTP status %1 %2").arg(status).arg(get.ReasonPhrase()).trimmed();
    case net::DownloadTooManyRedirects:
        return QStringLiteral("too many redirects");
    case net::DownloadNotUnderstood:
        return QStringLiteral("the server's reply was not understood");
    default:
        // No answer at all, or a connection that broke after the answer began.
        if (status == 0) return QStringLiteral("cannot connect (") + get.ErrorText() + QLatin1Char(')');
        return QStringLiteral("the reply was cut off (") + get.ErrorText() + QLatin1Char(')');
    }
    // A body shorter than the length the server announced was cut off on the way.
    if (get.AnnouncedLength() >= 0 && get.BodyBytes() < get.AnnouncedLength())
        return QStringLiteral("the reply was cut off (%1 of %2 bytes)")
            .arg(get.BodyBytes())
            .arg(get.AnnouncedLength());
    return QString();
}

void cFreeDB::finished() {
    failure_ = failureOf(*get_);
    // A CDDB reply is 8-bit text: UTF-8 where it is valid, else Windows-1252.
    const QByteArray body = body_;
    body_.clear();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    // The fallback applies to the whole body: a single invalid byte, such as a lone E9, has all of
    // it read as Windows-1252.
    if (utf8.hasError()) text = QString::fromStdString(cp1252::toUtf8(body.toStdString()));
    response_ = text;
    busy_ = false;
    emit CommandReady();
}

// Does nothing when idle, so the destructor, a timeout and a closing window can each call it
// without checking first.
void cFreeDB::Abort() {
    if (!busy_) return;
    busy_ = false;
    get_->Abort(); // no Done, so no CommandReady, follows for it
}

// Parses the stored text anew at each call, so it has to be called before the next Start clears
// that text.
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
