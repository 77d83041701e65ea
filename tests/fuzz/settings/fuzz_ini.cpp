// INI files come from outside (language and skin files the user drops in):
// any bytes must parse, and a value written into them must read back.
#include "inifile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    IniFile ini = IniFile::fromBytes(bytes);
    (void)ini.value(QStringLiteral("Language"), QStringLiteral("Form1.Caption"));
    (void)ini.section(QStringLiteral("Colors"));
    (void)ini.hasSection(QStringLiteral("Info"));

    ini.setValue(QStringLiteral("Language"), QStringLiteral("Fuzz.Key"), QStringLiteral("value"));
    const IniFile again = IniFile::fromBytes(ini.toBytes());
    if (again.value(QStringLiteral("language"), QStringLiteral("fuzz.key")) != QStringLiteral("value"))
        abort();
    return 0;
}
