// The CDDB client against a local server: the address it sends, one request
// at a time, abort, and replies that are not CDDB text.
#include "cddbclient.h"
#include "cddbqueryresponse.h"
#include "cddbserver.h"
#include "compressedbytes.h"
#include "endlessserver.h"
#include "peakmemory.h"
#include "refusingport.h"

#include <gtest/gtest.h>
#include <QNetworkInformation>
#include <QSignalSpy>
#include <QTest>

namespace {

TEST(CddbClientTest, AddressEncodesCommandAndHello) {
    cFreeDB client;
    client.setServer(QStringLiteral("http://cddb.example/"));
    client.setUserHost(QStringLiteral("my-host"));
    client.setAgentVersion(QStringLiteral("3.0"));
    client.setCommand(QStringLiteral("cddb query 7f0a3b09 2 150 15000 412"));
    EXPECT_EQ(client.RequestAddress(),
              QStringLiteral("http://cddb.example/~cddb/cddb.cgi?cmd=cddb+query+7f0a3b09+2+150+15000+412"
                             "&hello=rozad+my%2Dhost+CTRDatabase+3.0&proto=1"));
    const struct {
        QString text;
        const char* encoded;
    } cases[] = {{QStringLiteral("a{b|c}d"), "abcd"},
                 {QStringLiteral("~-"), "%7E%2D"},
                 {QStringLiteral("\t\n"), "%09%0A"},
                 {QStringLiteral("é€"), "%E9%80"},
                 {QStringLiteral("a&cmd=x"), "a%26cmd%3Dx"}};
    for (const auto& c : cases)
        EXPECT_EQ(cFreeDB::UrlEncode(c.text), QString::fromLatin1(c.encoded));
}

TEST(CddbClientTest, OneRequestAtATimeAndTheReplyArrivesOnce) {
    CddbServer server([](const QString&) {
        return CddbServer::Answer{200, "200 rock 7f0a3b09 Some Artist / Some Album\r\n"};
    });
    cFreeDB client;
    client.setServer(server.Address());
    QSignalSpy ready(&client, &cFreeDB::CommandReady);
    client.setCommand(QStringLiteral("cddb query 7f0a3b09 1 150 60"));
    ASSERT_EQ(client.Start(), 0);
    EXPECT_TRUE(client.RunningToFreeDB());
    EXPECT_EQ(client.Start(), cFreeDB::kErrQueryInProgress);
    EXPECT_EQ(client.LastErrorDescription(), QStringLiteral("Query already in progress"));
    ASSERT_TRUE(ready.wait(5000));
    QTest::qWait(50);
    EXPECT_EQ(ready.count(), 1);
    EXPECT_FALSE(client.RunningToFreeDB());
    EXPECT_EQ(client.QueryResponse().Artist(1), QStringLiteral("Some Artist"));
    EXPECT_EQ(server.Commands(), QStringList{QStringLiteral("cddb query 7f0a3b09 1 150 60")});
}

TEST(CddbClientTest, AbortEndsTheRequestWithoutAnEvent) {
    CddbServer server([](const QString&) { return CddbServer::Answer{200, {}, true}; });
    cFreeDB client;
    client.setServer(server.Address());
    QSignalSpy ready(&client, &cFreeDB::CommandReady);
    client.Abort(); // idle: nothing
    client.setCommand(QStringLiteral("cddb query 1 1 150 60"));
    ASSERT_EQ(client.Start(), 0);
    QTest::qWait(200);
    client.Abort();
    EXPECT_FALSE(client.RunningToFreeDB());
    QTest::qWait(200);
    EXPECT_EQ(ready.count(), 0);
    // The next request goes out as usual.
    EXPECT_EQ(client.Start(), 0);
    client.Abort();
}

TEST(CddbClientTest, AnErrorPageBecomesTheReply) {
    CddbServer server([](const QString&) {
        return CddbServer::Answer{404, "<html><head><title>404 Not Found</title></head></html>\r\n"};
    });
    cFreeDB client;
    client.setServer(server.Address());
    QSignalSpy ready(&client, &cFreeDB::CommandReady);
    client.setCommand(QStringLiteral("cddb read rock 1"));
    ASSERT_EQ(client.Start(), 0);
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_TRUE(client.Response().contains(QStringLiteral("404 Not Found")));
    EXPECT_EQ(client.QueryResponse().ReturnCode(), 500);
}

// A reply that never ends, compressed or not, an error page or not, ends at the cap or at the
// time limit, and CommandReady says why; memory stays bounded.
TEST(CddbClientTest, AnEndlessReplyEndsAtTheCapOrTheLimit) {
    const QByteArray gzip = Compressed(QByteArray(4 << 20, '0'), 31);
    const QByteArray text = "210 misc 1 entry follows\r\n" + QByteArray(64 * 1024, 'x');
    const struct {
        const char* name;
        QByteArray head;
        QByteArray piece;
        int pauseMs;
        int limitMs;
        const char* why;
    } cases[] = {
        {"compressed", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip", gzip, 0, 30000,
         "larger than a CDDB entry can be (1 MiB)"},
        {"compressed error page", "HTTP/1.1 404 Not Found\r\nContent-Encoding: gzip", gzip, 0, 30000,
         "larger than a CDDB entry can be (1 MiB)"},
        {"plain", "HTTP/1.1 200 OK", text, 0, 30000, "larger than a CDDB entry can be (1 MiB)"},
        {"trickle", "HTTP/1.1 200 OK", "2", 20, 300, "did not end within 0.3 seconds"},
    };
    for (const auto& c : cases) {
        EndlessServer server(c.head, c.piece, c.pauseMs);
        ASSERT_FALSE(server.Base().isEmpty()) << c.name;
        cFreeDB client;
        client.setServer(server.Base() + QLatin1Char('/'));
        client.setTimeLimitMs(c.limitMs);
        client.setCommand(QStringLiteral("cddb read misc 1"));
        QSignalSpy ready(&client, &cFreeDB::CommandReady);
        const long before = PeakMemoryKb(true);
        ASSERT_EQ(client.Start(), 0) << c.name;
        // Far longer than either end takes; the reply itself never ends.
        EXPECT_TRUE(ready.wait(60000)) << c.name;
        EXPECT_EQ(ready.count(), 1) << c.name;
        EXPECT_FALSE(client.RunningToFreeDB()) << c.name;
        EXPECT_TRUE(client.Failure().contains(QLatin1String(c.why)))
            << c.name << ": " << client.Failure().toStdString();
        EXPECT_LT(PeakMemoryKb(false) - before, 64 * 1024) << c.name;
    }
}

// A server that sends the request back to itself for ever: the failure names the loop, not the
// redirect's status.
TEST(CddbClientTest, ARedirectLoopSaysSo) {
    EndlessServer server("HTTP/1.1 302 Found\r\nLocation: /\r\nConnection: close\r\nContent-Length: 0",
                         QByteArray(), 1000);
    ASSERT_FALSE(server.Base().isEmpty());
    cFreeDB client;
    client.setServer(server.Base() + QLatin1Char('/'));
    client.setTimeLimitMs(30000);
    client.setCommand(QStringLiteral("cddb read misc 1"));
    QSignalSpy ready(&client, &cFreeDB::CommandReady);
    ASSERT_EQ(client.Start(), 0);
    EXPECT_TRUE(ready.wait(60000));
    EXPECT_TRUE(client.Failure().contains(QLatin1String("too many redirects")))
        << client.Failure().toStdString();
}

TEST(CddbClientTest, OnlyHttpServersAreAsked) {
    cFreeDB client;
    client.setCommand(QStringLiteral("cddb query 1 1 150 60"));
    for (const char* server : {"file:///etc/", "ftp://host/", "", "http:///"}) {
        client.setServer(QString::fromLatin1(server));
        EXPECT_EQ(client.Start(), cFreeDB::kErrBadServer) << server;
        EXPECT_FALSE(client.RunningToFreeDB());
    }
}

} // namespace

namespace {

// Whether the system says a connection is up, as the check asks first; without one (a machine with
// only its loopback) no server counts as reachable, not even one on this machine.
bool aConnectionIsUp() {
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return false;
    const auto reach = QNetworkInformation::instance()->reachability();
    return reach != QNetworkInformation::Reachability::Disconnected &&
           reach != QNetworkInformation::Reachability::Unknown;
}

// The network check: true for a server that takes the connection (while a connection is up),
// false for a port where nothing listens and for a name that cannot resolve.
TEST(CddbClientTest, CanConnectOnlyToAServerThatAnswers) {
    CddbServer answering([](const QString&) { return CddbServer::Answer{200, "200 ok\r\n"}; });
    const QString refusing = RefusingBase() + QLatin1Char('/');
    const struct {
        QString server;
        bool can;
    } cases[] = {{answering.Address(), aConnectionIsUp()},
                 {refusing, false},
                 {QStringLiteral("http://cddb.invalid/"), false},
                 {QStringLiteral("ftp://127.0.0.1/"), false}};
    for (const auto& c : cases) {
        cFreeDB client;
        client.setServer(c.server);
        EXPECT_EQ(client.CanConnect(), c.can) << c.server.toStdString();
    }
    EXPECT_TRUE(answering.Commands().isEmpty()); // only a connection, no request
}

} // namespace
