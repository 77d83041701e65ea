/*
 * Supplies the program's title, version, caption and contact strings; the caption and mail link
 * are composed from the simpler functions, so a change there carries through.
 */
#include "appinfo.h"

#ifndef CANTORRA_VERSION_MAJOR
#error "CANTORRA_VERSION_MAJOR comes from the project version"
#endif

namespace AppInfo {

QString Title() {
    return QStringLiteral("Cantorra Database");
}
int VersionMajor() {
    return CANTORRA_VERSION_MAJOR;
}
int VersionMinor() {
    return CANTORRA_VERSION_MINOR;
}

QString MainCaption() {
    // Each arg() fills the lowest-numbered marker left, so version 3 and 7 gives "Cantorra
    // Database v3.7".
    return QStringLiteral("%1 v%2.%3").arg(Title()).arg(VersionMajor()).arg(VersionMinor());
}

QString HomePage() {
    return QStringLiteral("https://cantorra.example.org/");
}
QString SupportMail() {
    return QStringLiteral("support@cantorra.example.org");
}

QUrl SupportMailUrl() {
    // The subject is "CantorraDatabase" followed directly by the title.
    return QUrl(QStringLiteral("mailto:") + SupportMail() + QStringLiteral("?Subject=CantorraDatabase") +
                Title());
}

} // namespace AppInfo
