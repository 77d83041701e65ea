// cFreeDB: sends one CDDB command at a time to a CDDB server over HTTP
// ("<Server><Url>?cmd=...&hello=...&proto=1") and hands back the reply text.
// The request runs in the background; when it completes the client stores the
// text, clears its busy flag and raises CommandReady, on the user-interface
// thread. A caller that waits must keep the event loop running.
//
// The server address is a setting, so it is checked: only http and https,
// redirects never from https to http, and a reply larger than a CDDB entry can
// be (1 MiB once decoded, whatever its status) is cut off, so a wrong address
// cannot fill memory; a reply that has not ended within the time limit ends
// there. Either way CommandReady follows with the reason in Failure().
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class cFreeDbQRes;
class cFreeDbRRes;
namespace net {
class HttpGet;
}

class cFreeDB : public QObject {
    Q_OBJECT
public:
    // Start's refusal while a request is in flight.
    static constexpr long kErrQueryInProgress = static_cast<long>(0x80041001);
    // Start's refusal of an address that is not http(s).
    static constexpr long kErrBadServer = static_cast<long>(0x80041002);
    static constexpr qint64 kMaxReplyBytes = 1024 * 1024;
    // How long one request may take, to the end of its reply.
    static constexpr int kTimeLimitMs = 30000;

    explicit cFreeDB(QObject* parent = nullptr);
    ~cFreeDB() override;

    // Whether the server of Server + Url can be reached now: the system can
    // tell network state (Qt's network information back end loads), a
    // connection is up, and the server's name resolves and a connection to
    // its port opens within kReachLimitMs. Nothing in the program asks it.
    bool CanConnect() const;
    static constexpr int kReachLimitMs = 3000;

    QString Server() const { return server_; }
    void setServer(const QString& v) { server_ = v; }
    QString Url() const { return url_; }
    void setUrl(const QString& v) { url_ = v; }
    QString UserName() const { return userName_; }
    void setUserName(const QString& v) { userName_ = v; }
    QString UserHost() const { return userHost_; }
    void setUserHost(const QString& v) { userHost_ = v; }
    QString AgentName() const { return agentName_; }
    void setAgentName(const QString& v) { agentName_ = v; }
    QString AgentVersion() const { return agentVersion_; }
    void setAgentVersion(const QString& v) { agentVersion_ = v; }
    QString Command() const { return command_; }
    void setCommand(const QString& v) { command_ = v; }

    // The time limit of the next requests (kTimeLimitMs unless set).
    void setTimeLimitMs(int ms) { timeLimitMs_ = ms; }

    QString Response() const { return response_; }
    // Empty when the last reply arrived whole from a server that answered; otherwise why it
    // did not (cannot connect, HTTP status, cut off), and Response() is not to be used.
    QString Failure() const { return failure_; }
    bool RunningToFreeDB() const { return busy_; }
    bool CommandSubmitted() const { return busy_; }

    // Sends Command. 0, or kErrQueryInProgress / kErrBadServer with the
    // description in LastErrorDescription(); a refusal changes nothing.
    long Start();
    QString LastErrorDescription() const { return lastError_; }
    // When busy, cancels the request; no CommandReady follows for it.
    void Abort();

    // The address Start sends for the current settings and command.
    QString RequestAddress() const;

    // A new parse of the current Response each time.
    cFreeDbQRes QueryResponse() const;
    cFreeDbRRes ReadResponse() const;

    // The encoding of one request field: digits, unaccented letters and "."
    // as they are, blank as "+", "{", "|" and "}" dropped, every other byte of
    // the Windows-1252 form as "%XX".
    static QString UrlEncode(const QString& text);

    // The default server address (a public CDDB server over HTTP).
    static QString DefaultServer();

signals:
    void CommandReady();

private:
    void finished();
    // Why the finished transfer is not a whole answer; empty when it is.
    QString failureOf(const net::HttpGet& get) const;

    QString server_;
    QString url_ = QStringLiteral("~cddb/cddb.cgi");
    QString userName_ = QStringLiteral("rozad");
    QString userHost_ = QStringLiteral("localhost");
    QString agentName_ = QStringLiteral("CTRDatabase");
    QString agentVersion_;
    QString command_;
    QString response_;
    QString failure_;
    QByteArray body_; // the reply's decoded bytes as they arrive
    QString lastError_;
    bool busy_ = false;
    int timeLimitMs_ = kTimeLimitMs;
    net::HttpGet* get_ = nullptr;
};
