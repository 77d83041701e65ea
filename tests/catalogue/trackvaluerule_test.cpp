// The rule of what each MediaFiles column holds: a value it cannot hold is refused with a message
// naming the column and the value; a value it holds comes back as it is written.
#include "catalogue_fixture.h"
#include "dao/dao.h"
#include "trackvaluerule.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QTemporaryDir>

namespace {

// The base class supplies db_, the open catalogue from which the rule is built.
class TrackValueRuleTest : public fixture::CatalogueTest {
protected:
    TrackValueRuleTest() : CatalogueTest("rule.mmf") {}
};

// Columns differ in how strict they are. Rating drops surrounding spaces, so " 5 " is taken as 5,
// yet it refuses "04" and an empty value. Year refuses "1999 " for its trailing space but accepts
// an empty value.
TEST_F(TrackValueRuleTest, EachColumnTakesWhatItHoldsAndRefusesTheRestByName) {
    // The date format decides how DateAdded is read: with the day first, 14/12/2026 is 14 December
    // and is stored as 2026-12-14. It also shapes the example date in the refusal message.
    const catalogue::TrackValueRule rule(*db_, QStringLiteral("dd/mm/yyyy"));
    // One character more than Title holds. The message quotes the first 60 characters and an
    // ellipsis, but still gives the full length of 256.
    const QString long256(256, QLatin1Char('a'));
    const struct {
        // The case of the name does not matter: "rating" is checked as Rating.
        const char* column;
        QString value;
        bool accepted;
        // The form the catalogue keeps, which can differ from what was typed, as with trimmed
        // ratings and dates turned into year-month-day order.
        QString stored;  // when accepted
        QString message; // when refused
    } cases[] = {
        {"Rating", QStringLiteral("3"), true, QStringLiteral("3"), {}},
        {"rating", QStringLiteral(" 5 "), true, QStringLiteral("5"), {}},
        {"Rating", QStringLiteral("0"), true, QStringLiteral("0"), {}},
        {"Rating",
         QStringLiteral("7"),
         false,
         {},
         QStringLiteral("Not Valid Rating [7]. Choose a rating from 0 to 5.")},
        {"Rating",
         QStringLiteral("abc"),
         false,
         {},
         QStringLiteral("Not Valid Rating [abc]. Choose a rating from 0 to 5.")},
        {"Rating",
         QStringLiteral("-1"),
         false,
         {},
         QStringLiteral("Not Valid Rating [-1]. Choose a rating from 0 to 5.")},
        {"Rating",
         QStringLiteral("04"),
         false,
         {},
         QStringLiteral("Not Valid Rating [04]. Choose a rating from 0 to 5.")},
        {"Rating", QString(), false, {}, QStringLiteral("Not Valid Rating []. Choose a rating from 0 to 5.")},
        {"Year", QStringLiteral("1999"), true, QStringLiteral("1999"), {}},
        {"Year", QString(), true, QString(), {}},
        {"Year",
         QStringLiteral("19x9"),
         false,
         {},
         QStringLiteral("Not Valid Year [19x9]. Year must be a numeric value with format 'YYYY'")},
        {"Year",
         QStringLiteral("1999 "),
         false,
         {},
         QStringLiteral("Not Valid Year [1999 ]. Year must be a numeric value with format 'YYYY'")},
        {"Year",
         QStringLiteral("99"),
         false,
         {},
         QStringLiteral("Not Valid Year [99]. Year must be a numeric value with format 'YYYY'")},
        {"DateAdded", QStringLiteral("14/12/2026"), true, QStringLiteral("2026-12-14"), {}},
        {"DateAdded",
         QStringLiteral("yesterday"),
         false,
         {},
         QStringLiteral(
             "Not Valid DateAdded [yesterday]. Please, type a date for DateAdded (for example %1).")
             .arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")))},
        {"FileSize", QStringLiteral("4096"), true, QStringLiteral("4096"), {}},
        {"FileSize",
         QStringLiteral("4 KB"),
         false,
         {},
         QStringLiteral(
             "Not Valid FileSize [4 KB]. FileSize takes a whole number from -9223372036854775808 to "
             "9223372036854775807.")},
        {"Title", QString(255, QLatin1Char('a')), true, QString(255, QLatin1Char('a')), {}},
        {"Title",
         long256,
         false,
         {},
         QStringLiteral("Not Valid Title [%1%2]. Title holds at most 255 characters; the value has 256.")
             .arg(QString(60, QLatin1Char('a')), QChar(0x2026))},
        {"Lyrics", QString(5000, QLatin1Char('l')), true, QString(5000, QLatin1Char('l')), {}},
        {"NoSuchColumn",
         QStringLiteral("x"),
         false,
         {},
         QStringLiteral("Not Valid NoSuchColumn [x]. The catalogue has no such column.")},
    };
    for (const auto& c : cases) {
        // The value is cut to 20 characters so that the 5000 characters of lyrics do not flood the
        // output of a failing case.
        SCOPED_TRACE(std::string(c.column) + " = '" + c.value.left(20).toStdString() + "'");
        const catalogue::TrackValueRule::Verdict v = rule.Check(QLatin1String(c.column), c.value);
        // A failed expectation does not end the loop, so one run reports every case that went
        // wrong.
        EXPECT_EQ(v.accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(v.stored, c.stored);
            EXPECT_TRUE(v.message.isEmpty());
        } else {
            // The whole text is compared, so any change to the wording of a refusal has to be made
            // in the table as well.
            EXPECT_EQ(v.message, c.message);
        }
    }
    // The verdict gives the column in the catalogue's own spelling, whatever case the caller used,
    // and does so for a refused value too: 9 is above the highest rating of 5.
    EXPECT_EQ(rule.Check(QStringLiteral("rating"), QStringLiteral("9")).column, QStringLiteral("Rating"));
}

} // namespace
