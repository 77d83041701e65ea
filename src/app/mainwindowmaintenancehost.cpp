#include "mainwindowmaintenancehost.h"

#include "appglobals.h"
#include "dao/dao.h"
#include "lookupcleanup.h"
#include "mainwindow.h"
#include "tracklistpane.h"

#include <QAction>

QWidget* MainWindowMaintenanceHost::MainWindow() const {
    return &window_;
}

bool MainWindowMaintenanceHost::MassEditEntry(int index, QString* tag, QString* caption) const {
    QAction* entry = window_.MenuAction(QStringLiteral("mass_edit_subs"), index);
    if (!entry) return false;
    *tag = entry->property("Tag").toString();
    *caption = entry->text().remove(QLatin1Char('&'));
    return true;
}

void MainWindowMaintenanceHost::RefreshListAndTree() {
    // The tool deleted or changed rows: the tree's categories and the list both follow.
    window_.Combo1_Click();
    window_.refresh_database_Click();
}

void MainWindowMaintenanceHost::RefreshKeepingTicks() {
    trackList_.RefreshKeepingTicks();
}

void MainWindowMaintenanceHost::RefreshListAfterEdit(const QStringList& changedLinks) {
    // The tree where the edit changed what it shows, then the list, as the refresh reads it.
    trackList_.RefreshTreeForChangedLinks(changedLinks);
    window_.refresh_database_Click();
}

void MainWindowMaintenanceHost::DeleteTrack(qint32 id) {
    window_.delete_track(id);
}

QIcon MainWindowMaintenanceHost::Picture(const QString& key) const {
    return window_.ilsIcons2().Icon(key);
}
