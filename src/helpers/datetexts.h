// Dates as the date-format setting shows them and as people type them: the eight formats the
// Settings window offers ("mm/dd/yyyy" … "dd-mm-yy"), read back into dates. The catalogue keeps
// Date Added and Date Modified as dates; these turn them into text and text into them.
#pragma once

#include <optional>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// The eight date formats of the setting, in the order the Settings window lists them.
QStringList DateFormatChoices();

// `text` read with one of those formats: day and month of one or two digits, the year of
// four digits for "yyyy" and of two for "yy" (00–29 are 2000–2029, 30–99 are 1930–1999),
// the format's own separators, blanks around the whole ignored. Nothing for anything else.
std::optional<QDate> ReadDateText(const QString& text, const QString& format);

// `text` read with the format in force, then with the other seven, nearest first (the same order
// of day and month, then the same separator, then the same length of year: under dd/mm/yyyy
// "03/04/20" is 3 April 2020), then as ISO ("2026-12-14"); nothing when none of them reads it.
std::optional<QDate> ReadDateTextAnyFormat(const QString& text, const QString& formatInForce);

// A date value of the catalogue (a QDate, a QDateTime, or ISO text as the engine keeps it) in
// the format; the value's own text when it is no date, "" for Null.
QString DateValueText(const QVariant& value, const QString& format);
