/*
 * Answers HTTP requests from a table of canned replies keyed by request path, where a later entry
 * for a path replaces the earlier one. A request goes from onRead, which gathers its header and
 * logs its path, to answer, unless silent leaves it unanswered or hold parks it until release. The
 * table is read only when the reply is written, so a held request gets the page registered by
 * then.
 */
#include "fixtureserver.h"

#include "refusingport.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTcpSocket>

FixtureServer::FixtureServer() {
    // Port 0 lets the system pick a free port, which base() reads back.
    listening_ = server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is drained.
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { onRead(s); });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

QString FixtureServer::base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void FixtureServer::serve(const QByteArray& path, const QByteArray& body, const QByteArray& contentType) {
    Page page;
    page.body = body;
    page.contentType = contentType;
    pages_.insert(path, page);
}

void FixtureServer::serveEncoded(const QByteArray& path, const QByteArray& body, const QByteArray& encoding,
                                 const QByteArray& contentType) {
    serve(path, body, contentType);
    // serve has just put a fresh entry here, so only the encoding is added.
    pages_[path].encoding = encoding;
}

void FixtureServer::fail(const QByteArray& path, int status) {
    Page page;
    page.status = status;
    page.body = "<html>error</html>";
    pages_.insert(path, page);
}

void FixtureServer::redirect(const QByteArray& path, const QByteArray& location) {
    Page page;
    page.status = 302;
    page.location = location;
    pages_.insert(path, page);
}

void FixtureServer::raw(const QByteArray& path, const QByteArray& bytes) {
    Page page;
    page.body = bytes;
    page.raw = true;
    pages_.insert(path, page);
}

void FixtureServer::onRead(QTcpSocket* s) {
    QByteArray& buffer = pending_[s];
    buffer += s->readAll();
    // A request may arrive in pieces; the blank line marks the end of its header.
    if (buffer.indexOf("\r\n\r\n") < 0) return;
    // "GET /p/a.jpg HTTP/1.1" gives "/p/a.jpg"; a line without a space gives an empty path. It is
    // taken before the remove below, which ends the life of `buffer`.
    const QByteArray path = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1);
    pending_.remove(s);
    requested << QString::fromLatin1(path);
    if (onRequest) onRequest(path);
    if (silent) return;
    if (hold && hold(path)) {
        held_ << qMakePair(QPointer<QTcpSocket>(s), path);
        return;
    }
    answer(s, path);
}

void FixtureServer::release() {
    const auto held = held_;
    held_.clear();
    for (const auto& [socket, path] : held)
        if (socket) answer(socket, path);
}

void FixtureServer::answer(QTcpSocket* s, const QByteArray& path) {
    const auto it = pages_.constFind(path);
    const Page page =
        it == pages_.constEnd() ? Page{"<html>no such page</html>", "text/html", 404, {}, {}, false} : *it;
    QByteArray out =
        page.raw ? page.body
                 : "HTTP/1.1 " + QByteArray::number(page.status) + (page.status == 200 ? " OK" : " Error") +
                       "\r\nConnection: close\r\nContent-Type: " + page.contentType +
                       (page.encoding.isEmpty() ? QByteArray() : "\r\nContent-Encoding: " + page.encoding) +
                       (page.location.isEmpty() ? QByteArray() : "\r\nLocation: " + page.location) +
                       "\r\nContent-Length: " + QByteArray::number(page.body.size()) + "\r\n\r\n" + page.body;
    s->write(out);
    // Closes only after the bytes queued by write have been sent.
    s->disconnectFromHost();
}

QByteArray PngBytes(unsigned rgb) {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString UnreachableBase() { return RefusingBase(); }
