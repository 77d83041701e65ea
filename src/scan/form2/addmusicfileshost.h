// What the Add Music Files window needs of the program around it: the
// catalogue and settings of the moment, the main window's changed-data flag,
// its message boxes and the Settings window. The program's start-up fills it
// in (form2registration.cpp); tests give their own. An empty member does
// nothing (or gives an empty value).
#pragma once

#include <functional>
#include <QIcon>
#include <QString>
#include <QStringList>

class QWidget;

struct Form2Services {
    // The full path of the catalogue that is open now (CurrentDatabasePath).
    std::function<QString()> CataloguePath;
    // The date format setting (CurrentDateFormatString).
    std::function<QString()> DateFormat;
    // The scan patterns (FilesTypesForScan), in the order they are tried.
    std::function<QStringList()> ScanPatterns;
    // Sets the main window's DatabaseChanged flag to 1.
    std::function<void()> SetDatabaseChanged;
    // A Yes/No question with the question icon; true for Yes.
    std::function<bool(QWidget* parent, const QString& text, const QString& title)> AskYesNo;
    // An error message (number, tab, description) with the critical icon.
    std::function<void(QWidget* parent, const QString& text)> ShowError;
    // Shows the Settings window modally on its page of scan patterns.
    std::function<void(QWidget* owner)> ShowSettingsFiles;
    // The picture of the main window's toolbar button 1.
    std::function<QIcon()> WindowIcon;
};
