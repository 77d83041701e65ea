/*
 * Builds new history lists from the ones passed in, which stay unchanged; one blanks-only test
 * serves single texts and file lines alike.
 */
#include "searchhistory.h"

namespace {

// Blanks only, as the design trims: a tab is text.
bool isBlank(const QString& text) {
    for (const QChar c : text)
        if (c != QLatin1Char(' ')) return false;
    return true;
}

} // namespace

bool SearchHistory::IsRecorded(const QString& text) {
    return !isBlank(text);
}

QStringList SearchHistory::Record(const QStringList& entries, const QString& text) {
    QStringList out = entries;
    const QString lower = text.toLower();
    for (int i = 0; i < out.size(); ++i) {
        if (out.at(i).toLower() == lower) {
            // Stopping here limits the removal to one entry: "ROCK" on "Rock", "rock" drops only
            // "Rock".
            out.removeAt(i);
            break;
        }
    }
    out.prepend(text);
    return out;
}

QStringList SearchHistory::FromLines(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines)
        if (!isBlank(line)) out.append(line);
    return out;
}
