/*
 * Turns the raw text of a CDDB reply into a numeric code and separate lines, and supplies the code
 * texts on which both reply parsers fall back.
 */
#include "cddblines.h"

namespace cddb {

int ReplyCode(const QString& reply) {
    const qsizetype blank = reply.indexOf(QLatin1Char(' '));
    if (blank <= 0) return 500;
    const QString word = reply.left(blank);
    // toInt alone would accept a sign, so "+200 x" is turned down here and gives 500.
    for (QChar c : word)
        if (!c.isDigit() || c.unicode() > 127) return 500;
    bool ok = false;
    const int code = word.toInt(&ok);
    return ok ? code : 500;
}

QStringList SplitReplyLines(const QString& reply) {
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < reply.size(); ++i) {
        const QChar c = reply.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(line);
            line.clear();
            // Steps over the LF of a CR LF pair; otherwise "a\r\nb" would give "a", "" and "b".
            if (c == QLatin1Char('\r') && i + 1 < reply.size() && reply.at(i + 1) == QLatin1Char('\n')) ++i;
        } else {
            line.append(c);
        }
    }
    lines.append(line);
    return lines;
}

QString ReplyCodeDescription(int code) {
    switch (code) {
    case 403:
        return QStringLiteral("Database entry is corrupt");
    case 409:
        return QStringLiteral("CDDB Handshaking Error; Check user name and host name");
    default:
        return QStringLiteral("Unspecified error");
    }
}

} // namespace cddb
