// The page rules, the addresses, page decoding and the version file, without
// a network.
#include "characterreferences.h"
#include "pagecutters.h"
#include "pagedecoding.h"
#include "versionfile.h"
#include "webaddresses.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

using namespace webpages;

namespace {

// Converts to UTF-8 std::string, so that results compare directly with the char literals in the
// tables and failures print as readable text.
std::string s(const QString& text) {
    return text.toStdString();
}

// Builds a 128-byte record: a two-byte tag and a two-byte length, both low byte first, then the
// text from offset 4 with zeros behind it. "3.0" gives the bytes 8, 0, 3, 0 and then the three
// characters. Up to 124 bytes of text fit; the final cut keeps the size at 128.
QByteArray versionFile(const QByteArray& text, int tag = 8) {
    QByteArray file(128, '\0');
    file[0] = char(tag & 0xFF);
    file[1] = char(tag >> 8);
    file[2] = char(text.size() & 0xFF);
    file[3] = char(text.size() >> 8);
    file.replace(4, text.size(), text);
    return file.left(128);
}

} // namespace

// The marker is matched in any case and images before it are ignored. The address keeps its own
// case except for the ending: ONE.JPG comes back as ONE.jpg. Escaped slashes are turned into plain
// ones, and a page without a marker or without a .jpg address after it gives an empty string.
TEST(CoverCut, TakesTheImageAfterTheMarkerInItsOwnCase) {
    struct Case {
        const char* page;
        const char* address;
    } cases[] = {
        {R"(<img src="http://x/no.jpg"><div class="header-avatar-inner-wrap"><img src="http://Pics/Art/ONE.JPG">)",
         "http://Pics/Art/ONE.jpg"},
        {R"(<DIV CLASS="HEADER-AVATAR-INNER-WRAP"><IMG SRC="http:\/\/pics\/a.jpg" />)", "http://pics/a.jpg"},
        {R"(<div class="header-avatar-inner-wrap"><img src="http://pics/a.png">)", ""},
        {R"(<div class="header-avatar-inner-wrap"> no image .jpg)", ""},
        {R"(<img src="http://pics/a.jpg">)", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(CutCoverAddress(QString::fromUtf8(c.page))), c.address) << c.page;
}

TEST(PhotoCut, CollectsTheGallerysAddresses) {
    bool section = false;
    const QString page = QStringLiteral(
        R"(<img src="http://x/before.jpg"><ul class="Gallery-Section"><li><img src="HTTP://P/serve/126/1234">)"
        R"(<img src="http://p/a.png"><img src="http://p/b.gif"><img src="http://p/c.jpeg"></ul><img src="http://p/after.jpg">)");
    EXPECT_EQ(CutPhotoCandidates(page, &section),
              (QStringList{"http://p/serve/126/1234.jpg", "http://p/b.gif", "http://p/c.jpeg.jpg"}));
    // The flag is a second result beside the list: it tells a page without a gallery from a
    // gallery that yielded no address.
    EXPECT_TRUE(section);

    // The flag is still true from the call before, so this also proves that the function resets
    // it.
    EXPECT_TRUE(CutPhotoCandidates(QStringLiteral("<img src=\"http://p/a.jpg\">"), &section).isEmpty());
    EXPECT_FALSE(section);
    // A section without an end marker yields nothing, but was found.
    EXPECT_TRUE(CutPhotoCandidates(QStringLiteral("gallery-section <img src=\"http://p/a.jpg\">"), &section)
                    .isEmpty());
    EXPECT_TRUE(section);
    // The end may be a script tag.
    EXPECT_EQ(
        CutPhotoCandidates(
            QStringLiteral("gallery-section src=\"http://p/a.jpg\"<script>src=\"http://p/z.jpg\""), &section),
        QStringList{"http://p/a.jpg"});
    // A token without a closing mark ends the section.
    EXPECT_EQ(
        CutPhotoCandidates(QStringLiteral("gallery-section src=\"http://p/a.jpg\" src=\"http://p/b.jpg</ul>"),
                           &section),
        QStringList{"http://p/a.jpg"});
}

// The text runs from the wiki marker to the closing div; tags inside it are removed and blanks at
// both ends trimmed. If either marker is missing the result is empty, never the rest of the page.
TEST(BiographyCut, TextBetweenTheMarkers) {
    struct Case {
        const char* page;
        const char* biography;
    } cases[] = {
        {R"(<div class="wiki">Some text. </div>)", "Some text."},
        {R"(<div class="wiki">  a <b>bold</b> <a href=x>link</a> word</div>)", "a bold link word"},
        {R"(<div class="WIKI">Some text.</div>)", ""}, // the marker's case counts
        {R"(<div class="wiki">no end)", ""},
        {R"(<div class="wiki"></div>)", ""},
        {R"("wiki">/div)", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(CutBiography(QString::fromUtf8(c.page))), c.biography) << c.page;
}

// Each "<" is removed together with its ">", and the text between tags stays. A "<" that is never
// closed is left as text. Blanks around a removed tag are not merged, so "x <br /> y" keeps two of
// them.
TEST(FixBiographyText, RemovesTagsOpenerByOpener) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a <b>bold</b> <a href=x>link</a> word", "a bold link word"},
        {"x <br /> y <em>z</em>", "x  y z"},
        {"keep < this", "keep < this"},
        {"<a href=x>one</a> <a unclosed", "one <a unclosed"},
        {"", ""},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.in);
        EXPECT_EQ(s(FixBiographyText(text)), c.out) << c.in;
        // The function returns the text and also changes its argument, so both are checked; a
        // caller that needs the original must keep a copy.
        EXPECT_EQ(s(text), c.out) << "changed in place";
    }
}

// The result ends with one CR LF even for empty input. A "<br />" turns into six blanks, as many
// as it has characters, whereas other tags vanish without a gap. Of two leading line feeds only
// one is removed, and everything from the end-of-lyrics mark onwards is cut.
TEST(RemoveHTMLParagraphs, CleansAndEndsWithCrLf) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Caf&#233; crowd", "Café crowd\r\n"},
        {"x &# y", "x &# y\r\n"},
        {"a &amp; b", "a & b\r\n"},
        {"&lt;b&gt; <b>bold</b>", "<b> bold\r\n"}, // tags go first: encoded ones are text
        {"\n\nstarts", "\nstarts\r\n"},
        {"line<br />two", "line      two\r\n"},
        {"<i>it</i>", "it\r\n"},
        {"text<!-- end of lyrics -->rest", "text\r\n"},
        {"  spaced  ", "spaced\r\n"},
        {"Привет é", "Привет é\r\n"}, // every letter stays
        {"", "\r\n"},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.in);
        EXPECT_EQ(s(RemoveHTMLParagraphs(text)), c.out) << c.in;
    }
}

// The start needs the ringtone word and, after it, a bold tag followed by a quote, in any case.
// The cut begins with that quote itself and stops before a script tag or the end-of-lyrics mark.
// With any of these parts missing, the result is empty.
TEST(LyricsCut, FromTheStartMarkersQuoteToTheEnd) {
    struct Case {
        const char* page;
        const char* lyrics;
    } cases[] = {
        {R"(Ringtone <b>"First line<br />Second"<script>x)", R"("First line<br />Second")"},
        {R"(RINGTONE <B>"Words<!-- end of lyrics -->)", R"("Words)"},
        {R"(<B>"no ringtone word<script>)", ""},
        {R"(RINGTONE <B>"no end)", ""},
        {R"(RINGTONE no start<script>)", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(CutLyrics(QString::fromUtf8(c.page))), c.lyrics) << c.page;
}

TEST(FilterLyricsText, KeepsEveryLetterAndTheLineBreaks) {
    EXPECT_EQ(s(FilterLyricsText(QStringLiteral("Café~x"))), "Café~x");
    EXPECT_EQ(s(FilterLyricsText(QStringLiteral("l'été indien ünïcödé ÆØÅ ﬁ αβγ Привет 日本"))),
              "l'été indien ünïcödé ÆØÅ ﬁ αβγ Привет 日本");
    // LF, CR LF and a lone CR each become one CR LF, and a CR LF pair is not counted twice. The
    // empty line between d and e survives.
    EXPECT_EQ(s(FilterLyricsText(QStringLiteral("a\nb\r\nc\rd\n\ne"))), "a\r\nb\r\nc\r\nd\r\n\r\ne");
    // The tab becomes a blank while the other control characters, U+0085 among them, are dropped.
    // The literal is split before "c" because c is a hex digit and would otherwise be read as part
    // of the \x1B escape.
    EXPECT_EQ(s(FilterLyricsText(QString::fromUtf8("a\tb\x01\x7F\xC2\x85\x1B" "c"))), "a bc");
    // A letter with its combining mark, and one outside the basic plane.
    EXPECT_EQ(s(FilterLyricsText(QString::fromUtf8("e\xCC\x81 \xF0\x9D\x84\x9E"))),
              "e\xCC\x81 \xF0\x9D\x84\x9E");
    // Typographic quotes, the en dash and the circumflex sign must pass unchanged and not be
    // replaced by plain ASCII.
    EXPECT_EQ(s(FilterLyricsText(QString::fromUtf8("\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x93 \xCB\x86"))),
              "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x93 \xCB\x86");
    EXPECT_EQ(s(FilterLyricsText(QString())), "");
}

// Each kept line is written with a CR LF in front of it, so the result starts with a line break
// and does not end with one. Blank lines are dropped, but the blanks around " two " stay.
TEST(LyricsLinePass, KeepsLinesThatHoldMoreThanBlanks) {
    EXPECT_EQ(s(LyricsLinePass(QStringLiteral("one\r\n\r\n   \r\n two \r\n"))), "\r\none\r\n two ");
    EXPECT_EQ(s(LyricsLinePass(QString())), "");
}

TEST(SmallTextRules, AsTheirCallersExpect) {
    QString words = QStringLiteral(" Night  Song ");
    // Each blank becomes its own plus sign, with no trimming or merging. The next check shows that
    // the argument itself is changed.
    EXPECT_EQ(s(MakeAmazonString(words)), "+Night++Song+");
    EXPECT_EQ(s(words), "+Night++Song+");
    QString path = QStringLiteral("http:\\/\\/a\\/b.jpg");
    EXPECT_EQ(s(FixAnapodhKatheto(path)), "http://a/b.jpg");
    EXPECT_EQ(s(GetUpperExtension(QStringLiteral("http://x/photo.jpg"))), "JPG");
    // Without a dot the whole name comes back in capitals, so a caller cannot take a non-empty
    // result as proof of an extension.
    EXPECT_EQ(s(GetUpperExtension(QStringLiteral("noext"))), "NOEXT");
    EXPECT_EQ(s(GetUpperExtension(QStringLiteral("ends."))), "");
}

// A slash in a name becomes %2F and ".." becomes %2E%2E, so that a name can neither add a path
// segment nor climb out of one. A real plus becomes %2B because a bare plus stands for a blank.
// Cover, photo and lyrics addresses are in lower case, the biography keeps its capitals, and the
// lyrics address drops blanks altogether. The trailing slash of the site must not be doubled.
TEST(Addresses, NamesAreOneSegmentEach) {
    const QString site = QStringLiteral("http://h:1/");
    struct Case {
        const char* artist;
        const char* title;
        const char* cover;
        const char* photo;
        const char* biography;
        const char* lyrics;
    } cases[] = {
        {"Blue Harbour Trio", "Night Train", "/music/blue+harbour+trio/night+train",
         "/music/blue+harbour+trio/+images", "/music/Blue+Harbour+Trio/+wiki",
         "/lyrics/blueharbourtrio/nighttrain.html"},
        {"AC/DC", "Back/Forth", "/music/ac%2Fdc/back%2Fforth", "/music/ac%2Fdc/+images",
         "/music/AC%2FDC/+wiki", "/lyrics/ac%2Fdc/back%2Fforth.html"},
        {"a?b#c", "x&y=z", "/music/a%3Fb%23c/x%26y%3Dz", "/music/a%3Fb%23c/+images", "/music/a%3Fb%23c/+wiki",
         "/lyrics/a%3Fb%23c/x%26y%3Dz.html"},
        {"100%", "1+1", "/music/100%25/1%2B1", "/music/100%25/+images", "/music/100%25/+wiki",
         "/lyrics/100%25/1%2B1.html"},
        {" Artist Two", " Live Set", "/music/+artist+two/+live+set", "/music/+artist+two/+images",
         "/music/+Artist+Two/+wiki", "/lyrics/artisttwo/liveset.html"},
        {"Sigur Rós", "..", "/music/sigur+r%C3%B3s/%2E%2E", "/music/sigur+r%C3%B3s/+images",
         "/music/Sigur+R%C3%B3s/+wiki", "/lyrics/sigurr%C3%B3s/%2E%2E.html"},
    };
    for (const Case& c : cases) {
        const QString artist = QString::fromUtf8(c.artist);
        const QString title = QString::fromUtf8(c.title);
        EXPECT_EQ(s(CoverPageAddress(site, artist, title)), std::string("http://h:1") + c.cover) << c.artist;
        EXPECT_EQ(s(PhotoPageAddress(site, artist)), std::string("http://h:1") + c.photo) << c.artist;
        EXPECT_EQ(s(BiographyPageAddress(site, artist)), std::string("http://h:1") + c.biography) << c.artist;
        EXPECT_EQ(s(LyricsPageAddress(site, artist, title)), std::string("http://h:1") + c.lyrics)
            << c.artist;
    }
    // The title comes first in the search words and the artist second, joined by a plus.
    EXPECT_EQ(s(StoreSearchAddress(site, QStringLiteral("Night Song"), QStringLiteral("Artist One"))),
              "http://h:1/s/ref=nb_ss_dmusic?url=search-alias%3Ddigital-music-track&field-keywords="
              "Night+Song+Artist+One");
    // An unescaped "&" would end the keywords parameter and a "#" would end the query, so both
    // must be encoded.
    EXPECT_EQ(
        s(StoreSearchAddress(site, QStringLiteral("R&B #1"), QStringLiteral("X"))),
        "http://h:1/s/ref=nb_ss_dmusic?url=search-alias%3Ddigital-music-track&field-keywords=R%26B+%231+X");
    // Here the site has no trailing slash, and the join supplies it.
    EXPECT_EQ(s(VersionFileAddress(QStringLiteral("https://cantorra.example.org"))),
              "https://cantorra.example.org/media.dat");
    EXPECT_EQ(s(PhotoAddressForm(QStringLiteral("Artist One"))), "artist+one");
}

TEST(Addresses, OnlyWebAddressesAreFetched) {
    EXPECT_TRUE(IsWebAddress(QStringLiteral("http://pics/a.jpg")));
    EXPECT_TRUE(IsWebAddress(QStringLiteral("HTTPS://pics/a.jpg")));
    for (const char* other : {"file:///etc/passwd.jpg", "ftp://pics/a.jpg", "/img/a.jpg", "javascript:x.jpg",
                              "http:///a.jpg", "", "data:image/jpeg;base64,AAAA.jpg"})
        EXPECT_FALSE(IsWebAddress(QString::fromUtf8(other))) << other;
}

// Separators and wildcard characters become "~", one for one, and so does a leading dot: ".."
// turns into "~.", which no longer names the parent folder. Control characters are dropped without
// a substitute. An empty name stays empty, so callers have to deal with that themselves.
TEST(CleanFileName, StaysInsideItsFolder) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"cover.jpg", "cover.jpg"},
        {"ac/dc.JPG", "ac~dc.JPG"},
        {"..", "~."},
        {".hidden.jpg", "~hidden.jpg"},
        {"a\\b:c*?.jpg", "a~b~c~~.jpg"},
        {"x\ny\x01.jpg", "xy.jpg"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(CleanFileName(QString::fromUtf8(c.in))), c.out) << c.in;
    const QString longName = CleanFileName(QString(300, QLatin1Char('a')) + QStringLiteral(".jpg"));
    // The 304 characters are shortened to 200 by cutting the stem, which leaves 196 letters and
    // the four characters of the extension.
    EXPECT_EQ(longName.size(), 200);
    EXPECT_TRUE(longName.endsWith(QStringLiteral(".jpg")));
    // 180 Greek letters are 360 bytes: more than a folder entry holds.
    const QString greek = CleanFileName(QString(180, QChar(0x03b1)) + QStringLiteral(".jpg"));
    // The limit is also one of bytes: 125 letters of two bytes each plus ".jpg" make 254, and one
    // more letter would make 256, past the usual 255 for a file name.
    EXPECT_EQ(greek, QString(125, QChar(0x03b1)) + QStringLiteral(".jpg"));
}

TEST(PageDecoding, ByTheDeclaredCharset) {
    const QByteArray utf8 = "<p>Caf\xC3\xA9</p>";
    // The byte E9 is an accented e in windows-1252, and 93 and 94 are curly quotes. The sequence
    // is not valid UTF-8, which the cases without a declaration depend on.
    const QByteArray ansi = "<p>Caf\xE9 \x93q\x94</p>";
    EXPECT_EQ(s(DecodePage(utf8, "text/html; charset=UTF-8")), "<p>Café</p>");
    EXPECT_EQ(s(DecodePage(ansi, "text/html; charset=windows-1252")), "<p>Café “q”</p>");
    // A page declared as ISO-8859-1 is read as windows-1252, as browsers do; in strict Latin-1 the
    // bytes 93 and 94 would be control characters. The charset name may stand in quotes.
    EXPECT_EQ(s(DecodePage(ansi, "text/html; charset=\"ISO-8859-1\"")), "<p>Café “q”</p>");
    // Declared in the page.
    EXPECT_EQ(s(DecodePage("<meta charset=\"utf-8\">" + utf8, "text/html")),
              "<meta charset=\"utf-8\"><p>Café</p>");
    EXPECT_EQ(
        s(DecodePage("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">" + ansi,
                     QByteArray())),
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"><p>Café “q”</p>");
    // Nothing declared: UTF-8 when the bytes are, ANSI otherwise.
    EXPECT_EQ(s(DecodePage(utf8, QByteArray())), "<p>Café</p>");
    EXPECT_EQ(s(DecodePage(ansi, QByteArray())), "<p>Café “q”</p>");
    // The byte order mark is consumed and does not show up as a first character.
    EXPECT_EQ(s(DecodePage("\xEF\xBB\xBFx", QByteArray())), "x");
    // An unknown charset name does not fail; the outcome is the same as with nothing declared.
    EXPECT_EQ(s(DecodePage(ansi, "text/html; charset=no-such-charset")), "<p>Café “q”</p>");
}

TEST(VersionFile, ReadsTheTextRecord) {
    EXPECT_EQ(s(ReadVersionRecord(versionFile("3.0")).text), "3.0");
    EXPECT_TRUE(ReadVersionRecord(versionFile("3.0")).valid);
    // An empty text is still a valid record, so callers must look at the valid flag and not at
    // whether the text is empty.
    EXPECT_TRUE(ReadVersionRecord(versionFile("")).valid);
    EXPECT_EQ(s(ReadVersionRecord(versionFile("")).text), "");
    EXPECT_FALSE(ReadVersionRecord(QByteArray()).valid);
    EXPECT_FALSE(ReadVersionRecord(versionFile("3.0", 3)).valid); // not a text
    // The header announces nine bytes but only three follow. The size 7 is passed explicitly
    // because the data contains zero bytes, and the literal is split so that the "3" is not read
    // as part of the \x00 escape.
    EXPECT_FALSE(ReadVersionRecord(QByteArray("\x08\x00\x09\x00"
                                              "3.0",
                                              7))
                     .valid); // cut short
    QByteArray tooLong = versionFile("x");
    // After the four header bytes 124 remain, so a length of 125 runs past the record by one.
    tooLong[2] = char(125);
    EXPECT_FALSE(ReadVersionRecord(tooLong).valid);
    // Only the first record counts.
    EXPECT_EQ(s(ReadVersionRecord(versionFile("2.5") + versionFile("9.9")).text), "2.5");
}

TEST(CoverSite, CandidatesFromTheResultCells) {
    // Words start with a capital and go on in lower case, joined by single underscores; the double
    // blank in "LIVE  set" gives only one, and the trailing blank gives none.
    EXPECT_EQ(s(MakeUrlName(QStringLiteral("the blue notes "))), "The_Blue_Notes");
    EXPECT_EQ(s(MakeUrlName(QStringLiteral("LIVE  set"))), "Live_Set");
    EXPECT_EQ(s(MakeUrlName(QString())), "");
    const QString page =
        QStringLiteral("<table><tr><td class=\"texto9\">&nbsp;the blue notes - night train</td></tr>"
                       "<tr><td class=\"texto9\">&nbsp;No Dash Here</td></tr></table><table>"
                       "<tr><td class=\"texto9\">&nbsp;Artist One - First Album</td></tr></table>"
                       "<td class=\"texto9\">&nbsp;After - The End</td>");
    // A cell is split at its dash into artist and album, and a cell without one is skipped. Cells
    // of both tables count, but the one behind the last table end does not, which leaves two of
    // four.
    const QList<CoverCandidate> found = CutCoverSiteCandidates(page, QStringLiteral("http://covers/"));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(s(found[0].artist), "the blue notes");
    EXPECT_EQ(s(found[0].album), "night train");
    // The folder is the artist's first letter in lower case, here "t" from "the". The artist and
    // album fields keep the page's spelling; only the address uses the capitalised form.
    EXPECT_EQ(s(found[0].address), "http://covers/audio/t/The_Blue_Notes-Night_Train-Frontal.jpg");
    EXPECT_EQ(s(found[1].address), "http://covers/audio/a/Artist_One-First_Album-Frontal.jpg");
    EXPECT_TRUE(
        CutCoverSiteCandidates(QStringLiteral("<td>nothing</td>"), QStringLiteral("http://c")).isEmpty());
}

// Character references read as a browser reads them: the same results as
// Python's html.unescape, the standard library's reading of the HTML rules,
// over the whole named set and the numeric edge cases.
TEST(CharacterReferences, AsPythonsHtmlUnescapeReadsThem) {
    // Hand-picked cases: references without a semicolon, unknown names, numbers that are zero,
    // surrogates or beyond the Unicode range, digits too many for an integer, and references that
    // touch each other or a non-ASCII letter.
    QStringList inputs = {
        "Caf&eacute; &amp; &lt;b&gt; &#8220;q&#8221; &#x2019; &#X41; &#65",
        "&copy2020 &notit; &not; &amp &ampx &AMP; &bogus; & alone &;",
        "&#0; &#13; &#128; &#x81; &#x9F; &#1; &#11; &#127; &#xFDD0; &#xFFFE; &#x1FFFF; &#xD800; &#x110000;",
        "&#99999999999999999999; &#xFFFFFFFFFFFFFFFFFFFF; &#; &#x; &#xZ; &#a;",
        "&NotNestedGreaterGreater; &acE; &fjlig; &nbsp&nbsp; &NewLine; &Tab;x",
        "&aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa; &amp\xC3\xA9; &\xC3\xA9t\xC3\xA9;",
        "&amp\t; &amp\n; &lt\r; &gt&lt&quot&apos &apos;",
        "no reference at all",
        "",
    };
    // Every named reference of the set, alone and followed by a letter.
    QProcess names;
    // The names come from the same interpreter that later supplies the expected results, so the
    // two cannot disagree about the set.
    names.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import html.entities,sys\nfor n in sorted(html.entities.html5): print(n)")});
    ASSERT_TRUE(names.waitForFinished(30000));
    const QStringList all = QString::fromUtf8(names.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // If Python failed it would print no names, and the loop below would quietly add nothing; this
    // check stops the test instead.
    ASSERT_GT(all.size(), 2000);
    // Each name is tried before a letter and at the end of the text. The name "amp", listed
    // without its semicolon, gives "&ampx&amp", where the reader must decide how much belongs to
    // the name.
    for (const QString& name : all)
        inputs << QLatin1Char('&') + name + QStringLiteral("x&") + name;

    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import html,json,sys\n"
                                 "print(json.dumps([html.unescape(t) for t in json.load(sys.stdin)]))")});
    ASSERT_TRUE(python.waitForStarted(30000));
    python.write(QJsonDocument(QJsonArray::fromStringList(inputs)).toJson(QJsonDocument::Compact));
    // json.load reads until the end of its input, so without closing the channel Python would wait
    // and the next line would time out.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(30000));
    const QJsonArray expected = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // The sizes must agree before the loop indexes both lists; output that is not valid JSON gives
    // an empty array and stops here.
    ASSERT_EQ(expected.size(), inputs.size());
    for (qsizetype i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(s(DecodeCharacterReferences(inputs[i])), s(expected[i].toString())) << s(inputs[i]);
}

TEST(VersionFile, VersionsAreDottedNumbers) {
    const auto v = [](const char* text) { return ParseVersion(QString::fromUtf8(text)); };
    EXPECT_EQ(v("2.0"), (QList<int>{2, 0}));
    EXPECT_EQ(v(" 10.0.1 "), (QList<int>{10, 0, 1}));
    EXPECT_EQ(v("3"), (QList<int>{3}));
    // Every part must be present and made of ASCII digits, with no sign, prefix or suffix. The
    // value 1234567890 would still fit a 32-bit integer, yet ten digits are refused. The last
    // sample uses Arabic-Indic digits.
    for (const char* text : {"", "abc", "2.", ".2", "2..0", "v2.0", "2.0b", "-1.0", "2,0", "1234567890.0", "٢.٠"})
        EXPECT_FALSE(v(text).has_value()) << text;
    // Both texts must parse, since the optional results are dereferenced without a check.
    const auto cmp = [&](const char* a, const char* b) { return CompareVersions(*v(a), *v(b)); };
    EXPECT_LT(cmp("1.5", "2.0"), 0);
    EXPECT_LT(cmp("1.10", "2.0"), 0);
    // Parts are compared as whole numbers, not as decimals: 10 is more than 9, so 1.10 is newer
    // than 1.9.
    EXPECT_GT(cmp("1.10", "1.9"), 0);
    EXPECT_EQ(cmp("2.0", "2.00"), 0);
    // Missing parts count as zero, so "2" equals "2.0.0", while 2.0.1 is newer than 2.0.
    EXPECT_EQ(cmp("2", "2.0.0"), 0);
    EXPECT_GT(cmp("2.0.1", "2.0"), 0);
    EXPECT_GT(cmp("10.0", "2.0"), 0);
}

TEST(Addresses, PlaceholderSites) {
    // The built-in defaults count as placeholders, so these four sites are unusable until a
    // setting replaces them.
    for (const char* setting : {kMusicSiteSetting, kLyricsSiteSetting, kStoreSiteSetting, kUpdateSiteSetting})
        EXPECT_TRUE(IsPlaceholderSite(DefaultSite(setting))) << setting;
    for (const char* site : {"", "  ", "http://example.org", "https://www.EXAMPLE.com:8080/x", "http://a.invalid"})
        EXPECT_TRUE(IsPlaceholderSite(QString::fromUtf8(site))) << site;
    // The host is matched by whole labels: "notexample.org" ends in the same letters as
    // "example.org" but is another domain.
    for (const char* site : {"http://127.0.0.1:8080", "https://music.example-site.org", "http://notexample.org"})
        EXPECT_FALSE(IsPlaceholderSite(QString::fromUtf8(site))) << site;
}
