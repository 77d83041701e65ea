/*
 * Takes the version text out of the record at the head of a downloaded file, turns it into a list
 * of numbers and compares two such lists. The functions are meant to be used in that order, and
 * the record's text counts only when `valid` is set.
 */
#include "versionfile.h"

#include "cp1252.h"

namespace webpages {

namespace {

constexpr int kRecordLength = 128;
constexpr int kTextTag = 8;

unsigned word(const QByteArray& bytes, int at) {
    return static_cast<unsigned char>(bytes.at(at)) | (static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

} // namespace

VersionRecord ReadVersionRecord(const QByteArray& file) {
    VersionRecord record;
    const QByteArray first = file.left(kRecordLength);
    if (first.size() < 4 || word(first, 0) != kTextTag) return record;
    const unsigned length = word(first, 2);
    // Checked against the record first, then against the bytes that came, so the loop cannot read
    // past the end: a 10-byte file holds at most 6 bytes of text.
    if (length > kRecordLength - 4 || 4 + length > unsigned(first.size())) return record;
    for (unsigned i = 0; i < length; ++i) {
        const char32_t ch = cp1252::toUnicode(static_cast<unsigned char>(first.at(int(4 + i))));
        record.text += QString::fromUcs4(&ch, 1);
    }
    record.valid = true;
    return record;
}

std::optional<QList<int>> ParseVersion(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    QList<int> parts;
    for (const QString& part : trimmed.split(QLatin1Char('.'))) {
        // Digits only, and few enough of them to hold a number.
        if (part.isEmpty() || part.size() > 9) return std::nullopt;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        // Nine digits at most, so 999999999 still fits an int.
        parts << part.toInt();
    }
    return parts;
}

int CompareVersions(const QList<int>& a, const QList<int>& b) {
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        const int x = a.value(i, 0);
        const int y = b.value(i, 0);
        // The first difference decides: 2.10 is newer than 2.9 because 10 > 9.
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace webpages
