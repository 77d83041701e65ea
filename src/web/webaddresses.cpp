/*
 * Builds the addresses the look-ups request, and checks or cleans addresses and file names. A page
 * address is the site without its closing slashes, a fixed path, and names put into the spelling
 * that path uses. Names are reshaped first and percent-encoded last, piece by piece, so the
 * slashes and plus signs of the path itself stay as they are. The functions keep no state.
 */
#include "webaddresses.h"

#include "pathhelpers.h"

#include <QUrl>

namespace webpages {

namespace {

QString site(const QString& base) {
    QString s = base.trimmed();
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

// Characters an address may carry as they are. "/", "?", "&", "%" and "+" are left out on purpose
// of the encoding: "AC/DC" must stay one segment, as "AC%2FDC", and a real plus becomes "%2B"
// because a bare one stands for a blank.
bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '!' || c == '$' || c == '\'' || c == '(' || c == ')' ||
           c == '*' || c == ',' || c == ':' || c == '@';
}

// The first character of a name, a letter outside the basic plane whole.
QString firstCharacter(const QString& text) {
    if (text.isEmpty()) return {};
    return text.left(text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1);
}

} // namespace

QString DefaultSite(const char* setting) {
    // As a QByteArray the name is compared by its text, not by its pointer. A name that matches
    // none of the tests gets the music site of the last line.
    const QByteArray name(setting);
    if (name == kLyricsSiteSetting) return QStringLiteral("http://lyrics.cantorra.example.org");
    if (name == kStoreSiteSetting) return QStringLiteral("http://store.cantorra.example.org");
    if (name == kUpdateSiteSetting) return QStringLiteral("https://cantorra.example.org");
    if (name == kPictureSiteSetting) return QStringLiteral("http://pictures.cantorra.example.org");
    if (name == kEncyclopediaSiteSetting) return QStringLiteral("http://encyclopedia.cantorra.example.org");
    if (name == kImageServerSetting) return QStringLiteral("http://images.cantorra.example.org");
    if (name == kLyricsFileSiteSetting) return QStringLiteral("http://lyricsfiles.cantorra.example.org");
    return QStringLiteral("http://music.cantorra.example.org");
}

bool IsPlaceholderSite(const QString& site) {
    const QString trimmed = site.trimmed();
    if (trimmed.isEmpty()) return true;
    const QString host = QUrl(trimmed).host().toLower();
    for (const char* reserved : {"example.org", "example.com", "example.net", "example", "invalid"}) {
        const QLatin1String name(reserved);
        // The added dot makes the match end at a whole label: "music.example.org" is a
        // placeholder, "myexample.org" is not.
        if (host == name || host.endsWith(QLatin1Char('.') + name)) return true;
    }
    return false;
}

QString EncodeAddressText(const QString& text) {
    // Encoding works on UTF-8 bytes, so one letter can give several escapes: "Café au" becomes
    // "Caf%C3%A9+au".
    const QByteArray bytes = text.toUtf8();
    // A segment of dots alone would be read as "this" or "the parent" folder.
    const bool onlyDots = !bytes.isEmpty() && bytes.count('.') == bytes.size();
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (c == ' ')
            out += QLatin1Char('+');
        else if (isUnreserved(c) && !(onlyDots && c == '.'))
            out += QLatin1Char(c);
        else {
            out += QLatin1Char('%');
            // The high four bits give the first digit, the low four the second: byte 0xE9 is
            // written "E9".
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        }
    }
    return out;
}

QString CoverPageAddress(const QString& base, const QString& artist, const QString& album) {
    return site(base) + QStringLiteral("/music/") + EncodeAddressText(artist.toLower()) + QLatin1Char('/') +
           EncodeAddressText(album.toLower());
}

// Unlike the page addresses, the result is not percent-encoded.
QString PhotoAddressForm(const QString& artist) {
    // Trimming after the blanks became "+" removes no blank: a leading blank stays a leading "+".
    return QString(artist).replace(QLatin1Char(' '), QLatin1Char('+')).toLower();
}

QString PhotoPageAddress(const QString& base, const QString& artist) {
    return site(base) + QStringLiteral("/music/") + EncodeAddressText(artist.toLower()) +
           QStringLiteral("/+images");
}

// The artist keeps its upper and lower case here, while the cover and photo addresses use small
// letters.
QString BiographyPageAddress(const QString& base, const QString& artist) {
    return site(base) + QStringLiteral("/music/") + EncodeAddressText(artist) + QStringLiteral("/+wiki");
}

QString LyricsPageAddress(const QString& base, const QString& artist, const QString& title) {
    // Blanks are dropped, not replaced: the title "Let It Be" ends the address as "letitbe.html".
    const QString a = QString(artist).remove(QLatin1Char(' ')).toLower();
    const QString t = QString(title).remove(QLatin1Char(' ')).toLower();
    return site(base) + QStringLiteral("/lyrics/") + EncodeAddressText(a) + QLatin1Char('/') +
           EncodeAddressText(t) + QStringLiteral(".html");
}

// Title and artist are encoded separately, so the plus that joins them stays a blank between
// search words, while an "&" in a title becomes "%26" and cannot start a new parameter.
QString StoreSearchAddress(const QString& base, const QString& title, const QString& artist) {
    return site(base) +
           QStringLiteral("/s/ref=nb_ss_dmusic?url=search-alias%3Ddigital-music-track&field-keywords=") +
           EncodeAddressText(title) + QLatin1Char('+') + EncodeAddressText(artist);
}

QString PictureSiteNameForm(const QString& artist) {
    // The blanks are underscores before the trim, so a leading blank survives as "_"; the trim
    // takes only other white space, such as tabs.
    return QString(artist).replace(QLatin1Char(' '), QLatin1Char('_')).trimmed().toLower();
}

QString PictureSiteAddress(const QString& base, const QString& artist) {
    // The folder is the first character of the reshaped name, not of the original: "The Band"
    // gives "/artists/t/the_band.jpg".
    const QString form = PictureSiteNameForm(artist);
    return site(base) + QStringLiteral("/artists/") + EncodeAddressText(firstCharacter(form)) +
           QLatin1Char('/') + EncodeAddressText(form) + QStringLiteral(".jpg");
}

QString ArticleName(const QString& artist) {
    const QString lower = QString(artist).replace(QLatin1Char(' '), QLatin1Char('_')).toLower();
    const QString first = firstCharacter(lower);
    // Only the first character is a capital: "THE BLUE ROAD" becomes "The_blue_road". The rest is
    // cut by the length before toUpper, which can lengthen a letter.
    return first.toUpper() + lower.mid(first.size());
}

// A second spelling, with the character after the first underscore in capitals as well:
// "The_blue_road" becomes "The_Blue_road". A name without an underscore has none and gives an
// empty text.
QString ArticleSecondName(const QString& name) {
    const qsizetype bar = name.indexOf(QLatin1Char('_'));
    if (bar < 0) return {};
    const QString rest = name.mid(bar + 1);
    const QString first = firstCharacter(rest);
    return name.left(bar + 1) + first.toUpper() + rest.mid(first.size());
}

QString ArticleAddress(const QString& base, const QString& name) {
    return site(base) + QStringLiteral("/wiki/") + EncodeAddressText(name);
}

QString LyricsFileAddress(const QString& base, const QString& artist, const QString& title) {
    const QString a = QString(artist).replace(QLatin1Char(' '), QLatin1Char('_')).toLower();
    const QString t = QString(title).replace(QLatin1Char(' '), QLatin1Char('_')).toLower();
    return site(base) + QStringLiteral("/lyrics/") + EncodeAddressText(firstCharacter(a)) + QLatin1Char('/') +
           EncodeAddressText(a) + QLatin1Char('+') + EncodeAddressText(t) + QStringLiteral(".txt");
}

QString VersionFileAddress(const QString& base) {
    return site(base) + QStringLiteral("/media.dat");
}

bool IsWebAddress(const QString& address) {
    const QUrl url(address.trimmed());
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString CleanFileName(const QString& name) {
    QString out;
    for (const QChar c : name) {
        // Control characters are dropped without a substitute; those in the list below become "~",
        // so "AC/DC: Live?.jpg" turns into "AC~DC~ Live~.jpg".
        if (c.unicode() < 32 || c.unicode() == 127 || (c.unicode() >= 0x80 && c.unicode() < 0xA0)) continue;
        if (QStringLiteral("*:/\\?><|\"").contains(c))
            out += QLatin1Char('~');
        else
            out += c;
    }
    if (out.startsWith(QLatin1Char('.'))) out[0] = QLatin1Char('~');
    constexpr qsizetype kLongest = 200;
    if (out.size() > kLongest) {
        const qsizetype dot = out.lastIndexOf(QLatin1Char('.'));
        // An ending of up to 16 characters, dot included, survives the cut: a name of 300
        // characters with ".jpg" keeps its first 196 and the 4 of the ending. A longer ending is
        // cut like the rest.
        const QString extension = dot > 0 && out.size() - dot <= 16 ? out.mid(dot) : QString();
        out = out.left(kLongest - extension.size()) + extension;
    }
    // Two hundred characters of another script can be more bytes than a folder entry holds.
    return FitFileName(out);
}

} // namespace webpages
