// An HTTP server on the loopback interface, in a thread of its own, whose
// every reply never ends: the head the test gives, then one piece of body
// repeated for ever, as fast as the connection takes it or one piece per
// pause. It runs apart from the test's event loop, as a real server does, so
// a client that does not keep up meets the whole flood.
#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>

class EndlessServer : public QThread {
public:
    // `head` is the status line and headers, without the blank line that ends them.
    EndlessServer(const QByteArray& head, const QByteArray& piece, int pauseMs = 0);
    ~EndlessServer() override;

    // "http://127.0.0.1:<port>"; empty when it could not listen.
    QString Base() const;
    // Body bytes handed to the connections so far.
    qint64 BodyBytesSent() const { return sent_.load(); }

protected:
    void run() override;

private:
    QByteArray head_;
    QByteArray piece_;
    int pauseMs_;
    std::atomic<int> port_{-1};
    std::atomic<qint64> sent_{0};
};
