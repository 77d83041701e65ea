#include "mainwindowedithost.h"

#include "appglobals.h"
#include "mainwindow.h"
#include "imagelist.h"
#include "lookvalues.h"
#include "tickicons.h"

#include <QAction>

QString Form1EditHost::CurrentDatabasePath() const {
    return ::CurrentDatabasePath;
}

QString Form1EditHost::CurrentDateFormatString() const {
    return ::CurrentDateFormatString;
}

int Form1EditHost::GridRowCount() const {
    return form_.RozadGrid1->Rows();
}

int Form1EditHost::GridSelectedRow() const {
    return form_.RozadGrid1->SelectedRow();
}

void Form1EditHost::SetGridSelectedRow(int row) {
    if (row < 1 || row > form_.RozadGrid1->Rows()) return;
    form_.RozadGrid1->setSelectedRow(row);
    form_.RozadGrid1->EnsureVisible(row);
}

qint32 Form1EditHost::GridRowTrackId(int row) const {
    const RozadGridControl& grid = *form_.RozadGrid1;
    if (row < 1 || row > grid.Rows() || grid.Columns() < 1) return 0;
    bool ok = false;
    const qint32 id = grid.CellText(row, grid.Columns()).trimmed().toInt(&ok);
    return ok ? id : 0;
}

int Form1EditHost::RowOfTrack(const RozadGridControl& grid, qint32 trackId) {
    if (trackId <= 0 || grid.Columns() < 1) return 0;
    const QString id = QString::number(trackId);
    const int last = grid.Columns();
    const int selected = grid.SelectedRow();
    if (selected >= 1 && selected <= grid.Rows() && grid.CellText(selected, last).trimmed() == id)
        return selected;
    for (int r = 1; r <= grid.Rows(); ++r)
        if (grid.CellText(r, last).trimmed() == id) return r;
    return 0;
}

void Form1EditHost::deselect_all_Click() {
    form_.deselect_all_Click();
}

void Form1EditHost::TickGridRow(int row) {
    if (row < 1 || row > form_.RozadGrid1->Rows()) return;
    form_.RozadGrid1->setCellIcon(row, 1, iconIndexForKey2(QStringLiteral("CHECK")));
}

QIcon Form1EditHost::TrackInfoIcon() const {
    return form_.ilsIcons2.Icon(QStringLiteral("TRACK_INFO"));
}

void Form1EditHost::SetMenuTag(const QString& menuName, const QString& tag) {
    if (QAction* item = form_.MenuAction(menuName)) item->setProperty("Tag", tag);
}

void Form1EditHost::download_arist_menu_Click() {
    form_.download_arist_menu_Click();
}

void Form1EditHost::download_Biography_menu_Click() {
    form_.download_Biography_menu_Click();
}

void Form1EditHost::download_track_lyrics_Click() {
    form_.download_track_lyrics_Click();
}

void Form1EditHost::Download_album_covers_Click() {
    form_.Download_album_covers_Click();
}
