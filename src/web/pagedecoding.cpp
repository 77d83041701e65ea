/*
 * Decodes a page's bytes in two steps: DecodePage first settles on a charset name, then picks the
 * decoder for it. charsetAfter reads that name for both the Content-Type value and the meta tags.
 * An empty name means that nothing was declared and lets the bytes themselves decide. Windows-1252
 * is the last resort, so a charset name Qt does not know still gives text.
 */
#include "pagedecoding.h"

#include "cp1252.h"

#include <QStringDecoder>

namespace webpages {

namespace {

QString fromCp1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        // char may be signed; without the cast a byte from 0x80 on could turn negative and reach
        // toUnicode as a wrong value.
        const char32_t ch = cp1252::toUnicode(static_cast<unsigned char>(b));
        out += QString::fromUcs4(&ch, 1);
    }
    return out;
}

bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens only when the result is turned into a QString, so hasError means
    // nothing without this line. Stateless makes a sequence cut off at the end count as an error.
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

// The value after "charset=" in `text` (already lower-cased), up to a quote,
// ";", blank or ">".
QString charsetAfter(const QByteArray& lower, qsizetype from) {
    qsizetype p = lower.indexOf("charset", from);
    if (p < 0) return {};
    p += 7;
    while (p < lower.size() && (lower.at(p) == ' ' || lower.at(p) == '\t'))
        ++p;
    if (p >= lower.size() || lower.at(p) != '=') return {};
    ++p;
    while (p < lower.size() && (lower.at(p) == ' ' || lower.at(p) == '"' || lower.at(p) == '\''))
        ++p;
    qsizetype e = p;
    while (e < lower.size()) {
        const char c = lower.at(e);
        if (c == '"' || c == '\'' || c == ';' || c == ' ' || c == '>' || c == '/' || c == '\t' || c == '\r' ||
            c == '\n')
            break;
        ++e;
    }
    return QString::fromLatin1(lower.mid(p, e - p));
}

bool isUtf8Name(const QString& charset) {
    return charset == QLatin1String("utf-8") || charset == QLatin1String("utf8");
}

// Latin-1 and ASCII pages are read as Windows-1252, as browsers do.
bool isAnsiName(const QString& charset) {
    return charset == QLatin1String("windows-1252") || charset == QLatin1String("cp1252") ||
           charset == QLatin1String("iso-8859-1") || charset == QLatin1String("latin1") ||
           charset == QLatin1String("latin-1") || charset == QLatin1String("us-ascii") ||
           charset == QLatin1String("ascii") || charset == QLatin1String("iso8859-1");
}

} // namespace

QString CharsetOfContentType(const QByteArray& contentType) {
    return charsetAfter(contentType.toLower(), 0);
}

QString CharsetOfPage(const QByteArray& page) {
    const QByteArray head = page.left(4096).toLower();
    for (qsizetype meta = head.indexOf("<meta"); meta >= 0; meta = head.indexOf("<meta", meta + 5)) {
        const qsizetype end = head.indexOf('>', meta);
        // Only the tag itself is searched, so a "charset=" in the text after it does not count. A
        // tag cut off by the 4096-byte limit is read to the end of the head.
        const QByteArray tag = head.mid(meta, end < 0 ? -1 : end - meta + 1);
        const QString charset = charsetAfter(tag, 0);
        if (!charset.isEmpty()) return charset;
    }
    return {};
}

QString DecodePage(const QByteArray& page, const QByteArray& contentType) {
    QString charset = CharsetOfContentType(contentType);
    if (charset.isEmpty()) charset = CharsetOfPage(page);
    if (charset.isEmpty() && page.startsWith("\xEF\xBB\xBF")) charset = QStringLiteral("utf-8");
    QByteArray bytes = page;
    // A declared UTF-8 is taken at its word, without the validity test. With nothing declared, a
    // page ending in "caf" and the byte E9 is not valid UTF-8 and is read as Windows-1252, "café".
    if (isUtf8Name(charset) || (charset.isEmpty() && isValidUtf8(page))) {
        if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
        return QString::fromUtf8(bytes);
    }
    if (charset.isEmpty() || isAnsiName(charset)) return fromCp1252(bytes);
    // Any other charset Qt knows of (UTF-16, and more where Qt has ICU).
    QStringDecoder decoder(charset.toLatin1().constData());
    if (decoder.isValid()) return decoder.decode(bytes);
    return fromCp1252(bytes);
}

} // namespace webpages
