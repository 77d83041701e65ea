/*
 * Runs the main window on a fresh program folder, with a second database connection through which
 * a test changes the catalogue behind the window. Tests add rows there, have the window refill its
 * grid, and read the result back as plain texts by column key. The window comes up before the
 * connection is opened, and the connection is closed before the window is left.
 */
#include "tracklistwindow.h"

#include "appenv.h"
#include "appglobals.h"
#include "dao/dao.h"
#include "fieldtable.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "statusbarpanels.h"

#include <QAction>

void TrackListWindow::SetUp() {
    appenv::NewProgramFolder();
    appenv::ClearSettings();
    // These lists are global and outlive a test, so a column choice made in one could otherwise
    // carry into the next.
    VisibleFields.clear();
    FieldTable.clear();
    form = trackfixture::Start();
    db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
}

void TrackListWindow::TearDown() {
    // Both pointers may be null if SetUp() ended early.
    if (db) db->Close();
    db.reset();
    if (form && form->Tag() != QLatin1String("END")) trackfixture::Leave(*form);
}

// Unlike SetUp() this keeps the folder, settings and column lists, so a test can see what survives
// a run.
void TrackListWindow::restart() {
    db->Close();
    trackfixture::Leave(*form);
    form.reset();
    form = trackfixture::Start();
    db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
}

std::vector<qint32> TrackListWindow::add(const std::vector<trackfixture::Track>& tracks) {
    return trackfixture::AddTracks(*db, tracks);
}

void TrackListWindow::showColumns(const QStringList& names) {
    VisibleFields = names;
    for (FieldInfo& f : FieldTable)
        f.Visible = names.contains(f.Name);
    form->setGRID();
}

void TrackListWindow::fill(const QString& where, const QString& display) {
    QString w = where, d = display;
    form->UpdateRecords_RozadGrid(w, d);
}

QStringList TrackListWindow::columnKeys() const {
    QStringList keys;
    for (int c = 1; c <= grid()->Columns(); ++c)
        keys << grid()->ColumnKey(c);
    return keys;
}

QStringList TrackListWindow::column(const QString& key) const {
    QStringList texts;
    const int col = grid()->ColumnIndex(key);
    if (col < 1) return texts;
    for (int r = 1; r <= grid()->Rows(); ++r)
        texts << grid()->CellText(r, col);
    return texts;
}

QList<QAction*> TrackListWindow::menuItems() const {
    QList<QAction*> items;
    // The first index without an action ends the list, so a gap would cut it short.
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

RozadGridControl* TrackListWindow::grid() const {
    return control<RozadGridControl>("RozadGrid1");
}

StatusBarPanels* TrackListWindow::statusBar() const {
    return control<StatusBarPanels>("StatusBar1");
}
