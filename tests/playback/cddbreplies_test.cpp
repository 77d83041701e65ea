// The CDDB reply parsers on replies shaped as servers send them.
#include "cddbqueryresponse.h"
#include "cddbreadresponse.h"

#include <gtest/gtest.h>

namespace {

// Both parsers are given this page. It starts with "<" rather than a number, so they must answer
// 500, and the 404 in its title must not be taken for a reply code.
const char kHtml404[] =
    "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\r\n<html><head>\r\n"
    "<title>404 Not Found</title>\r\n</head><body>\r\n<h1>Not Found</h1>\r\n"
    "<p>The requested URL /~cddb/cddb.cgi was not found on this server.</p>\r\n</body></html>\r\n";

// Each row goes through a fresh parser, and its matches are joined with "|" to be compared in one
// step. Artist and title part at the first " / ": "Band Two / Second / Part" gives the artist
// "Band Two" and the title "Second / Part". Without a slash the whole text is the title and the
// artist stays empty. A first line with no leading number, or with no blank after it, gives 500.
TEST(CddbQueryReplyTest, TableOfReplies) {
    struct Case {
        const char* name;
        const char* reply;
        int code;
        QStringList lines; // "category|discid|artist|title" per match
        // The text is the parser's own, chosen by the code, and not the server's wording: "409 No
        // handshake." must come out as the longer handshaking message.
        const char* description;
    };
    const Case cases[] = {
        {"exact",
         "200 rock 7f0a3b09 Some Artist / Some Album\r\n",
         200,
         {"rock|7f0a3b09|Some Artist|Some Album"},
         "Exact Match found"},
        {"three inexact",
         "211 Found inexact matches, list follows (until terminating `.')\r\n"
         "rock 18027103 Band One / First Album\r\nmisc 18027103 Band Two / Second / Part\r\n"
         "jazz 1802710a Trio / Live\r\n.\r\n",
         211,
         {"rock|18027103|Band One|First Album", "misc|18027103|Band Two|Second / Part",
          "jazz|1802710a|Trio|Live"},
         "More than one match found"},
        {"three inexact, LF only",
         "211 Found inexact matches, list follows (until terminating `.')\n"
         "rock 18027103 Band One / First Album\nmisc 18027103 Band Two / Second\njazz 1802710a Trio / "
         "Live\n.\n",
         211,
         {"rock|18027103|Band One|First Album", "misc|18027103|Band Two|Second", "jazz|1802710a|Trio|Live"},
         "More than one match found"},
        {"inexact, none listed",
         "211 Found inexact matches, list follows (until terminating `.')\r\n.\r\n",
         211,
         {},
         "More than one match found"},
        {"no match", "202 No match for disc ID 7f0a3b09.\r\n", 202, {}, "No Matches found"},
        {"title without slash",
         "200 misc 0a0b0c0d Untitled disc\r\n",
         200,
         {"misc|0a0b0c0d||Untitled disc"},
         "Exact Match found"},
        {"category only", "200 rock 7f0a3b09\r\n", 200, {}, "Exact Match found"},
        {"no blank after the code's word", "200 rock\r\n", 200, {}, "Exact Match found"},
        {"corrupt", "403 Database entry is corrupt.\r\n", 403, {}, "Database entry is corrupt"},
        {"handshake",
         "409 No handshake.\r\n",
         409,
         {},
         "CDDB Handshaking Error; Check user name and host name"},
        {"html 404", kHtml404, 500, {}, "Unspecified error"},
        {"empty", "", 500, {}, "Unspecified error"},
        {"no blank", "200", 500, {}, "Unspecified error"},
        {"word first", "OK rock 7f0a3b09 A / B\r\n", 500, {}, "Unspecified error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cFreeDbQRes r;
        r.ParseQueryResponse(QString::fromUtf8(c.reply));
        EXPECT_EQ(r.ReturnCode(), c.code);
        EXPECT_EQ(r.ReturnCodeDescription(), QString::fromLatin1(c.description));
        QStringList got;
        // Matches are numbered from 1, so the loop runs up to and including MatchCount().
        for (int i = 1; i <= r.MatchCount(); ++i)
            got << r.Category(i) + '|' + r.DiscID(i) + '|' + r.Artist(i) + '|' + r.Title(i);
        // A line with one blank makes a match of a category only.
        if (QByteArray(c.name) == "category only") {
            // The disc ID is filled only when a second blank follows it, so "rock 7f0a3b09" yields
            // the category alone. The row's empty list is not compared, because the continue skips
            // that check. The row after it, "200 rock", has no blank at all after the category and
            // gives no match.
            ASSERT_EQ(r.MatchCount(), 1);
            EXPECT_EQ(r.Category(1), QStringLiteral("rock"));
            EXPECT_TRUE(r.DiscID(1).isEmpty());
            continue;
        }
        EXPECT_EQ(got, c.lines);
        // EXPECT_EQ does not end the case, so after a mismatch this still tells a line ending left
        // in a field from a wrong split.
        for (const QString& line : got)
            EXPECT_FALSE(line.contains('\r') || line.contains('\n'));
    }
}

// The reply holds one match, so 1 is the only valid index; 2 is the first one past the end, and 0
// and -1 lie below the range. The accessors must give empty texts there and not read out of
// bounds.
TEST(CddbQueryReplyTest, IndexesOutsideTheMatchesGiveEmptyTexts) {
    cFreeDbQRes r;
    r.ParseQueryResponse(QStringLiteral("200 rock 7f0a3b09 A / B\r\n"));
    for (int i : {0, -1, 2, 1000}) {
        EXPECT_TRUE(r.Category(i).isEmpty());
        EXPECT_TRUE(r.Title(i).isEmpty());
        EXPECT_TRUE(r.Artist(i).isEmpty());
    }
}

// TTITLE1 and EXTD are each spread over two lines, and the blank between the words stands at the
// start of the second piece. Pieces must therefore be joined before trimming: trimmed first, "it
// on a" and " second line" would become "it on asecond line". The TTITLE3 after the lone "." must
// not be read, which is why three tracks are expected and not four.
const char kRead[] = "210 rock 18027103 CD database entry follows (until terminating `.')\r\n"
                     "# xmcd\r\n#\r\n# Track frame offsets:\r\n#\t150\r\n"
                     "DISCID=18027103\r\nDTITLE=Band One / First Album\r\nDYEAR=1999\r\nDGENRE=Rock\r\n"
                     "TTITLE0= Opening \r\n"
                     "TTITLE1=A title long enough that the server continues it on a\r\n"
                     "TTITLE1= second line\r\n"
                     "TTITLE2=Closing\r\n"
                     "EXTD=Recorded live\r\nEXTD= in one take\r\nEXTT0=First\r\nEXTT1=\r\nEXTT2=\r\n"
                     "PLAYORDER=\r\n.\r\nTTITLE3=after the end\r\n";

TEST(CddbReadReplyTest, EntryWithCommentsAndContinuedTitles) {
    for (const bool lfOnly : {false, true}) {
        SCOPED_TRACE(lfOnly ? "LF only" : "CR LF");
        QString text = QString::fromLatin1(kRead);
        // The same expectations hold for both line endings, so the reply is converted here and not
        // written out twice.
        if (lfOnly) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        cFreeDbRRes r;
        r.ParseReadResponse(text);
        EXPECT_EQ(r.ReturnCode(), 210);
        EXPECT_EQ(r.ReturnCodeDescription(), QStringLiteral("CDDB Database Entry Found"));
        // ASSERT ends the test at a wrong count, as the titles below would then be read from the
        // wrong tracks.
        ASSERT_EQ(r.TrackCount(), 3);
        EXPECT_EQ(r.Title(1), QStringLiteral("Opening"));
        EXPECT_EQ(r.Title(2),
                  QStringLiteral("A title long enough that the server continues it on a second line"));
        EXPECT_EQ(r.Title(3), QStringLiteral("Closing"));
        EXPECT_EQ(r.ExtendedInfo(1), QStringLiteral("First"));
        EXPECT_EQ(r.ExtendedDiskInfo(), QStringLiteral("Recorded live in one take"));
        // Each comment line loses only its "#": the blank or tab after it stays, and a bare "#"
        // gives an empty line. The lines are joined with CR LF even when the reply came with LF
        // only, with none after the last.
        EXPECT_EQ(r.Comments(), QStringLiteral(" xmcd\r\n\r\n Track frame offsets:\r\n\t150"));
    }
}

// The highest index seen sets the track count, whether it comes from a TTITLE or an EXTT key:
// TTITLE2 alone gives three tracks, the first two with empty titles, and EXTT5 alone gives six.
// Index 99 is the last one accepted. Larger, negative, missing or non-numeric indexes and lines
// without "=" add no track.
TEST(CddbReadReplyTest, TrackKeys) {
    const struct {
        const char* name;
        const char* lines;
        int count;
        QStringList titles;
    } cases[] = {
        {"in order", "TTITLE0=First\nTTITLE1=Second\n", 2, {"First", "Second"}},
        {"late key first", "TTITLE2=Third\n", 3, {"", "", "Third"}},
        {"extended only", "EXTT5=\n", 6, {"", "", "", "", "", ""}},
        {"index 99 is track 100", "TTITLE99=Last\n", 100, {}},
        {"index above 99 ignored", "TTITLE100=x\nTTITLE4000000=y\nEXTT250=z\n", 0, {}},
        {"negative and not a number", "TTITLE-1=x\nTTITLEx=y\nTTITLE=z\n=w\nTTITLE1\n", 0, {}},
        {"status line and other keys", "DTITLE=a / b\nDYEAR=2001\nDISCID=1\n", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cFreeDbRRes r;
        // The row's lines each end in LF, so the closing "." stands on a line of its own as the
        // terminator.
        r.ParseReadResponse(QStringLiteral("210 rock 1 entry follows\n") + QString::fromLatin1(c.lines) +
                            QStringLiteral(".\n"));
        EXPECT_EQ(r.TrackCount(), c.count);
        // An empty list means that only the count is checked, which spares the row with index 99 a
        // hundred titles.
        if (c.titles.isEmpty()) continue;
        QStringList got;
        for (int i = 1; i <= r.TrackCount(); ++i)
            got << r.Title(i);
        EXPECT_EQ(got, c.titles);
    }
}

// The 403 row carries a TTITLE0 line after its status, yet no track may come of it: the entry is
// read only when the code is 210. Title(1) must then be empty, just as for any index past the
// count.
TEST(CddbReadReplyTest, OnlyA210IsRead) {
    const struct {
        const char* reply;
        int code;
        const char* description;
    } cases[] = {
        {"401 rock 18027103 No such CD entry in database.\r\n", 401, "No CDDB Entry"},
        {"402 Server error.\r\n", 402, "Server Error"},
        {"403 Database entry is corrupt.\r\nTTITLE0=x\r\n", 403, "Database entry is corrupt"},
        {kHtml404, 500, "Unspecified error"},
        {"", 500, "Unspecified error"},
    };
    for (const auto& c : cases) {
        cFreeDbRRes r;
        r.ParseReadResponse(QString::fromLatin1(c.reply));
        EXPECT_EQ(r.ReturnCode(), c.code) << c.reply;
        EXPECT_EQ(r.ReturnCodeDescription(), QString::fromLatin1(c.description));
        EXPECT_EQ(r.TrackCount(), 0);
        EXPECT_TRUE(r.Title(1).isEmpty());
    }
}

} // namespace
