// The order and equality of catalogue text: the collation JETNOCASE, the
// shell extension jetnocase.so and the grid's text sort all take them from
// here, so an index, a shell query and a sorted grid agree.
//
// Order follows the user's language through ICU, as the old engine's did:
// letter case is ignored and accented letters come after their plain
// letters ("Ça Va Bien" before "L'été Indien"). Equality is case-blind and
// accent-exact: two texts are equal only when their simple case foldings
// are, so "ABBA" = "abba" but "Cafe" <> "Café". Texts that the language
// orders alike without being equal are ordered by their folded characters.
//
// Standard library and ICU only: the shell extension is built without Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct UCollator;

namespace dao {

class TextOrder {
public:
    // `locale` is an ICU locale name ("fr_FR", "de"); empty for the
    // language-neutral order.
    explicit TextOrder(const std::string& locale);
    ~TextOrder();
    TextOrder(const TextOrder&) = delete;
    TextOrder& operator=(const TextOrder&) = delete;

    // The order of this process, for the language of its environment.
    static const TextOrder& instance();
    // The language of the environment (LC_ALL, LC_COLLATE, LANG, as the C
    // library takes them), as an ICU locale name; empty for "C" and "POSIX".
    static std::string environmentLocale();

    // <0, 0 or >0. UTF-8 (as the engine hands text to a collation) and UTF-16.
    int compare(const char* a, std::size_t na, const char* b, std::size_t nb) const;
    int compare(const char16_t* a, std::size_t na, const char16_t* b, std::size_t nb) const;
    // Bytes that compare (as unsigned bytes, shorter first) as the texts do.
    std::string sortKey(const char16_t* text, std::size_t n) const;
    std::string sortKey(const char* utf8, std::size_t n) const;

    // Names this order: rule, language and the versions of the collation data
    // and of Unicode. An index built under another mark is out of order.
    const std::string& mark() const { return mark_; }

private:
    std::string collationKey(const char16_t* text, std::int32_t n) const;

    UCollator* collator_ = nullptr;
    std::string mark_;
};

// The simple case folding of one character (U+0041 gives U+0061): what
// equality and LIKE compare.
char32_t FoldCase(char32_t c);

} // namespace dao
