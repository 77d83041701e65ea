/*
 * Gives its callers the main window's services without their touching Form1: menus, panels and
 * dialogs go to window_, grid reads to trackList_, and settings, captions and files to the
 * program's shared helpers. Questions asked through a dialog come back as plain values, and a
 * dialog without an answer becomes an empty one. Several methods share their name with a free
 * function, so the :: in their calls must stay.
 */
#include "mainwindowhost.h"

#include "appglobals.h"
#include "audiocdregistration.h"
#include "cataloguefiles.h"
#include "dialoganswer.h"
#include "edittrackwindow.h"
#include "forms.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "mci/mcibackend.h"
#include "openfiledialog.h"
#include "playback/cdclass.h"
#include "programfolder.h"
#include "settingsstore.h"
#include "shellhelpers.h"
#include "statusbarpanels.h"
#include "textlines.h"
#include "tracklistpane.h"
#include "viewnamedialog.h"
#include "writefile.h"

namespace {

QString searchHistoryFile() {
    return ProgramFolder() + QStringLiteral("/search.ini");
}

} // namespace

QAction* MainWindowHost::MenuAction(const QString& name, int index) const {
    return window_.MenuAction(name, index);
}

void MainWindowHost::PlacePanels() {
    window_.Form_Resize();
}

QString MainWindowHost::CataloguePictureFolder() const {
    return ::CataloguePictureFolder(CurrentDatabasePath);
}

QString MainWindowHost::ReadSetting(const QString& name, const QString& defaultValue) const {
    return SettingsStore::Read(name, defaultValue);
}

int MainWindowHost::ReadWholeSetting(const QString& name, int defaultValue) const {
    // The default goes in as text, so a setting that was never written reads back as the default.
    // Stored text that is no number falls back to it as well, and a fraction is rounded half to
    // even: 2.5 gives 2.
    const auto n = SettingsStore::ParseNumber(SettingsStore::Read(name, QString::number(defaultValue)));
    return n ? SettingsStore::RoundHalfEven(*n) : defaultValue;
}

void MainWindowHost::WriteSetting(const QString& name, const QString& value) {
    SettingsStore::Write(name, value);
}

QStringList MainWindowHost::TreeCaptions() const {
    return {CaptionLast200Tracks, CaptionTracksWithoutArtist, CaptionTracksWithoutAlbum,
            CaptionEntireDatabase};
}

QString MainWindowHost::StatusFilterCaption() const {
    return CaptionStatusFilter;
}

QString MainWindowHost::FixedFilterCaption(const QString& display) const {
    const struct {
        const char* english;
        const QString& caption;
        const char* bareKey; // what the tree shows without a language file
    } fixed[] = {
        {"Last 200 tracks added", CaptionLast200Tracks, "Last200Tracks"},
        {"Tracks Without Artist", CaptionTracksWithoutArtist, "TracksWithoutArtist"},
        {"Tracks Without Album", CaptionTracksWithoutAlbum, "TracksWithoutAlbum"},
        {"Entire Database", CaptionEntireDatabase, "EntireDatabase"},
    };
    // Only an exact match with the English text is translated; other filters come back as they
    // are. An empty caption or a bare key counts as no translation: "Entire Database" with the
    // caption "EntireDatabase" stays "Entire Database".
    for (const auto& f : fixed)
        if (display == QLatin1String(f.english))
            return f.caption.isEmpty() || f.caption == QLatin1String(f.bareKey) ? display : f.caption;
    return display;
}

bool MainWindowHost::ReadSearchHistory(QStringList* lines) const {
    return ReadTextLines(searchHistoryFile(), lines);
}

void MainWindowHost::WriteSearchHistory(const QStringList& entries) {
    QString reason;
    // The caller gets no result, so a failed write has to be reported to the user here.
    if (!WriteTextLines(searchHistoryFile(), entries, &reason))
        ReportWriteFailure(searchHistoryFile(), reason, QString());
}

void MainWindowHost::MassEdit(int Index) {
    window_.mass_edit_subs_Click(Index);
}

void MainWindowHost::TracksDeleted(const std::vector<qint32>& ids) {
    window_.PlaylistTracksDeleted(ids);
}

void MainWindowHost::SetStatusText(int panel, const QString& text) {
    statusBar_->setPanelText(panel, text);
}

QMenu* MainWindowHost::Menu(const QString& name) const {
    return window_.Menu(name);
}

void MainWindowHost::ShowFormModal(const QString& name) {
    window_.ShowFormModal(name);
}

// Dismissing the window and giving an empty name look the same to the caller: both come back as an
// empty string.
QString MainWindowHost::AskNewViewName() {
    return AskDialog(qobject_cast<Form11*>(Forms::Load(QStringLiteral("Form11"))),
                     [this] { window_.ShowFormModal(QStringLiteral("Form11")); })
        .value_or(QString());
}

qint32 MainWindowHost::EditTrack(qint32 trackId, const QString& tab, int tabIndex) {
    Form3::OpenEditTab(trackId, tab, tabIndex);
    // Read after the window call, as the answer can differ from trackId:
    // Form1::ShowNextPreviousRecord can move the same window on to another track.
    return Form3::LastTrackId();
}

void MainWindowHost::ShowInMainWindow(QString& where, QString& display) {
    window_.UpdateRecords_RozadGrid(where, display);
}

QIcon MainWindowHost::SearchIcon() const {
    return window_.ilsIcons2().Icon(QStringLiteral("SEARCH"));
}

int MainWindowHost::GridColumnCount() const {
    return trackList_->Controls().RozadGrid1->Columns();
}

QString MainWindowHost::GridCellText(int row, int col) const {
    const RozadGridControl* grid = trackList_->Controls().RozadGrid1;
    // Rows and columns count from 1 up to and including Rows() and Columns(), so row 0 gives an
    // empty string without asking the grid.
    if (row < 1 || row > grid->Rows() || col < 1 || col > grid->Columns()) return QString();
    return grid->CellText(row, col);
}

bool MainWindowHost::ShowArtistInfoPanel(qint32 trackId) {
    return trackList_->ShowArtistInfoPanel(trackId);
}

QString MainWindowHost::ShowOpenFileDialog(const QString& filter, const QString& title, int flags) {
    return ::ShowOpenFileDialog(&window_, filter, title, flags);
}

bool MainWindowHost::OpenWithAssociatedProgram(const QString& path) {
    // The free function answers with a number, where 0 stands for failure.
    return ::OpenWithAssociatedProgram(path) != 0;
}

QString MainWindowHost::ProgramFolder() const {
    return ::ProgramFolder();
}

QString MainWindowHost::DriveSerialNumber(const QString& drive) {
    return AudioCdSerialInDrive(drive);
}

bool MainWindowHost::SoundOutputMissing() const {
    return mci::SoundOutputMissing();
}

void MainWindowHost::StopAudioCD() {
    // Without a CD object there is nothing to stop. Otherwise playing is stopped first, while the
    // device is still open, and closed after.
    if (!AudioCD) return;
    AudioCD->stopCD();
    AudioCD->closeAll();
}
