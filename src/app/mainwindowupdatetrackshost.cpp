#include "mainwindowupdatetrackshost.h"

#include "appglobals.h"
#include "dao/dao.h"
#include "imagelist.h"
#include "mainwindow.h"
#include "lookupcleanup.h"
#include "tracklistpane.h"

#include <QFrame>

QString MainWindowUpdateTracksHost::CatalogueFile() const {
    return ::CurrentDatabasePath;
}

int MainWindowUpdateTracksHost::GridRowCount() const {
    return trackList_.GridRowCount();
}

bool MainWindowUpdateTracksHost::IsGridRowSelected(int row) const {
    // The list may have been read again while a command let messages through.
    return row >= 1 && row <= trackList_.GridRowCount() && trackList_.IsGridRowSelected(row);
}

int MainWindowUpdateTracksHost::PosaEinaiSelect() const {
    return trackList_.PosaEinaiSelect();
}

qint32 MainWindowUpdateTracksHost::GridRowTrackId(int row) const {
    return row >= 1 && row <= trackList_.GridRowCount() ? trackList_.GridRowTrackId(row) : 0;
}

bool MainWindowUpdateTracksHost::delete_track(qint32 id) {
    try {
        window_.delete_track(id);
        return true;
    } catch (const dao::DaoError& e) {
        return e.number() == 3021; // already gone counts as deleted
    }
}

void MainWindowUpdateTracksHost::refresh_database_Click() {
    window_.refresh_database_Click();
}

QWidget* MainWindowUpdateTracksHost::MainWindow() const {
    return &window_;
}

QFont MainWindowUpdateTracksHost::GridFont() const {
    const auto* frame = window_.findChild<QFrame*>(QStringLiteral("Frame8"));
    return frame ? frame->font() : window_.font();
}

QIcon MainWindowUpdateTracksHost::UpdateTracksIcon() const {
    // The toolbar's button 12.
    return ProgramIcons(22).Icon(QStringLiteral("DOWN_LYR"));
}
