/*
 * Holds an INI file as its list of lines, with an index of sections and keys that points into that
 * list by line number. Loading picks the encoding and splits the text; lookups go through the
 * index and parse the line again, and an edit changes or adds lines and then rebuilds the index.
 * Writing joins the same lines with their own line breaks in the encoding found at loading, so
 * comments, order and spelling survive an edit elsewhere in the file.
 */
#include "inifile.h"

#include "cp1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// The blanks the Windows reader trims: ASCII white space and Ctrl-Z. Unicode
// spaces such as U+00A0 are part of the text.
bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r' || u == 0x1A;
}

QString trimBlanks(const QString& s) {
    int b = 0;
    int e = s.size();
    while (b < e && isBlank(s.at(b)))
        ++b;
    while (e > b && isBlank(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

// Index entries are stored under the folded name, so a lookup has to fold as well: "Path" and
// "PATH" are one key.
QString fold(const QString& s) {
    return s.toCaseFolded();
}

QString decodeCp1252(const char* data, qsizetype size) {
    QString out;
    out.reserve(size);
    for (qsizetype i = 0; i < size; ++i) {
        const char32_t ch = cp1252::toUnicode(static_cast<unsigned char>(data[i]));
        out.append(QChar(static_cast<char16_t>(ch)));
    }
    return out;
}

bool encodableCp1252(const QString& text) {
    for (QChar c : text)
        if (cp1252::fromUnicode(c.unicode()) < 0) return false;
    return true;
}

// The '?' is only a fallback: toBytes comes here after encodableCp1252 has found a byte for each
// character.
QByteArray encodeCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int b = cp1252::fromUnicode(c.unicode());
        out.append(static_cast<char>(b < 0 ? '?' : b));
    }
    return out;
}

} // namespace

// Byte order marks are tested first, then strict UTF-8, and Windows-1252 is what remains. Plain
// ASCII therefore counts as UTF-8.
IniFile IniFile::fromBytes(const QByteArray& bytes) {
    IniFile f;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        f.m_encoding = Encoding::Utf8Bom;
        text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        f.m_encoding = Encoding::Utf16LeBom;
        QStringDecoder dec(QStringDecoder::Utf16LE);
        text = dec(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        f.m_encoding = Encoding::Utf16BeBom;
        QStringDecoder dec(QStringDecoder::Utf16BE);
        text = dec(bytes.mid(2));
    } else {
        // Stateless makes a sequence cut off at the end of the data an error instead of leaving it
        // pending for a next call. The bytes 63 61 66 E9 thus fail as UTF-8 and are read as "café"
        // in Windows-1252.
        QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = dec(bytes);
        if (dec.hasError()) {
            f.m_encoding = Encoding::Cp1252;
            text = decodeCp1252(bytes.constData(), bytes.size());
        } else {
            f.m_encoding = Encoding::Utf8;
        }
    }

    f.m_lines.clear();
    f.m_finalLineBreak = true;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        // Only LF ends a line, and a CR before it is remembered per line, so files with mixed
        // breaks keep them. "a\r\nb" gives "a" with crlf set and "b" with m_finalLineBreak false;
        // a text that ends in LF gets no extra empty line.
        qsizetype lf = text.indexOf(QLatin1Char('\n'), start);
        Line line;
        if (lf < 0) {
            line.text = text.mid(start);
            f.m_finalLineBreak = false;
            start = n;
        } else {
            line.text = text.mid(start, lf - start);
            start = lf + 1;
        }
        if (line.text.endsWith(QLatin1Char('\r'))) {
            line.text.chop(1);
            line.crlf = true;
        }
        f.m_lines.append(line);
    }
    // Lines we add follow the file's first line; a new file gets CR LF.
    if (!f.m_lines.isEmpty() && (f.m_finalLineBreak || f.m_lines.size() > 1))
        f.m_crlf = f.m_lines.first().crlf;
    f.reindex();
    return f;
}

QByteArray IniFile::toBytes() const {
    QString text;
    for (int i = 0; i < m_lines.size(); ++i) {
        text += m_lines[i].text;
        if (i + 1 < m_lines.size() || m_finalLineBreak)
            text += m_lines[i].crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    }
    switch (m_encoding) {
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf16LeBom: {
        QStringEncoder enc(QStringEncoder::Utf16LE);
        // The encoder writes no byte order mark by default, so it is put in front by hand, as
        // fromBytes cut it off before decoding.
        return QByteArray("\xFF\xFE") + QByteArray(enc(text));
    }
    case Encoding::Utf16BeBom: {
        QStringEncoder enc(QStringEncoder::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(enc(text));
    }
    case Encoding::Cp1252:
        // An 8-bit file stays 8-bit while it can; a text the code page lacks
        // turns the whole file into UTF-8, which every reader of ours accepts.
        if (encodableCp1252(text)) return encodeCp1252(text);
        // m_encoding stays Cp1252 here, so the choice is made anew at each call: once the
        // character in question is gone, the file is written as 8-bit again.
        return text.toUtf8();
    case Encoding::Utf8:
        break;
    }
    return text.toUtf8();
}

// Splits at the first '=', so "a = b = c" gives key "a" and raw "b = c". Quotes stay in `raw`;
// cleanValue removes them. On false the outputs are not to be used, since `key` may already have
// been overwritten.
bool IniFile::splitKeyLine(const QString& line, QString* key, QString* raw) {
    const QString t = trimBlanks(line);
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('['))) return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    *key = trimBlanks(t.left(eq));
    if (key->isEmpty()) return false;
    *raw = trimBlanks(t.mid(eq + 1));
    return true;
}

// Rebuilds all line numbers from m_lines, so it has to run after every change to the lines. Each
// section covers the lines from its header up to, but not including, `end`, which is the next
// header or the end of the file.
void IniFile::reindex() {
    m_sections.clear();
    m_sectionIndex.clear();
    Section current; // the lines before the first header belong to no section
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = trimBlanks(m_lines[i].text);
        if (t.startsWith(QLatin1Char('['))) {
            // The last ']' closes the name, so "[a]b]" is the section "a]b". A line with '[' but
            // no ']' is neither header nor key, and the current section goes on past it.
            const qsizetype close = t.lastIndexOf(QLatin1Char(']'));
            if (close > 0) {
                current.end = i;
                m_sections.append(current);
                current = Section();
                current.name = trimBlanks(t.mid(1, close - 1));
                current.header = i;
                continue;
            }
        }
        QString key, raw;
        if (splitKeyLine(m_lines[i].text, &key, &raw)) {
            const QString k = fold(key);
            // The first of several equal keys wins, and below the first of several sections with
            // the same name; a later one stays in the file but is not found by name.
            if (!current.keys.contains(k)) current.keys.insert(k, i);
        }
    }
    current.end = m_lines.size();
    m_sections.append(current);
    for (int s = 0; s < m_sections.size(); ++s) {
        // The lines before the first header have no header line and are left out of the index, so
        // no name finds them, not even an empty one.
        if (m_sections[s].header < 0) continue;
        const QString k = fold(m_sections[s].name);
        if (!m_sectionIndex.contains(k)) m_sectionIndex.insert(k, s);
    }
}

// The pointer leads into m_sections and is dead after the next reindex, which clears that list.
const IniFile::Section* IniFile::findSection(const QString& name) const {
    const auto it = m_sectionIndex.constFind(fold(trimBlanks(name)));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[it.value()];
}

// Takes off one matching pair of quotes after trimming; blanks inside the quotes stay, which is
// how a value keeps leading or trailing spaces. A single quote character on its own is left as it
// is.
QString IniFile::cleanValue(const QString& raw) {
    QString v = trimBlanks(raw);
    if (v.size() >= 2) {
        const QChar q = v.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && v.back() == q) v = v.mid(1, v.size() - 2);
    }
    if (v.size() > kMaxValueLength) {
        int cut = kMaxValueLength;
        // Never leave half of a surrogate pair behind.
        if (v.at(cut - 1).isHighSurrogate()) --cut;
        v.truncate(cut);
    }
    return v;
}

// A missing key and an empty value ("key=") both give an empty string; only `found` tells them
// apart.
QString IniFile::value(const QString& section, const QString& key, bool* found) const {
    if (found) *found = false;
    const Section* s = findSection(section);
    if (!s) return QString();
    const auto it = s->keys.constFind(fold(trimBlanks(key)));
    if (it == s->keys.constEnd()) return QString();
    QString k, raw;
    // The index keeps only the line number, so the line is split again; it cannot fail, as reindex
    // listed the line because it split.
    splitKeyLine(m_lines[it.value()].text, &k, &raw);
    if (found) *found = true;
    return cleanValue(raw);
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(section) != nullptr;
}

// Lists pairs in file order with keys as spelt. Unlike value(), it returns repeated keys too, each
// with its own value.
QList<QPair<QString, QString>> IniFile::section(const QString& section) const {
    QList<QPair<QString, QString>> out;
    const Section* s = findSection(section);
    if (!s) return out;
    for (int i = s->header + 1; i < s->end; ++i) {
        QString key, raw;
        if (splitKeyLine(m_lines[i].text, &key, &raw)) out.append({key, cleanValue(raw)});
    }
    return out;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    const QString name = trimBlanks(section);
    const QString k = trimBlanks(key);
    // The old last line gets the file's line break once something follows it.
    if (!m_finalLineBreak && !m_lines.isEmpty()) m_lines.back().crlf = m_crlf;
    if (const Section* s = findSection(name)) {
        const auto it = s->keys.constFind(fold(k));
        if (it != s->keys.constEnd()) {
            // Keep the line's indentation and the key as it was spelt.
            Line& line = m_lines[it.value()];
            // This is the same '=' that splitKeyLine found, as trimming removes only blanks. With
            // the value 2, "  Foo = 1" becomes "  Foo=2": the indentation stays, the blanks around
            // '=' go.
            const qsizetype eq = line.text.indexOf(QLatin1Char('='));
            QString head = line.text.left(eq);
            while (!head.isEmpty() && isBlank(head.back()))
                head.chop(1);
            line.text = head + QLatin1Char('=') + value;
        } else {
            // After the section's last non-blank line, so a blank line that
            // separates it from the next section stays where it is.
            int at = s->end;
            while (at > s->header + 1 && trimBlanks(m_lines[at - 1].text).isEmpty())
                --at;
            m_lines.insert(at, Line{k + QLatin1Char('=') + value, m_crlf});
        }
    } else {
        // A blank line sets the new section apart, unless the file is empty or already ends in
        // one.
        if (!m_lines.isEmpty() && !trimBlanks(m_lines.back().text).isEmpty())
            m_lines.append(Line{QString(), m_crlf});
        m_lines.append(Line{QLatin1Char('[') + name + QLatin1Char(']'), m_crlf});
        m_lines.append(Line{k + QLatin1Char('=') + value, m_crlf});
    }
    m_finalLineBreak = true;
    // An insertion shifts the lines after it, so the stored numbers are stale until this call.
    reindex();
}
