/*
 * Keeps named string settings through GetSetting and SaveSetting, and turns stored text into
 * booleans and numbers. ReadBool passes the text from Read to ParseBool, which falls back on
 * ParseNumber, so unreadable text ends in a default and not in an error. The visible field names
 * are kept apart from these, in a text file with one name per line. The class holds no state of
 * its own.
 */
#include "settingsstore.h"

#include "appglobals.h"
#include "programfolder.h"
#include "registry.h"
#include "textlines.h"

#include <cmath>

QString SettingsStore::Read(const QString& name, const QString& defaultValue) {
    return GetSetting(QString::fromLatin1(kSettingsApp), AppTitle(), name, defaultValue);
}

void SettingsStore::Write(const QString& name, const QString& value) {
    SaveSetting(QString::fromLatin1(kSettingsApp), AppTitle(), name, value);
}

QString SettingsStore::Location() {
    return QStringLiteral("the section [%1] of %2")
        .arg(StoredSectionName(AppTitle()), SettingsFilePath(QString::fromLatin1(kSettingsApp)));
}

std::optional<bool> SettingsStore::ParseBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    // "-1" and "0.5" give true, "0.0" gives false.
    if (const auto n = ParseNumber(t)) return *n != 0.0;
    return std::nullopt;
}

bool SettingsStore::ReadBool(const QString& name, const QString& defaultValue) {
    const bool fallback = ParseBool(defaultValue).value_or(false);
    return ParseBool(Read(name, defaultValue)).value_or(fallback);
}

std::optional<double> SettingsStore::ParseNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

int SettingsStore::RoundHalfEven(double value) {
    // Clamped before the cast, because converting a double beyond int's range is undefined: 3e9
    // gives 2147483647.
    if (value > 2147483647.0) return 2147483647;
    if (value < -2147483648.0) return -2147483647 - 1;
    // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2, 3.5 gives
    // 4.
    return static_cast<int>(std::nearbyint(value));
}

QString SettingsStore::VisibleFieldsFile() {
    return ProgramFolder() + QStringLiteral("/visiblefields.dat");
}

QStringList SettingsStore::ReadVisibleFields(const QString& path) {
    QStringList lines;
    QStringList names;
    if (!ReadTextLines(path, &lines)) return names;
    for (const QString& line : lines) {
        const QString name = line.trimmed();
        if (name.isEmpty()) break;
        names.append(name);
    }
    return names;
}

bool SettingsStore::WriteVisibleFields(const QString& path, const QStringList& names, QString* reason) {
    return WriteTextLines(path, names, reason);
}
