// The look-ups against a fixture server: the exact request paths, what is
// stored where, failures, cancel, the one-at-a-time guard, the Edit Track
// photo choice and the web-store search.
#include "filebytes.h"
#include "waitwindow.h"
#include "weblookupfixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include "controls.h"

namespace webtest {

namespace {

// A page in the shape the cover look-up reads, the picture standing inside the avatar block. The
// address goes in exactly as given, so a test can pass one with escaped slashes or one that is no
// web address.
QByteArray coverPage(const QString& address) {
    return "<html><div class=\"header-avatar-inner-wrap\"><img src=\"" + address.toUtf8() +
           "\"></div></html>";
}

// A gallery page with one list item per address, in the order given. That order counts: the photo
// choice numbers its tiles by it.
QByteArray galleryPage(const QStringList& addresses) {
    QByteArray page = "<html><ul class=\"gallery-section\">";
    for (const QString& a : addresses)
        page += "<li><img src=\"" + a.toUtf8() + "\"></li>";
    return page + "</ul></html>";
}

// A look-up command, with what a failure names it by.
struct NamedLookup {
    const char* what;
    // A pointer to the member function, so that one loop can put several look-ups through the same
    // checks.
    void (WebLookupCommands::*command)();
};

} // namespace

// Names from tags reach the sites as one path segment each.
TEST_F(WebLookupTest, RequestPathsForNamesOfEveryKind) {
    // A slash, question mark, hash or percent sign left as it is would split the path, start a
    // query or a fragment, or read as an escape. Each must arrive escaped, as in "ac%2Fdc" and
    // "100%25".
    const char* names[] = {"Blue Harbour Trio", "AC/DC", "a?b#c", "100%"};
    for (const char* name : names)
        AddTrack({{"Artist", QString::fromUtf8(name)},
                  {"Album", QStringLiteral("Greatest Hits")},
                  {"Title", QString::fromUtf8(name) + QStringLiteral(" Song")}});

    // The paths differ by look-up. Covers and photos ask in lower case with "+" for a blank,
    // biographies keep the letter case of the tag, and lyrics use lower case with the blanks taken
    // out, so "Blue Harbour Trio" becomes "blueharbourtrio".
    struct Run {
        void (WebLookupCommands::*command)();
        QStringList paths;
    } runs[] = {
        {&WebLookupCommands::Download_album_covers_Click,
         {"/music/blue+harbour+trio/greatest+hits", "/music/ac%2Fdc/greatest+hits",
          "/music/a%3Fb%23c/greatest+hits", "/music/100%25/greatest+hits"}},
        {&WebLookupCommands::download_arist_menu_Click,
         {"/music/blue+harbour+trio/+images", "/music/ac%2Fdc/+images", "/music/a%3Fb%23c/+images",
          "/music/100%25/+images"}},
        {&WebLookupCommands::download_Biography_menu_Click,
         {"/music/Blue+Harbour+Trio/+wiki", "/music/AC%2FDC/+wiki", "/music/a%3Fb%23c/+wiki",
          "/music/100%25/+wiki"}},
        {&WebLookupCommands::download_track_lyrics_Click,
         {"/lyrics/blueharbourtrio/blueharbourtriosong.html", "/lyrics/ac%2Fdc/ac%2Fdcsong.html",
          "/lyrics/a%3Fb%23c/a%3Fb%23csong.html", "/lyrics/100%25/100%25song.html"}},
    };
    for (const Run& run : runs) {
        server_.requested.clear();
        ((*commands_).*run.command)();
        // Compares order as well as content: the rows are asked for in the order they were added.
        EXPECT_EQ(server_.requested, run.paths);
        // Every page was missing: each is a failure, none was found.
        EXPECT_EQ(commands_->LastRun().found, 0);
        EXPECT_EQ(commands_->LastRun().failed, 4);
        // Asserted before the window is used, because Instance() would load a fresh window if the
        // run had left none.
        ASSERT_TRUE(Form10::IsLoaded());
        EXPECT_EQ(Form10::Instance()->lbWait->text().toStdString(), "Finished, 4 failed");
    }
}

// Four tracks, two of them ticked. The cover found for the album must also reach its unticked
// track, but not the track of another album by the same artist.
TEST_F(WebLookupTest, CoverLandsInCoversAndEveryTrackOfTheAlbum) {
    const qint32 first =
        AddTrack({{"Artist", QStringLiteral("Artist One")}, {"Album", QStringLiteral("First Album")}});
    const qint32 unticked =
        AddTrack({{"Artist", QStringLiteral("Artist One")}, {"Album", QStringLiteral("First Album")}}, false);
    const qint32 third =
        AddTrack({{"Artist", QStringLiteral("Artist One")}, {"Album", QStringLiteral("First Album")}});
    const qint32 other =
        AddTrack({{"Artist", QStringLiteral("Artist One")}, {"Album", QStringLiteral("Other")}}, false);
    // The page gives the address with backslashes before its slashes and the extension in
    // capitals. The request must drop the backslashes and use ".jpg", while the name "One" keeps
    // its capital.
    server_.serve("/music/artist+one/first+album",
                  coverPage(server_.base() + QStringLiteral("\\/pics\\/One.JPG")));
    server_.serve("/pics/One.jpg", PngBytes(0x336699), "image/png");

    commands_->Download_album_covers_Click();

    // Two ticked tracks share the album, yet its page and its picture are each fetched once.
    EXPECT_EQ(server_.requested, (QStringList{"/music/artist+one/first+album", "/pics/One.jpg"}));
    EXPECT_EQ(CoverFiles(), QStringList{"One.jpg"});
    EXPECT_EQ(FileBytes(Covers() + QStringLiteral("/One.jpg")), PngBytes(0x336699));
    for (const qint32 id : {first, unticked, third})
        EXPECT_EQ(
            Value(QStringLiteral("MediaFiles"), id, QStringLiteral("CoverPicture")).toString().toStdString(),
            "One.jpg");
    EXPECT_TRUE(
        Value(QStringLiteral("MediaFiles"), other, QStringLiteral("CoverPicture")).toString().isEmpty());
    EXPECT_EQ(commands_->LastRun().found, 1);
    EXPECT_EQ(commands_->LastRun().failed, 0);
    // The grid is refreshed once for the run, and there is one pause of 500 ms for the one album
    // found.
    EXPECT_EQ(host_->refreshes, 1);
    EXPECT_EQ(host_->sleeps, QList<int>{500});
    ASSERT_TRUE(Form10::IsLoaded());
    Form10* window = Form10::Instance();
    EXPECT_EQ(window->lbWait->text().toStdString(), "Finished");
    // The count is of albums, not tracks: two ticked tracks of one album give "1 / 1".
    EXPECT_EQ(window->Label5->text().toStdString(), "1 / 1");
    EXPECT_EQ(window->Label4->text().toStdString(), "1");
    EXPECT_FALSE(window->TavButton1->isHidden());

    // The album has its cover now: a second run asks nothing.
    server_.requested.clear();
    commands_->Download_album_covers_Click();
    EXPECT_TRUE(server_.requested.isEmpty());
}

TEST_F(WebLookupTest, ACoverOfTheSameNameIsNeverOverwritten) {
    ASSERT_TRUE(QFile(Covers() + QStringLiteral("/cover.jpg")).open(QIODevice::WriteOnly));
    {
        // The inner block closes the file before the look-up runs, so its bytes are on disk when
        // the new cover meets the name.
        QFile existing(Covers() + QStringLiteral("/cover.jpg"));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write(PngBytes(0x111111));
    }
    const qint32 id =
        AddTrack({{"Artist", QStringLiteral("Artist Two")}, {"Album", QStringLiteral("Live Set")}});
    // The stored name comes from the last part of the address, here "cover.jpg", which the folder
    // already holds.
    server_.serve("/music/artist+two/live+set", coverPage(server_.base() + QStringLiteral("/a/cover.jpg")));
    server_.serve("/a/cover.jpg", PngBytes(0x222222), "image/png");

    commands_->Download_album_covers_Click();

    EXPECT_EQ(FileBytes(Covers() + QStringLiteral("/cover.jpg")), PngBytes(0x111111));
    // The catalogue must name the file really written. Had it kept "cover.jpg", the track would
    // show the older, unrelated picture.
    EXPECT_EQ(
        Value(QStringLiteral("MediaFiles"), id, QStringLiteral("CoverPicture")).toString().toStdString(),
        "cover (2).jpg");
    EXPECT_EQ(FileBytes(Covers() + QStringLiteral("/cover (2).jpg")), PngBytes(0x222222));
}

// A picture that did not arrive, is no picture, or lies at an address that is
// not a web address is a failure: nothing stored, nothing counted as found.
TEST_F(WebLookupTest, PicturesThatFailAreFailures) {
    // A null picturePath means the server holds nothing for that row, and the missing web picture
    // then fails with status 404. The relative address does have a real picture behind it, so its
    // failure can come from nothing but the form of the address.
    struct Case {
        const char* album;
        QString address;
        const char* picturePath;
        QByteArray pictureBytes;
    } cases[] = {
        {"Missing", server_.base() + QStringLiteral("/pics/missing.jpg"), nullptr, {}},
        {"Not A Picture", server_.base() + QStringLiteral("/pics/page.jpg"), "/pics/page.jpg",
         "<html>hi</html>"},
        {"Local File", QStringLiteral("file:///etc/hostname.jpg"), nullptr, {}},
        {"Relative", QStringLiteral("/pics/rel.jpg"), "/pics/rel.jpg", PngBytes(0x1)},
    };
    QVector<qint32> ids;
    for (const Case& c : cases) {
        ids << AddTrack({{"Artist", QStringLiteral("Band")}, {"Album", QString::fromUtf8(c.album)}});
        // Builds the path by the rule of the cover look-up, lower case with "+" for blanks: "Not A
        // Picture" is served at /music/band/not+a+picture.
        server_.serve("/music/band/" + QString::fromUtf8(c.album).toLower().replace(' ', '+').toUtf8(),
                      coverPage(c.address));
        if (c.picturePath) server_.serve(c.picturePath, c.pictureBytes, "image/jpeg");
    }

    commands_->Download_album_covers_Click();

    EXPECT_EQ(commands_->LastRun().looked, 4);
    EXPECT_EQ(commands_->LastRun().found, 0);
    EXPECT_EQ(commands_->LastRun().failed, 4);
    // A failure reads artist, album, reason and then the address concerned in brackets, listed in
    // the order of the rows.
    EXPECT_EQ(commands_->LastRun().failures,
              (QStringList{"Band - Missing: HTTP status 404 (" + server_.base() + "/pics/missing.jpg)",
                           "Band - Not A Picture: not a picture (" + server_.base() + "/pics/page.jpg)",
                           "Band - Local File: picture address not a web address (file:///etc/hostname.jpg)",
                           "Band - Relative: picture address not a web address (/pics/rel.jpg)"}));
    EXPECT_TRUE(CoverFiles().isEmpty());
    for (const qint32 id : ids)
        EXPECT_TRUE(
            Value(QStringLiteral("MediaFiles"), id, QStringLiteral("CoverPicture")).toString().isEmpty());
    // The server would have answered this path, so its absence shows that the address was refused
    // before any request went out.
    EXPECT_FALSE(server_.requested.contains(QStringLiteral("/pics/rel.jpg")));
    EXPECT_EQ(host_->sleeps, (QList<int>{500, 500, 500, 500})); // each failure is shown a moment
    EXPECT_EQ(Form10::Instance()->Label4->text().toStdString(), "0");
    EXPECT_EQ(Form10::Instance()->lbWait->text().toStdString(), "Finished, 4 failed");
}

TEST_F(WebLookupTest, ArtistPhotoFromTheGallery) {
    AddTrack({{"Artist", QStringLiteral("Artist One")}});
    AddTrack({{"Artist", QStringLiteral("Artist One")}});
    AddTrack({{"Artist", QStringLiteral("AC/DC")}});
    AddTrack({{"Artist", QStringLiteral("None of the Above")}});
    AddTrack({{"Artist", QStringLiteral("Has Photo")}});
    // An artist who already has a photo is not asked for, and the stored name must come through
    // the run unchanged.
    SetArtist(QStringLiteral("Has Photo"), {{"ArtistPicture", QStringLiteral("old.jpg")}});
    const QString pics = server_.base() + QStringLiteral("/pics/");
    // Of these three addresses the middle one is fetched, with ".jpg" added because it has no
    // extension. The .png before it and the .gif after it are passed over.
    server_.serve("/music/artist+one/+images",
                  galleryPage({pics + "a.png", pics + "serve/126/1234", pics + "b.gif"}));
    server_.serve("/pics/serve/126/1234.jpg", PngBytes(0x445566), "image/jpeg");
    server_.serve("/music/ac%2Fdc/+images", galleryPage({pics + "ac.jpg"}));
    server_.serve("/pics/ac.jpg", PngBytes(0x778899), "image/jpeg");
    // For this name the page is asked for but its picture is not, although the server has one. The
    // artist stays without a photo and counts neither as found nor as failed.
    server_.serve("/music/none+of+the+above/+images", galleryPage({pics + "none.jpg"}));
    server_.serve("/pics/none.jpg", PngBytes(0x1), "image/jpeg");

    commands_->download_arist_menu_Click();

    // Artist One has two tracks but is asked for once, and Has Photo does not appear at all.
    EXPECT_EQ(server_.requested,
              (QStringList{"/music/artist+one/+images", "/pics/serve/126/1234.jpg", "/music/ac%2Fdc/+images",
                           "/pics/ac.jpg", "/music/none+of+the+above/+images"}));
    EXPECT_EQ(
        ArtistValue(QStringLiteral("Artist One"), QStringLiteral("ArtistPicture")).toString().toStdString(),
        "artist+one.JPG");
    // The file is named after the artist, not after the address: lower case, "+" for a blank and
    // ".JPG". The slash of AC/DC cannot stand in a file name and becomes "~".
    EXPECT_EQ(FileBytes(Artists() + QStringLiteral("/artist+one.JPG")), PngBytes(0x445566));
    EXPECT_EQ(ArtistValue(QStringLiteral("AC/DC"), QStringLiteral("ArtistPicture")).toString().toStdString(),
              "ac~dc.JPG");
    EXPECT_TRUE(ArtistValue(QStringLiteral("None of the Above"), QStringLiteral("ArtistPicture"))
                    .toString()
                    .isEmpty());
    EXPECT_EQ(
        ArtistValue(QStringLiteral("Has Photo"), QStringLiteral("ArtistPicture")).toString().toStdString(),
        "old.jpg");
    EXPECT_EQ(QDir(Artists()).entryList(QDir::Files, QDir::Name),
              (QStringList{"ac~dc.JPG", "artist+one.JPG"}));
    Form10* window = Form10::Instance();
    EXPECT_EQ(window->windowTitle().toStdString(), "Download Artists Photo");
    EXPECT_EQ(window->Label100->text().toStdString(), "Artists Photo Found:");
    // Four different artists are ticked and three are looked up, as one already has a photo. Two
    // photos are found.
    EXPECT_EQ(window->Label5->text().toStdString(), "3 / 4");
    EXPECT_EQ(window->Label4->text().toStdString(), "2");
    EXPECT_EQ(commands_->LastRun().failed, 0);
}

// The marker of the gallery is there but no picture address follows it and the block is not
// closed. The search must come to an end without a photo or a stray file.
TEST_F(WebLookupTest, GallerySectionWithoutAddressesStoresNothing) {
    AddTrack({{"Artist", QStringLiteral("Artist One")}});
    server_.serve("/music/artist+one/+images", "<div class=\"gallery-section\"> nothing here");
    commands_->download_arist_menu_Click();
    EXPECT_TRUE(
        ArtistValue(QStringLiteral("Artist One"), QStringLiteral("ArtistPicture")).toString().isEmpty());
    EXPECT_EQ(commands_->LastRun().found, 0);
    EXPECT_TRUE(QDir(Artists()).entryList(QDir::Files).isEmpty());
}

// Each page is cut from the wiki marker to the closing div. Then character references are decoded,
// tags removed and blanks at the end trimmed, and a line end is added: "Caf&#233; <b>crowd</b> "
// ends as "Café crowd" and a line end.
TEST_F(WebLookupTest, BiographyStoredAsCutAndCleaned) {
    // The content type matters to the result. The Latin page takes its charset from this header,
    // so byte E9 becomes "é" and bytes 93 and 94 become curly quotes; the Utf page has a bare
    // "text/html" and names its charset in a meta tag instead.
    struct Case {
        const char* artist;
        QByteArray page;
        QByteArray contentType;
        const char* biography;
    } cases[] = {
        {"Artist One", "<div class=\"wiki\">Some text. Caf&#233; <b>crowd</b> </div>", "text/html",
         "Some text. Café crowd\r\n"},
        {"Latin Page", "<div class=\"wiki\">Beyonc\xE9 sings \x93loud\x94</div>",
         "text/html; charset=windows-1252", "Beyoncé sings “loud”\r\n"},
        {"Utf Page", "<meta charset=\"utf-8\"><div class=\"wiki\">Caf\xC3\xA9 band</div>", "text/html",
         "Café band\r\n"},
        {"No Marker", "<div class=\"WIKI\">Nope</div>", "text/html", ""},
        {"Only A Reference", "<div class=\"wiki\">&#169;</div>", "text/html", "©\r\n"},
        {"Only A Tag", "<div class=\"wiki\"><b> </b></div>", "text/html", ""}, // cleans away to nothing
    };
    for (const Case& c : cases) {
        AddTrack({{"Artist", QString::fromUtf8(c.artist)}});
        // The biography path keeps the letter case, so the artist's name is not lowered here;
        // blanks still become "+".
        server_.serve("/music/" + QByteArray(c.artist).replace(' ', '+') + "/+wiki", c.page, c.contentType);
    }
    AddTrack({{"Artist", QStringLiteral("Filled")}});
    // A biography already stored keeps its artist out of the run: the six requests checked below
    // are those of the table alone.
    SetArtist(QStringLiteral("Filled"), {{"Biography", QStringLiteral("Known.")}});

    commands_->download_Biography_menu_Click();

    for (const Case& c : cases)
        EXPECT_EQ(
            ArtistValue(QString::fromUtf8(c.artist), QStringLiteral("Biography")).toString().toStdString(),
            c.biography)
            << c.artist;
    EXPECT_EQ(ArtistValue(QStringLiteral("Filled"), QStringLiteral("Biography")).toString().toStdString(),
              "Known.");
    EXPECT_EQ(server_.requested.size(), 6);
    EXPECT_EQ(commands_->LastRun().looked, 6);
    // Four of six: the page without the marker fails, and the one that cleans away to nothing is
    // neither found nor failed.
    EXPECT_EQ(commands_->LastRun().found, 4);
    // The page without the marker is not the page the look-up knows: a failure with its reason.
    EXPECT_EQ(commands_->LastRun().failures, QStringList{"No Marker: page not in the expected shape (" +
                                                         server_.base() + "/music/No+Marker/+wiki)"});
    // The list has five pauses for six look-ups: 900 ms after each biography found, 500 ms after
    // the failure, and none for the page that cleaned away to nothing.
    EXPECT_EQ(host_->sleeps, (QList<int>{900, 900, 900, 500, 900})); // 500: the failure shown a moment
    Form10* window = Form10::Instance();
    // The biography run shows a bare count here, without the total that the cover and photo runs
    // add after a slash.
    EXPECT_EQ(window->Label5->text().toStdString(), "6");
    EXPECT_EQ(window->Label4->text().toStdString(), "4");
    EXPECT_EQ(window->lbWait->text().toStdString(), "Finished, 1 failed");
}

TEST_F(WebLookupTest, LyricsStoredAsCutAndCleaned) {
    const qint32 id =
        AddTrack({{"Artist", QStringLiteral("The Blue Notes")}, {"Title", QStringLiteral("Night Train")}});
    const qint32 filled = AddTrack({{"Artist", QStringLiteral("The Blue Notes")},
                                    {"Title", QStringLiteral("Other")},
                                    {"Lyrics", QStringLiteral("Known")}});
    // The words are taken from the opening quote after the Ringtone marker up to the script tag.
    // The "~" after the escaped bytes is needed in the source: "e" is a hex digit and would
    // otherwise be read as part of the escape before it.
    server_.serve("/lyrics/thebluenotes/nighttrain.html",
                  "<html>Ringtone <b>\"Line one<br />\nLine two\n\n  \nCaf\xC3\xA9~end\"<script>x</script>",
                  "text/html; charset=utf-8");

    commands_->download_track_lyrics_Click();

    EXPECT_EQ(server_.requested, QStringList{"/lyrics/thebluenotes/nighttrain.html"});
    // The text starts with a line end, the six characters of the br tag leave six blanks, and the
    // empty and blank lines between "Line two" and the last line are gone.
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("Lyrics")).toString().toStdString(),
              "\r\n\"Line one      \r\nLine two\r\nCafé~end\"");
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), filled, QStringLiteral("Lyrics")).toString().toStdString(),
              "Known");
    EXPECT_EQ(Form10::Instance()->windowTitle().toStdString(), "Download Track Lyrics");
    EXPECT_EQ(Form10::Instance()->Label6->text().toStdString(), "Tracks Checked:");
    EXPECT_EQ(Form10::Instance()->Label100->text().toStdString(), "Track Lyrics Found:");
}

// Both tracks have the same title and the readable artist comes first. If the artist's name were
// carried over from one row to the next, the second track would ask for the same page and be given
// the wrong words.
TEST_F(WebLookupTest, ATrackWhoseArtistCannotBeReadGetsNoLyricsOfAnother) {
    const qint32 good =
        AddTrack({{"Artist", QStringLiteral("Good Artist")}, {"Title", QStringLiteral("Song")}});
    const qint32 orphan =
        AddTrack({{"Artist", QStringLiteral("Lost Artist")}, {"Title", QStringLiteral("Song")}});
    // Points the track at an artist ID that is meant to have no row, so the track itself reads
    // well but its artist does not.
    db_->Execute(QStringLiteral("UPDATE [MediaFiles] SET [ArtistID] = 99999 WHERE [ID] = %1").arg(orphan));
    // The markers are in capitals here and must still be recognised, unlike the wiki marker of the
    // biography page, whose letter case counts.
    server_.serve("/lyrics/goodartist/song.html", "RINGTONE <B>\"Good words<script>");

    commands_->download_track_lyrics_Click();

    // One request, not two: the second track must not lead to any page, not even one with an empty
    // artist in its path.
    EXPECT_EQ(server_.requested, QStringList{"/lyrics/goodartist/song.html"});
    EXPECT_FALSE(Value(QStringLiteral("MediaFiles"), good, QStringLiteral("Lyrics")).toString().isEmpty());
    EXPECT_TRUE(Value(QStringLiteral("MediaFiles"), orphan, QStringLiteral("Lyrics")).toString().isEmpty());
}

// A track of no artist ("Unknown", in any letter case) is passed over by every look-up that asks
// by the artist: nothing is asked of the site and nothing is counted as looked up.
TEST_F(WebLookupTest, ATrackOfNoArtistIsPassedOverByEveryLookupByArtist) {
    AddTrack({{"Artist", QStringLiteral("UNKNOWN")},
              {"Title", QStringLiteral("Song")},
              {"Album", QStringLiteral("X")}});
    // The cover look-up is left out of this table; the three listed here are run one after another
    // on the same track.
    const NamedLookup runs[] = {
        {"photos", &WebLookupCommands::download_arist_menu_Click},
        {"biography", &WebLookupCommands::download_Biography_menu_Click},
        {"lyrics", &WebLookupCommands::download_track_lyrics_Click},
    };
    for (const auto& r : runs) {
        server_.requested.clear();
        ((*commands_).*r.command)();
        EXPECT_EQ(server_.requested, QStringList()) << r.what;
        EXPECT_EQ(commands_->LastRun().looked, 0) << r.what;
    }
}

TEST_F(WebLookupTest, CancelAfterTheFirstRowStopsAndRefreshes) {
    for (const char* artist : {"One", "Two", "Three"})
        AddTrack({{"Artist", QString::fromUtf8(artist)}, {"Album", QStringLiteral("X")}});
    struct Run {
        void (WebLookupCommands::*command)();
    } runs[] = {{&WebLookupCommands::download_Biography_menu_Click},
                {&WebLookupCommands::Download_album_covers_Click},
                {&WebLookupCommands::download_arist_menu_Click},
                {&WebLookupCommands::download_track_lyrics_Click}};
    for (const Run& run : runs) {
        server_.requested.clear();
        host_->refreshes = 0;
        // Runs when the server receives a request, so the click on Cancel comes while the look-up
        // is waiting for its answer. IsLoaded() is asked first because Instance() would otherwise
        // load a window, and a Cancel button already disabled is not clicked again.
        server_.onRequest = [](const QByteArray&) {
            if (Form10::IsLoaded() && Form10::Instance()->Command1->isEnabled())
                Form10::Instance()->Command1_Click();
        };
        ((*commands_).*run.command)();
        server_.onRequest = nullptr;
        // Three rows were ticked; the cancel during the first request keeps the other two from
        // being asked for.
        EXPECT_EQ(server_.requested.size(), 1);
        EXPECT_TRUE(commands_->LastRun().cancelled);
        // A cancelled run still refreshes the grid, once, since rows handled before the cancel may
        // have changed. Unlike a finished run it also closes its window.
        EXPECT_EQ(host_->refreshes, 1);
        EXPECT_FALSE(Form10::IsLoaded());
        EXPECT_FALSE(commands_->LookupRunning());
    }
}

TEST_F(WebLookupTest, ASecondLookupCannotStartWhileOneRuns) {
    AddTrack({{"Artist", QStringLiteral("One")}, {"Album", QStringLiteral("X")}});
    AddTrack({{"Artist", QStringLiteral("Two")}, {"Album", QStringLiteral("X")}});
    int nested = 0;
    // Tries to start two more look-ups from inside the first request of a running one. The counter
    // keeps this to the first request, so later ones pass without another try.
    server_.onRequest = [&](const QByteArray&) {
        if (nested++ == 0) {
            EXPECT_TRUE(commands_->LookupRunning());
            commands_->download_Biography_menu_Click();
            commands_->Download_album_covers_Click();
        }
    };
    commands_->Download_album_covers_Click();
    server_.onRequest = nullptr;
    // Both requests belong to the outer run. The biography page was not asked for and no cover
    // page was asked for twice, so the inner calls did nothing; the single refresh below says the
    // same.
    EXPECT_EQ(server_.requested, (QStringList{"/music/one/x", "/music/two/x"}));
    EXPECT_FALSE(commands_->LookupRunning());
    EXPECT_EQ(host_->refreshes, 1);
}

TEST_F(WebLookupTest, NoTickedRowOnlyTellsSo) {
    // Every look-up, the earlier forms included: the message in a plain box (OK, no icon, the
    // program's title), no wait window, no request.
    AddTrack({{"Artist", QStringLiteral("One")}, {"Album", QStringLiteral("X")}}, false);
    // The catalogue has a row, but it is not ticked, so the message comes from the empty selection
    // and not from an empty catalogue.
    const NamedLookup commands[] = {
        {"album covers", &WebLookupCommands::Download_album_covers_Click},
        {"artist photos", &WebLookupCommands::download_arist_menu_Click},
        {"biographies", &WebLookupCommands::download_Biography_menu_Click},
        {"lyrics", &WebLookupCommands::download_track_lyrics_Click},
        {"photos from the picture site", &WebLookupCommands::download_arist_menu_Click_DIKOMOY},
        {"photos from the encyclopedia", &WebLookupCommands::download_arist_menu_Click_old},
        {"lyrics as a file", &WebLookupCommands::download_track_lyrics_Click_APO_RERURIDERIVUR},
    };
    for (const auto& c : commands) {
        host_->messages.clear();
        host_->messageFlags.clear();
        host_->messageTitles.clear();
        (commands_.get()->*c.command)();
        EXPECT_EQ(host_->messages, QStringList{"No tracks has been selected"}) << c.what;
        EXPECT_EQ(host_->messageFlags, QList<int>{vb::vbOKOnly}) << c.what;
        // An empty title is what the look-ups hand to the host.
        EXPECT_EQ(host_->messageTitles, QStringList{QString()}) << c.what;
        EXPECT_FALSE(Form10::IsLoaded()) << c.what;
        EXPECT_TRUE(server_.requested.isEmpty()) << c.what;
        EXPECT_FALSE(commands_->LookupRunning()) << c.what;
    }
}

// A catalogue file that does not open is as no catalogue: nothing is looked up or written, and
// the web-store search opens with what could be read.
TEST_F(WebLookupTest, ACatalogueThatDoesNotOpenStartsNoLookup) {
    const qint32 id = AddTrack({{"Artist", QStringLiteral("One")}, {"Album", QStringLiteral("X")}});
    // Takes the open catalogue away and names a file that does not exist, so a command that tries
    // to open the catalogue for itself fails too.
    host_->db = nullptr;
    host_->file = catalogue_ + QStringLiteral(".gone");
    host_->selected = 1;
    commands_->Download_album_covers_Click();
    commands_->download_track_lyrics_Click();
    EXPECT_TRUE(server_.requested.isEmpty());
    EXPECT_FALSE(commands_->LookupRunning());
    EXPECT_FALSE(Form10::IsLoaded());
    // With no catalogue to write to, the update has to report false.
    EXPECT_FALSE(commands_->UpdateCoverForAllTracks(id, id, QStringLiteral("x.jpg")));
    commands_->amazon_info_menu_Click();
    EXPECT_EQ(host_->opened.size(), 1);
}

// Run from the Edit Track window (the menu entry's tag "close"), each look-up asks for the grid's
// current row, the window's track, alone, and the ticks stay those the user set.
TEST_F(WebLookupTest, EditTrackModeLooksUpTheCurrentRowAloneAndLeavesTheTicks) {
    AddTrack(
        {{"Artist", QStringLiteral("One")}, {"Album", QStringLiteral("A")}, {"Title", QStringLiteral("x")}});
    AddTrack(
        {{"Artist", QStringLiteral("Two")}, {"Album", QStringLiteral("B")}, {"Title", QStringLiteral("y")}},
        false);
    AddTrack({{"Artist", QStringLiteral("Three")},
              {"Album", QStringLiteral("C")},
              {"Title", QStringLiteral("z")}});
    // Row 2 is the current row and the one that is not ticked. A look-up that went by the ticks
    // would ask for rows 1 and 3 and show itself in the path.
    host_->selected = 2;
    const struct {
        const char* menu;
        void (WebLookupCommands::*command)();
        const char* path;
    } runs[] = {
        {"Download_album_covers", &WebLookupCommands::Download_album_covers_Click, "/music/two/b"},
        {"download_arist_menu", &WebLookupCommands::download_arist_menu_Click, "/music/two/+images"},
        {"download_Biography_menu", &WebLookupCommands::download_Biography_menu_Click, "/music/Two/+wiki"},
        {"download_track_lyrics", &WebLookupCommands::download_track_lyrics_Click, "/lyrics/two/y.html"},
    };
    for (const auto& run : runs) {
        server_.requested.clear();
        host_->messages.clear();
        // The tag is set under the name of the menu entry about to run, and all tags are cleared
        // after the run so that the next command starts without one.
        host_->tags.insert(QLatin1String(run.menu), QStringLiteral("close"));
        QSet<int> tickedDuringRun;
        // Copies the ticks while the request is out. A run that changed them for its own use and
        // put them back at the end would pass the check after the run, but not this one.
        server_.onRequest = [&](const QByteArray&) { tickedDuringRun = host_->ticked; };
        ((*commands_).*run.command)();
        server_.onRequest = nullptr;
        host_->tags.clear();
        EXPECT_EQ(server_.requested, QStringList{QLatin1String(run.path)}) << run.menu;
        EXPECT_EQ(tickedDuringRun, (QSet<int>{1, 3})) << run.menu;
        EXPECT_EQ(host_->ticked, (QSet<int>{1, 3})) << run.menu;
        EXPECT_TRUE(host_->messages.isEmpty()) << run.menu;
        EXPECT_FALSE(Form10::IsLoaded()) << run.menu << ": the run closes its window";
    }
    // From the main window the same look-up works on the ticked rows.
    server_.requested.clear();
    // The tags are gone, so the ticks count again. Neither album got a cover in the runs above, so
    // both pages are asked for.
    commands_->Download_album_covers_Click();
    EXPECT_EQ(server_.requested, (QStringList{"/music/one/a", "/music/three/c"}));
}

// The run first loads a preview of every photo, then waits in short sleeps for the user's choice,
// and then fetches the chosen photo in its own right before storing it.
TEST_F(WebLookupTest, EditTrackModeWaitsForThePhotoChoice) {
    AddTrack({{"Artist", QStringLiteral("Artist One")}});
    host_->tags.insert(QStringLiteral("download_arist_menu"), QStringLiteral("close"));
    host_->selected = 1; // the Edit Track window's track
    const QString pics = server_.base() + QStringLiteral("/pics/");
    server_.serve("/music/artist+one/+images",
                  galleryPage({pics + "60x60/a.jpg", pics + "b.jpg", pics + "c.gif"}));
    // The first photo is served under two paths in two colours. The preview is asked for with
    // "ar0" in place of the size folder, the chosen photo at the address the page gave, so the
    // colour tells which one was stored. Nothing is served for b.jpg.
    server_.serve("/pics/ar0/a.jpg", PngBytes(0xAA0000), "image/jpeg");
    server_.serve("/pics/60x60/a.jpg", PngBytes(0x00AA00), "image/jpeg");
    server_.serve("/pics/c.gif", PngBytes(0x0000AA), "image/gif");
    // Stands in for the user: the first tile is chosen during the waiting sleeps of 200 ms, once
    // three sleeps are on record, so the run has to go on waiting for a while before it gets an
    // answer.
    host_->onSleep = [this](int ms) {
        if (ms == 200 && host_->sleeps.size() == 3) host_->choice = 0;
    };

    commands_->download_arist_menu_Click();

    // Every photo of the page is offered; one whose preview did not come stays an empty tile.
    EXPECT_EQ(host_->choicesShown, 1);
    EXPECT_EQ(host_->tilesShown, 3);
    // The previews are keyed by the photo's place on the page. The missing one at 1 leaves a gap
    // and must not move photo 2 down, or a click would pick the wrong photo.
    ASSERT_EQ(host_->shownPreviews.keys(), (QList<int>{0, 2}));
    EXPECT_EQ(host_->shownPreviews[0].pixelColor(0, 0), QColor(0xAA0000));
    EXPECT_EQ(host_->shownPreviews[2].pixelColor(0, 0), QColor(0x0000AA));
    EXPECT_EQ(host_->choicesCleared, 1);
    // The page, the three previews in page order, and last the chosen photo at its full address.
    EXPECT_EQ(server_.requested, (QStringList{"/music/artist+one/+images", "/pics/ar0/a.jpg", "/pics/b.jpg",
                                              "/pics/c.gif", "/pics/60x60/a.jpg"}));
    // Green is the picture from the 60x60 address; the red preview must not be what is stored.
    EXPECT_EQ(FileBytes(Artists() + QStringLiteral("/artist+one.JPG")), PngBytes(0x00AA00));
    // The Edit Track window's run ends by closing the wait window, without a refresh.
    EXPECT_FALSE(Form10::IsLoaded());
    EXPECT_EQ(host_->refreshes, 0);
    // No preview file is left in the folder.
    EXPECT_EQ(QDir(Artists()).entryList(QDir::Files), QStringList{"artist+one.JPG"});
}

TEST_F(WebLookupTest, ClosingEditTrackWhileTheChoiceWaitsEndsTheRun) {
    AddTrack({{"Artist", QStringLiteral("Artist One")}});
    AddTrack({{"Artist", QStringLiteral("Artist Two")}});
    host_->tags.insert(QStringLiteral("download_arist_menu"), QStringLiteral("close"));
    host_->selected = 1; // the Edit Track window's track
    server_.serve("/music/artist+one/+images", galleryPage({server_.base() + QStringLiteral("/pics/a.jpg")}));
    server_.serve("/pics/a.jpg", PngBytes(0xAA0000), "image/jpeg");
    // The Edit Track window disappears at the first sleep and no choice is ever made. The waiting
    // loop has to notice this, or it would go on without end.
    host_->onSleep = [this](int) { host_->editTrackVisible = false; };

    commands_->download_arist_menu_Click();

    EXPECT_TRUE(
        ArtistValue(QStringLiteral("Artist One"), QStringLiteral("ArtistPicture")).toString().isEmpty());
    EXPECT_FALSE(server_.requested.contains(QStringLiteral("/music/artist+two/+images")));
    // The run breaks off: its window stays loaded without the word "Finished", the grid is not
    // refreshed, and the guard is released so that another look-up can start.
    ASSERT_TRUE(Form10::IsLoaded());
    EXPECT_NE(Form10::Instance()->lbWait->text().toStdString(), "Finished");
    EXPECT_EQ(host_->refreshes, 0);
    EXPECT_FALSE(commands_->LookupRunning());
    // The preview fetched for the choice must be gone as well, although nothing was chosen.
    EXPECT_TRUE(QDir(Artists()).entryList(QDir::Files).isEmpty());
}

TEST_F(WebLookupTest, WebStoreSearchForTheCurrentRow) {
    AddTrack({{"Artist", QStringLiteral("Artist One")}, {"Title", QStringLiteral("Night & Day #2")}});
    // Rows count from 1, so 0 means no current row; the search then opens nothing.
    host_->selected = 0;
    commands_->amazon_info_menu_Click();
    EXPECT_TRUE(host_->opened.isEmpty());
    host_->selected = 1;
    commands_->amazon_info_menu_Click();
    // The search words are the title followed by the artist. "&" and "#" are escaped, as they
    // would otherwise end the search words or cut off the rest of the address, and blanks become
    // "+".
    EXPECT_EQ(
        host_->opened,
        QStringList{server_.base() + QStringLiteral("/s/ref=nb_ss_dmusic?url=search-alias%3Ddigital-music-"
                                                    "track&field-keywords=Night+%26+Day+%232+Artist+One")});
    EXPECT_TRUE(host_->messages.isEmpty());

    // No browser could be started: said, with the address.
    host_->canOpen = false;
    commands_->amazon_info_menu_Click();
    // Asserted before index 0 is read. The successful search above left no message, so this one
    // comes from the failed start alone.
    ASSERT_EQ(host_->messages.size(), 1);
    EXPECT_TRUE(
        host_->messages[0].startsWith("No program could be started to open:\n" + host_->opened.last()));
}

} // namespace webtest

namespace webtest {

// Follows one window through two runs and its closing: it stays open after the first, is used
// again by the second, and is unloaded by OK.
TEST_F(WebLookupTest, TheWaitWindowBetweenRuns) {
    AddTrack({{"Artist", QStringLiteral("One")}});
    server_.serve("/music/One/+wiki", "<div class=\"wiki\">Bio.</div>");
    commands_->download_Biography_menu_Click();
    ASSERT_TRUE(Form10::IsLoaded());
    // Kept to show below that the second run works in this very window and does not load another.
    Form10* left = Form10::Instance();
    EXPECT_FALSE(left->TavButton1->isHidden());
    EXPECT_EQ(left->Label4->text().toStdString(), "1");

    // A run on the window left open gets its Cancel back and counts from 0.
    AddTrack({{"Artist", QStringLiteral("Two")}});
    // Shows that the handler ran. Without a request its checks would be skipped and the test would
    // pass without having tested anything.
    bool checked = false;
    server_.onRequest = [&](const QByteArray&) {
        checked = true;
        EXPECT_EQ(Form10::Instance(), left);
        // While a run is on, OK is hidden and Cancel can be clicked. The count is back at 0
        // although the first run left it at 1.
        EXPECT_TRUE(left->TavButton1->isHidden());
        EXPECT_TRUE(left->Command1->isEnabled());
        EXPECT_EQ(left->Label4->text().toStdString(), "0");
    };
    commands_->download_Biography_menu_Click();
    server_.onRequest = nullptr;
    EXPECT_TRUE(checked);

    // OK unloads it at once: the next use loads a fresh window.
    left->TavButton1_Click();
    EXPECT_FALSE(Form10::IsLoaded());
    // Instance() loads a new window here, and the label that the biography run had written is not
    // in it. The old pointer is not used after the click on OK.
    EXPECT_NE(Form10::Instance()->Label6->text().toStdString(), "Artists Checked:");
}

} // namespace webtest
