#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dao {

// A Jet LIKE pattern: * any run, ? any character, # any digit, [a-z] [!a-z] character lists.
// Matching ignores letter case for every script (the simple case folding that the catalogue's
// equality uses). Texts are UTF-8. Standard library and ICU only, for the shell extension.
class JetPattern {
public:
    explicit JetPattern(std::string_view pattern);
    bool matches(std::string_view value) const;
    static bool match(std::string_view pattern, std::string_view value) {
        return JetPattern(pattern).matches(value);
    }

private:
    struct Item {
        enum Kind { Literal, Any, Star, Digit, Set } kind;
        std::u32string chars; // Literal: one folded character; Set: ranges as pairs
        bool negate = false;
    };
    std::vector<Item> items_;
    static bool matchItem(const Item& item, char32_t c);
};

} // namespace dao
