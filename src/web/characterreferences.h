// Character references of HTML text ("&eacute;", "&#233;", "&#xE9;") turned
// into the characters they stand for, the way a browser reads them in text:
// the whole named set of HTML (with the old names that may go without ";"),
// decimal and hexadecimal references with or without ";", a reference to
// nothing or beyond Unicode as U+FFFD, the C1 numbers 128 to 159 as their
// Windows-1252 characters. An "&" that starts no known reference stays.
#pragma once

#include <QString>

namespace webpages {

QString DecodeCharacterReferences(const QString& text);

} // namespace webpages
