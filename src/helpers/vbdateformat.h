// Dates written with the program's date-format setting (CurrentDateFormatString,
// default "mm/dd/yyyy"), whose letters follow the classic Format rules:
// d dd ddd dddd, m mm mmm mmmm (minutes right after an hour), y yy yyyy,
// h hh, n nn, s ss, w, ww, q, AM/PM am/pm A/P a/p AMPM; "/" and ":" are the
// separators; "text" and \x are copied as they are; letters are read without
// case. Month and day names are English.
#pragma once

#include <QDateTime>
#include <QString>

QString FormatDateVb(const QDateTime& when, const QString& format);
