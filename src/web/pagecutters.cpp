/*
 * Cuts addresses and texts out of decoded pages by searching for fixed markers, and cleans what
 * was cut; the functions work on their arguments and share no changing state. Where letter case
 * must not matter, the search runs on a case-changed copy of the page. The cover address and the
 * lyrics are then cut from the page itself, the photo and image-server addresses from the
 * lower-cased copy. A missing marker gives an empty result, not an error. LyricsLinePass relies on
 * the CR LF line ends that FilterLyricsText makes.
 */
#include "pagecutters.h"

#include "characterreferences.h"

#include <QUrl>

namespace webpages {

namespace {

// Each marker is written in the case of the text it is searched in: the cover markers in lower
// case, the lyrics marker in upper case. A capital in a cover marker would never match.
const QString kCoverMarker = QStringLiteral("header-avatar-inner-wrap\"");
const QString kCoverImage = QStringLiteral("img src=\"");
const QString kBiographyStart = QStringLiteral("\"wiki\">");
const QString kLyricsStart = QStringLiteral("<B>\"");

} // namespace

QString TrimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString LowerSameLength(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        c = c.toLower();
    return out;
}

// QString::toUpper on the whole text could lengthen it ("ß" becomes "SS"), and every position
// found after that letter would be off in the page. Changing one QChar at a time keeps the length.
QString UpperSameLength(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        c = c.toUpper();
    return out;
}

QString CutCoverAddress(const QString& page) {
    const QString low = LowerSameLength(page);
    const qsizetype marker = low.indexOf(kCoverMarker);
    if (marker < 0) return {};
    const qsizetype image = low.indexOf(kCoverImage, marker + 1);
    if (image < 0) return {};
    const qsizetype jpg = low.indexOf(QStringLiteral(".jpg"), image + 1);
    if (jpg < 0) return {};
    const qsizetype from = image + kCoverImage.size();
    QString address = page.mid(from, jpg - from) + QStringLiteral(".jpg");
    return FixAnapodhKatheto(address);
}

QStringList CutPhotoCandidates(const QString& page, bool* sectionFound) {
    const QString low = LowerSameLength(page);
    QStringList candidates;
    const qsizetype section = low.indexOf(QStringLiteral("gallery-section"));
    // Set before the other returns, so a section whose end is not found still counts as found and
    // only the list is empty.
    if (sectionFound) *sectionFound = section >= 0;
    if (section < 0) return candidates;
    qsizetype end = low.indexOf(QStringLiteral("</ul>"), section + 1);
    if (end < 0) end = low.indexOf(QStringLiteral("<script>"), section + 1);
    if (end < 0) return candidates;
    qsizetype p = section;
    for (;;) {
        p = low.indexOf(QStringLiteral("src=\""), p + 1);
        if (p < 0 || p >= end) break;
        // The closing quotation mark is looked for from the fifth character of
        // the address on, as the page rules always did.
        const qsizetype q = low.indexOf(QLatin1Char('"'), p + 9);
        if (q < 0) break; // a token without a closing mark ends the section
        QString candidate = low.mid(p + 5, q - (p + 5));
        if (GetUpperExtension(candidate) == QLatin1String("PNG")) continue;
        if (candidate.size() < 4 || candidate.at(candidate.size() - 4) != QLatin1Char('.'))
            candidate += QStringLiteral(".jpg");
        candidates << candidate;
    }
    return candidates;
}

QStringList CutImageServerAddresses(const QString& page, const QString& imageServer) {
    QStringList addresses;
    const QUrl server(imageServer.trimmed());
    const QString host = server.host().toLower();
    // A base without a scheme, such as "pictures.example", is parsed as a path with no host. The
    // token would then be "///" and match unrelated text.
    if (host.isEmpty()) return addresses;
    // With "//" before it and "/" after it, the host is never part of a longer one.
    QString token = QStringLiteral("//") + host;
    if (server.port() >= 0) token += QLatin1Char(':') + QString::number(server.port());
    token += QLatin1Char('/');
    const QString scheme = server.scheme().toLower() + QLatin1Char(':');
    const QString low = LowerSameLength(page);
    for (qsizetype p = low.indexOf(token); p >= 0; p = low.indexOf(token, p + token.size())) {
        qsizetype end = p + token.size();
        while (end < low.size() && !QStringLiteral("\"' <>\t\r\n").contains(low.at(end)))
            ++end;
        const QString address = scheme + low.mid(p, end - p);
        if (!addresses.contains(address)) addresses << address;
    }
    return addresses;
}

QString CutBiography(const QString& page) {
    const qsizetype start = page.indexOf(kBiographyStart);
    if (start < 0) return {};
    const qsizetype end = page.indexOf(QStringLiteral("/div"), start + 1);
    if (end < 0) return {};
    const qsizetype from = start + kBiographyStart.size();
    const qsizetype length = end - 1 - from; // up to the "<" before "/div"
    // For "wiki"></div> the length is 0. With "/div" directly after the marker it is -1, which
    // mid() would take as everything to the end of the page.
    if (length <= 0) return {};
    QString text = TrimBlanks(page.mid(from, length));
    return FixBiographyText(text);
}

QString CutLyrics(const QString& page) {
    const QString up = UpperSameLength(page);
    const qsizetype ringtone = up.indexOf(QStringLiteral("RINGTONE"));
    if (ringtone < 0) return {};
    const qsizetype start = up.indexOf(kLyricsStart, ringtone + 1);
    if (start < 0) return {};
    // The script tag wins wherever it stands after the start: an end-of-lyrics comment before it
    // stays in the cut text.
    qsizetype end = up.indexOf(QStringLiteral("<SCRIPT>"), start + 1);
    if (end < 0) end = up.indexOf(QStringLiteral("<!-- END OF LYRICS -->"), start + 1);
    if (end < 0) return {};
    const qsizetype from = start + 3; // the marker's closing quotation mark
    if (end <= from) return {};
    return page.mid(from, end - from);
}

// Works in place and also returns the result. Each search starts again at the front, because a
// removal can join the pieces around it into a new opener; the text shrinks each time, so the loop
// ends. The last pass takes whatever stands between "<" and ">": "3 < 4 and 5 > 2" becomes "3  2".
QString FixBiographyText(QString& text) {
    for (const char* opener : {"<a ", "</", "<br ", "<em>", "<"}) {
        const QString tag = QLatin1String(opener);
        qsizetype p = text.indexOf(tag);
        while (p >= 0) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), p + 1);
            if (close < 0) break;
            text.remove(p, close - p + 1);
            p = text.indexOf(tag);
        }
    }
    return text;
}

QString RemoveHTMLParagraphs(QString& text) {
    text.replace(QStringLiteral("<br />"), QString(6, QLatin1Char(' ')));
    text.replace(QStringLiteral("</i>"), QString(4, QLatin1Char(' ')));
    text.replace(QStringLiteral("<i>"), QString(3, QLatin1Char(' ')));
    text.replace(QStringLiteral("</b>"), QString(3, QLatin1Char(' ')));
    text.replace(QStringLiteral("<div "), QString(3, QLatin1Char(' ')));
    text.replace(QStringLiteral("</div>"), QString(3, QLatin1Char(' ')));
    // The trailer is cut before FixBiographyText runs, which would remove the comment as a tag and
    // lose the place where the text ends.
    const qsizetype trailer = text.indexOf(QStringLiteral("<!-- end of"));
    if (trailer >= 0) text.truncate(trailer);
    if (text.startsWith(QLatin1Char('\n'))) text.remove(0, 1);
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    text = TrimBlanks(text);
    // Tags go before the references are decoded: an encoded "&lt;" is a letter of the text.
    FixBiographyText(text);
    // Empty text comes back as CR LF, so emptiness cannot be tested on the result.
    text = DecodeCharacterReferences(text) + QStringLiteral("\r\n");
    return text;
}

QString FilterLyricsText(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == '\r' || c == '\n') {
            // CR LF, CR or LF: one line break each.
            if (c == '\r' && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
            out += QStringLiteral("\r\n");
        } else if (c == '\t') {
            out += QLatin1Char(' '); // it stood between words
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            continue; // the other control characters
        } else {
            out += QChar(c);
        }
    }
    return out;
}

QString LyricsLinePass(const QString& text) {
    QString result;
    // Splits at CR LF only; a lone LF would stay inside its line. "a\r\n \r\nb" gives
    // "\r\na\r\nb", and the empty piece after the added ending drops out.
    const QStringList lines = (text + QStringLiteral("\r\n")).split(QStringLiteral("\r\n"));
    for (const QString& line : lines) {
        if (!TrimBlanks(line).isEmpty()) result += QStringLiteral("\r\n") + line;
    }
    return result;
}

QList<CoverCandidate> CutCoverSiteCandidates(const QString& page, const QString& site) {
    static const QString cell = QStringLiteral("class=\"texto9\">&nbsp;");
    QList<CoverCandidate> candidates;
    const qsizetype start = page.indexOf(cell);
    if (start < 0) return candidates;
    // The cells up to the second table end after the first cell (the rest of the page without it).
    const qsizetype firstEnd = page.indexOf(QStringLiteral("</table>"), start);
    const qsizetype secondEnd = firstEnd < 0 ? -1 : page.indexOf(QStringLiteral("</table>"), firstEnd + 1);
    const QString cells = secondEnd < 0 ? page.mid(start) : page.mid(start, secondEnd - start);
    QString base = site.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    for (qsizetype p = cells.indexOf(cell); p >= 0; p = cells.indexOf(cell, p + cell.size())) {
        const qsizetype end = cells.indexOf(QStringLiteral("</td>"), p);
        if (end < 0) break;
        const QString text = cells.mid(p + cell.size(), end - p - cell.size());
        // Only the first two pieces are used: "A - B - C" gives artist "A" and album "B ", whose
        // blank at the end stays in the candidate.
        const QStringList pieces = text.split(QLatin1Char('-'));
        if (pieces.size() < 2) continue;
        CoverCandidate candidate;
        QString artist = pieces.at(0);
        QString album = pieces.at(1);
        while (artist.endsWith(QLatin1Char(' ')))
            artist.chop(1);
        while (album.startsWith(QLatin1Char(' ')))
            album.remove(0, 1);
        candidate.artist = artist;
        candidate.album = album;
        if (artist.isEmpty()) continue;
        // The cell text "The Blue Notes - First Light" gives
        // base/audio/t/The_Blue_Notes-First_Light-Frontal.jpg.
        candidate.address = base + QStringLiteral("/audio/") + artist.left(1).toLower() + QLatin1Char('/') +
                            MakeUrlName(pieces.at(0)) + QLatin1Char('-') +
                            MakeUrlName(album + QLatin1Char(' ')) + QStringLiteral("-Frontal.jpg");
        candidates << candidate;
    }
    return candidates;
}

bool CutCoverSiteReply(const QString& page, const QByteArray& contentType, const QString& site,
                       QList<CoverCandidate>* candidates) {
    if (!contentType.contains("text/html") || !page.contains(QStringLiteral("class=\"texto9\">&nbsp;")))
        return false;
    // A page with the marker but no usable cell appends nothing and still returns true, so true
    // means a result page, not a find. The pointer must not be null.
    candidates->append(CutCoverSiteCandidates(page, site));
    return true;
}

QString MakeUrlName(const QString& text) {
    QStringList words;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words << word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char('_'));
}

QString FixAnapodhKatheto(QString& text) {
    text.remove(QLatin1Char('\\'));
    return text;
}

QString MakeAmazonString(QString& text) {
    text.replace(QLatin1Char(' '), QLatin1Char('+'));
    return text;
}

QString GetUpperExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return name.toUpper();
    return name.mid(dot + 1).toUpper();
}

} // namespace webpages
