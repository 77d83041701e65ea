// The CDDB client against a local server: the address it sends, one request
// at a time, abort, and replies that are not CDDB text.
#include "cddbclient.h"
#include "cddbqueryresponse.h"
#include "cddbserver.h"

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
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusing = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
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
