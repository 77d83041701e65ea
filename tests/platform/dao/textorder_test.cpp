// The catalogue's text order: accents after their letters, case ignored, equality case-blind
// and accent-exact; sort keys that agree with the comparison; the language of the environment.
#include "dao/textorder.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <QString>
#include <string>
#include <vector>

using dao::TextOrder;

namespace {

// Comparisons promise only the sign of their result, not its size; cut to -1, 0 or 1, two of them
// can be checked with EXPECT_EQ, and one can be negated to stand for the swapped pair.
int sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

int compare(const TextOrder& order, const std::string& a, const std::string& b) {
    return sign(order.compare(a.data(), a.size(), b.data(), b.size()));
}

// Lengths here count UTF-16 units, not bytes: 😀 is four bytes in UTF-8 but two units. The QStrings
// are named locals because utf16() points into them and must stay valid through the call.
int compare16(const TextOrder& order, const std::string& a, const std::string& b) {
    const QString qa = QString::fromUtf8(a), qb = QString::fromUtf8(b);
    return sign(order.compare(reinterpret_cast<const char16_t*>(qa.utf16()), std::size_t(qa.size()),
                              reinterpret_cast<const char16_t*>(qb.utf16()), std::size_t(qb.size())));
}

// Plain byte order, with bytes taken as unsigned and a key that is a prefix of another coming
// first, as a store that knows nothing of languages would sort them.
int compareKeys(const std::string& a, const std::string& b) {
    return sign(a.compare(b));
}

// An environment variable set for one scope.
class ScopedEnv {
public:
    // A null value unsets the variable. The name is kept as a pointer, so it must outlive the
    // object; the tests pass literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, since setenv may invalidate what getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts back the state found at construction, whatever the test itself set in between.
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one set to an empty string, which old_ alone cannot.
    bool had_ = false;
};

// Each sample is compared with each, itself included. The list mixes case pairs, accents, three
// scripts, final sigma, the empty string, a character beyond 16 bits and bytes that are not UTF-8.
const std::vector<std::string> kSamples = {
    "L'été Indien", "Ça Va Bien", "cafe",  "Café", "CAFE", "Cafes", "Zorro",  "Émile",
    "Dylan",        "Fred",       "Ωμέγα", "Άλφα", "αλφα", "Βήτα",  "ΣΟΣ",    "σος",
    "σοσ",          "Жук",        "Елка",  "Ёлка", "КИНО", "кино",  "Straße", "STRASSE",
    "e\xCC\x81",    "\xC3\xA9",   "",      " ",    "a-b",  "ab",    "😀",      "\xFF\xFE",
    "A\t",          "10",         "9",     "ǅ",    "ǆ",    "Ǆ",
};

} // namespace

TEST(TextOrder, AccentsAfterTheirLettersAndCaseIgnored) {
    const TextOrder order("");
    std::vector<std::string> sorted = {"Zorro", "L'été Indien", "Fred", "Émile", "Ça Va Bien",
                                       "Dylan", "Café",         "Cafe", "Жук",   "Ёлка",
                                       "Елка",  "Ωμέγα",        "Βήτα", "Άλφα",  "αλφα"};
    // The sort is stable, so texts the order calls equal would keep their input places. Café, Ёлка
    // and Άλφα go in ahead of their plain forms and must come out after them, which only a real
    // accent difference can do.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const std::string& a, const std::string& b) { return compare(order, a, b) < 0; });
    // An accent decides only when the letters tie: Ça Va Bien precedes Cafe because, after the
    // shared "ca", a space sorts before f.
    EXPECT_EQ(sorted, (std::vector<std::string>{"Ça Va Bien", "Cafe", "Café", "Dylan", "Émile", "Fred",
                                                "L'été Indien", "Zorro", "αλφα", "Άλφα", "Βήτα", "Ωμέγα",
                                                "Елка", "Ёлка", "Жук"}));
}

TEST(TextOrder, EqualityIsCaseBlindAndAccentExact) {
    const TextOrder order("");
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"ABBA", "abba", true},
        {"ΩΜΈΓΑ", "ωμέγα", true},
        {"КИНО", "кино", true},
        {"ΣΟΣ", "σος", true}, // final sigma folds to sigma
        {"Ǆ", "ǆ", true},
        {"Cafe", "Café", false},
        {"Елка", "Ёлка", false},
        {"e\xCC\x81", "\xC3\xA9", false}, // decomposed and composed é: ordered alike, not equal
        {"Straße", "STRASSE", false},
        {"a", "a ", false},
        {"", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare(order, c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(compare16(order, c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
    }
}

TEST(TextOrder, SortKeysAndBothEncodingsAgreeWithTheComparison) {
    for (const char* locale : {"", "sv", "de"}) {
        const TextOrder order(locale);
        for (const std::string& a : kSamples)
            for (const std::string& b : kSamples) {
                const int c = compare(order, a, b);
                SCOPED_TRACE(std::string(locale) + ": " + a + " / " + b);
                // For a sample paired with itself this demands 0, the only value equal to its own
                // negative.
                EXPECT_EQ(c, -compare(order, b, a));
                // Equality must agree too: CAFE and cafe need identical keys, not merely
                // neighbouring ones.
                EXPECT_EQ(compareKeys(order.sortKey(a.data(), a.size()), order.sortKey(b.data(), b.size())),
                          c);
                // QString takes an ill-formed byte as U+FFFD itself: only well-formed text is compared.
                if (QString::fromUtf8(a).toUtf8() == QByteArray::fromStdString(a) &&
                    QString::fromUtf8(b).toUtf8() == QByteArray::fromStdString(b)) {
                    EXPECT_EQ(compare16(order, a, b), c);
                    const QString qa = QString::fromUtf8(a), qb = QString::fromUtf8(b);
                    // Keys made from UTF-16 are compared with each other, not with those made from
                    // UTF-8.
                    EXPECT_EQ(compareKeys(order.sortKey(reinterpret_cast<const char16_t*>(qa.utf16()),
                                                        std::size_t(qa.size())),
                                          order.sortKey(reinterpret_cast<const char16_t*>(qb.utf16()),
                                                        std::size_t(qb.size()))),
                              c);
                }
            }
    }
}

TEST(TextOrder, TheLanguageDecidesTheOrderAndTheMark) {
    const TextOrder neutral(""), swedish("sv");
    EXPECT_LT(compare(neutral, "å", "z"), 0);
    EXPECT_GT(compare(swedish, "å", "z"), 0); // å is a letter of its own after z
    EXPECT_EQ(compare(swedish, "Å", "å"), 0);
    EXPECT_NE(neutral.mark(), swedish.mark());
    EXPECT_NE(swedish.mark().find("sv"), std::string::npos);
    // Languages without rules of their own share the neutral order and its mark.
    EXPECT_EQ(TextOrder("en_US").mark(), neutral.mark());
    // Position 0 means the mark must start with this text; if it were missing, find would return
    // npos and fail the check.
    EXPECT_EQ(TextOrder("fr_FR").mark().find("JETNOCASE"), 0u);
}

TEST(TextOrder, LanguageOfTheEnvironment) {
    // All three are cleared first so the machine's own settings cannot leak in. The guards also
    // undo the plain setenv calls below.
    ScopedEnv all("LC_ALL", nullptr), collate("LC_COLLATE", nullptr), lang("LANG", nullptr);
    EXPECT_EQ(TextOrder::environmentLocale(), "");
    // Variables are added from weakest to strongest and the earlier ones stay set, so each new
    // answer shows which one wins.
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(TextOrder::environmentLocale(), "fr_FR");
    setenv("LC_COLLATE", "sv_SE.UTF-8", 1);
    EXPECT_EQ(TextOrder::environmentLocale(), "sv_SE");
    setenv("LC_ALL", "de_DE@euro", 1);
    EXPECT_EQ(TextOrder::environmentLocale(), "de_DE");
    // LC_COLLATE still says sv_SE here, so the empty answer shows that a C locale in LC_ALL is
    // final and does not fall through.
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(TextOrder::environmentLocale(), "");
    setenv("LC_ALL", "POSIX", 1);
    EXPECT_EQ(TextOrder::environmentLocale(), "");
}
