// The two transfer handlers on replies of the fixture server: a 404 status
// line, a JPEG saved whole, a result page of candidates, a page without the
// cell marker, another content type, and a page kept in the program folder.
#include "filebytes.h"
#include "programfolder.h"
#include "waitwindow.h"
#include "weblookupfixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

namespace webtest {

namespace {

QByteArray jpegBytes() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

const QByteArray kResultPage =
    "<html><table><tr><td class=\"texto9\">&nbsp;The Blue Notes - Night Songs</td></tr>"
    "<tr><td class=\"texto9\">&nbsp;Artist One - First Album</td></tr></table>"
    "<table><tr><td>x</td></tr></table><td class=\"texto9\">&nbsp;Past - End</td></html>";

} // namespace

class InetHandlerTest : public WebLookupTest {
protected:
    // The finished reply of a GET of `path` on the fixture server.
    QNetworkReply* get(const char* path) {
        QNetworkReply* reply =
            network_.get(QNetworkRequest(QUrl(server_.base() + QString::fromLatin1(path))));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        EXPECT_TRUE(reply->isFinished() || finished.wait(10000));
        reply->setParent(&network_);
        return reply;
    }
    QNetworkAccessManager network_;
};

TEST_F(InetHandlerTest, CoverRepliesOfEveryKind) {
    const QByteArray jpeg = jpegBytes();
    server_.serve("/c/front.jpg", jpeg, "image/jpeg");
    server_.fail("/c/missing", 404);
    server_.serve("/c/results", kResultPage, "text/html; charset=iso-8859-1");
    server_.serve("/c/plain", "<html>No such album</html>");
    server_.serve("/c/other", kResultPage, "text/plain");
    server_.serve("/c/fakejpeg", "<html>not a picture</html>", "image/jpeg");
    commands_->SetWebLookupNames(QStringLiteral("Artist One"), QStringLiteral("First/Album"));

    // 404: said in the wait window, nothing saved.
    commands_->Inet_StateChanged(get("/c/missing"));
    ASSERT_TRUE(Form10::IsLoaded());
    EXPECT_EQ(Form10::Instance()->lbWait->text().toStdString(), "Artist/Album Not Found!");
    EXPECT_TRUE(CoverFiles().isEmpty());

    // A JPEG: saved whole as artist "_" album ".jpg", its name kept.
    commands_->Inet_StateChanged(get("/c/front.jpg"));
    EXPECT_EQ(commands_->WebLookupFileName().toStdString(), "Artist One_First~Album.jpg");
    EXPECT_EQ(CoverFiles(), QStringList{"Artist One_First~Album.jpg"});
    EXPECT_EQ(FileBytes(Covers() + QStringLiteral("/Artist One_First~Album.jpg")), jpeg);

    // A result page: one candidate per cell before the second table's end.
    commands_->Inet_StateChanged(get("/c/results"));
    const QString audio = server_.base() + QStringLiteral("/audio/");
    const QList<webpages::CoverCandidate> candidates = commands_->CoverCandidates();
    ASSERT_EQ(candidates.size(), 2);
    EXPECT_EQ(candidates[0].artist, QStringLiteral("The Blue Notes"));
    EXPECT_EQ(candidates[0].album, QStringLiteral("Night Songs"));
    EXPECT_EQ(candidates[0].address, audio + QStringLiteral("t/The_Blue_Notes-Night_Songs-Frontal.jpg"));
    EXPECT_EQ(candidates[1].address, audio + QStringLiteral("a/Artist_One-First_Album-Frontal.jpg"));
    EXPECT_EQ(commands_->WebLookupFileName().toStdString(), "Artist One_First~Album.jpg");

    // A page without the marker, the marker under another content type, and
    // "image/jpeg" that is no picture: the file name emptied, nothing added.
    for (const char* path : {"/c/plain", "/c/other", "/c/fakejpeg"}) {
        commands_->Inet_StateChanged(get("/c/front.jpg"));
        ASSERT_FALSE(commands_->WebLookupFileName().isEmpty());
        commands_->Inet_StateChanged(get(path));
        EXPECT_TRUE(commands_->WebLookupFileName().isEmpty()) << path;
        EXPECT_EQ(commands_->CoverCandidates().size(), 2) << path;
    }
    EXPECT_EQ(CoverFiles(), QStringList{"Artist One_First~Album.jpg"});
}

TEST_F(InetHandlerTest, APageIsKeptInTheProgramFolder) {
    server_.serve("/p/page", "<html>Caf\xe9</html>", "text/html; charset=windows-1252");
    QFile::remove(WebLookupCommands::InetPageFile());
    commands_->SaveInet1PageToFile(get("/p/page"));
    EXPECT_EQ(WebLookupCommands::InetPageFile(), ProgramFolder() + QStringLiteral("/22.TXT"));
    EXPECT_EQ(FileBytes(WebLookupCommands::InetPageFile()), QByteArray("<html>Caf\xc3\xa9</html>\r\n"));
    // The next page replaces it.
    server_.serve("/p/next", "short");
    commands_->SaveInet1PageToFile(get("/p/next"));
    EXPECT_EQ(FileBytes(WebLookupCommands::InetPageFile()), QByteArray("short\r\n"));
}

} // namespace webtest
