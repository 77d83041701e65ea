// What the Advanced Search window (Form9) needs of the program around it:
// the open catalogue, the main window's list, a message box and its icon.
// The main window's MainWindowHost answers it; tests give their own.
#pragma once

#include "opencatalogue.h"

#include <QIcon>
#include <QString>

class QWidget;

class AdvancedSearchHost : public virtual OpenCatalogue {
public:
    virtual ~AdvancedSearchHost() = default;

    // The window follows the open catalogue (OpenCatalogue::CatalogueFile) when it changes.
    // Shows the tracks of the WHERE text in the main window's grid, with the display text in
    // its status bar (the main window's UpdateRecords_RozadGrid).
    virtual void ShowInMainWindow(QString& where, QString& display) = 0;
    // A message box with the exclamation icon, over `window` (the Advanced Search window), which
    // is in front again when the box closes.
    virtual void Warn(const QString& text, const QString& title, QWidget* window) = 0;
    // The window's icon ("SEARCH" of the program's icons).
    virtual QIcon SearchIcon() const { return QIcon(); }
};
