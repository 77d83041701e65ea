// cFreeDB::CanConnect: the client's network check, in three answers.
#include "cddbclient.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkInformation>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

// The first address of the host, resolved within the time left; empty when
// the name does not resolve in time.
QHostAddress resolve(const QString& host, const QDeadlineTimer& deadline) {
    QHostAddress address;
    if (address.setAddress(host)) return address;
    // The reserved top-level name "invalid" never resolves: answered at once,
    // without asking a name server.
    const QString name = host.toLower();
    if (name == QLatin1String("invalid") || name.endsWith(QLatin1String(".invalid"))) return {};
    QEventLoop loop;
    QHostInfo found;
    bool done = false;
    const int id = QHostInfo::lookupHost(host, &loop, [&](const QHostInfo& info) {
        found = info;
        done = true;
        loop.quit();
    });
    QTimer::singleShot(qMax<qint64>(0, deadline.remainingTime()), &loop, &QEventLoop::quit);
    if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done) {
        QHostInfo::abortHostLookup(id);
        return {};
    }
    if (found.error() != QHostInfo::NoError || found.addresses().isEmpty()) return {};
    return found.addresses().first();
}

} // namespace

bool cFreeDB::CanConnect() const {
    // The system can tell network state: the platform's own back end, or
    // any that reports reachability (the default one needs NetworkManager).
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return false;
    const QNetworkInformation* information = QNetworkInformation::instance();
    // A connection is up.
    const QNetworkInformation::Reachability reach = information->reachability();
    if (reach == QNetworkInformation::Reachability::Disconnected ||
        reach == QNetworkInformation::Reachability::Unknown)
        return false;
    // The server is reachable: its name resolves and its port takes a connection.
    const QUrl url(server_.trimmed() + url_);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    const QDeadlineTimer deadline(kReachLimitMs);
    const QHostAddress address = resolve(url.host(), deadline);
    if (address.isNull()) return false;
    QTcpSocket socket;
    socket.connectToHost(address, quint16(url.port(scheme == QLatin1String("https") ? 443 : 80)));
    const bool connected = socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())));
    socket.abort();
    return connected;
}
