// The addresses of the web look-ups. Every site is a setting holding its base
// address ("http://host[:port]"); the paths are the look-ups' own. Names from
// tags go in as one path segment or query value each: a blank becomes "+",
// as the sites expect, and every other character that would change the
// address ("/", "?", "#", "%", "+", "&", ...) is percent-encoded, characters
// outside ASCII as their UTF-8 bytes.
#pragma once

#include <QString>

namespace webpages {

// Setting names and their defaults.
inline constexpr const char* kMusicSiteSetting = "MusicInformationSite";
inline constexpr const char* kLyricsSiteSetting = "LyricsSite";
inline constexpr const char* kStoreSiteSetting = "WebStoreSite";
inline constexpr const char* kUpdateSiteSetting = "UpdateServer";
// The earlier forms of the photo and lyrics look-ups, which no command reaches.
inline constexpr const char* kPictureSiteSetting = "ArtistPictureSite";
inline constexpr const char* kEncyclopediaSiteSetting = "EncyclopediaSite";
inline constexpr const char* kImageServerSetting = "EncyclopediaImageServer";
inline constexpr const char* kLyricsFileSiteSetting = "LyricsFileServer";
QString DefaultSite(const char* setting);

// True for a site that was never set: an empty address, or one whose host is
// under a name kept for examples (example.org, example.com, example.net, the
// "example" and "invalid" top-level names), as the defaults are.
bool IsPlaceholderSite(const QString& site);

// One name as a path segment or query value: blanks to "+", the rest encoded.
QString EncodeAddressText(const QString& text);

// <site>/music/<artist>/<album>, both with blanks as "+" and lower-cased.
QString CoverPageAddress(const QString& site, const QString& artist, const QString& album);
// <site>/music/<address form>/+images; the address form is the artist with
// blanks as "+" and lower-cased (it also names the photo file).
QString PhotoPageAddress(const QString& site, const QString& artist);
QString PhotoAddressForm(const QString& artist);
// <site>/music/<artist with blanks as "+">/+wiki.
QString BiographyPageAddress(const QString& site, const QString& artist);
// <site>/lyrics/<artist>/<title>.html, both without blanks and lower-cased.
QString LyricsPageAddress(const QString& site, const QString& artist, const QString& title);
// The store's search for title "+" artist.
QString StoreSearchAddress(const QString& site, const QString& title, const QString& artist);
// The picture site's name form of an artist: blanks as "_", trimmed,
// lower-cased ("Artist One" gives "artist_one"); it also names the photo file.
QString PictureSiteNameForm(const QString& artist);
// <site>/artists/<first character of the name form>/<name form>.jpg.
QString PictureSiteAddress(const QString& site, const QString& artist);
// The encyclopedia's article name of an artist: blanks as "_", lower-cased
// but for the first letter, upper-cased ("artist one" gives "Artist_one");
// it also names the photo file.
QString ArticleName(const QString& artist);
// The name tried when the article's page came back empty: the word after
// the first "_" capitalised ("Artist_One"); "" when the name has no "_".
QString ArticleSecondName(const QString& name);
// <site>/wiki/<article name>.
QString ArticleAddress(const QString& site, const QString& name);
// <site>/lyrics/<first character of the artist part>/<artist part>+<title part>.txt,
// both parts with blanks as "_" and lower-cased.
QString LyricsFileAddress(const QString& site, const QString& artist, const QString& title);

// <site>/media.dat.
QString VersionFileAddress(const QString& site);

// True for an absolute http or https address with a host: the only ones cut
// from a page that are fetched.
bool IsWebAddress(const QString& address);

// A file name cut from a page or built from tags, made fit to lie in a
// picture folder: control characters dropped, each of * : / \ ? > < | " made
// "~", a leading "." made "~" (no hidden files, no "." or ".."), and cut to
// 200 characters and to 255 bytes (FitFileName) keeping its extension. ""
// stays "".
QString CleanFileName(const QString& name);

} // namespace webpages
