#include "dao/textorder.h"

#include <cstdlib>
#include <cstring>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unicode/uversion.h>
#include <vector>

namespace dao {

namespace {

// Raised when the rule itself changes (the tie-break, the collator's settings).
constexpr const char* kRule = "JETNOCASE 1";

// A byte that starts no well-formed UTF-8 sequence: above every character, by its value.
constexpr std::int32_t kIllFormed = 0x110000;

// The characters of a text one by one, UTF-8 or UTF-16.
struct Utf8Reader {
    const std::uint8_t* s;
    std::int32_t n;
    std::int32_t i = 0;
    bool done() const { return i >= n; }
    std::int32_t next() {
        const std::uint8_t first = s[i];
        UChar32 c;
        U8_NEXT(s, i, n, c);
        return c < 0 ? kIllFormed + first : c;
    }
};

struct Utf16Reader {
    const char16_t* s;
    std::int32_t n;
    std::int32_t i = 0;
    bool done() const { return i >= n; }
    std::int32_t next() {
        UChar32 c;
        U16_NEXT(s, i, n, c); // a lone surrogate comes back as itself
        return c;
    }
};

std::int32_t fold(std::int32_t c) {
    return c < kIllFormed ? std::int32_t(FoldCase(char32_t(c))) : c;
}

// Equality and the tie-break: the folded characters in order, shorter first.
template <class A, class B> int foldedCompare(A a, B b) {
    while (!a.done() && !b.done()) {
        const std::int32_t ca = fold(a.next()), cb = fold(b.next());
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.done() ? (b.done() ? 0 : -1) : 1;
}

// The tie-break part of a sort key: three bytes per folded character, big-endian, so
// bytes compare as foldedCompare does.
template <class R> void appendFolded(std::string& key, R r) {
    while (!r.done()) {
        const std::int32_t c = fold(r.next());
        key.push_back(char((c >> 16) & 0xFF));
        key.push_back(char((c >> 8) & 0xFF));
        key.push_back(char(c & 0xFF));
    }
}

std::int32_t clampLength(std::size_t n) {
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : std::int32_t(n);
}

std::string versionText(const UVersionInfo v) {
    char text[U_MAX_VERSION_STRING_LENGTH] = {};
    u_versionToString(v, text);
    return text;
}

} // namespace

char32_t FoldCase(char32_t c) {
    return char32_t(u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT));
}

TextOrder::TextOrder(const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(locale.c_str(), &status);
    if (U_FAILURE(status)) {
        ucol_close(collator_);
        status = U_ZERO_ERROR;
        collator_ = ucol_open("", &status);
        if (U_FAILURE(status)) {
            ucol_close(collator_);
            collator_ = nullptr;
        }
    }
    std::string actual = "none";
    std::string version = "none";
    if (collator_) {
        // Case ignored, accents kept; decomposed and composed accents order alike.
        ucol_setStrength(collator_, UCOL_SECONDARY);
        status = U_ZERO_ERROR;
        ucol_setAttribute(collator_, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        status = U_ZERO_ERROR;
        const char* name = ucol_getLocaleByType(collator_, ULOC_ACTUAL_LOCALE, &status);
        actual = U_SUCCESS(status) && name && *name ? name : "root";
        UVersionInfo v;
        ucol_getVersion(collator_, v);
        version = versionText(v);
    }
    UVersionInfo unicode;
    u_getUnicodeVersion(unicode);
    mark_ =
        std::string(kRule) + "; " + actual + "; collation " + version + "; unicode " + versionText(unicode);
}

TextOrder::~TextOrder() {
    if (collator_) ucol_close(collator_);
}

const TextOrder& TextOrder::instance() {
    static const TextOrder order(environmentLocale());
    return order;
}

std::string TextOrder::environmentLocale() {
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = value;
            break;
        }
    }
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "C" || name == "POSIX") name.clear();
    return name;
}

int TextOrder::compare(const char* a, std::size_t na, const char* b, std::size_t nb) const {
    if (na == nb && std::memcmp(a, b, na) == 0) return 0;
    const std::int32_t la = clampLength(na), lb = clampLength(nb);
    if (collator_) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = ucol_strcollUTF8(collator_, a, la, b, lb, &status);
        if (U_SUCCESS(status) && r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
    }
    return foldedCompare(Utf8Reader{reinterpret_cast<const std::uint8_t*>(a), la},
                         Utf8Reader{reinterpret_cast<const std::uint8_t*>(b), lb});
}

int TextOrder::compare(const char16_t* a, std::size_t na, const char16_t* b, std::size_t nb) const {
    const std::int32_t la = clampLength(na), lb = clampLength(nb);
    if (collator_) {
        const UCollationResult r = ucol_strcoll(collator_, reinterpret_cast<const UChar*>(a), la,
                                                reinterpret_cast<const UChar*>(b), lb);
        if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
    }
    return foldedCompare(Utf16Reader{a, la}, Utf16Reader{b, lb});
}

std::string TextOrder::collationKey(const char16_t* text, std::int32_t len) const {
    std::string key;
    if (!collator_) return key;
    std::uint8_t small[256];
    const auto* s = reinterpret_cast<const UChar*>(text);
    std::int32_t size = ucol_getSortKey(collator_, s, len, small, std::int32_t(sizeof small));
    if (size > std::int32_t(sizeof small)) {
        std::vector<std::uint8_t> big(static_cast<std::size_t>(size));
        size = ucol_getSortKey(collator_, s, len, big.data(), size);
        key.assign(big.begin(), big.begin() + size);
    } else {
        key.assign(small, small + size);
    }
    // The key ends in its one zero byte, so no key runs on into the tie-break of a shorter one.
    return key;
}

std::string TextOrder::sortKey(const char16_t* text, std::size_t n) const {
    const std::int32_t len = clampLength(n);
    std::string key = collationKey(text, len);
    key.reserve(key.size() + 3 * std::size_t(len));
    appendFolded(key, Utf16Reader{text, len});
    return key;
}

std::string TextOrder::sortKey(const char* utf8, std::size_t n) const {
    // Through UTF-16, as the collator makes its keys; an ill-formed byte becomes the
    // replacement character there, as in the UTF-8 comparison.
    const std::int32_t len = clampLength(n);
    const auto* s = reinterpret_cast<const std::uint8_t*>(utf8);
    std::u16string text;
    text.reserve(std::size_t(len));
    for (std::int32_t i = 0; i < len;) {
        UChar32 c;
        U8_NEXT(s, i, len, c);
        if (c < 0) c = 0xFFFD;
        if (c > 0xFFFF) {
            text.push_back(char16_t(U16_LEAD(c)));
            text.push_back(char16_t(U16_TRAIL(c)));
        } else {
            text.push_back(char16_t(c));
        }
    }
    std::string key = collationKey(text.data(), std::int32_t(text.size()));
    appendFolded(key, Utf8Reader{s, len});
    return key;
}

} // namespace dao
