/*
 * Builds a track list pane in a plain window over a catalogue created for the test, with a
 * recording host in place of the main window. The host answers settings from a map, keeps the
 * messages it is shown and owns the menus the pane works with. Setup runs from the catalogue and
 * its tracks to the host, then the pane; teardown goes the other way. A restart replaces the pane
 * and its controls but keeps the host and the catalogue, so what was saved can be read back.
 */
#include "panefixture.h"

#include "appenv.h"
#include "dao/dao.h"
#include "fieldtable.h"
#include "grid/vbalimagelist.h"
#include "programfolder.h"
#include "schema.h"
#include "textlines.h"
#include "tracklistpane.h"

#include <QAction>
#include <QLabel>

namespace trackfixture {

RecordingHost::RecordingHost(const QString& catalogue) : catalogue_(catalogue) {
    data1_.SetDatabaseName(catalogue);
}

// A name present in the map wins even if its value is empty; the default serves absent names only.
QString RecordingHost::ReadSetting(const QString& name, const QString& defaultValue) const {
    const auto it = written.find(name);
    return it == written.end() ? defaultValue : it->second;
}

// An absent name reads as an empty string, which toInt rejects, so absent, empty and non-numeric
// values ("12abc") all give the default, while "0" gives 0.
int RecordingHost::ReadWholeSetting(const QString& name, int defaultValue) const {
    bool ok = false;
    const int value = ReadSetting(name, QString()).toInt(&ok);
    return ok ? value : defaultValue;
}

bool RecordingHost::ReadSearchHistory(QStringList* lines) const {
    return !historyFile.isEmpty() && ReadTextLines(historyFile, lines);
}

void RecordingHost::WriteSearchHistory(const QStringList& entries) {
    if (!historyFile.isEmpty()) WriteTextLines(historyFile, entries);
}

// The low four bits of the flags choose the buttons, so an icon flag does not hide a yes/no
// question: 36 & 0xF is 4, vbYesNo. Other button sets are answered with OK.
int RecordingHost::ShowMessage(const QString& text, int flags, const QString& title, QWidget*) {
    messages << (flags == vb::vbOKOnly && title.isEmpty() ? text : title + ": " + text);
    if ((flags & 0xF) == vb::vbYesNo) return answer ? vb::vbYes : vb::vbNo;
    return vb::vbOK;
}

// Entries of one menu array share an object name, so the index must match too; an action without
// that property counts as index 0.
QAction* RecordingHost::MenuAction(const QString& name, int index) const {
    for (const auto& menu : menus_)
        for (QAction* a : menu.second->actions())
            if (a->objectName() == name && a->property("index").toInt() == index) return a;
    return nullptr;
}

QMenu* RecordingHost::Menu(const QString& name) const {
    const auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second.get();
}

void RecordingHost::makeEditMenus() {
    const char* const arrays[][2] = {{"Filter_from_selected", "filter_selected_subs"},
                                     {"Filter_from_exception", "filter_except_subs"},
                                     {"change_artist_menu", "mass_edit_subs"}};
    for (const auto& a : arrays) {
        auto menu = std::make_unique<QMenu>();
        QAction* first = menu->addAction(QStringLiteral("-"));
        first->setObjectName(QLatin1String(a[1]));
        first->setProperty("index", 0);
        menus_[QLatin1String(a[0])] = std::move(menu);
    }
}

// Storing under the same key destroys the earlier menu with its actions, so pointers got from Menu
// or MenuAction before a restart are stale after it.
void RecordingHost::makeColumnMenu() {
    auto menu = std::make_unique<QMenu>();
    QAction* first = menu->addAction(QString());
    first->setObjectName(QStringLiteral("SubColumns_menu"));
    first->setProperty("index", 0);
    first->setCheckable(true);
    menus_[QStringLiteral("columns_menu")] = std::move(menu);
}

QString StatusTexts::panelText(int panel) const {
    const auto it = host_.status.find(panel);
    return it == host_.status.end() ? QString() : it->second;
}

void BuildPane(TrackListPane& pane, QWidget& window, const QString& path) {
    pane.CreateTreeControls(&window);
    pane.CreateGrid(&window);
    pane.CreateSearchControls(&window);
    pane.CreateViewControls(&window);
    pane.CreateHistoryList(&window);
    TrackListPanels panels;
    for (QLabel** label : {&panels.Image1, &panels.Image3, &panels.Image5, &panels.Label1[0],
                           &panels.Label1[1], &panels.lbWait})
        *label = new QLabel(&window);
    panels.Picture2 = new QWidget(&window);
    panels.Picture4 = new QWidget(&window);
    pane.Connect(panels, vbalImageList());
    // The path must be set before Data18 is refreshed below, since the refresh opens the query on
    // it.
    for (dao::DataControl* data : DataControls(pane))
        data->SetDatabaseName(path);
    pane.Data18().SetRecordSource(QStringLiteral("SELECT * FROM [MediaFiles]"));
    pane.Data18().Refresh();
    pane.BuildFieldTable();
    pane.setGRID();
}

QList<dao::DataControl*> DataControls(TrackListPane& pane) {
    return {&pane.Data11(), &pane.Data12(), &pane.Data18(), &pane.Data200()};
}

} // namespace trackfixture

void TrackListPaneTest::SetUp() {
    // The catalogue is the test's own and plain, whatever key a main window started before
    // left for the run: the engine's own shell reads it too.
    dao::DBEngine::SetDefaultPassword(QString());
    path_ = dir_.filePath(QStringLiteral("music.mmf"));
    catalogue::CreateCatalogue(path_);
    db = dao::DBEngine::OpenDatabase(path_);
    trackfixture::AddTracks(*db, tracks());
    VisibleFields = columns();

    host_ = std::make_unique<trackfixture::RecordingHost>(path_);
    host_->historyFile = dir_.filePath(QStringLiteral("search.ini"));
    statusTexts_ = std::make_unique<trackfixture::StatusTexts>(*host_);
    makePane();
}

void TrackListPaneTest::makePane() {
    host_->makeColumnMenu();
    pane_ = new TrackListPane(*host_, &window_);
    trackfixture::BuildPane(*pane_, window_, path_);
}

// The data controls are closed while the pane that hands them out still exists. Only the window's
// direct children are then deleted: each takes its own children along, and a recursive list would
// delete those twice.
void TrackListPaneTest::closePane() {
    if (!pane_) return;
    for (dao::DataControl* data : dataControls())
        data->CloseDatabase();
    delete pane_;
    pane_ = nullptr;
    // The controls are the window's, as in the main window: a new pane makes its own.
    qDeleteAll(window_.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// The history travels through the host's file, so it is saved before the old pane goes and loaded
// once the new one stands.
void TrackListPaneTest::restart() {
    pane_->SaveSearchHistory();
    closePane();
    makePane();
    pane_->LoadSearchHistory();
    pane_->FillTreeModeList();
}

// The null checks matter when setup stops early: googletest still calls TearDown then. The two
// global lists are emptied so the next test does not inherit them.
void TrackListPaneTest::TearDown() {
    closePane();
    if (host_) host_->close();
    if (db) db->Close();
    db.reset();
    VisibleFields.clear();
    FieldTable.clear();
}

void FirstRunPaneTest::SetUp() {
    appenv::NewProgramFolder();
    QString error;
    // A failure returns from here at once, so the base setup and the test body are skipped.
    ASSERT_TRUE(EnsureProgramFolder(&error)) << qPrintable(error);
    TrackListPaneTest::SetUp();
}
