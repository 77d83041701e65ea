// The quick search's history and the tick and rating icons.
#include "searchhistory.h"
#include "tickicons.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchHistory, NewestFirstWithoutTheOlderEntryOfAnyCase) {
    // The match ignores case: "beatles" is dropped, and the newly typed spelling "Beatles" goes to
    // the front, ahead of "rock".
    EXPECT_EQ(SearchHistory::Record({"rock", "beatles"}, "Beatles"), (QStringList{"Beatles", "rock"}));
    EXPECT_EQ(SearchHistory::Record({"rock", "beatles"}, "rock"), (QStringList{"rock", "beatles"}));
    // Not trimmed: a leading blank makes another entry.
    EXPECT_EQ(SearchHistory::Record({"rock"}, " rock"), (QStringList{" rock", "rock"}));
    // Only the first equal entry goes.
    EXPECT_EQ(SearchHistory::Record({"a", "A", "b"}, "a"), (QStringList{"a", "A", "b"}));
    // No limit on the length.
    QStringList many;
    // Each result feeds the next call, and the numbers all differ, so no entry replaces another
    // and all 500 stay.
    for (int i = 0; i < 500; ++i)
        many = SearchHistory::Record(many, QString::number(i));
    EXPECT_EQ(many.size(), 500);
    EXPECT_EQ(many.first(), QStringLiteral("499"));
    EXPECT_FALSE(SearchHistory::IsRecorded("   "));
    EXPECT_FALSE(SearchHistory::IsRecorded(QString()));
    EXPECT_TRUE(SearchHistory::IsRecorded(" x "));
    // Empty and spaces-only lines are dropped, yet a lone tab survives, so the blank test covers
    // spaces, not all whitespace. Kept lines retain their outer blanks.
    EXPECT_EQ(SearchHistory::FromLines({"one", "", "   ", " two ", "\t"}),
              (QStringList{"one", " two ", "\t"}));
}

TEST(TickIcons, KeysRatingsAndWords) {
    struct Key {
        const char* key;
        int index;
    } keys[] = {{"CHECK", 0}, {"UNCHECK", 1}, {"CHECKHEADER", 2}, {"MHDEN", 3}, {"ENA", 4}, {"DYO", 5},
                {"TRIA", 6},  {"TESSERA", 7}, {"PENTE", 8},       {"check", 2}, {"", 2},    {"PENTE ", 2}};
    // Keys must match exactly, case and trailing blank included: "check" and "PENTE " fall back to
    // 2, the index of CHECKHEADER.
    for (const Key& k : keys)
        EXPECT_EQ(iconIndexForKey2(QLatin1String(k.key)), k.index) << k.key;
    // The ratings tried from 0 to 5 give rating + 3, so 5 gives 8; 6 and -1 get 3, like unrated.
    const std::pair<int, int> ratings[] = {{0, 3}, {1, 4}, {3, 6}, {5, 8}, {6, 3}, {-1, 3}};
    for (auto [rating, index] : ratings)
        EXPECT_EQ(TranslateRating(rating), index) << rating;
    EXPECT_EQ(FromValueToKey(4), QStringLiteral("four"));
    EXPECT_EQ(FromValueToKey(1), QStringLiteral("one"));
    // An out-of-range number and an invalid QVariant both fall back to "zero".
    EXPECT_EQ(FromValueToKey(9), QStringLiteral("zero"));
    EXPECT_EQ(FromValueToKey(QVariant()), QStringLiteral("zero"));
}

} // namespace
