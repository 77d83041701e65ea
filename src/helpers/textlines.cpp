/*
 * Converts between file bytes and lists of lines. Reading takes the whole file, decodes it, then
 * splits it; writing joins the lines into one byte array and hands that to the file writer.
 */
#include "textlines.h"

#include "cp1252.h"
#include "writefile.h"

#include <QFile>
#include <QStringDecoder>

QString DecodeTextBytes(const QByteArray& bytes) {
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    // Stateless makes a sequence cut off at the end of the data count as an error too, so it
    // reaches the fallback below. One invalid sequence sends the whole text there.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError()) return text;
    return QString::fromStdString(cp1252::toUtf8(data.constData(), std::size_t(data.size())));
}

bool ReadTextLines(const QString& path, QStringList* lines) {
    lines->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    // readAll returns what it got even after a failure; without this check a partial file would
    // pass as complete. The list stays empty then.
    if (f.error() != QFileDevice::NoError) return false;
    *lines = SplitTextLines(DecodeTextBytes(bytes));
    return true;
}

QStringList SplitTextLines(const QString& text) {
    QStringList lines;
    const qsizetype size = text.size();
    const QChar* chars = text.constData();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = chars[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        // Each line is copied once, whole.
        lines.append(text.mid(start, i - start));
        // Steps over the LF of a pair, which would otherwise add an empty line: "a\r\n\r\nb" gives
        // "a", "" and "b".
        if (c == QLatin1Char('\r') && i + 1 < size && chars[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < size) lines.append(text.mid(start));
    return lines;
}

QByteArray TextLinesBytes(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

bool WriteTextLines(const QString& path, const QStringList& lines, QString* reason) {
    return files::WriteFile(path, TextLinesBytes(lines), reason);
}
