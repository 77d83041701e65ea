// The Edit Track window's Download buttons through the real main window and
// its look-ups against the fixture server: a picture the user removed and
// fetched again is shown, stored under a name no removed picture holds and
// kept by Save and after reopening; the grid keeps the user's ticks. The photo
// picker shows at once, fills as the previews come and takes a choice or a
// Cancel before they all came.
#include "appglobals.h"
#include "appmessage.h"
#include "button/tavbutton.h"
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
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QTest>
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

// While the Edit Track window's photo look-up waits for a slow site, the main grid goes on
// showing every tick the user set: the look-up works on the window's track without them.
TEST_F(EditTrackDownload, TheGridKeepsShowingItsTicksWhileThePhotoDownloadRuns) {
    std::vector<qint32> ids;
    for (int i = 1; i <= 10; ++i)
        ids.push_back(
            add({{QStringLiteral("Song %1").arg(i), QStringLiteral("Artist One"), QStringLiteral("Album")}})
                .front());
    server_.serve("/music/artist+one/+images", "<p>no gallery here</p>");
    // The page comes only when the test has seen the grid while the request was out.
    server_.hold = [](const QByteArray& path) { return path == "/music/artist+one/+images"; };
    form->refresh_database_Click();
    ASSERT_EQ(list().GridRowCount(), 10);
    form->select_all_menu_Click();
    grid()->setSelectedRow(5);
    Form3* f = Form3::Instance();
    f->ShowTrack(list().GridRowTrackId(5));
    f->show();
    f->b8WinTabs1_Click(QStringLiteral("artist_info"), 5);
    auto tickedRows = [this] {
        int ticked = 0;
        for (int r = 1; r <= list().GridRowCount(); ++r)
            ticked += list().IsGridRowSelected(r);
        return ticked;
    };
    int samples = 0, fewest = 10, samplesWhileHeld = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        ++samples;
        fewest = std::min(fewest, tickedRows());
        if (!server_.requested.contains(QStringLiteral("/music/artist+one/+images"))) return;
        if (++samplesWhileHeld == 20) server_.release();
    });
    user.start(5);
    QTest::mouseClick(f->TavButton11, Qt::LeftButton);
    user.stop();
    server_.release();
    EXPECT_GE(samplesWhileHeld, 20) << "the page was never asked for";
    EXPECT_EQ(fewest, 10) << "ticks went from the grid during the download";
    EXPECT_EQ(tickedRows(), 10);
    EXPECT_EQ(messages_, QStringList{QStringLiteral("No artist photo found")});
    EXPECT_EQ(server_.requested.count(QStringLiteral("/music/artist+one/+images")), 1);
}

// The photo look-up of the Edit Track window with a gallery of twelve photos whose previews the
// server answers only when the test lets it: what the user sees and clicks while they come.
class PhotoPicker : public EditTrackDownload {
protected:
    static constexpr int kPhotos = 12;

    void SetUp() override {
        EditTrackDownload::SetUp();
        id_ = add({{QStringLiteral("One"), QStringLiteral("Artist One"), QStringLiteral("First Album")}})
                  .front();
        QByteArray page = "<ul class=\"gallery-section\">";
        for (int i = 1; i <= kPhotos; ++i) {
            const QByteArray path = "/p/" + QByteArray::number(i) + ".jpg";
            page += "<li><img src=\"" + server_.base().toUtf8() + path + "\">";
            server_.serve(path, PngBytes(colour(i)), "image/png");
        }
        server_.serve("/music/artist+one/+images", page + "</ul>");
        form->refresh_database_Click();
        grid()->setSelectedRow(1);
        editor_ = Form3::Instance();
        editor_->ShowTrack(id_);
        editor_->show();
        editor_->b8WinTabs1_Click(QStringLiteral("artist_info"), 5); // where the Download Photo button is
    }

    static unsigned colour(int photo) { return 0x101010u * unsigned(photo); }
    static int photoOf(const QString& path) {
        return path.startsWith(QLatin1String("/p/")) ? path.mid(3).chopped(4).toInt() : 0;
    }
    // The tiles whose preview came: the tile shows its photo's colour.
    QList<int> filledTiles() const {
        QList<int> filled;
        for (int i = 0; i < editor_->ListView1->count(); ++i) {
            const QImage tile = editor_->ListView1->item(i)->icon().pixmap(16, 12).toImage();
            if (!tile.isNull() && tile.pixelColor(2, 2) == QColor(colour(i + 1))) filled << i + 1;
        }
        return filled;
    }
    void clickTile(int photo) {
        QListWidget* list = editor_->ListView1;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(photo - 1)).center());
    }
    QStringList previewsAsked() const {
        QStringList asked;
        for (const QString& path : server_.requested)
            if (photoOf(path) > 0) asked << path;
        return asked;
    }

    qint32 id_ = 0;
    Form3* editor_ = nullptr;
};

// The picker shows with a tile for each photo before the first preview came; each preview fills
// its tile as it comes; a choice made while a preview is still out ends the previews there and
// stores the photo chosen.
TEST_F(PhotoPicker, ShowsAtOnceFillsAsThePreviewsComeAndTakesAChoiceBeforeTheyAllCame) {
    // The first three previews come; the fourth is still out when the user chooses.
    server_.hold = [](const QByteArray& path) { return path == "/p/4.jpg"; };
    int tilesAtFirstPreview = -1;
    bool shownAtFirstPreview = false;
    server_.onRequest = [&](const QByteArray& path) {
        if (path != "/p/1.jpg") return;
        shownAtFirstPreview = editor_->Picture1->isVisible();
        tilesAtFirstPreview = editor_->ListView1->count();
    };
    QList<int> filledAtChoice;
    int turns = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        ++turns;
        if (previewsAsked().contains(QStringLiteral("/p/4.jpg")) && editor_->Picture1->isVisible()) {
            user.stop();
            filledAtChoice = filledTiles();
            clickTile(2);
            QTest::mouseClick(editor_->TavButton14, Qt::LeftButton);
        } else if (turns == 2000) {
            server_.release(); // the picker never came while a preview was out: let the run go on
        } else if (turns == 4000) {
            user.stop();
            editor_->hide(); // nor after: the window closed ends the run
        }
    });
    user.start(5);
    QTest::mouseClick(editor_->TavButton11, Qt::LeftButton);
    user.stop();

    EXPECT_TRUE(shownAtFirstPreview);
    EXPECT_EQ(tilesAtFirstPreview, kPhotos);
    EXPECT_EQ(filledAtChoice, (QList<int>{1, 2, 3}));
    // No preview after the one out at the choice was asked for.
    EXPECT_EQ(previewsAsked(), (QStringList{"/p/1.jpg", "/p/2.jpg", "/p/3.jpg", "/p/4.jpg", "/p/2.jpg"}));
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(editor_->Picture1->isVisible());
    const QString stored = Form3::BoxText(editor_->Text3[9]);
    EXPECT_EQ(stored, QStringLiteral("artist+one.JPG"));
    EXPECT_EQ(FileBytes(PictureFolders::PathIn(PictureFolders(CurrentDatabasePath).Artists(), stored)),
              PngBytes(colour(2)));
}

// The wait window's Cancel ends the look-up at once, while a preview is out or while the picker
// waits for a choice: the picker goes, nothing is stored, nothing more is asked.
TEST_F(PhotoPicker, CancelEndsTheLookUpAtOnce) {
    const struct {
        const char* when;
        int held; // the preview still out at the Cancel; 0 when all came
        QStringList asked;
    } cases[] = {
        {"a preview out", 3, {"/p/1.jpg", "/p/2.jpg", "/p/3.jpg"}},
        {"all previews in", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        server_.requested.clear();
        messages_.clear();
        const QByteArray held = c.held ? "/p/" + QByteArray::number(c.held) + ".jpg" : QByteArray();
        server_.hold = [held](const QByteArray& path) { return path == held; };
        QStringList asked = c.asked;
        if (!c.held)
            for (int i = 1; i <= kPhotos; ++i)
                asked << QStringLiteral("/p/%1.jpg").arg(i);
        // The user's turns: Cancel once the picker shows with the preview out (or all in);
        // then the turns the look-up takes to end, counted.
        int turnsAfterCancel = -1;
        int turns = 0;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (++turns == 4000 && turnsAfterCancel < 0) {
                // The picker never came: the window closed ends the run.
                user.stop();
                server_.release();
                editor_->hide();
                return;
            }
            if (turnsAfterCancel >= 0) {
                if (++turnsAfterCancel == 200) {
                    // Not ended: the window closed ends the run, so the next case can run.
                    user.stop();
                    editor_->hide();
                }
                return;
            }
            const bool ready = held.isEmpty() ? filledTiles().size() == kPhotos
                                              : server_.requested.contains(QString::fromLatin1(held));
            if (!ready || !editor_->Picture1->isVisible() || !Form10::IsLoaded()) return;
            QTest::mouseClick(Form10::Instance()->Command1, Qt::LeftButton);
            turnsAfterCancel = 0;
        });
        user.start(5);
        QTest::mouseClick(editor_->TavButton11, Qt::LeftButton);
        user.stop();
        server_.release();

        EXPECT_GE(turnsAfterCancel, 0) << "never cancelled";
        EXPECT_LT(turnsAfterCancel, 200);
        EXPECT_FALSE(editor_->Picture1->isVisible());
        EXPECT_FALSE(Form10::IsLoaded());
        EXPECT_TRUE(Form3::BoxText(editor_->Text3[9]).isEmpty());
        EXPECT_EQ(previewsAsked(), asked);
        EXPECT_TRUE(QDir(PictureFolders(CurrentDatabasePath).Artists()).entryList(QDir::Files).isEmpty());
        if (!editor_->isVisible()) editor_->show();
    }
}

} // namespace
