/*
 * Drives net::DownloadToFile and net::DownloadToBytes over loopback connections and checks the
 * result code, the HTTP status and what is left in the target file or buffer. TinyHttpServer turns
 * a request path into a canned reply, and a test can add encoded bodies to its table before asking
 * for them. Server and download share one thread, so a reply goes out while the download's event
 * loop runs. The compressed and endless cases also compare peak memory before and after, because a
 * result code alone would not show how much of a body had been held.
 */
#include "compressedbytes.h"
#include "contentdecoding.h"
#include "download.h"
#include "endlessserver.h"
#include "filebytes.h"
#include "peakmemory.h"
#include "refusingport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {

// A tiny HTTP/1.1 server on the loopback interface, answering in the test's
// own thread (the download runs a local event loop that serves it).
class TinyHttpServer : public QObject {
public:
    // Port 0 lets the system pick a free port, so test runs side by side do not collide. The
    // outcome is kept in a field because a gtest ASSERT cannot be used in a constructor; each test
    // asserts it before asking for an address.
    TinyHttpServer() {
        listening = server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // drained until it returns null.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { onRead(s); });
                // Deletion is deferred to the event loop because the socket is still emitting its
                // own signal at this point.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(QLatin1String(path));
    }
    bool listening = false;
    // Gets an entry for every request head parsed, before the answer is chosen, so a followed
    // redirect adds two: "/moved" and then "/file".
    QStringList requested;
    // Bodies sent as they are with a Content-Encoding, by path: {encoding, body}.
    QHash<QByteArray, QPair<QByteArray, QByteArray>> encoded;

private:
    // A request head may arrive in several pieces, so the bytes gather per socket until the blank
    // line that ends it. Until then the method returns and waits for the next readyRead.
    void onRead(QTcpSocket* s) {
        QByteArray& buf = pending[s];
        buf += s->readAll();
        const int end = buf.indexOf("\r\n\r\n");
        if (end < 0) return;
        // "GET /file HTTP/1.1" splits into three parts and part 1 is the path. value(1) gives an
        // empty array when the line has no space, and that ends in the final 404 of answer().
        const QList<QByteArray> requestLine = buf.left(buf.indexOf("\r\n")).split(' ');
        // Removing the entry invalidates buf, which refers into the hash, so the request line has
        // to be copied out first.
        pending.remove(s);
        const QByteArray path = requestLine.value(1);
        requested << QString::fromLatin1(path);
        answer(s, path);
    }

    // Sends one complete reply and closes. Each extra header must bring its own line break, since
    // the blank line that ends the head follows directly. With withLength false the close is the
    // sole mark of the body's end. disconnectFromHost() lets the queued bytes go out before it
    // closes.
    static void reply(QTcpSocket* s, const QByteArray& status, const QByteArray& body,
                      const QByteArray& extraHeaders = QByteArray(), bool withLength = true) {
        QByteArray out = "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + extraHeaders;
        if (withLength) out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        out += "\r\n" + body;
        s->write(out);
        s->disconnectFromHost();
    }

    // The encoded table is looked up first, so a test can override a built-in path, as the
    // compressed test does with "/empty". An encoded path ending in "-nolength" is sent without
    // Content-Length.
    void answer(QTcpSocket* s, const QByteArray& path) {
        if (encoded.contains(path))
            return reply(s, "200 OK", encoded[path].second,
                         "Content-Encoding: " + encoded[path].first + "\r\n", !path.endsWith("-nolength"));
        if (path == "/file") return reply(s, "200 OK", "cover bytes");
        if (path == "/page")
            return reply(s, "200 OK", "<p>Caf\xE9</p>", "Content-Type: text/html; charset=windows-1252\r\n");
        if (path == "/empty") return reply(s, "200 OK", QByteArray());
        if (path == "/nolength") return reply(s, "200 OK", QByteArray(500, 'n'), QByteArray(), false);
        if (path == "/missing") return reply(s, "404 Not Found", "<html>no such page</html>");
        if (path == "/broken") return reply(s, "500 Internal Server Error", "oops");
        if (path == "/moved") return reply(s, "302 Found", QByteArray(), "Location: /file\r\n");
        if (path == "/loop") return reply(s, "302 Found", QByteArray(), "Location: /loop\r\n");
        if (path == "/to-ftp") return reply(s, "302 Found", QByteArray(), "Location: ftp://127.0.0.1/x\r\n");
        // A 3xx status with no Location, so there is nowhere to go on to; the test expects it to
        // count as an HTTP error.
        if (path == "/unfollowed") return reply(s, "304 Not Modified", QByteArray());
        if (path == "/not-http") {
            // Another service's greeting on the port: bytes, but no HTTP reply.
            s->write("SSH-2.0-OpenSSH_9.2p1\r\n");
            s->disconnectFromHost();
            return;
        }
        // Both bodies are 4000 bytes against the tests' cap of 1000. With a length the excess can
        // be seen in the head; without one it shows only by counting what arrives.
        if (path == "/big") return reply(s, "200 OK", QByteArray(4000, 'b'));
        if (path == "/big-nolength") return reply(s, "200 OK", QByteArray(4000, 'b'), QByteArray(), false);
        if (path == "/slow") {
            // Promises 100 bytes, sends 10 and then nothing.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
            // The socket stays open on purpose: a close here would cut the reply short, and the
            // download would no longer have to run into its time limit.
            return;
        }
        reply(s, "404 Not Found", QByteArray());
    }

    QTcpServer server;
    // Bytes of request heads still incomplete, by socket.
    QHash<QTcpSocket*, QByteArray> pending;
};

// A failed ASSERT leaves only this helper, not the calling test, though the test is still marked
// as failed. The file closes, and so is flushed, on return, before a download touches it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Hidden entries are included so that a leftover temporary file with a dot name would show up too.
QStringList folderEntries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// The same target is written four times, first as a new file and then over older content, so each
// step also proves that nothing of the step before remains.
TEST(Download, WritesTheFileAndReplacesAnOldOne) {
    TinyHttpServer http;
    ASSERT_TRUE(http.listening);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("art_temp.tmp"));

    int status = 0;
    EXPECT_EQ(net::DownloadToFile(http.url("/file"), target, {}, &status), net::DownloadOk);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(FileBytes(target), QByteArray("cover bytes"));

    // The old text is longer than the 11 bytes of "cover bytes", so a download that overwrote
    // without truncating would leave a tail behind.
    writeFile(target, "an older page that is much longer than the new one");
    EXPECT_EQ(net::DownloadToFile(http.url("/moved"), target), net::DownloadOk); // redirect followed
    EXPECT_EQ(FileBytes(target), QByteArray("cover bytes"));

    // Without Content-Length the closed connection has to be accepted as the regular end of the
    // body.
    EXPECT_EQ(net::DownloadToFile(http.url("/nolength"), target), net::DownloadOk);
    EXPECT_EQ(FileBytes(target), QByteArray(500, 'n'));
    EXPECT_EQ(net::DownloadToFile(http.url("/empty"), target), net::DownloadOk);
    EXPECT_EQ(FileBytes(target), QByteArray());
    // Shows that the empty reply really left a file, which empty bytes alone might not prove, and
    // that no temporary file stayed beside it.
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("art_temp.tmp")});
}

TEST(Download, FailuresLeaveTheTargetAlone) {
    TinyHttpServer http;
    ASSERT_TRUE(http.listening);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("page.htm"));

    // 1000 bytes lies below the 4000 of the big replies, and 300 ms keeps the wait for the stalled
    // "/slow" reply short.
    net::DownloadOptions small;
    small.maxBytes = 1000;
    net::DownloadOptions quick;
    quick.timeoutMs = 300;

    const struct {
        QString url;
        net::DownloadOptions options;
        int expected;
    } cases[] = {
        {http.url("/missing"), {}, net::DownloadHttpError}, // the 404 page is not the file
        {http.url("/broken"), {}, net::DownloadHttpError},
        {http.url("/unfollowed"), {}, net::DownloadHttpError},
        {http.url("/big"), small, net::DownloadTooLarge},
        {http.url("/big-nolength"), small, net::DownloadTooLarge},
        {http.url("/slow"), quick, net::DownloadTimedOut},
        {http.url("/loop"), {}, net::DownloadTooManyRedirects},
        {http.url("/not-http"), {}, net::DownloadNotUnderstood},
        {http.url("/to-ftp"), {}, net::DownloadHttpError},
        {QStringLiteral("file:///etc/passwd"), {}, net::DownloadUnsupportedScheme},
        {QStringLiteral("ftp://127.0.0.1/x"), {}, net::DownloadUnsupportedScheme},
        {QStringLiteral("/etc/passwd"), {}, net::DownloadUnsupportedScheme},
        {QStringLiteral("javascript:alert(1)"), {}, net::DownloadUnsupportedScheme},
        {QString(), {}, net::DownloadBadAddress},
        {QStringLiteral("http://"), {}, net::DownloadBadAddress},
    };
    for (const auto& c : cases) {
        // Written afresh for each row, so damage done by one row cannot hide or cause a failure in
        // the next.
        writeFile(target, "previous");
        EXPECT_EQ(net::DownloadToFile(c.url, target, c.options), c.expected) << c.url.toStdString();
        EXPECT_EQ(FileBytes(target), QByteArray("previous")) << c.url.toStdString();
        // The single entry also rules out a partial download left next to the target.
        EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("page.htm")}) << c.url.toStdString();
    }
    // Non-http addresses never reach the network.
    EXPECT_FALSE(http.requested.contains(QStringLiteral("/x")));

    // A failed download of a new file leaves nothing behind.
    const QString fresh = dir.filePath(QStringLiteral("fresh.htm"));
    EXPECT_EQ(net::DownloadToFile(http.url("/missing"), fresh), net::DownloadHttpError);
    EXPECT_FALSE(QFile::exists(fresh));
}

TEST(Download, UnwritableTargetAndClosedPort) {
    TinyHttpServer http;
    ASSERT_TRUE(http.listening);
    QTemporaryDir dir;
    // The server would answer this path with 200, so the failure can come only from the target:
    // first a folder that does not exist, then an empty file name.
    EXPECT_EQ(net::DownloadToFile(http.url("/file"), dir.filePath(QStringLiteral("no/such/folder/x"))),
              net::DownloadWriteError);
    EXPECT_EQ(net::DownloadToFile(http.url("/file"), QString()), net::DownloadWriteError);

    const QString target = dir.filePath(QStringLiteral("x"));
    // Expects a code of its own for a connection that fails, distinct from the one "/not-http"
    // gives, where something did answer.
    EXPECT_EQ(net::DownloadToFile(RefusingBase() + QStringLiteral("/file"), target),
              net::DownloadNetworkError);
    EXPECT_FALSE(QFile::exists(target));
}

TEST(Download, IntoMemoryWithTheContentType) {
    TinyHttpServer http;
    ASSERT_TRUE(http.listening);
    QByteArray body;
    QByteArray contentType;
    int status = 0;
    // The body comes back as raw bytes: \xE9 is not converted, and the charset in the content type
    // is what tells a caller how to read it.
    EXPECT_EQ(net::DownloadToBytes(http.url("/page"), &body, {}, &status, &contentType), net::DownloadOk);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body, QByteArray("<p>Caf\xE9</p>"));
    EXPECT_EQ(contentType, QByteArray("text/html; charset=windows-1252"));
    // The buffer still holds the page from the call above, so this also shows that a download
    // replaces the content and does not append.
    EXPECT_EQ(net::DownloadToBytes(http.url("/moved"), &body), net::DownloadOk);
    EXPECT_EQ(body, QByteArray("cover bytes"));

    net::DownloadOptions small;
    small.maxBytes = 1000;
    const struct {
        QString url;
        net::DownloadOptions options;
        int expected;
    } failures[] = {
        {http.url("/missing"), {}, net::DownloadHttpError}, // the 404 page is not the body
        {http.url("/big-nolength"), small, net::DownloadTooLarge},
        {QStringLiteral("file:///etc/passwd"), {}, net::DownloadUnsupportedScheme},
    };
    for (const auto& c : failures) {
        // Filled beforehand because failure differs from the file variant: a target file keeps its
        // old content, a buffer is emptied.
        body = "previous";
        EXPECT_EQ(net::DownloadToBytes(c.url, &body, c.options), c.expected) << c.url.toStdString();
        EXPECT_TRUE(body.isEmpty()) << c.url.toStdString();
    }
}

// Compressed replies are decoded as they arrive; the cap counts the decoded
// bytes, and a reply that inflates past it ends at once, as too large, having
// decoded little more than the cap. A body not in the encoding it names is
// unreadable, not a network failure.
TEST(Download, CompressedRepliesAreDecodedWithinTheCap) {
    TinyHttpServer http;
    ASSERT_TRUE(http.listening);
    // The 400 lines make 8690 bytes, so the split at 1000 further down falls well inside the page.
    QByteArray page;
    for (int i = 0; i < 400; ++i)
        page += "<p>Caf\xC3\xA9 line " + QByteArray::number(i) + "</p>\n";
    // The second argument picks the container: 31 goes out as gzip, while 15 and -15 both go out
    // as deflate, so two forms have to be accepted under that one name.
    const QByteArray gzip = Compressed(page, 31);
    http.encoded["/gzip"] = {"gzip", gzip};
    http.encoded["/gzip-nolength"] = {"x-gzip", gzip};
    http.encoded["/zlib"] = {"deflate", Compressed(page, 15)};
    // The capital letter checks that encoding names are matched without case.
    http.encoded["/bare"] = {"Deflate", Compressed(page, -15)};
    // Two complete gzip streams back to back must decode to one joined page; stopping at the end
    // of the first would yield 1000 bytes.
    http.encoded["/members"] = {"gzip", Compressed(page.left(1000), 31) + Compressed(page.mid(1000), 31)};
    // Zero bytes after the end of the stream are to be ignored, not taken for a broken second one.
    http.encoded["/padded"] = {"gzip", gzip + QByteArray(8, '\0')};
    http.encoded["/identity"] = {"identity", page};
    http.encoded["/empty"] = {"gzip", QByteArray()};
    for (const char* path :
         {"/gzip", "/gzip-nolength", "/zlib", "/bare", "/members", "/padded", "/identity"}) {
        QByteArray body;
        EXPECT_EQ(net::DownloadToBytes(http.url(path), &body), net::DownloadOk) << path;
        EXPECT_EQ(body, page) << path;
    }
    // An empty body under a gzip header counts as an empty success, not as a stream cut short, and
    // still clears the old content.
    QByteArray body = "previous";
    EXPECT_EQ(net::DownloadToBytes(http.url("/empty"), &body), net::DownloadOk);
    EXPECT_TRUE(body.isEmpty());

    // Each body smaller than the cap: 512 MiB of zeros from 512 KiB, 64 MiB from 64 KiB
    // in one deflate stream, some 120 MiB at a ratio that passes for text (about 30),
    // a body cut short, a corrupt one, and encodings never asked for.
    http.encoded["/bomb"] = {"gzip", GzipBomb(128)};
    http.encoded["/bomb-deflate"] = {"deflate", Compressed(QByteArray(64 << 20, '\0'), 15)};
    http.encoded["/dense"] = {"gzip", DenseGzipBomb(4 << 20)};
    // Content-Length matches the half that is sent, so the transfer itself looks complete and only
    // the gzip stream reveals the cut.
    http.encoded["/cut"] = {"gzip", gzip.left(gzip.size() / 2)};
    QByteArray corrupt = gzip;
    // Index 20 lies beyond gzip's fixed 10-byte header, so the format is still recognised and the
    // damage has to be found while decoding.
    corrupt[20] = char(corrupt[20] ^ 0x55);
    http.encoded["/corrupt"] = {"gzip", corrupt};
    http.encoded["/brotli"] = {"br", gzip};
    // The body really is compressed twice, as the header says, yet a list of encodings is expected
    // to be refused.
    http.encoded["/twice"] = {"gzip, gzip", Compressed(gzip, 31)};
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("page.htm"));
    const struct {
        const char* path;
        qint64 cap;
        int expected;
    } failures[] = {
        {"/bomb", 1 << 20, net::DownloadTooLarge},      {"/bomb-deflate", 1 << 20, net::DownloadTooLarge},
        {"/dense", 4 << 20, net::DownloadTooLarge},     {"/cut", 1 << 20, net::DownloadUnreadable},
        {"/corrupt", 1 << 20, net::DownloadUnreadable}, {"/brotli", 1 << 20, net::DownloadUnreadable},
        {"/twice", 1 << 20, net::DownloadUnreadable},
    };
    for (const auto& c : failures) {
        ASSERT_LE(http.encoded[c.path].second.size(), c.cap) << c.path; // only the decoded bytes pass it
        net::DownloadOptions options;
        options.maxBytes = c.cap;
        // Both downloads run between the two readings, so the bound of 64 * 1024 KB, which is 64
        // MiB, covers them together. Inflating "/bomb" in full would take 512 MiB.
        const long before = PeakMemoryKb(true);
        body = "previous";
        EXPECT_EQ(net::DownloadToBytes(http.url(c.path), &body, options), c.expected) << c.path;
        EXPECT_TRUE(body.isEmpty()) << c.path;
        writeFile(target, "previous");
        EXPECT_EQ(net::DownloadToFile(http.url(c.path), target, options), c.expected) << c.path;
        EXPECT_EQ(FileBytes(target), QByteArray("previous")) << c.path;
        // Decoding stopped near the cap: no large part of what the body inflates to was made.
        EXPECT_LT(PeakMemoryKb(false) - before, 64 * 1024) << c.path;
        if (c.expected == net::DownloadTooLarge) {
            // Nor was it made and thrown away: the decoder, handed the whole body at once, stops
            // within one piece of the cap (the work counted, not timed).
            net::ContentDecoder decoder(http.encoded[c.path].first, c.cap);
            QByteArray decoded;
            EXPECT_EQ(decoder.Feed(http.encoded[c.path].second, &decoded), net::ContentDecoder::TooLarge)
                << c.path;
            // Decoded() counts the work done, which may pass the cap by up to 1 MiB. For "/bomb"
            // that means at most 2 MiB of the 512.
            EXPECT_LE(decoder.Decoded(), c.cap + (1 << 20)) << c.path;
            // What is handed out stops exactly at the cap, even where the decoder had worked a
            // little past it.
            EXPECT_EQ(decoded.size(), c.cap) << c.path;
        }
    }
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("page.htm")});
}

// A reply whose body never ends ends at the cap or at the time limit, whatever
// its status: an error page is not read at all, a success at the cap, and a
// body that trickles in below the cap at the limit. Memory stays bounded.
TEST(Download, EndlessRepliesEndAtTheCapOrTheLimit) {
    const QByteArray text(64 * 1024, 'x');
    // One piece is a whole gzip stream of 4 MiB of zeros. Against the 4 MiB cap the first piece
    // just fits, and the next one passes it.
    const QByteArray gzip = Compressed(QByteArray(4 << 20, '\0'), 31);
    // The limits are set so that one cause can end each row. Error pages get a cap and a time they
    // should not reach, the successes get 60 seconds so that the cap strikes first, and the
    // trickle, at a byte per 20 ms, gets about 15 bytes in its 300 ms, far below 32 MiB.
    const struct {
        const char* name;
        QByteArray head;
        QByteArray piece;
        int pauseMs;
        qint64 cap;
        int timeoutMs;
        int expected;
        int status;
    } cases[] = {
        {"error page", "HTTP/1.1 404 Not Found\r\nContent-Type: text/html", text, 0, 32 << 20, 3000,
         net::DownloadHttpError, 404},
        {"server error", "HTTP/1.1 500 Internal Server Error", text, 0, 32 << 20, 3000,
         net::DownloadHttpError, 500},
        {"compressed error page", "HTTP/1.1 404 Not Found\r\nContent-Encoding: gzip", gzip, 0, 32 << 20, 3000,
         net::DownloadHttpError, 404},
        {"success", "HTTP/1.1 200 OK", text, 0, 4 << 20, 60000, net::DownloadTooLarge, 200},
        {"compressed success", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip", gzip, 0, 4 << 20, 60000,
         net::DownloadTooLarge, 200},
        {"trickle", "HTTP/1.1 200 OK", "t", 20, 32 << 20, 300, net::DownloadTimedOut, 200},
    };
    for (const auto& c : cases) {
        EndlessServer server(c.head, c.piece, c.pauseMs);
        // An empty base address is taken to mean that the server did not start.
        ASSERT_FALSE(server.Base().isEmpty()) << c.name;
        net::DownloadOptions options;
        options.maxBytes = c.cap;
        options.timeoutMs = c.timeoutMs;
        const long before = PeakMemoryKb(true);
        QByteArray body = "previous";
        int status = 0;
        EXPECT_EQ(net::DownloadToBytes(server.Base() + QStringLiteral("/x"), &body, options, &status),
                  c.expected)
            << c.name;
        // The status is reported on failure as well: 200 stands beside both "too large" and "timed
        // out", since the head had arrived before the limit struck.
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_TRUE(body.isEmpty()) << c.name;
        // Held: at most the cap and what sits in the connection's buffers, never the flood.
        EXPECT_LT(PeakMemoryKb(false) - before, 64 * 1024) << c.name;
    }
}
