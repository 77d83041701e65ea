// The look-ups through the real main window: its menu entries, its grid's
// ticks and IDs, its catalogue and its messages (MainWindowWebHost).
#include "appenv.h"
#include "appglobals.h"
#include "appmessage.h"
#include "dao/dao.h"
#include "fixtureserver.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "picturefolders.h"
#include "programtrack.h"
#include "settingsstore.h"
#include "waitwindow.h"
#include "webaddresses.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>

namespace {

// Reads the stored cover name from the database and not from the grid. The text "<no row>" tells a
// lost track from one whose cover is merely empty.
QString coverOf(qint32 id) {
    auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
    auto rs =
        db->OpenRecordset(QStringLiteral("SELECT CoverPicture FROM [MediaFiles] WHERE [ID] = %1").arg(id));
    return rs->Eof() ? QStringLiteral("<no row>") : rs->Value(QStringLiteral("CoverPicture")).toString();
}

} // namespace

TEST(MainWindowRoute, MenuEntriesRunTheLookupsOnTheWindowsGrid) {
    appenv::NewProgramFolder();
    FixtureServer server;
    ASSERT_TRUE(server.listening());
    QStringList messages;
    // Each message is noted and answered with OK instead of being shown. The handler holds a
    // reference to the local list, so the old one is put back at the end of the test.
    const AppMessage::Handler old = AppMessage::SetHandler([&](const MessageRequest& request) {
        messages << request.text;
        return vb::vbOK;
    });
    mainwindowfixture::ExitWatch watch;

    {
        // The inner block destroys the window before the handler is restored and the instance lock
        // released.
        Form1 form;
        ASSERT_TRUE(form.Form_Initialize());
        ASSERT_TRUE(form.Form_Load());
        // Both site settings are written before the first look-up is triggered: music pages come
        // from the local server, while the update check gets an address that cannot answer.
        SettingsStore::Write(QLatin1String(webpages::kMusicSiteSetting), server.base());
        SettingsStore::Write(QLatin1String(webpages::kUpdateSiteSetting), UnreachableBase());
        // Two tracks of the same artist and album, to show that one page and one picture serve
        // both.
        const qint32 first = AddProgramTrack(QStringLiteral("Artist One"), QStringLiteral("First Album"));
        const qint32 second = AddProgramTrack(QStringLiteral("Artist One"), QStringLiteral("First Album"));
        // The image address points back to the same server, so the picture download is recorded as
        // a request too.
        server.serve("/music/artist+one/first+album", "<div class=\"header-avatar-inner-wrap\"><img src=\"" +
                                                          server.base().toUtf8() + "/c/one.jpg\">");
        server.serve("/c/one.jpg", PngBytes(0x123456), "image/png");

        // Nothing ticked: the message, no request.
        form.refresh_database_Click();
        form.MenuAction(QStringLiteral("Download_album_covers"))->trigger();
        EXPECT_EQ(messages, QStringList{"No tracks has been selected"});
        EXPECT_TRUE(server.requested.isEmpty());

        form.select_all_menu_Click();
        form.MenuAction(QStringLiteral("Download_album_covers"))->trigger();
        // Two ticked tracks give exactly two requests, one for the page and one for the picture,
        // and both rows then carry the same file name.
        EXPECT_EQ(server.requested, (QStringList{"/music/artist+one/first+album", "/c/one.jpg"}));
        EXPECT_EQ(coverOf(first).toStdString(), "one.jpg");
        EXPECT_EQ(coverOf(second).toStdString(), "one.jpg");
        EXPECT_TRUE(
            QFileInfo(PictureFolders(CurrentDatabasePath).Covers() + QStringLiteral("/one.jpg")).isFile());
        ASSERT_TRUE(Form10::IsLoaded());
        Form10::Instance()->TavButton1_Click();
        // The list was read again and its rows keep their ticks for the next look-up.
        EXPECT_EQ(form.PosaEinaiSelect(), 2);
        messages.clear();
        form.MenuAction(QStringLiteral("download_Biography_menu"))->trigger();
        EXPECT_TRUE(messages.isEmpty());
        // The biography address keeps the capitals of the name, unlike the cover address above.
        // The request list was never cleared, hence the look at its last entry.
        EXPECT_EQ(server.requested.last().toStdString(), "/music/Artist+One/+wiki");
        ASSERT_TRUE(Form10::IsLoaded());
        Form10::Instance()->TavButton1_Click();

        messages.clear();
        form.MenuAction(QStringLiteral("check_for_updates_menu"))->trigger();
        EXPECT_EQ(messages, QStringList{"Connection with server is not available."});

        mainwindowfixture::Leave(form, watch);
    }
    AppMessage::SetHandler(old);
    Form1::ReleaseInstanceLock();
}
