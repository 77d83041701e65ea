/*
 * Listens on a free loopback port and answers from nested signal handlers. Bytes gather in a
 * buffer per socket until the blank line that ends the headers. The request line then gives the
 * target and its cmd, both recorded before the script is asked for the answer. A connection serves
 * one request and is closed, except a silent one, which is left open.
 */
#include "cddbserver.h"

#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

CddbServer::CddbServer(Script script, QObject* parent) : QObject(parent), script_(std::move(script)) {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            auto* buffer = new QByteArray;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                if (!buffer->contains("\r\n\r\n")) return;
                const QByteArray line = buffer->left(buffer->indexOf("\r\n"));
                delete buffer;
                // The read handler is the socket's only connection to this object, so later bytes
                // cannot reach the deleted buffer, while deleteLater stays connected.
                socket->disconnect(this);
                const QByteArray target = line.split(' ').value(1);
                targets_ << QString::fromLatin1(target);
                QString query = QString::fromLatin1(target.mid(target.indexOf('?') + 1));
                // QUrlQuery does not turn "+" into a blank, so it is done before percent-decoding;
                // a plus sent as %2B survives.
                query.replace(QLatin1Char('+'), QLatin1Char(' '));
                const QString command =
                    QUrlQuery(query).queryItemValue(QStringLiteral("cmd"), QUrl::FullyDecoded);
                commands_ << command;
                const Answer a = script_(command);
                if (a.silent) return;
                QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) +
                                   (a.status == 200   ? " OK"
                                    : a.status == 404 ? " Not Found"
                                                      : " Error") +
                                   "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                                   QByteArray::number(a.announced >= 0 ? a.announced : a.body.size()) +
                                   "\r\n\r\n" + a.body;
                socket->write(reply);
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString CddbServer::Address() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort());
}
