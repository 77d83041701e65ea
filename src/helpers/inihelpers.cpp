/*
 * Turns the default into text and passes what the lookup returns through StripIniNulls.
 */
#include "inihelpers.h"

#include "privateprofile.h"
#include "texthelpers.h"

QString ReadIniString(const QString& section, const QString& key, const QVariant& def, const QString& file) {
    return StripIniNulls(GetPrivateProfileString(section, key, def.toString(), file));
}
