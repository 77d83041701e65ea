// The grid icon list's positions: tick boxes and ratings. The tick state of
// a row is the icon of its cell in column 1; a rating cell shows the icon at
// position 3 + rating.
//   0 "CHECK", 1 "UNCHECK", 2 "CHECKHEADER", 3 "MHDEN" (rating 0), 4 "ENA",
//   5 "DYO", 6 "TRIA", 7 "TESSERA", 8 "PENTE" (rating 5)
#pragma once

#include <QString>
#include <QVariant>

namespace TickIcons {
enum : int { Check = 0, Uncheck = 1, CheckHeader = 2, Mhden = 3 };
}

// The position of a key; exact keys only, anything else (CHECKHEADER included) gives 2.
int iconIndexForKey2(const QString& key);
// 1 to 5 give the positions 4 to 8; any other number gives 3 (no star).
int TranslateRating(int rating);
// 1 "one" ... 5 "five"; anything else "zero".
QString FromValueToKey(const QVariant& value);
