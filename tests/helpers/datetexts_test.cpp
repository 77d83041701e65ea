// Typed and stored dates read back under each of the eight date formats: the user's own order of
// day and month comes first, with two- and four-digit years and either separator.
#include "datetexts.h"

#include <gtest/gtest.h>
#include <QDate>

namespace {

bool dayFirst(const QString& format) {
    return format.indexOf(QLatin1Char('d')) < format.indexOf(QLatin1Char('m'));
}

// 3 April 2020 written in each format ("03/04/20", "04-03-2020", …) and read under each format
// in force: a writing in the order of the format in force is 3 April, whatever its separator and
// length of year; one in the other order reads in the order in force, as 4 March.
TEST(DateTexts, ADateIsReadInTheOrderOfTheFormatInForceWithEitherLengthOfYear) {
    const QDate day(2020, 4, 3);
    ASSERT_EQ(DateFormatChoices().size(), 8);
    for (const QString& inForce : DateFormatChoices())
        for (const QString& written : DateFormatChoices()) {
            const QString text = DateValueText(day, written);
            SCOPED_TRACE((inForce + QStringLiteral(" reading ") + text).toStdString());
            const QDate expected = dayFirst(inForce) == dayFirst(written) ? day : QDate(2020, 3, 4);
            EXPECT_EQ(ReadDateTextAnyFormat(text, inForce), expected);
        }
}

TEST(DateTexts, WhatOnlyOneOrderOrISOReadsIsThatDayAndAnythingElseIsNoDate) {
    const struct {
        const char* text;
        const char* inForce;
        QDate date; // null: no date
    } cases[] = {
        {"25/12/20", "mm/dd/yyyy", QDate(2020, 12, 25)}, // no 25th month: day first after all
        {"12/25/2020", "dd-mm-yy", QDate(2020, 12, 25)},
        {"1/2/2026", "dd/mm/yyyy", QDate(2026, 2, 1)}, // one-digit day and month
        {" 03/04/2026 ", "dd/mm/yyyy", QDate(2026, 4, 3)},
        {"03/04/29", "dd/mm/yy", QDate(2029, 4, 3)},   // 00–29 are this century
        {"03/04/30", "dd/mm/yyyy", QDate(1930, 4, 3)}, // 30–99 the last
        {"2020-04-03", "dd/mm/yy", QDate(2020, 4, 3)},
        {"2020-04-03", "mm-dd-yyyy", QDate(2020, 4, 3)},
        {"2020-04-03 from Tom", "dd/mm/yyyy", QDate()},
        {"2020-04-03T10:00", "mm/dd/yyyy", QDate()},
        {"03/04/2026 x", "dd/mm/yyyy", QDate()},
        {"03/04/202", "dd/mm/yyyy", QDate()},
        {"31/04/2026", "dd/mm/yyyy", QDate()}, // April has 30 days, and there is no 31st month
        {"03.04.2026", "dd/mm/yyyy", QDate()},
        {"not yet", "dd/mm/yyyy", QDate()},
        {"", "dd/mm/yyyy", QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = ReadDateTextAnyFormat(QString::fromUtf8(c.text), QLatin1String(c.inForce));
        EXPECT_EQ(date.value_or(QDate()), c.date);
    }
}

} // namespace
