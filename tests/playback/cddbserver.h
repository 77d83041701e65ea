// A local HTTP server that answers CDDB requests as a test tells it: the
// reply for each "cmd" (decoded), or silence, so the client and the window
// can be driven end to end without the network.
#pragma once

#include <functional>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class CddbServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool silent = false; // never answer
        qint64 announced = -1; // the Content-Length sent; -1 for the body's own
    };
    using Script = std::function<Answer(const QString& command)>;

    explicit CddbServer(Script script, QObject* parent = nullptr);
    // "http://127.0.0.1:<port>/"
    QString Address() const;
    // The request targets received ("/~cddb/cddb.cgi?cmd=...").
    QStringList Targets() const { return targets_; }
    // The decoded commands received.
    QStringList Commands() const { return commands_; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    Script script_;
    QStringList targets_;
    QStringList commands_;
};
