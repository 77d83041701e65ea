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
    VisibleFields.clear();
    FieldTable.clear();
    form = mainwindowfixture::Start();
    db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
}

void TrackListWindow::TearDown() {
    if (db) db->Close();
    db.reset();
    if (form && form->Tag() != QLatin1String("END")) mainwindowfixture::Leave(*form);
}

void TrackListWindow::restart() {
    db->Close();
    mainwindowfixture::Leave(*form);
    form.reset();
    form = mainwindowfixture::Start();
    db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
}

QList<QAction*> TrackListWindow::menuItems() const {
    QList<QAction*> items;
    for (int i = 0;; ++i) {
        QAction* a = form->MenuAction(QStringLiteral("SubColumns_menu"), i);
        if (!a) break;
        items << a;
    }
    return items;
}

int TrackListWindow::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < FieldTable.size(); ++i)
        if (FieldTable[i].Name == name) return int(i);
    return -1;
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
