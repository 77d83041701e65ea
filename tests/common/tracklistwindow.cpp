/*
 * Starts the main window on a fresh program folder for each test and can restart it within one.
 * The test's own connection is opened after the window has started and closed before the window
 * leaves, an order both restarts keep.
 */
#include "tracklistwindow.h"

#include "appenv.h"
#include "appglobals.h"
#include "dao/dao.h"
#include "fieldtable.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "statusbarpanels.h"

#include <QAction>

void TrackListWindow::SetUp() {
    appenv::NewProgramFolder();
    appenv::ClearSettings();
    // These globals outlive a test, so the fields of the test before would otherwise still be
    // there at the start.
    VisibleFields.clear();
    FieldTable.clear();
    form = mainwindowfixture::StartAtOnce();
    db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
}

void TrackListWindow::TearDown() {
    if (db) db->Close();
    db.reset();
    // Leave is skipped when SetUp made no window, or when its Tag already reads END.
    if (form && form->Tag() != QLatin1String("END")) mainwindowfixture::Leave(*form);
}

void TrackListWindow::restart() {
    db->Close();
    mainwindowfixture::Leave(*form);
    // Destroys the old window first; assigning alone would start the new one while the old still
    // existed.
    form.reset();
    form = mainwindowfixture::StartAtOnce();
    db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
}

void TrackListWindow::restartWithSetting(const QString& setting, const QString& value) {
    db->Close();
    mainwindowfixture::Leave(*form);
    form.reset();
    // After the exit, which writes the settings it holds.
    appenv::SetSetting(setting, value);
    form = mainwindowfixture::StartAtOnce();
    db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
}

QAction* TrackListWindow::menuAction(const QString& name, int index) const {
    return form->MenuAction(name, index);
}

QWidget* TrackListWindow::window() const {
    return form.get();
}

TrackListPane& TrackListWindow::list() const {
    return TrackListOf(form.get());
}

StatusBarPanels* TrackListWindow::statusBar() const {
    return control<StatusBarPanels>("StatusBar1");
}
