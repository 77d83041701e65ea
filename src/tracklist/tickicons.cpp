/*
 * Maps icon keys, ratings and values through small fixed tables, with a default for whatever they
 * do not list.
 */
#include "tickicons.h"

int iconIndexForKey2(const QString& key) {
    static const char* const kKeys[] = {"CHECK", "UNCHECK", nullptr,   "MHDEN", "ENA",
                                        "DYO",   "TRIA",    "TESSERA", "PENTE"};
    for (int i = 0; i < 9; ++i)
        if (kKeys[i] && key == QLatin1String(kKeys[i])) return i;
    return TickIcons::CheckHeader;
}

int TranslateRating(int rating) {
    return rating >= 1 && rating <= 5 ? TickIcons::Mhden + rating : TickIcons::Mhden;
}

QString FromValueToKey(const QVariant& value) {
    static const char* const kWords[] = {"zero", "one", "two", "three", "four", "five"};
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || value.isNull()) return QStringLiteral("zero");
    // The comparison is exact: "3" and 3.0 give "three", while 3.5 falls through to "zero".
    for (int i = 1; i <= 5; ++i)
        if (number == i) return QLatin1String(kWords[i]);
    return QStringLiteral("zero");
}
