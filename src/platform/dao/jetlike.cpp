/*
 * Compiles a Jet LIKE pattern into a list of items and matches values against that list. Pattern
 * and value both pass through folded(), so case is gone before characters are compared, and an
 * item other than Star takes one character. Matching needs no recursion, as it remembers the last
 * star and goes back to it on a mismatch.
 */
#include "dao/jetlike.h"

#include "dao/textorder.h"

#include <cstdint>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace dao {

namespace {

// The folded characters of UTF-8 text; an ill-formed byte reads as U+FFFD.
std::u32string folded(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    // U8_NEXT counts in 32-bit integers, so text beyond 0x7FFFFFFF bytes is left out.
    const auto n = static_cast<std::int32_t>(text.size() > 0x7FFFFFFF ? 0x7FFFFFFF : text.size());
    for (std::int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        out.push_back(FoldCase(c < 0 ? U'\uFFFD' : char32_t(c)));
    }
    return out;
}

} // namespace

JetPattern::JetPattern(std::string_view pattern) {
    const std::u32string p = folded(pattern);
    const std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = p[i];
        if (c == U'*') {
            // A run of stars is kept as one, since "**" matches the same texts as "*".
            if (items_.empty() || items_.back().kind != Item::Star) items_.push_back({Item::Star, {}, false});
        } else if (c == U'?') {
            items_.push_back({Item::Any, {}, false});
        } else if (c == U'#') {
            items_.push_back({Item::Digit, {}, false});
        } else if (c == U'[') {
            const std::size_t close = p.find(U']', i + 1);
            if (close == std::u32string::npos) { // no list: a plain bracket
                items_.push_back({Item::Literal, std::u32string(1, c), false});
                continue;
            }
            Item item{Item::Set, {}, false};
            std::size_t j = i + 1;
            if (j < close && p[j] == U'!') {
                item.negate = true;
                ++j;
            }
            // Ranges are stored as pairs, a single character as a pair with itself: "[a-cx]" gives
            // a, c, x, x. A hyphen at the end of the list has no upper bound behind it and counts
            // as a character.
            while (j < close) {
                char32_t lo = p[j], hi = p[j];
                if (j + 2 < close && p[j + 1] == U'-') {
                    hi = p[j + 2];
                    j += 3;
                } else {
                    ++j;
                }
                item.chars += lo;
                item.chars += hi;
            }
            i = close;
            // "[!]" stays an item: with no ranges and negate set, it matches any one character.
            if (item.chars.empty() && !item.negate) continue; // "[]" matches nothing at all: no item
            items_.push_back(item);
        } else {
            items_.push_back({Item::Literal, std::u32string(1, c), false});
        }
    }
}

bool JetPattern::matchItem(const Item& item, char32_t c) {
    switch (item.kind) {
    case Item::Any:
        return true;
    case Item::Digit:
        return u_isdigit(UChar32(c));
    case Item::Literal:
        return item.chars[0] == c;
    case Item::Set: {
        bool in = false;
        for (std::size_t k = 0; k + 1 < item.chars.size() && !in; k += 2)
            in = c >= item.chars[k] && c <= item.chars[k + 1];
        return in != item.negate;
    }
    // matches() deals with stars before it calls this.
    case Item::Star:
        return false;
    }
    return false;
}

bool JetPattern::matches(std::string_view value) const {
    const std::u32string v = folded(value);
    const std::size_t n = v.size();
    const std::size_t m = items_.size();
    std::size_t p = 0, s = 0;
    bool star = false;
    std::size_t starP = 0, starS = 0;
    while (s < n) {
        if (p < m && items_[p].kind == Item::Star) {
            star = true;
            starP = p++;
            starS = s;
            continue;
        }
        if (p < m && matchItem(items_[p], v[s])) {
            ++p;
            ++s;
            continue;
        }
        // The last star takes one character more and matching resumes behind it: "*ab" on "aab"
        // fails at the second a, then succeeds from position 1.
        if (star) {
            p = starP + 1;
            s = ++starS;
            continue;
        }
        return false;
    }
    // The value is used up; stars left over match the empty rest, other items do not.
    while (p < m && items_[p].kind == Item::Star)
        ++p;
    return p == m;
}

} // namespace dao
