/*
 * Answers each connection on a loopback port with the given head and then the same body piece over
 * and over. The constructor starts the thread and waits for its port, and run serves the sockets
 * from the thread's own event loop until the destructor ends it. The port and the byte count are
 * atomic because the test's thread reads them while the server's writes them.
 */
#include "endlessserver.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

// What a connection keeps queued: the flood waits for the client, never for the test.
constexpr qint64 kQueued = 1024 * 1024;

} // namespace

EndlessServer::EndlessServer(const QByteArray& head, const QByteArray& piece, int pauseMs)
    : head_(head + "\r\n\r\n"), piece_(piece), pauseMs_(pauseMs) {
    start();
    // The port is -1 until run has tried to listen, then the real port, or 0 on failure, so Base
    // has its answer once the constructor returns.
    while (port_.load() < 0)
        QThread::yieldCurrentThread();
}

EndlessServer::~EndlessServer() {
    quit();
    // The members must outlive run, which uses them until its loop ends.
    wait();
}

QString EndlessServer::Base() const {
    return port_.load() > 0 ? QStringLiteral("http://127.0.0.1:%1").arg(port_.load()) : QString();
}

void EndlessServer::run() {
    QTcpServer server;
    port_ = server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            auto request = std::make_shared<QByteArray>();
            auto* drip = new QTimer(socket);
            const auto more = [this, socket] {
                if (socket->state() != QAbstractSocket::ConnectedState) return;
                // At least one piece goes out per call. With a pause that is all; without one, the
                // queue is filled up to kQueued.
                do {
                    socket->write(piece_);
                    sent_ += piece_.size();
                } while (pauseMs_ == 0 && socket->bytesToWrite() < kQueued);
            };
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request, drip, more] {
                // Once the request's blank line has been seen, later bytes are read and dropped,
                // so the head is sent once per connection.
                if (request->contains("\r\n\r\n")) {
                    socket->readAll();
                    return;
                }
                *request += socket->readAll();
                if (!request->contains("\r\n\r\n")) return;
                socket->write(head_);
                if (pauseMs_ > 0) {
                    QObject::connect(drip, &QTimer::timeout, socket, more);
                    drip->start(pauseMs_);
                } else {
                    // Each time the socket passes bytes on, the queue is topped up again.
                    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
                }
                more();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    exec();
}
