// What the program says about itself: title, version and the maker's
// addresses, in one place for the about box, the Help menu and the update check.
#pragma once

#include <QString>
#include <QUrl>

namespace AppInfo {

// "Cantorra Database".
QString Title();
int VersionMajor();
int VersionMinor();
// The main window's caption: title & " v" & major & "." & minor.
QString MainCaption();
// The maker's home page, opened by the Help menu.
QString HomePage();
// The support address of the about box's mail link.
QString SupportMail();
// "mailto:" & address & "?Subject=CantorraDatabase" & title.
QUrl SupportMailUrl();

} // namespace AppInfo
