// One scan pattern of options.ini ("*.mp3") as a directory search matches it:
// "*" any run of characters, "?" any one character, everything else itself,
// letter case ignored (so "*.mp3" matches "SONG.MP3"). A pattern that ends in
// ".*" also matches names without a dot ("*.*" matches every name). An empty
// pattern matches nothing.
#pragma once

#include <QString>

namespace scan {

class ScanPattern {
public:
    explicit ScanPattern(const QString& pattern);

    bool Matches(const QString& name) const;
    QString Pattern() const { return pattern_; }

private:
    static bool wildcard(const QString& pattern, const QString& name);

    QString pattern_;
    QString folded_;   // the pattern case-folded
    QString suffix_;   // "*.ext": the folded ".ext", matched by a plain ending test
    bool any_ = false; // "*", "*.*"
    bool simple_ = false;
};

} // namespace scan
