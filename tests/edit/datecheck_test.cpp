/*
 * Runs the date recogniser and the genre list over small tables of inputs and expected results,
 * printing the failing text or index with each mismatch.
 */
#include "datecheck.h"
#include "genrelist.h"

#include <gtest/gtest.h>

// Impossible days are refused in both notations (31/02/1950, 1965-02-30), yet 25/12/1965 passes
// beside 3/12/1965, so a first number above 12 is read as the day.
TEST(DateCheck, DatesAndNonDates) {
    const struct {
        const char* text;
        bool date;
    } cases[] = {
        {"1965-03-12", true}, {"12/03/1965", true},    {"3/12/1965", true},    {"25/12/1965", true},
        {"12.3.65", true},    {"12 March 1965", true}, {"12 Mar 1965", true},  {"March 12, 1965", true},
        {"March 1965", true}, {" 1 May 1950 ", true},  {"31/02/1950", false},  {"13/13/1965", false},
        {"1965", false},      {"someday", false},      {"12 Foo 1965", false}, {"", false},
        {"12/03", false},     {"1965-02-30", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDateText(QString::fromUtf8(c.text)), c.date) << c.text;
}

TEST(GenreList, TheProgramsOwnSpellings) {
    const QStringList& names = EditGenreNames();
    // Fatal on purpose: the table below reads up to index 125, which names.at() needs in range.
    ASSERT_EQ(names.size(), 126);
    const struct {
        int index;
        const char* name;
    } cases[] = {{0, "Blues"},          {40, "AlternRock"},   {47, "InstrumentalRock"},
                 {67, "Psychadelic"},   {78, "Rock&Roll"},    {79, "Hard Rock"},
                 {80, "Folk"},          {107, "Booty Brass"}, {117, "Poweer Ballad"},
                 {118, "Rhytmic Soul"}, {123, "A Capela"},    {125, "Dance Hall"}};
    for (const auto& c : cases)
        EXPECT_EQ(names.at(c.index), QLatin1String(c.name)) << c.index;
}
