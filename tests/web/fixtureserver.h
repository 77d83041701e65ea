// A small HTTP/1.1 server on the loopback interface for the web look-ups'
// tests: it serves fixture pages by request path, logs every request path
// as it arrived, and answers in the test's own thread (downloads run a local
// event loop that serves it).
#pragma once

#include <functional>
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class FixtureServer : public QObject {
public:
    struct Page {
        QByteArray body;
        QByteArray contentType = "text/html";
        int status = 200;
        QByteArray encoding; // sent as Content-Encoding when set; the body is sent as it is
        QByteArray location; // sent as Location when set
        bool raw = false;    // the body is the whole reply
    };

    FixtureServer();
    bool listening() const { return listening_; }
    // "http://127.0.0.1:<port>".
    QString base() const;
    void serve(const QByteArray& path, const QByteArray& body, const QByteArray& contentType = "text/html");
    // A body already compressed in `encoding` (gzip, deflate), sent with that Content-Encoding.
    void serveEncoded(const QByteArray& path, const QByteArray& body, const QByteArray& encoding,
                      const QByteArray& contentType = "text/html");
    void fail(const QByteArray& path, int status);
    // A "302 Found" to `location`.
    void redirect(const QByteArray& path, const QByteArray& location);
    // `bytes` as they are, no HTTP reply, and the connection closed.
    void raw(const QByteArray& path, const QByteArray& bytes);
    // Runs when a request arrives, before it is answered.
    std::function<void(const QByteArray& path)> onRequest;
    // Requests are read and logged but never answered, the connection left open: a
    // server that hangs.
    bool silent = false;
    // Requests for which it returns true are read and logged but answered only by release():
    // a server that takes its time over some paths.
    std::function<bool(const QByteArray& path)> hold;
    // Answers the held requests.
    void release();
    QStringList requested;

private:
    void onRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& path);
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> held_;
    QTcpServer server_;
    bool listening_ = false;
    QHash<QByteArray, Page> pages_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

// A small picture file's bytes (PNG), of one colour.
QByteArray PngBytes(unsigned rgb);
// An address on which nothing listens.
QString UnreachableBase();
