/*
 * Replaces the character references in a text by the characters they name.
 * DecodeCharacterReferences goes from one "&" to the next, copies the text between them, and gives
 * each reference to numericValue or findNamed, whose results append writes out. The name search
 * depends on the table being sorted by byte order. The output is not scanned again, so "&amp;lt;"
 * becomes "&lt;" and no further.
 */
#include "characterreferences.h"

#include <algorithm>
#include <cstring>

namespace webpages {

namespace {

struct NamedReference {
    const char* name; // with its ";" where the name has one
    char32_t first;
    char32_t second; // 0 when the name stands for one character
};

// Sorted by name (byte order).
const NamedReference kNamed[] = {
#include "htmlentities.inc"
};

const NamedReference* findNamed(const QString& name) {
    // The limit keeps the name and its closing NUL inside the 48-byte key.
    if (name.size() > 40) return nullptr;
    char key[48];
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        // A NUL has to be refused too, as strcmp would stop there and compare a shorter name.
        if (c == 0 || c > 0x7F) return nullptr; // every name is ASCII
        key[i] = char(c);
    }
    key[name.size()] = '\0';
    const auto* end = std::end(kNamed);
    const auto* it = std::lower_bound(std::begin(kNamed), end, key, [](const NamedReference& e, const char* k) {
        return std::strcmp(e.name, k) < 0;
    });
    // lower_bound gives the first entry not less than the key, which may be a different name, so
    // equality is tested separately.
    return it != end && std::strcmp(it->name, key) == 0 ? it : nullptr;
}

void append(QString& out, char32_t ch) {
    // Lets the caller append the second character of a name without first asking whether it has
    // one.
    if (ch == 0) return;
    out += QString::fromUcs4(&ch, 1);
}

// What a numeric reference stands for; 0 for nothing at all.
char32_t numericValue(quint64 number, bool tooLarge) {
    // The C1 numbers are read as the Windows-1252 characters the pages meant.
    static const char32_t c1[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                    0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    // Zero is caught here and becomes U+FFFD; a result of 0 from this function means that nothing
    // is written.
    if (tooLarge || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF) || number == 0) return 0xFFFD;
    if (number == 0x0D) return 0x0D;
    // 150 is 0x96, so entry 22 is taken: U+2013, the en dash.
    if (number >= 0x80 && number <= 0x9F) return c1[number - 0x80];
    // Control characters and the noncharacters stand for nothing.
    if ((number >= 0x01 && number <= 0x08) || number == 0x0B || (number >= 0x0E && number <= 0x1F) ||
        number == 0x7F || (number >= 0xFDD0 && number <= 0xFDEF) || (number & 0xFFFE) == 0xFFFE)
        return 0;
    return char32_t(number);
}

bool isNameCharacter(QChar c) {
    // Everything up to a blank, a tab, a line or form feed, "<", "&", "#" or ";".
    switch (c.unicode()) {
    case '\t':
    case '\n':
    case '\f':
    case ' ':
    case '<':
    case '&':
    case '#':
    case ';':
        return false;
    default:
        return true;
    }
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

} // namespace

QString DecodeCharacterReferences(const QString& text) {
    const qsizetype n = text.size();
    qsizetype amp = text.indexOf(QLatin1Char('&'));
    // Text without any "&" is returned as it is, with no copying loop.
    if (amp < 0) return text;
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    while (amp >= 0) {
        // `i` is the start of the text not yet copied and `amp` the next "&", so this copies what
        // lies between.
        out += QStringView(text).mid(i, amp - i);
        i = amp + 1;
        if (i < n && text.at(i) == QLatin1Char('#')) {
            qsizetype j = i + 1;
            const bool hex = j < n && (text.at(j) == QLatin1Char('x') || text.at(j) == QLatin1Char('X'));
            if (hex) ++j;
            // Remembers where the digits begin; if j has not moved past it after the loop, there
            // were none.
            const qsizetype digits = j;
            quint64 number = 0;
            bool tooLarge = false;
            for (; j < n; ++j) {
                const int d = hex ? hexDigit(text.at(j)) : (text.at(j).isDigit() && text.at(j).unicode() < 128
                                                                 ? text.at(j).unicode() - '0'
                                                                 : -1);
                if (d < 0) break;
                number = number * (hex ? 16 : 10) + quint64(d);
                // Holding the number at 0x110000 keeps a long run of digits from overflowing, and
                // the flag keeps the verdict whatever digits follow.
                if (number > 0x10FFFF) tooLarge = true, number = 0x110000;
            }
            if (j > digits) {
                // The ";" is optional but belongs to the reference: "&#65;" and "&#65" both give
                // "A".
                if (j < n && text.at(j) == QLatin1Char(';')) ++j;
                append(out, numericValue(number, tooLarge));
                i = j;
            } else {
                // `i` still points at the "#", so the rest is copied as plain text in the next
                // round.
                out += QLatin1Char('&'); // "&#" without digits is text
            }
        } else {
            // The name: up to 32 characters, then its ";" when there is one.
            qsizetype j = i;
            int count = 0;
            while (j < n && count < 32 && isNameCharacter(text.at(j))) {
                // A surrogate pair counts as one character and is stepped over whole, so the limit
                // of 32 cannot cut it in half.
                j += text.at(j).isHighSurrogate() && j + 1 < n && text.at(j + 1).isLowSurrogate() ? 2 : 1;
                ++count;
            }
            if (count == 0) {
                out += QLatin1Char('&');
            } else {
                if (j < n && text.at(j) == QLatin1Char(';')) ++j;
                const QString name = text.mid(i, j - i);
                const NamedReference* found = findNamed(name);
                // `used` is how much of the name the match covers. For "copy2020" the whole name
                // fails, then ever shorter beginnings are tried until "copy" matches with used =
                // 4, and "2020" is written after the character.
                qsizetype used = name.size();
                // Else the longest old name that goes without ";" at its start ("&copy2020").
                for (qsizetype x = name.size() - 1; !found && x >= 2; --x)
                    if ((found = findNamed(name.left(x)))) used = x;
                if (found) {
                    append(out, found->first);
                    append(out, found->second);
                    out += QStringView(name).mid(used);
                } else {
                    out += QLatin1Char('&');
                    // An unknown name goes out unchanged, with the ";" it may have, so the text
                    // reads as before.
                    out += name;
                }
                i = j;
            }
        }
        amp = text.indexOf(QLatin1Char('&'), i);
    }
    // Copies what follows the last reference; `i` may be at the end, which adds nothing.
    out += QStringView(text).mid(i);
    return out;
}

} // namespace webpages
