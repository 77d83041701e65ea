/*
 * Answers questions about the open catalogue from the program's globals and the main window's
 * Data1, and questions about the list from the TrackListPane that pane() looks up anew for each
 * call. Without a window or pane the list counts as empty: counts, selected row and track ids come
 * back as 0, and no connection is handed out.
 */
#include "mainwindowanswers.h"

#include "appglobals.h"
#include "appmessage.h"
#include "dao/datacontrol.h"
#include "mainwindow.h"
#include "tracklistpane.h"

QString MainWindowAnswers::CatalogueFile() const {
    return CurrentDatabasePath;
}

std::shared_ptr<dao::Database> MainWindowAnswers::Catalogue() {
    if (!mainWindow_ || !mainWindow_->Data1().HasDatabase()) return nullptr;
    return mainWindow_->Data1().Database();
}

QString MainWindowAnswers::DateFormat() const {
    return CurrentDateFormatString;
}

QString MainWindowAnswers::CurrentView() const {
    return ::CurrentView;
}

void MainWindowAnswers::SetCurrentView(const QString& fileName) {
    ::CurrentView = fileName;
}

TrackListPane* MainWindowAnswers::pane() const {
    return mainWindow_ ? mainWindow_->trackList_ : nullptr;
}

int MainWindowAnswers::GridRowCount() const {
    const TrackListPane* list = pane();
    return list ? list->GridRowCount() : 0;
}

qint32 MainWindowAnswers::GridRowTrackId(int row) const {
    // GridRowCount() gives 0 when there is no pane, so no row can pass this test and pane() is
    // reached only when it has an answer. IsGridRowSelected relies on the same order.
    return row >= 1 && row <= GridRowCount() ? pane()->GridRowTrackId(row) : 0;
}

int MainWindowAnswers::GridSelectedRow() const {
    const TrackListPane* list = pane();
    return list ? list->GridSelectedRow() : 0;
}

void MainWindowAnswers::SetGridSelectedRow(int row) {
    if (TrackListPane* list = pane()) list->SetGridSelectedRow(row);
}

bool MainWindowAnswers::IsGridRowSelected(int row) const {
    return row >= 1 && row <= GridRowCount() && pane()->IsGridRowSelected(row);
}

int MainWindowAnswers::PosaEinaiSelect() const {
    const TrackListPane* list = pane();
    return list ? list->PosaEinaiSelect() : 0;
}

QList<qint32> MainWindowAnswers::TickedTrackIds() const {
    const TrackListPane* list = pane();
    if (!list) return {};
    const std::vector<qint32> ids = list->tickedTrackIds();
    return QList<qint32>(ids.begin(), ids.end());
}

int MainWindowAnswers::ShowMessage(const QString& text, int flags, const QString& title, QWidget* owner) {
    return AppMessage::MsgBox(text, flags, title, owner ? owner : mainWindow_.data());
}
