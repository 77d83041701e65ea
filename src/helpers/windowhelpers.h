// Window helpers: the open-file dialog and centring on the screen.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The one flag the callers pass; the dialog is Qt's either way.
constexpr int OFN_EXPLORER = 0x80000;
// The chosen file must exist (without it a new name may be typed).
constexpr int OFN_FILEMUSTEXIST = 0x1000;

// The dialog's name filters for a filter text of "description|patterns"
// pairs, or of one pattern list that is its own description
// ("*.jpg;*.gif"); "*.*" means every file.
QStringList OpenFileDialogFilters(const QString& filter);

// Shows the open-file dialog; the chosen file's full path, or "" when the
// user cancels. It opens in the folder of the last choice (at first the home
// folder). Patterns match without case.
QString ShowOpenFileDialog(QWidget* owner, const QString& filter, const QString& title, int flags);

// Centres the window (its frame) on its screen; with no screen it goes to
// the top-left corner at 8, 8 pixels.
void CenterForm(QWidget* window);
