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
