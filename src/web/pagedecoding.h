// Turns the bytes of a downloaded page into text by the charset the page
// declares: the reply's Content-Type first, then a <meta charset> or
// <meta http-equiv="Content-Type"> near the top of the page, then a UTF-8
// byte-order mark. A page that declares nothing is UTF-8 when its bytes are
// valid UTF-8, and Windows-1252 ("ANSI", the code page the pages were read in)
// otherwise. The look-ups' cutting rules then run on the decoded text.
#pragma once

#include <QByteArray>
#include <QString>

namespace webpages {

// The charset named by a Content-Type value ("text/html; charset=UTF-8"
// gives "utf-8"), lower-cased and unquoted; "" when none.
QString CharsetOfContentType(const QByteArray& contentType);

// The charset a page declares in its first 4096 bytes; "" when none.
QString CharsetOfPage(const QByteArray& page);

QString DecodePage(const QByteArray& page, const QByteArray& contentType);

} // namespace webpages
