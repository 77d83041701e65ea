// The artist's date fields accept a date or nothing: what the user's
// regional settings write (short and long form), ISO dates, day/month/year
// and month/day/year with "/", "-" or ".", and dates with month names
// ("12 March 1961", "March 12, 1961", "March 1961"). A lone number is no date.
#pragma once

#include <QString>

bool IsDateText(const QString& text);
