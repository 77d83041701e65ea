// The quick search's history: earlier search texts, newest first, without a
// limit. A search records its text at the top and drops the older entry with
// the same text in other letter case; blank searches are not recorded.
#pragma once

#include <QString>
#include <QStringList>

class SearchHistory {
public:
    // False for a text that is blanks only: such searches are not recorded.
    static bool IsRecorded(const QString& text);
    // The history after a search for `text`: the first entry equal to it without letter
    // case (not trimmed) is removed, and the text goes on top exactly as typed.
    static QStringList Record(const QStringList& entries, const QString& text);
    // The entries of search.ini's lines: lines of blanks only (or empty) are skipped, the
    // others kept as they stand.
    static QStringList FromLines(const QStringList& lines);
};
