/*
 * Checks the Jet LIKE matcher on its own, without a database, through a table of patterns, values
 * and expected results.
 */
#include "dao/jetlike.h"

#include <gtest/gtest.h>

TEST(JetLike, WildcardsAndCase) {
    // `%` and `_` are ordinary characters here, and an unclosed `[a-` matches itself. In
    // `*[[]untitled]*` the set `[[]` stands for one `[` and the later `]` is literal, so a plain
    // `Untitled` fails.
    const struct {
        const char* pattern;
        const char* value;
        bool match;
    } cases[] = {
        {"*beat*", "The Beatles", true},
        {"*ΒΕΑΤ*", "οι βεατ", true},
        {"*Σ*", "ς", true}, // final sigma folds to sigma
        {"*кино*", "Группа КИНО", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"#1", "91", true},
        {"#1", "x1", false},
        {"[a-c]x", "Bx", true},
        {"[!a-c]x", "bx", false},
        {"[!a-c]x", "dx", true},
        {"[*]x", "*x", true},
        // Typed wildcards escaped as one-character sets match only themselves.
        {"*[[]untitled]*", "[Untitled]", true},
        {"*[[]untitled]*", "Untitled", false},
        {"a[?]b[#]", "a?b#", true},
        {"a[?]b[#]", "axb1", false},
        {"100%", "100%", true},
        {"a_b", "axb", false},
        {"*", "", true},
        {"", "", true},
        {"**a**b", "xaxb", true},
        {"[a-", "[a-", true},
        {"*Guns 'n' Roses*", "guns 'n' roses live", true},
    };
    for (const auto& c : cases) {
        // The first operand must be a std::string, as two char pointers can't be added.
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.value);
        EXPECT_EQ(dao::JetPattern::match(c.pattern, c.value), c.match);
    }
}
