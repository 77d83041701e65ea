// The earlier forms of the photo and lyrics look-ups, which no command
// reaches, against fixture servers in the shapes their sites write: the
// picture site's photo per artist, the encyclopedia article's first picture
// of 7000 bytes or more on its image server, and lyrics as a text file.
#include "filebytes.h"
#include "pagecutters.h"
#include "waitwindow.h"
#include "webaddresses.h"
#include "weblookupfixture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRandomGenerator>

namespace webtest {

namespace {

// A photo of noise, far over 7000 bytes as PNG.
QByteArray BigPngBytes(quint32 seed) {
    // Random pixels hardly compress, so the PNG stays near the raw 96 * 96 * 3 = 27648 bytes. A
    // flat picture of the same size would shrink far below the limit.
    QImage image(96, 96, QImage::Format_RGB32);
    // A fixed seed gives the same picture on each run, and different seeds let a test tell two
    // large photos apart.
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(EarlierLookupForms, AddressesAndImageServerCuts) {
    using namespace webpages;
    // The picture and lyrics addresses are lower case, with spaces as underscores and the first
    // character as the folder. Spaces at the ends are kept, so " AC/DC " lands in folder "_", and
    // its slash becomes %2F so that it cannot split the path. In a lyrics address a bare + parts
    // artist from title, so a + inside the title must become %2B. ArticleSecondName() capitalises
    // the second word and gives an empty text when there is none.
    const struct {
        QString built;
        const char* expected;
    } addresses[] = {
        {PictureSiteAddress(QStringLiteral("http://h/"), QStringLiteral("Artist One")),
         "http://h/artists/a/artist_one.jpg"},
        {PictureSiteAddress(QStringLiteral("http://h"), QStringLiteral(" AC/DC ")),
         "http://h/artists/_/_ac%2Fdc_.jpg"},
        {PictureSiteAddress(QStringLiteral("http://h"), QStringLiteral("Élan Vital")),
         "http://h/artists/%C3%A9/%C3%A9lan_vital.jpg"},
        {ArticleAddress(QStringLiteral("http://e"), ArticleName(QStringLiteral("artist ONE"))),
         "http://e/wiki/Artist_one"},
        {ArticleAddress(QStringLiteral("http://e"),
                        ArticleSecondName(ArticleName(QStringLiteral("artist one")))),
         "http://e/wiki/Artist_One"},
        {ArticleSecondName(QStringLiteral("Solo")), ""},
        {ArticleName(QStringLiteral("éva")), "Éva"},
        {LyricsFileAddress(QStringLiteral("http://l"), QStringLiteral("The Blue Notes"),
                           QStringLiteral("Night Train")),
         "http://l/lyrics/t/the_blue_notes+night_train.txt"},
        {LyricsFileAddress(QStringLiteral("http://l"), QStringLiteral("R&B"), QStringLiteral("A+B? #1")),
         "http://l/lyrics/r/r%26b+a%2Bb%3F_%231.txt"},
    };
    for (const auto& a : addresses)
        EXPECT_EQ(a.built.toStdString(), a.expected);

    // Seven addresses, of which three remain. The first and the https one become the same
    // lower-case http address and count once. Port 8 is another server, "81.evil" merely begins
    // like the wanted port, and other.test is another host. The last one shows that an unquoted
    // address is cut as well.
    const QString page = QStringLiteral(
        "<img src=\"//IMG.test:81/a/Icon.PNG\"> <a href='http://img.test:81/b/photo.jpg'>"
        "<img src=\"https://img.test:81/a/icon.png\"> http://img.test:8/x.jpg //img.test:81.evil/y.jpg "
        "//other.test/z.jpg <img src=//img.test:81/c/last.jpeg>");
    EXPECT_EQ(CutImageServerAddresses(page, QStringLiteral("http://img.test:81")),
              (QStringList{"http://img.test:81/a/icon.png", "http://img.test:81/b/photo.jpg",
                           "http://img.test:81/c/last.jpeg"}));
    // Without an image server nothing is cut, rather than every address on the page.
    EXPECT_TRUE(CutImageServerAddresses(page, QString()).isEmpty());
}

TEST_F(WebLookupTest, PictureSiteFormStoresOnePhotoPerArtist) {
    // The form reads its site from this setting, so pointing it at the fixture server is what
    // brings the requests here.
    host_->settings.insert(QLatin1String(webpages::kPictureSiteSetting), server_.base());
    AddTrack({{"Artist", QStringLiteral("Artist One")}});
    AddTrack({{"Artist", QStringLiteral("Artist One")}});
    AddTrack({{"Artist", QStringLiteral("Gone Band")}});
    AddTrack({{"Artist", QStringLiteral("Unknown")}});
    AddTrack({{"Artist", QStringLiteral("Has Photo")}});
    AddTrack({{"Artist", QStringLiteral("None Such")}});
    // No such file is put in the folder: the stored name alone makes the run pass this artist
    // over.
    SetArtist(QStringLiteral("Has Photo"), {{"ArtistPicture", QStringLiteral("old.jpg")}});
    server_.serve("/artists/a/artist_one.jpg", PngBytes(0x445566), "image/jpeg");
    // A good picture is served here, so nothing being stored for this artist cannot be blamed on
    // the download.
    server_.serve("/artists/n/none_such.jpg", PngBytes(0x1), "image/jpeg");

    commands_->download_arist_menu_Click_DIKOMOY();

    // Six tracks hold five different artists, and three are asked for. The repeated Artist One,
    // Unknown and Has Photo cause no request.
    EXPECT_EQ(server_.requested, (QStringList{"/artists/a/artist_one.jpg", "/artists/g/gone_band.jpg",
                                              "/artists/n/none_such.jpg"}));
    EXPECT_EQ(
        ArtistValue(QStringLiteral("Artist One"), QStringLiteral("ArtistPicture")).toString().toStdString(),
        "artist_one.JPG");
    // The bytes are stored exactly as served, although they are PNG data under a .JPG name.
    EXPECT_EQ(FileBytes(Artists() + QStringLiteral("/artist_one.JPG")), PngBytes(0x445566));
    // "none ..." names nothing that is stored; a photo already there stays.
    EXPECT_EQ(QDir(Artists()).entryList(QDir::Files), QStringList{"artist_one.JPG"});
    EXPECT_EQ(ArtistValue(QStringLiteral("Has Photo"), QStringLiteral("ArtistPicture")).toString(),
              QStringLiteral("old.jpg"));
    // The 404 is the single failure; None Such was fetched and dropped without being reported.
    EXPECT_EQ(commands_->LastRun().failures,
              QStringList{"Gone Band: HTTP status 404 (" + server_.base() + "/artists/g/gone_band.jpg)"});
    Form10* window = Form10::Instance();
    EXPECT_EQ(window->windowTitle().toStdString(), "Download Artists Photo");
    EXPECT_EQ(window->Label100->text().toStdString(), "Artists Photo Found:");
    EXPECT_EQ(window->Label5->text().toStdString(), "3 / 5");
    EXPECT_EQ(window->Label4->text().toStdString(), "1");
    EXPECT_EQ(host_->sleeps.count(500), 2); // after the find and after the failure
    // The host is refreshed once for the whole run, not once per artist.
    EXPECT_EQ(host_->refreshes, 1);
}

TEST_F(WebLookupTest, EncyclopediaFormTakesTheFirstPictureOfAPhotosSize) {
    // Pictures come from a server of their own, so the two request lists show separately which
    // articles and which pictures were asked for.
    FixtureServer images;
    ASSERT_TRUE(images.listening());
    host_->settings.insert(QLatin1String(webpages::kEncyclopediaSiteSetting), server_.base());
    host_->settings.insert(QLatin1String(webpages::kImageServerSetting), images.base());
    AddTrack({{"Artist", QStringLiteral("artist one")}, {"Album", QStringLiteral("First")}});
    AddTrack({{"Artist", QStringLiteral("artist one")}, {"Album", QStringLiteral("Second")}});
    AddTrack({{"Artist", QStringLiteral("Small Only")}});
    AddTrack({{"Artist", QStringLiteral("Bare")}});
    const QByteArray img = images.base().toUtf8();
    // The first name comes back empty; the second, with its second word capitalised, is the article.
    server_.serve("/wiki/Artist_one", QByteArray());
    // The candidates in page order: a logo on the article's own site, which is not on the image
    // server; an icon that is too small; a large file that is no picture; the photo, reached
    // through a link instead of an img tag; and a second large photo. Mixed-case names are
    // requested in lower case, which is why the image server holds /thumb/icon.jpg and /photo.jpg.
    server_.serve("/wiki/Artist_One", "<img src=\"" + server_.base().toUtf8() +
                                          "/own/logo.jpg\"><img src=\"" + img +
                                          "/thumb/Icon.JPG\"><img src=\"" + img + "/fake.jpg\"><a href=\"" +
                                          img + "/Photo.JPG\">x</a><img src=\"" + img + "/later.jpg\">");
    const QByteArray photo = BigPngBytes(7);
    images.serve("/thumb/icon.jpg", PngBytes(0x112233), "image/jpeg");
    // At 9000 bytes this passes the size limit but is not an image, so the run has to look at the
    // content too and go on to the next address.
    images.serve("/fake.jpg", QByteArray(9000, 'x'), "image/jpeg");
    images.serve("/photo.jpg", photo, "image/jpeg");
    images.serve("/later.jpg", BigPngBytes(8), "image/jpeg");
    server_.serve("/wiki/Small_only", "<img src=\"" + img + "/small.jpg\">");
    // Served but not expected to be asked for: the second name is tried when the first page is
    // empty, and here the first page had content, even if no usable picture.
    server_.serve("/wiki/Small_Only", "<img src=\"" + img + "/small.jpg\">");
    images.serve("/small.jpg", PngBytes(0x445566), "image/jpeg");
    server_.serve("/wiki/Bare", "<p>An article without pictures.</p>");
    // Checks the fixtures themselves: if the encoder made the photo smaller or the icon larger,
    // the expectations below would no longer test the 7000-byte limit.
    ASSERT_GE(photo.size(), 7000);
    ASSERT_LT(PngBytes(0x112233).size(), 7000);

    commands_->download_arist_menu_Click_old();

    // The second row's artist has its photo by then: it is passed over.
    EXPECT_EQ(server_.requested,
              (QStringList{"/wiki/Artist_one", "/wiki/Artist_One", "/wiki/Small_only", "/wiki/Bare"}));
    // /later.jpg is absent because the search stops at the first picture that qualifies.
    EXPECT_EQ(images.requested, (QStringList{"/thumb/icon.jpg", "/fake.jpg", "/photo.jpg", "/small.jpg"}));
    EXPECT_EQ(
        ArtistValue(QStringLiteral("artist one"), QStringLiteral("ArtistPicture")).toString().toStdString(),
        "Artist_one.JPG");
    // The file takes its name from the first form of the article name, although the article was
    // found under Artist_One.
    EXPECT_EQ(FileBytes(Artists() + QStringLiteral("/Artist_one.JPG")), photo);
    EXPECT_EQ(QDir(Artists()).entryList(QDir::Files), QStringList{"Artist_one.JPG"});
    // Bare is not listed: an article with no image-server address is passed over quietly, while
    // one whose pictures are all too small is a failure.
    EXPECT_EQ(commands_->LastRun().failures, QStringList{"Small Only: no picture of 7000 bytes or more (" +
                                                         server_.base() + "/wiki/Small_only)"});
    Form10* window = Form10::Instance();
    EXPECT_EQ(window->Label5->text().toStdString(), "3"); // the count alone
    EXPECT_EQ(window->Label4->text().toStdString(), "1");
}

TEST_F(WebLookupTest, LyricsFileFormStoresTheWholeFile) {
    host_->settings.insert(QLatin1String(webpages::kLyricsFileSiteSetting), server_.base());
    const qint32 found =
        AddTrack({{"Artist", QStringLiteral("The Blue Notes")}, {"Title", QStringLiteral("Night Train")}});
    // Lyrics already stored keep this track out of the look-up, so it must cause no request and
    // stay unchanged.
    const qint32 kept = AddTrack({{"Artist", QStringLiteral("Kept")},
                                  {"Title", QStringLiteral("Song")},
                                  {"Lyrics", QStringLiteral("as they were")}});
    AddTrack({{"Artist", QStringLiteral("Lost")}, {"Title", QStringLiteral("Song")}});
    AddTrack({{"Artist", QStringLiteral("Blank")}, {"Title", QStringLiteral("Song")}});
    // In the stored text each tag has become as many blanks as it had characters: "</i>" plus the
    // space before "one" makes five, and "<br />" makes six. Blanks at both ends are trimmed, a
    // closing \r\n is added, and C3 A9 is read as é.
    server_.serve("/lyrics/t/the_blue_notes+night_train.txt",
                  "  <i>Line</i> one<br />\nCaf\xC3\xA9 &amp; two\n  ", "text/plain; charset=utf-8");
    // A file of blanks counts as empty and is reported, although the request itself succeeded.
    server_.serve("/lyrics/b/blank+song.txt", "   ", "text/plain");

    commands_->download_track_lyrics_Click_APO_RERURIDERIVUR();

    EXPECT_EQ(server_.requested, (QStringList{"/lyrics/t/the_blue_notes+night_train.txt",
                                              "/lyrics/l/lost+song.txt", "/lyrics/b/blank+song.txt"}));
    // Paragraph tags cleaned, references decoded; no line filter and no line pass.
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), found, QStringLiteral("Lyrics")).toString().toStdString(),
              "Line     one      \nCafé & two\r\n");
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), kept, QStringLiteral("Lyrics")).toString(),
              QStringLiteral("as they were"));
    const QString base = server_.base();
    // Each failure names artist, title and address, and a later track is still tried after one has
    // failed.
    EXPECT_EQ(commands_->LastRun().failures,
              (QStringList{"Lost - Song: HTTP status 404 (" + base + "/lyrics/l/lost+song.txt)",
                           "Blank - Song: lyrics file empty (" + base + "/lyrics/b/blank+song.txt)"}));
    // One pause of 400 over three requests, whereas the picture run pauses after its failure too.
    EXPECT_EQ(host_->sleeps.count(400), 1);
    Form10* window = Form10::Instance();
    EXPECT_EQ(window->windowTitle().toStdString(), "Download Track Lyrics");
    EXPECT_EQ(window->Label6->text().toStdString(), "Tracks Checked:");
    EXPECT_EQ(window->lbWait->text().toStdString(), "Finished, 2 failed");
}

// Until their sites are set, the forms ask nothing and say which setting to set.
TEST_F(WebLookupTest, EarlierFormsNameTheirUnsetSites) {
    // A track that would be looked up if a site were set; otherwise a run with nothing to do would
    // also leave the server unasked.
    AddTrack({{"Artist", QStringLiteral("One")}, {"Title", QStringLiteral("T")}});
    host_->settings.clear();
    // The encyclopedia form has two rows because it needs two sites: the second row sets the first
    // one beforehand, so that the image server is the one reported.
    const struct {
        void (WebLookupCommands::*command)();
        const char* setting;
        const char* before; // a setting set first
    } runs[] = {
        {&WebLookupCommands::download_arist_menu_Click_DIKOMOY, webpages::kPictureSiteSetting, nullptr},
        {&WebLookupCommands::download_arist_menu_Click_old, webpages::kEncyclopediaSiteSetting, nullptr},
        {&WebLookupCommands::download_arist_menu_Click_old, webpages::kImageServerSetting,
         webpages::kEncyclopediaSiteSetting},
        {&WebLookupCommands::download_track_lyrics_Click_APO_RERURIDERIVUR, webpages::kLyricsFileSiteSetting,
         nullptr},
    };
    for (const auto& run : runs) {
        // Each run starts without settings, so the site set for one row cannot satisfy the next.
        host_->settings.clear();
        if (run.before) host_->settings.insert(QLatin1String(run.before), server_.base());
        host_->messages.clear();
        ((*commands_).*run.command)();
        // Stops the test here if there is no message, because first() below needs one.
        ASSERT_EQ(host_->messages.size(), 1) << run.setting;
        EXPECT_TRUE(host_->messages.first().contains(
            QStringLiteral("the setting %1 still names %2")
                .arg(QLatin1String(run.setting), webpages::DefaultSite(run.setting))))
            << host_->messages.first().toStdString();
        // A refused run leaves neither a wait window nor a running look-up behind, so the next row
        // starts from the same state.
        EXPECT_FALSE(Form10::IsLoaded());
        EXPECT_FALSE(commands_->LookupRunning());
    }
    // Covers all four runs, including the one with the encyclopedia site set: both of its settings
    // are checked before the first request goes out.
    EXPECT_TRUE(server_.requested.isEmpty());
}

} // namespace webtest
