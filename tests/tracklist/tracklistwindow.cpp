#include "tracklistwindow.h"

#include "appenv.h"
#include "appglobals.h"
#include "dao/dao.h"
#include "fieldtable.h"
#include "mainwindow.h"

#include <QAction>

void TrackListWindow::SetUp() {
    appenv::NewProgramFolder();
    appenv::ClearSettings();
    VisibleFields.clear();
    FieldTable.clear();
    form = trackfixture::Start();
    db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
}

void TrackListWindow::TearDown() {
    if (db) db->Close();
    db.reset();
    if (form && form->Tag != QLatin1String("END")) trackfixture::Leave(*form);
}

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
    for (int c = 1; c <= form->RozadGrid1->Columns(); ++c)
        keys << form->RozadGrid1->ColumnKey(c);
    return keys;
}

QStringList TrackListWindow::column(const QString& key) const {
    QStringList texts;
    const int col = form->RozadGrid1->ColumnIndex(key);
    if (col < 1) return texts;
    for (int r = 1; r <= form->RozadGrid1->Rows(); ++r)
        texts << form->RozadGrid1->CellText(r, col);
    return texts;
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
