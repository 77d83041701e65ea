// The look-ups against a table of fixture pages as sites really write them:
// character references named and numeric, UTF-8 and Windows-1252 pages with
// accents, failures of every kind with their reasons, sites never set, one
// biography request per artist, and the Edit Track window's look-up of a
// picture it shows removed.
#include "compressedbytes.h"
#include "waitwindow.h"
#include "webaddresses.h"
#include "weblookupfixture.h"

#include "controls.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace webtest {

namespace {

QByteArray lyricsPage(const QByteArray& words) {
    return "<html>Ringtone <b>\"" + words + "\"<script>x</script>";
}

} // namespace

TEST_F(WebLookupTest, TextsAreStoredAsThePageReads) {
    struct Case {
        const char* artist;
        const char* title; // "" for a biography
        QByteArray page;
        QByteArray contentType;
        const char* stored;
    } cases[] = {
        {"Named Refs", "",
         "<div class=\"wiki\">1990 &amp; made &hellip; Caf&eacute; gigs, &#8220;quoted&#8221; &lt;b&gt; "
         "&#x41;&#65 &nbsp;&notit; &copy2020 &bogus; &#0; &#xD800;</div>",
         "text/html; charset=utf-8",
         "1990 & made … Café gigs, “quoted” <b> AA \u00A0¬it; ©2020 &bogus; \uFFFD \uFFFD\r\n"},
        {"Latin Bio", "", "<div class=\"wiki\">Beyonc\xE9 &amp; Zo&euml; \x93sing\x94</div>",
         "text/html; charset=windows-1252", "Beyoncé & Zoë “sing”\r\n"},
        {"Utf Lyrics", "Indian Summer",
         lyricsPage("l'\xC3\xA9t\xC3\xA9 indien\n\xC3\xBCn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9 \xCE\xB1\xCE\xB2\xCE\xB3 "
                    "\xE6\x97\xA5\xE6\x9C\xAC"),
         "text/html; charset=utf-8", "\r\n\"l'été indien\r\nünïcödé αβγ 日本\""},
        {"Ansi Lyrics", "Indian Summer", lyricsPage("l'\xE9t\xE9 indien\r\n\xFCn\xEF" "c\xF6" "d\xE9 \x96 na\xEFve"),
         "text/html; charset=windows-1252", "\r\n\"l'été indien\r\nünïcödé – naïve\""},
        {"Undeclared Ansi", "Song", lyricsPage("Gar\xE7on"), "text/html", "\r\n\"Garçon\""},
        {"Marked Lyrics", "Song",
         lyricsPage("<i>One</i>&nbsp;&eacute;t&eacute;\tend\x01!<br />\nTwo &lt;3 <a href=\"x\">link</a>\r"
                    "Three\n\n\nFour"),
         "text/html; charset=utf-8", "\r\n\"   One    \u00A0été end!      \r\nTwo <3 link\r\nThree\r\nFour\""},
    };
    QVector<qint32> ids;
    for (const Case& c : cases) {
        const QString artist = QString::fromUtf8(c.artist);
        const QString title = QString::fromUtf8(c.title);
        ids << AddTrack({{"Artist", artist}, {"Title", title}});
        const QByteArray path = title.isEmpty()
                                    ? "/music/" + artist.toUtf8().replace(' ', '+') + "/+wiki"
                                    : "/lyrics/" + artist.toLower().remove(' ').toUtf8() + "/" +
                                          title.toLower().remove(' ').toUtf8() + ".html";
        server_.serve(path, c.page, c.contentType);
    }

    commands_->download_Biography_menu_Click();
    commands_->download_track_lyrics_Click();

    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        const QString stored =
            QByteArray(c.title).isEmpty()
                ? ArtistValue(QString::fromUtf8(c.artist), QStringLiteral("Biography")).toString()
                : Value(QStringLiteral("MediaFiles"), ids[i], QStringLiteral("Lyrics")).toString();
        EXPECT_EQ(stored.toStdString(), c.stored) << c.artist;
    }
}

// Every failed item says why: in the status line as it happens, and in one
// line each after "Finished, N failed".
TEST_F(WebLookupTest, FailuresSayWhy) {
    AddTrack({{"Artist", QStringLiteral("Band")}, {"Album", QStringLiteral("Missing")}});
    AddTrack({{"Artist", QStringLiteral("Band")}, {"Album", QStringLiteral("Odd Page")}});
    AddTrack({{"Artist", QStringLiteral("Band")}, {"Album", QStringLiteral("Not A Picture")}});
    AddTrack({{"Artist", QStringLiteral("Band")}, {"Album", QStringLiteral("Good")}});
    server_.serve("/music/band/odd+page", "<html>a page of another shape</html>");
    server_.serve("/music/band/not+a+picture",
                  "<div class=\"header-avatar-inner-wrap\"><img src=\"" + server_.base().toUtf8() + "/p/x.jpg\">");
    server_.serve("/p/x.jpg", "<html>not a picture</html>", "image/jpeg");
    server_.serve("/music/band/good",
                  "<div class=\"header-avatar-inner-wrap\"><img src=\"" + server_.base().toUtf8() + "/p/g.jpg\">");
    server_.serve("/p/g.jpg", PngBytes(0x123456), "image/png");
    // The status line during the pause after each item.
    QStringList statuses;
    host_->onSleep = [&](int) { statuses << Form10::Instance()->lbWait->text(); };

    commands_->Download_album_covers_Click();
    host_->onSleep = nullptr;

    const QString base = server_.base();
    const QStringList lines{"Band - Missing: HTTP status 404 (" + base + "/music/band/missing)",
                            "Band - Odd Page: page not in the expected shape (" + base + "/music/band/odd+page)",
                            "Band - Not A Picture: not a picture (" + base + "/p/x.jpg)"};
    EXPECT_EQ(commands_->LastRun().failures, lines);
    EXPECT_EQ(commands_->LastRun().found, 1);
    EXPECT_EQ(statuses, (QStringList{"Failed: HTTP status 404", "Failed: page not in the expected shape",
                                     "Failed: not a picture", "Searching For Cover Picture"}));
    Form10* window = Form10::Instance();
    EXPECT_EQ(window->lbWait->text().toStdString(), "Finished, 3 failed");
    EXPECT_FALSE(window->FailureList->isHidden());
    EXPECT_EQ(window->FailureList->toPlainText(), lines.join(QLatin1Char('\n')));
    EXPECT_TRUE(window->Label1[0]->isHidden()); // the list stands in the item rows' place

    // A refused connection, for every look-up.
    host_->settings.insert(QLatin1String(webpages::kMusicSiteSetting), UnreachableBase());
    host_->settings.insert(QLatin1String(webpages::kLyricsSiteSetting), UnreachableBase());
    AddTrack({{"Artist", QStringLiteral("Other")}, {"Album", QStringLiteral("Set")}, {"Title", QStringLiteral("Tune")}},
             false);
    host_->ticked = {int(host_->rows.size())};
    for (auto command : {&WebLookupCommands::Download_album_covers_Click, &WebLookupCommands::download_arist_menu_Click,
                         &WebLookupCommands::download_Biography_menu_Click,
                         &WebLookupCommands::download_track_lyrics_Click}) {
        ((*commands_).*command)();
        ASSERT_EQ(commands_->LastRun().failures.size(), 1);
        EXPECT_TRUE(commands_->LastRun().failures.first().startsWith(QStringLiteral("Other")));
        EXPECT_TRUE(commands_->LastRun().failures.first().contains(QStringLiteral(": cannot connect (")))
            << commands_->LastRun().failures.first().toStdString();
        EXPECT_EQ(Form10::Instance()->lbWait->text().toStdString(), "Finished, 1 failed");
    }
    // The next run starts with its item rows back.
    host_->settings.insert(QLatin1String(webpages::kMusicSiteSetting), server_.base());
    bool checked = false;
    server_.onRequest = [&](const QByteArray&) {
        checked = true;
        EXPECT_TRUE(Form10::Instance()->FailureList->isHidden());
        EXPECT_FALSE(Form10::Instance()->Label1[1]->isHidden());
    };
    commands_->download_Biography_menu_Click();
    EXPECT_TRUE(checked);
}

// Compressed pages and pictures are read as decoded; one that inflates past
// the cap (gigabytes from a few megabytes) ends its download at once, and the
// failure says so and names the address.
TEST_F(WebLookupTest, CompressedRepliesAreReadAndABombEndsAtOnce) {
    const qint32 good = AddTrack({{"Artist", QStringLiteral("Zipped")}, {"Title", QStringLiteral("Song")}});
    AddTrack({{"Artist", QStringLiteral("Bomb")}, {"Title", QStringLiteral("Song")}});
    AddTrack({{"Artist", QStringLiteral("Bomb")}, {"Album", QStringLiteral("Cover")}}, false);
    server_.serveEncoded("/lyrics/zipped/song.html", Compressed(lyricsPage("Caf\xC3\xA9 au lait"), 31),
                         "gzip", "text/html; charset=utf-8");
    server_.serveEncoded("/lyrics/bomb/song.html", GzipBomb(512), "gzip"); // 2 GiB from 2 MiB
    server_.serve("/music/bomb/cover", "<div class=\"header-avatar-inner-wrap\"><img src=\"" +
                                           server_.base().toUtf8() + "/p/b.jpg\">");
    server_.serveEncoded("/p/b.jpg", Compressed(QByteArray(64 << 20, '\0'), 15), "deflate", "image/jpeg");

    commands_->download_track_lyrics_Click();
    const QStringList lyricsFailures = commands_->LastRun().failures;
    host_->ticked = {3};
    commands_->Download_album_covers_Click();
    const QStringList coverFailures = commands_->LastRun().failures;

    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), good, QStringLiteral("Lyrics")).toString().toStdString(),
              "\r\n\"Caf\u00e9 au lait\"");
    const QString base = server_.base();
    // Joined, so that a failure prints as text.
    EXPECT_EQ(lyricsFailures.join('\n'), "Bomb - Song: reply too large (" + base + "/lyrics/bomb/song.html)");
    EXPECT_EQ(coverFailures.join('\n'), "Bomb - Cover: reply too large (" + base + "/p/b.jpg)");
    EXPECT_TRUE(CoverFiles().isEmpty());
    // The pauses after each failure and find are the host's, not the clock's.
    EXPECT_FALSE(host_->sleeps.isEmpty());
}

// A server that takes the request and never answers: each look-up gives up
// after its wait and says "timed out", in the status line and in the list.
TEST_F(WebLookupTest, ARequestNeverAnsweredTimesOut) {
    AddTrack({{"Artist", QStringLiteral("Slow")},
              {"Album", QStringLiteral("Set")},
              {"Title", QStringLiteral("Tune")}});
    commands_->setRequestTimeout(200);
    server_.silent = true;
    QStringList statuses;
    host_->onSleep = [&](int) { statuses << Form10::Instance()->lbWait->text(); };
    const struct {
        void (WebLookupCommands::*command)();
        const char* item;
        const char* path;
    } runs[] = {
        {&WebLookupCommands::Download_album_covers_Click, "Slow - Set", "/music/slow/set"},
        {&WebLookupCommands::download_arist_menu_Click, "Slow", "/music/slow/+images"},
        {&WebLookupCommands::download_Biography_menu_Click, "Slow", "/music/Slow/+wiki"},
        {&WebLookupCommands::download_track_lyrics_Click, "Slow - Tune", "/lyrics/slow/tune.html"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.path);
        statuses.clear();
        server_.requested.clear();
        ((*commands_).*run.command)();
        EXPECT_EQ(server_.requested, QStringList{QString::fromLatin1(run.path)});
        const QString line = QString::fromLatin1(run.item) + ": timed out (" + server_.base() +
                             QString::fromLatin1(run.path) + ")";
        EXPECT_EQ(commands_->LastRun().failures, QStringList{line});
        EXPECT_EQ(statuses, QStringList{"Failed: timed out"});
        Form10* window = Form10::Instance();
        EXPECT_EQ(window->lbWait->text().toStdString(), "Finished, 1 failed");
        EXPECT_FALSE(window->FailureList->isHidden());
        EXPECT_EQ(window->FailureList->toPlainText(), line);
    }
}

// A server that takes the request and never answers: Cancel, clicked in the
// wait window a second into the request, ends the run long before the
// request's own time limit, as a cancelled run with nothing counted as failed
// (a run that waited for the limit would count the request as timed out).
TEST_F(WebLookupTest, CancelEndsARequestNeverAnswered) {
    AddTrack({{"Artist", QStringLiteral("Slow")},
              {"Album", QStringLiteral("Set")},
              {"Title", QStringLiteral("Tune")}});
    AddTrack({{"Artist", QStringLiteral("Next")},
              {"Album", QStringLiteral("Set")},
              {"Title", QStringLiteral("Tune")}});
    // A limit that no load on the machine reaches before the click ends the request.
    commands_->setRequestTimeout(60000);
    server_.silent = true;
    bool clicked = false;
    server_.onRequest = [&](const QByteArray&) {
        QTimer::singleShot(1000, [&] {
            ASSERT_TRUE(Form10::IsLoaded());
            QTest::mouseClick(static_cast<QWidget*>(Form10::Instance()->Command1), Qt::LeftButton);
            clicked = true;
        });
    };
    const struct {
        void (WebLookupCommands::*command)();
        const char* path;
    } runs[] = {
        {&WebLookupCommands::Download_album_covers_Click, "/music/slow/set"},
        {&WebLookupCommands::download_arist_menu_Click, "/music/slow/+images"},
        {&WebLookupCommands::download_Biography_menu_Click, "/music/Slow/+wiki"},
        {&WebLookupCommands::download_track_lyrics_Click, "/lyrics/slow/tune.html"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.path);
        server_.requested.clear();
        clicked = false;
        ((*commands_).*run.command)();
        ASSERT_TRUE(clicked);
        EXPECT_TRUE(commands_->LastRun().failures.isEmpty())
            << commands_->LastRun().failures.join('\n').toStdString();
        EXPECT_EQ(server_.requested, QStringList{QString::fromLatin1(run.path)});
        EXPECT_TRUE(commands_->LastRun().cancelled);
        EXPECT_EQ(commands_->LastRun().failed, 0);
        EXPECT_FALSE(Form10::IsLoaded());
        EXPECT_FALSE(commands_->LookupRunning());
    }
}

// A site still at its placeholder is named, with where it is set, before
// anything starts.
TEST_F(WebLookupTest, PlaceholderSitesAreNamedBeforeAnyRequest) {
    AddTrack({{"Artist", QStringLiteral("One")}, {"Album", QStringLiteral("X")}, {"Title", QStringLiteral("T")}});
    host_->selected = 1;
    host_->settings.clear(); // the defaults
    const struct {
        void (WebLookupCommands::*command)();
        const char* setting;
    } runs[] = {
        {&WebLookupCommands::Download_album_covers_Click, webpages::kMusicSiteSetting},
        {&WebLookupCommands::download_arist_menu_Click, webpages::kMusicSiteSetting},
        {&WebLookupCommands::download_Biography_menu_Click, webpages::kMusicSiteSetting},
        {&WebLookupCommands::download_track_lyrics_Click, webpages::kLyricsSiteSetting},
        {&WebLookupCommands::amazon_info_menu_Click, webpages::kStoreSiteSetting},
        {&WebLookupCommands::check_for_updates_menu_Click, webpages::kUpdateSiteSetting},
    };
    for (const auto& run : runs) {
        host_->messages.clear();
        ((*commands_).*run.command)();
        ASSERT_EQ(host_->messages.size(), 1) << run.setting;
        const QString& text = host_->messages.first();
        EXPECT_TRUE(text.contains(QStringLiteral("the setting %1 still names %2")
                                      .arg(QLatin1String(run.setting), webpages::DefaultSite(run.setting))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("in the test's settings"))) << text.toStdString();
        EXPECT_FALSE(Form10::IsLoaded());
        EXPECT_FALSE(commands_->LookupRunning());
    }
    EXPECT_TRUE(host_->opened.isEmpty());
    // The silent check at start-up says nothing and asks nothing.
    host_->messages.clear();
    commands_->Form_Activate(true);
    EXPECT_TRUE(host_->messages.isEmpty());
    EXPECT_TRUE(server_.requested.isEmpty());
}

// Sixteen ticked tracks of one artist are one biography request and, when it
// fails, one failure.
TEST_F(WebLookupTest, OneBiographyRequestPerArtist) {
    for (int i = 0; i < 16; ++i)
        AddTrack({{"Artist", QStringLiteral("Solo")}, {"Title", QStringLiteral("Song %1").arg(i)}});
    AddTrack({{"Artist", QStringLiteral("Duo")}});
    commands_->download_Biography_menu_Click();
    EXPECT_EQ(server_.requested, (QStringList{"/music/Solo/+wiki", "/music/Duo/+wiki"}));
    EXPECT_EQ(commands_->LastRun().looked, 2);
    EXPECT_EQ(commands_->LastRun().failed, 2);
    EXPECT_EQ(Form10::Instance()->Label5->text().toStdString(), "2");
}

// At the end of a run without failures the rows say what it did: no empty
// item captions, no picture caption without a picture.
TEST_F(WebLookupTest, AFinishedRunSaysWhatItDid) {
    AddTrack({{"Artist", QStringLiteral("One")}, {"Album", QStringLiteral("X")}, {"Title", QStringLiteral("T")}});
    AddTrack({{"Artist", QStringLiteral("Two")}, {"Album", QStringLiteral("Y")}, {"Title", QStringLiteral("U")}});
    const QByteArray base = server_.base().toUtf8();
    server_.serve("/music/one/x", "<div class=\"header-avatar-inner-wrap\"><img src=\"" + base + "/c/x.jpg\">");
    server_.serve("/c/x.jpg", PngBytes(0x336699), "image/png");
    server_.serve("/music/one/+images", "<ul class=\"gallery-section\"><li><img src=\"" + base + "/p/a.jpg\"></ul>");
    server_.serve("/p/a.jpg", PngBytes(0x996633), "image/png");
    server_.serve("/music/Two/+wiki", "<div class=\"wiki\">Bio.</div>");
    server_.serve("/music/One/+wiki", "<div class=\"wiki\">Bio.</div>");
    server_.serve("/lyrics/one/t.html", "RINGTONE <B>\"Words<script>");
    server_.serve("/lyrics/two/u.html", "<html>nothing here</html>");
    const struct {
        void (WebLookupCommands::*command)();
        const char* done;
        bool failures;
    } runs[] = {
        {&WebLookupCommands::Download_album_covers_Click, "2 albums looked up, 1 cover stored", true},
        {&WebLookupCommands::download_arist_menu_Click, "2 artists looked up, 1 photo stored", true},
        {&WebLookupCommands::download_Biography_menu_Click, "2 artists looked up, 2 biographies stored", false},
        {&WebLookupCommands::download_track_lyrics_Click, "2 tracks looked up, 1 track's lyrics stored", true},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.done);
        ((*commands_).*run.command)();
        Form10* w = Form10::Instance();
        EXPECT_TRUE(w->Label3->isHidden());
        if (run.failures) {
            // The list of failures stands in the rows' place.
            EXPECT_FALSE(w->FailureList->isHidden());
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(w->Label1[i]->isHidden());
            continue;
        }
        EXPECT_EQ(w->Label1[0]->text().toStdString(), "Done:");
        EXPECT_EQ(w->Label2[0]->text().toStdString(), run.done);
        for (int i = 1; i < 3; ++i) {
            EXPECT_TRUE(w->Label1[i]->isHidden());
            EXPECT_TRUE(w->Label2[i]->isHidden());
        }
    }
    // The same with nothing failed: the second tracks' pages now give their finds.
    server_.serve("/music/two/y", "<div class=\"header-avatar-inner-wrap\"><img src=\"" + base + "/c/y.jpg\">");
    server_.serve("/c/y.jpg", PngBytes(0x123456), "image/png");
    server_.serve("/lyrics/two/u.html", "RINGTONE <B>\"More<script>");
    db_->Execute(QStringLiteral("UPDATE [MediaFiles] SET [CoverPicture] = Null, [Lyrics] = Null"));
    for (const auto& [command, done] :
         {std::pair{&WebLookupCommands::Download_album_covers_Click, "2 albums looked up, 2 covers stored"},
          std::pair{&WebLookupCommands::download_track_lyrics_Click, "2 tracks looked up, 2 tracks' lyrics stored"}}) {
        ((*commands_).*command)();
        Form10* w = Form10::Instance();
        EXPECT_EQ(w->Label1[0]->text().toStdString(), "Done:");
        EXPECT_EQ(w->Label2[0]->text().toStdString(), done);
        EXPECT_TRUE(w->Label1[2]->isHidden());
        EXPECT_TRUE(w->Label3->isHidden());
    }
}

// A biography run names the artist alone: no track, album or picture rows.
TEST_F(WebLookupTest, TextRunsShowTheirOwnRows) {
    AddTrack({{"Artist", QStringLiteral("One")}, {"Album", QStringLiteral("X")}, {"Title", QStringLiteral("T")}});
    struct Seen {
        QStringList captions;
        QStringList values;
        bool picture = false;
    };
    Seen seen;
    server_.onRequest = [&](const QByteArray&) {
        Form10* w = Form10::Instance();
        seen.captions = QStringList{w->Label1[0]->text(), w->Label1[1]->text(), w->Label1[2]->text()};
        seen.values = QStringList{w->Label2[0]->text(), w->Label2[1]->text(), w->Label2[2]->text()};
        seen.picture = !w->Label3->isHidden() || !w->Image1->isHidden();
    };
    commands_->download_Biography_menu_Click();
    EXPECT_EQ(seen.captions, (QStringList{"", "Artist:", ""}));
    EXPECT_EQ(seen.values, (QStringList{"", "One", ""}));
    EXPECT_FALSE(seen.picture);
    commands_->download_track_lyrics_Click();
    EXPECT_EQ(seen.captions, (QStringList{"Track:", "Artist:", "Album:"}));
    EXPECT_FALSE(seen.picture);
    commands_->Download_album_covers_Click();
    EXPECT_EQ(seen.captions, (QStringList{"Track:", "Artist:", "Album:"}));
    EXPECT_TRUE(seen.picture);
}

// The Edit Track window runs a look-up only when its box is empty: a picture
// it shows removed is looked up though the catalogue still names it.
TEST_F(WebLookupTest, EditTrackLooksUpAPictureItShowsRemoved) {
    const qint32 id = AddTrack({{"Artist", QStringLiteral("Artist One")},
                                {"Album", QStringLiteral("First Album")},
                                {"CoverPicture", QStringLiteral("old.jpg")}});
    SetArtist(QStringLiteral("Artist One"), {{"ArtistPicture", QStringLiteral("old.jpg")}});
    server_.serve("/music/artist+one/first+album",
                  "<div class=\"header-avatar-inner-wrap\"><img src=\"" + server_.base().toUtf8() + "/p/new.jpg\">");
    server_.serve("/p/new.jpg", PngBytes(0x336699), "image/png");
    server_.serve("/music/artist+one/+images",
                  "<ul class=\"gallery-section\"><li><img src=\"" + server_.base().toUtf8() + "/p/a.jpg\"></ul>");
    server_.serve("/p/a.jpg", PngBytes(0x996633), "image/jpeg");
    host_->tags.insert(QStringLiteral("Download_album_covers"), QStringLiteral("close"));
    host_->tags.insert(QStringLiteral("download_arist_menu"), QStringLiteral("close"));
    host_->selected = 1; // the Edit Track window's track
    host_->onSleep = [this](int ms) {
        if (ms == 200) host_->choice = 0;
    };

    commands_->Download_album_covers_Click();
    commands_->download_arist_menu_Click();

    EXPECT_EQ(server_.requested, (QStringList{"/music/artist+one/first+album", "/p/new.jpg",
                                              "/music/artist+one/+images", "/p/a.jpg", "/p/a.jpg"}));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("CoverPicture")).toString().toStdString(),
              "new.jpg");
    EXPECT_EQ(ArtistValue(QStringLiteral("Artist One"), QStringLiteral("ArtistPicture")).toString().toStdString(),
              "artist+one.JPG");

    // From the main window a stored picture is kept.
    host_->tags.clear();
    server_.requested.clear();
    commands_->Download_album_covers_Click();
    commands_->download_arist_menu_Click();
    EXPECT_TRUE(server_.requested.isEmpty());
}

} // namespace webtest
