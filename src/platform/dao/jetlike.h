#pragma once

#include <QString>
#include <vector>

namespace dao {

// A Jet LIKE pattern: * any run, ? any character, # any digit, [a-z] [!a-z] character lists.
// Matching ignores letter case for every script.
class JetPattern {
public:
    explicit JetPattern(const QString& pattern);
    bool matches(const QString& value) const;
    static bool match(const QString& pattern, const QString& value) {
        return JetPattern(pattern).matches(value);
    }

private:
    struct Item {
        enum Kind { Literal, Any, Star, Digit, Set } kind;
        QString chars; // Literal: one folded character (maybe a surrogate pair); Set: ranges as pairs
        bool negate = false;
    };
    std::vector<Item> items_;
    bool matchItem(const Item& item, const QString& v, int& pos) const;
};

} // namespace dao
