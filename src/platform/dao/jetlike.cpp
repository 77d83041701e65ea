#include "dao/jetlike.h"

namespace dao {

namespace {
// One character of the value: a surrogate pair counts as one.
int charLength(const QString& v, int pos) {
    if (pos + 1 < v.size() && v[pos].isHighSurrogate() && v[pos + 1].isLowSurrogate()) return 2;
    return 1;
}
} // namespace

JetPattern::JetPattern(const QString& pattern) {
    const QString p = pattern.toCaseFolded();
    const int n = p.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('*')) {
            if (items_.empty() || items_.back().kind != Item::Star) items_.push_back({Item::Star, {}, false});
        } else if (c == QLatin1Char('?')) {
            items_.push_back({Item::Any, {}, false});
        } else if (c == QLatin1Char('#')) {
            items_.push_back({Item::Digit, {}, false});
        } else if (c == QLatin1Char('[')) {
            const int close = p.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) { // no list: a plain bracket
                items_.push_back({Item::Literal, QString(c), false});
                continue;
            }
            Item item{Item::Set, {}, false};
            int j = i + 1;
            if (j < close && p[j] == QLatin1Char('!')) {
                item.negate = true;
                ++j;
            }
            while (j < close) {
                QChar lo = p[j], hi = p[j];
                if (j + 2 < close && p[j + 1] == QLatin1Char('-')) {
                    hi = p[j + 2];
                    j += 3;
                } else {
                    ++j;
                }
                item.chars += lo;
                item.chars += hi;
            }
            if (item.chars.isEmpty() && !item.negate) { // "[]" matches nothing at all: a zero-length item
                i = close;
                continue;
            }
            items_.push_back(item);
            i = close;
        } else {
            int len = 1;
            if (c.isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate()) len = 2;
            items_.push_back({Item::Literal, p.mid(i, len), false});
            i += len - 1;
        }
    }
}

bool JetPattern::matchItem(const Item& item, const QString& v, int& pos) const {
    if (pos >= v.size()) return false;
    const int len = charLength(v, pos);
    switch (item.kind) {
    case Item::Any:
        pos += len;
        return true;
    case Item::Digit:
        if (len == 1 && v[pos].isDigit()) {
            ++pos;
            return true;
        }
        return false;
    case Item::Literal:
        if (QStringView(v).mid(pos, len) == item.chars) {
            pos += len;
            return true;
        }
        return false;
    case Item::Set: {
        bool in = false;
        if (len == 1) {
            const QChar c = v[pos];
            for (int k = 0; k + 1 < item.chars.size(); k += 2)
                if (c >= item.chars[k] && c <= item.chars[k + 1]) {
                    in = true;
                    break;
                }
        }
        if (in == item.negate) return false;
        pos += len;
        return true;
    }
    case Item::Star:
        return false;
    }
    return false;
}

bool JetPattern::matches(const QString& value) const {
    const QString v = value.toCaseFolded();
    const int n = v.size();
    const int m = static_cast<int>(items_.size());
    int p = 0, s = 0, starP = -1, starS = -1;
    while (s < n) {
        if (p < m && items_[p].kind == Item::Star) {
            starP = p++;
            starS = s;
            continue;
        }
        int s2 = s;
        if (p < m && matchItem(items_[p], v, s2)) {
            ++p;
            s = s2;
            continue;
        }
        if (starP >= 0) {
            p = starP + 1;
            starS += charLength(v, starS);
            s = starS;
            continue;
        }
        return false;
    }
    while (p < m && items_[p].kind == Item::Star)
        ++p;
    return p == m;
}

} // namespace dao
