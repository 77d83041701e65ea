// The Edit Track window's Download buttons through the real main window and
// its look-ups against the fixture server: a picture the user removed and
// fetched again is shown, stored under a name no removed picture holds and
// kept by Save and after reopening; the grid keeps the user's ticks.
#include "appglobals.h"
#include "appmessage.h"
#include "edittrackwindow.h"
#include "filebytes.h"
#include "fixtureserver.h"
#include "mainwindow.h"
#include "picturefolders.h"
#include "settingsstore.h"
#include "tracklistpane.h"
#include "tracklistwindow.h"
#include "waitwindow.h"
#include "webaddresses.h"

#include <algorithm>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class EditTrackDownload : public TrackListWindow {
protected:
    void SetUp() override {
        TrackListWindow::SetUp();
        ASSERT_TRUE(server_.listening());
        SettingsStore::Write(QLatin1String(webpages::kMusicSiteSetting), server_.base());
        // The Edit Track window's boxes go through the main window's messages.
        oldMessages_ = AppMessage::SetHandler([this](const MessageRequest& r) {
            messages_ << r.text;
            return vb::vbOK;
        });
    }
    void TearDown() override {
        Form3::Unload();
        Form10::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppMessage::SetHandler(oldMessages_);
        TrackListWindow::TearDown();
    }
    int rowOf(qint32 id) const {
        for (int r = 1; r <= list().GridRowCount(); ++r)
            if (list().GridRowTrackId(r) == id) return r;
        return 0;
    }

    FixtureServer server_;
    AppMessage::Handler oldMessages_;
    QStringList messages_;
};

TEST_F(EditTrackDownload, ARemovedPictureFetchedAgainIsShownStoredAndKept) {
    const std::vector<qint32> ids =
        add({{QStringLiteral("One"), QStringLiteral("Artist One"), QStringLiteral("First Album")},
             {QStringLiteral("Two"), QStringLiteral("Artist One"), QStringLiteral("First Album")},
             {QStringLiteral("Three"), QStringLiteral("Other"), QStringLiteral("Else")}});
    const PictureFolders folders(CurrentDatabasePath);
    const QByteArray cover = PngBytes(0x123456);
    const QByteArray photo = PngBytes(0x654321);
    // The pictures the site gives are those the track already shows.
    ASSERT_TRUE(writeFile(folders.Covers() + QStringLiteral("/front.jpg"), cover));
    ASSERT_TRUE(writeFile(folders.Artists() + QStringLiteral("/artist+one.JPG"), photo));
    db->Execute(
        QStringLiteral("UPDATE [MediaFiles] SET [CoverPicture] = 'front.jpg' WHERE [Album] = 'First Album'"));
    db->Execute(QStringLiteral(
        "UPDATE [Artist] SET [ArtistPicture] = 'artist+one.JPG' WHERE [Artist] = 'Artist One'"));
    const QByteArray base = server_.base().toUtf8();
    server_.serve("/music/artist+one/first+album",
                  "<div class=\"header-avatar-inner-wrap\"><img src=\"" + base + "/c/front.jpg\">");
    server_.serve("/c/front.jpg", cover, "image/png");
    server_.serve("/music/artist+one/+images",
                  "<ul class=\"gallery-section\"><li><img src=\"" + base + "/p/photo.jpg\"></ul>");
    server_.serve("/p/photo.jpg", photo, "image/png");

    form->refresh_database_Click();
    ASSERT_EQ(list().GridRowCount(), 3);
    // The user ticked the two other tracks and edits the second.
    list().TickGridRow(rowOf(ids[0]));
    list().TickGridRow(rowOf(ids[2]));
    grid()->setSelectedRow(rowOf(ids[1]));
    Form3* f = Form3::Instance();
    f->ShowTrack(ids[1]);
    f->show();
    ASSERT_EQ(Form3::BoxText(f->Text1[14]).toStdString(), "front.jpg");

    const auto ticked = [this] {
        QList<qint32> tracks;
        for (int r = 1; r <= list().GridRowCount(); ++r)
            if (list().IsGridRowSelected(r)) tracks << list().GridRowTrackId(r);
        std::sort(tracks.begin(), tracks.end());
        return tracks;
    };

    f->TavButton6_Click();
    f->TavButton9_Click();
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('|')).toStdString();
    const QString newCover = Form3::BoxText(f->Text1[14]);
    EXPECT_FALSE(newCover.isEmpty());
    EXPECT_NE(newCover, QStringLiteral("front.jpg"));
    EXPECT_FALSE(f->Image1->pixmap().isNull());
    EXPECT_EQ(FileBytes(PictureFolders::PathIn(folders.Covers(), newCover)), cover);
    EXPECT_EQ(ticked(), (QList<qint32>{ids[0], ids[2]}));

    // The photo: the choice is made in the window's picker as soon as it shows.
    QTimer pick;
    QObject::connect(&pick, &QTimer::timeout, [f] {
        if (f->Picture1->isHidden() || f->ListView1->count() == 0) return;
        f->ListView1->setCurrentRow(0);
        f->TavButton14_Click();
    });
    pick.start(20);
    f->TavButton7_Click();
    f->TavButton11_Click();
    pick.stop();
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('|')).toStdString();
    const QString newPhoto = Form3::BoxText(f->Text3[9]);
    EXPECT_FALSE(newPhoto.isEmpty());
    EXPECT_NE(newPhoto, QStringLiteral("artist+one.JPG"));
    EXPECT_FALSE(f->Image2->pixmap().isNull());
    EXPECT_EQ(ticked(), (QList<qint32>{ids[0], ids[2]}));

    // Saved, closed and opened again: both pictures are still there.
    f->TavButton8_Click();
    EXPECT_FALSE(Form3::IsLoaded());
    f = Form3::Instance();
    f->ShowTrack(ids[1]);
    EXPECT_EQ(Form3::BoxText(f->Text1[14]), newCover);
    EXPECT_EQ(Form3::BoxText(f->Text3[9]), newPhoto);
    EXPECT_FALSE(f->Image1->pixmap().isNull());
    EXPECT_FALSE(f->Image2->pixmap().isNull());
    EXPECT_EQ(FileBytes(PictureFolders::PathIn(folders.Covers(), newCover)), cover);
    EXPECT_EQ(FileBytes(PictureFolders::PathIn(folders.Artists(), newPhoto)), photo);
}

} // namespace
