// Takes pictures of the web look-ups' windows for a person to look at
// (scripts/webscreens.sh runs it under a virtual display): the wait window
// while an album cover is found and at the end of the run, and the Edit Track
// window's artist-photo choice. The real program runs; its sites point at a
// fixture server. PNG files go to CANTORRA_SHOTS_DIR.
#include "appglobals.h"
#include "appmain.h"
#include "dao/dao.h"
#include "edittrackwindow.h"
#include "fixtureserver.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "picturefolders.h"
#include "rownormaliser.h"
#include "settingsstore.h"
#include "waitwindow.h"
#include "webaddresses.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QWidget>

namespace {

QString g_dir;
int g_count = 0;

void shoot(QWidget* w, const QString& name) {
    if (!w) return;
    const QString path =
        QStringLiteral("%1/%2-%3.png").arg(g_dir).arg(++g_count, 2, 10, QLatin1Char('0')).arg(name);
    w->grab().save(path, "PNG");
    fprintf(stderr, "shot %s\n", qPrintable(path));
}

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void addTrack(const std::shared_ptr<dao::Database>& db, int n) {
    auto rs = db->OpenRecordset(QStringLiteral("MediaFiles"));
    rs->AddNew();
    const qint32 id = rs->Value(QStringLiteral("ID")).toInt();
    for (const char* column : {"Year", "Genre", "TrackNo", "Composer", "OriginalArtist", "TagComment",
                               "Copyright", "LinkTo", "Encoder"})
        rs->SetValue(QLatin1String(column), QString());
    rs->SetValue(QStringLiteral("Title"), QStringLiteral("Song number %1 with a long title").arg(n));
    rs->SetValue(QStringLiteral("Artist"), QStringLiteral("Some Artist"));
    rs->SetValue(QStringLiteral("Album"), QStringLiteral("An Album Name"));
    rs->SetValue(QStringLiteral("Format"), QStringLiteral("MP3"));
    rs->SetValue(QStringLiteral("FileName"),
                 QStringLiteral("0%1 song number %1 with a long title.mp3").arg(n));
    rs->SetValue(QStringLiteral("FilePath"), QStringLiteral("/music/Some Artist"));
    rs->SetValue(QStringLiteral("FriendlyFilePathID"),
                 QStringLiteral("/music/Some Artist/0%1 song.mp3").arg(n));
    rs->Update();
    scan::RowRenormaliser(db).Update_Mp3_To_Database(id);
}

void run(Form1& form, FixtureServer& server) {
    settle(300);
    for (const char* site : {webpages::kMusicSiteSetting, webpages::kLyricsSiteSetting})
        SettingsStore::Write(QLatin1String(site), server.base());
    {
        auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
        for (int n = 1; n <= 3; ++n)
            addTrack(db, n);
    }
    QImage cover(300, 300, QImage::Format_RGB32);
    cover.fill(QColor(40, 90, 160));
    for (int y = 60; y < 240; ++y)
        for (int x = 60; x < 240; ++x)
            if ((x / 30 + y / 30) % 2) cover.setPixel(x, y, qRgb(230, 200, 60));
    QByteArray coverBytes;
    {
        QBuffer buffer(&coverBytes);
        buffer.open(QIODevice::WriteOnly);
        cover.save(&buffer, "PNG");
    }
    server.serve("/music/some+artist/an+album+name", "<div class=\"header-avatar-inner-wrap\"><img src=\"" +
                                                         server.base().toUtf8() + "/pics/cover.jpg\">");
    server.serve("/pics/cover.jpg", coverBytes, "image/png");
    server.serve("/music/some+artist/+images", "<ul class=\"gallery-section\"><li><img src=\"" +
                                                   server.base().toUtf8() + "/pics/60x60/photo.jpg\"></ul>");
    server.serve("/pics/ar0/photo.jpg", coverBytes, "image/png");
    server.serve("/pics/60x60/photo.jpg", coverBytes, "image/png");
    form.refresh_database_Click();
    form.select_all_menu_Click();
    settle(300);

    // The wait window once the cover was found (during the pause after it), then at the end.
    bool shotFound = false;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!shotFound && Form10::IsLoaded() && Form10::Instance()->Label4->text() == QLatin1String("1")) {
            shotFound = true;
            shoot(Form10::Instance(), QStringLiteral("waitwindow-found"));
        }
    });
    watch.start();
    form.Download_album_covers_Click();
    settle(200);
    shoot(Form10::Instance(), QStringLiteral("waitwindow-finished"));
    Form10::Instance()->TavButton1_Click();
    settle(200);

    // The photo choice of the Edit Track window: shot while it waits, then OK.
    bool shotChoice = false;
    QObject::disconnect(&watch, nullptr, nullptr, nullptr);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!Form3::IsLoaded()) return;
        Form3* edit = Form3::Instance();
        if (!edit->Picture1->isVisible()) return;
        if (!shotChoice) {
            shotChoice = true;
            settle(100);
            shoot(edit, QStringLiteral("edittrack-photo-choice"));
            if (Form10::IsLoaded()) shoot(Form10::Instance(), QStringLiteral("waitwindow-photo"));
        }
        edit->ListView1->setCurrentRow(0);
        edit->TavButton14_Click();
    });
    QTimer::singleShot(400, &form, [] { Form3::Instance()->TavButton11_Click(); });
    QTimer::singleShot(4000, &form, [] {
        if (!Form3::IsLoaded()) return;
        shoot(Form3::Instance(), QStringLiteral("edittrack-photo-stored"));
        // The photo removed and downloaded again: the same picture, under a new name.
        Form3::Instance()->TavButton7_Click();
        Form3::Instance()->TavButton11_Click();
        settle(200);
        if (!Form3::IsLoaded()) return;
        shoot(Form3::Instance(), QStringLiteral("edittrack-photo-fetched-again"));
        Form3::Instance()->cmdCancel_Click();
    });
    int row = 1;
    form.OpenEditTab(row, 1, 5, QStringLiteral("artist_info"));
    watch.stop();

    // The photo picker of a gallery of eight photos, wide and tall, whose last five previews take
    // their time: the picker at once with the first three, then all eight, then the fifth chosen.
    QByteArray gallery = "<ul class=\"gallery-section\">";
    for (int i = 1; i <= 8; ++i) {
        // Wide and tall photos, as a gallery has them: the tiles keep their size.
        QImage photo(i % 2 ? 200 : 120, i % 2 ? 120 : 200, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(i * 40, 160, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "PNG");
        const QByteArray path = "/gallery/" + QByteArray::number(i) + ".jpg";
        server.serve(path, bytes, "image/png");
        gallery += "<li><img src=\"" + server.base().toUtf8() + path + "\">";
    }
    server.serve("/music/some+artist/+images", gallery + "</ul>");
    server.hold = [](const QByteArray& path) { return path == "/gallery/4.jpg"; };
    int pickerStep = 0;
    QObject::disconnect(&watch, nullptr, nullptr, nullptr);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!Form3::IsLoaded() || !Form3::Instance()->Picture1->isVisible()) return;
        Form3* edit = Form3::Instance();
        if (pickerStep == 0 && server.requested.contains(QStringLiteral("/gallery/4.jpg"))) {
            pickerStep = 1;
            shoot(edit, QStringLiteral("edittrack-picker-previews-coming"));
            server.hold = nullptr;
            server.release();
        } else if (pickerStep == 1 && server.requested.contains(QStringLiteral("/gallery/8.jpg"))) {
            pickerStep = 2;
            settle(300);
            edit->ListView1->setCurrentRow(4);
            shoot(edit, QStringLiteral("edittrack-picker-all-previews"));
            edit->TavButton14_Click();
        }
    });
    watch.start();
    QTimer::singleShot(400, &form, [] {
        Form3::Instance()->TavButton7_Click();
        Form3::Instance()->TavButton11_Click();
    });
    QTimer::singleShot(6000, &form, [] {
        if (!Form3::IsLoaded()) return;
        shoot(Form3::Instance(), QStringLiteral("edittrack-picker-fifth-stored"));
        Form3::Instance()->cmdCancel_Click();
    });
    form.OpenEditTab(row, 1, 5, QStringLiteral("artist_info"));
    watch.stop();

    // The update check against a server that answers 500: its box, shown as the user sees it.
    server.fail("/media.dat", 500);
    SettingsStore::Write(QLatin1String(webpages::kUpdateSiteSetting), server.base());
    const QByteArray autoAnswer = qgetenv("CANTORRA_AUTO_ANSWER");
    qunsetenv("CANTORRA_AUTO_ANSWER");
    QTimer box;
    box.setInterval(50);
    QObject::connect(&box, &QTimer::timeout, [&box] {
        QWidget* shown = QApplication::activeModalWidget();
        if (!shown || !shown->inherits("QMessageBox")) return;
        box.stop();
        settle(200);
        shoot(shown, QStringLiteral("update-check-server-error"));
        QMetaObject::invokeMethod(shown, "accept");
    });
    box.start();
    form.check_for_updates_menu_Click();
    box.stop();
    qputenv("CANTORRA_AUTO_ANSWER", autoAnswer);

    // The biography run's texts, at its end.
    server.serve("/music/Some+Artist/+wiki", "<div class=\"wiki\">A band from somewhere.</div>");
    form.select_all_menu_Click();
    form.download_Biography_menu_Click();
    settle(200);
    shoot(Form10::Instance(), QStringLiteral("waitwindow-biography-finished"));
    Form10::Instance()->TavButton1_Click();

    // A lyrics run whose pages are missing: the failures listed at the end.
    form.download_track_lyrics_Click();
    settle(200);
    shoot(Form10::Instance(), QStringLiteral("waitwindow-failures"));
    Form10::Instance()->TavButton1_Click();

    // The main window's panels with the square cover and photo found above,
    // then with a wide cover and a tall photo.
    if (!form.findChild<QWidget*>(QStringLiteral("Picture4"))->isVisible()) form.show_album_cover_Click();
    if (!form.findChild<QWidget*>(QStringLiteral("Picture1"))->isVisible()) form.show_play_panel_menu_Click();
    auto showRow = [&form] {
        form.refresh_database_Click();
        form.findChild<RozadGridControl*>(QStringLiteral("RozadGrid1"))->setSelectedRow(1);
        form.ShowAlbumCoverPanel();
        auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT MIN([ID]) AS [First] FROM [MediaFiles]"));
        qint32 id = rs->Value(QStringLiteral("First")).toInt();
        form.ShowArtistInfoPanel(id);
        settle(300);
    };
    showRow();
    shoot(&form, QStringLiteral("panels-square"));
    const PictureFolders folders(CurrentDatabasePath);
    QImage wide(640, 240, QImage::Format_RGB32);
    wide.fill(QColor(160, 60, 40));
    for (int x = 0; x < 640; x += 80)
        for (int y = 0; y < 240; ++y)
            wide.setPixel(x, y, qRgb(250, 250, 250));
    wide.save(folders.Covers() + QStringLiteral("/wide.png"), "PNG");
    wide.transformed(QTransform().rotate(90)).save(folders.Artists() + QStringLiteral("/tall.png"), "PNG");
    {
        auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
        db->Execute(QStringLiteral("UPDATE [MediaFiles] SET [CoverPicture] = 'wide.png'"));
        db->Execute(QStringLiteral("UPDATE [Artist] SET [ArtistPicture] = 'tall.png'"));
    }
    showRow();
    shoot(&form, QStringLiteral("panels-wide"));
    form.close();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    g_dir = qEnvironmentVariable("CANTORRA_SHOTS_DIR", QDir::currentPath());
    QDir().mkpath(g_dir);
    FixtureServer server;
    return CantorraMain(app, [&server](Form1& form) {
        QTimer::singleShot(0, &form, [&form, &server] { run(form, server); });
    });
}
