// The cutting and cleaning rules of the web look-ups: how a picture address,
// the gallery's photo addresses, a biography and lyrics are cut out of a page
// that has already been decoded to text, and how the cut text is cleaned.
// Positions are those of the page as decoded; letter case is changed one
// character for one, so a marker found in the lower- or upper-cased copy
// stands at the same place in the text as read.
//
// Qt Core only, so that the rules can be fuzzed alone.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace webpages {

// The text with its blanks (and only blanks) trimmed at both ends, as the page rules trim.
QString TrimBlanks(const QString& text);

// Lower and upper case, one character for one (the page and its copy keep
// their positions).
QString LowerSameLength(const QString& text);
QString UpperSameLength(const QString& text);

// Album page: the address after the first "img src=\"" that follows the
// marker "header-avatar-inner-wrap\"", up to the next ".jpg" (which is added
// back in lower case), in the page's own letter case, every backslash
// removed. "" when a marker, the image text or the ".jpg" is missing.
QString CutCoverAddress(const QString& page);

// Gallery page: the photo addresses of the first "gallery-section", cut from
// the page's lower-cased text, in page order; "png" addresses are passed
// over, and an address whose fourth character from the end is not "." gets
// ".jpg". `sectionFound` tells a page without the section from a section
// without addresses.
QStringList CutPhotoCandidates(const QString& page, bool* sectionFound);

// Encyclopedia article: the addresses of pictures on the image server
// `imageServer` (a base address, "http://host[:port]"), cut from the page's
// lower-cased text: each "//host[:port]/" of that server, the server's
// scheme put before it, up to the next quotation mark, apostrophe, blank,
// "<" or ">"; in page order, each address once.
QStringList CutImageServerAddresses(const QString& page, const QString& imageServer);

// Biography page: the text between the marker "\"wiki\">" and the "<" before
// the next "/div", blanks trimmed, then FixBiographyText. "" when either
// marker is missing or nothing lies between them.
QString CutBiography(const QString& page);

// Lyrics page: after "RINGTONE", from the closing quotation mark of the
// start marker "<B>\"" to the next "<SCRIPT>" (or "<!-- END OF LYRICS -->"),
// markers found in any letter case. "" when a marker is missing.
QString CutLyrics(const QString& page);

// Removes tags in five passes: "<a ", "</", "<br ", "<em>", "<", each run from
// the opener to the next ">". An opener without a later ">" ends its pass.
QString FixBiographyText(QString& text);

// Paragraph and emphasis tags to blanks, the text cut before "<!-- end of",
// one line feed dropped at each end, blanks trimmed, the tags left removed as
// FixBiographyText does, then the character references decoded (named and
// numeric, see DecodeCharacterReferences) and CR LF appended. Every letter
// of the text stays: the catalogue holds Unicode.
QString RemoveHTMLParagraphs(QString& text);

// Plain lines: each line break of the text (CR LF, CR or LF) one CR LF, a tab
// a blank, every other control character dropped; letters, marks and signs
// of every script stay.
QString FilterLyricsText(const QString& text);

// The lines of the text (ended by CR LF) that hold more than blanks, each
// preceded by CR LF.
QString LyricsLinePass(const QString& text);

// The album-cover site's result page: one candidate per cell
// `class="texto9">&nbsp;ARTIST - ALBUM</td>` between the first cell and the
// second "</table>" after it, with the address of its front cover:
// <site>/audio/<first letter of the artist, lower case>/<MakeUrlName of the
// artist>-<MakeUrlName of the album>-Frontal.jpg. A cell without "-" or
// without its "</td>" gives no candidate.
struct CoverCandidate {
    QString artist;
    QString album;
    QString address;
};
QList<CoverCandidate> CutCoverSiteCandidates(const QString& page, const QString& site);
// A reply of the cover site as its transfer handler takes it: a result page
// only when its content type holds "text/html" and the page holds the cell
// marker; then its candidates are appended to `candidates` and true returned.
bool CutCoverSiteReply(const QString& page, const QByteArray& contentType, const QString& site,
                       QList<CoverCandidate>* candidates);

// The name part of the cover site's picture addresses: every word with its
// first letter upper-cased and the rest lower-cased, joined by "_"
// ("the blue notes " gives "The_Blue_Notes"). Empty words (two blanks in a
// row) are passed over; the last word needs no blank after it.
QString MakeUrlName(const QString& text);

// Every backslash removed, in place.
QString FixAnapodhKatheto(QString& text);

// Every blank replaced by "+", in place.
QString MakeAmazonString(QString& text);

// The text after the last "." upper-cased; the whole text upper-cased when it
// has no "."; "" when it ends with ".".
QString GetUpperExtension(const QString& name);

} // namespace webpages
