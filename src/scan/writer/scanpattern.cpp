/*
 * Sorts a pattern once, at construction, into match-all, plain ending or general wildcard, so that
 * Matches can answer the first two cheaply for each name. Only the general kind goes through the
 * back-tracking matcher, with both sides case-folded beforehand.
 */
#include "scanpattern.h"

namespace scan {

ScanPattern::ScanPattern(const QString& pattern) : pattern_(pattern), folded_(pattern.toCaseFolded()) {
    if (folded_ == QLatin1String("*") || folded_ == QLatin1String("*.*")) {
        any_ = true;
    } else if (folded_.startsWith(QLatin1String("*.")) && folded_.indexOf(QLatin1Char('*'), 1) < 0 &&
               !folded_.contains(QLatin1Char('?'))) {
        simple_ = true;
        suffix_ = folded_.mid(1);
    }
}

bool ScanPattern::Matches(const QString& name) const {
    if (pattern_.isEmpty() || name.isEmpty()) return false;
    if (any_) return true;
    if (simple_) return name.endsWith(suffix_, Qt::CaseInsensitive);
    const QString folded = name.toCaseFolded();
    if (wildcard(folded_, folded)) return true;
    // "name.*" also finds "name" (a directory search treats the dot as optional there).
    if (folded_.endsWith(QLatin1String(".*")) && !folded.contains(QLatin1Char('.')))
        return wildcard(folded_.left(folded_.size() - 2), folded);
    return false;
}

// Iterative matching with back-tracking to the last "*": linear in practice, no recursion.
bool ScanPattern::wildcard(const QString& p, const QString& s) {
    qsizetype pi = 0, si = 0, star = -1, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == QLatin1Char('*')) {
            star = pi++;
            mark = si;
        } else if (pi < p.size() && (p[pi] == QLatin1Char('?') || p[pi] == s[si])) {
            ++pi;
            ++si;
        } else if (star >= 0) {
            // Let the last "*" take one more character and try again: for "a*bc" on "abbc", "c"
            // fails at index 2, so mark goes from 1 to 2 and "bc" then fits.
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "ab*" accepts "ab".
    while (pi < p.size() && p[pi] == QLatin1Char('*'))
        ++pi;
    return pi == p.size();
}

} // namespace scan
