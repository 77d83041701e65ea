#include "mainwindowhost.h"

#include "appglobals.h"
#include "appmessage.h"
#include "cataloguefiles.h"
#include "mainwindow.h"
#include "programfolder.h"
#include "settingsstore.h"
#include "statusbarpanels.h"
#include "textlines.h"

namespace {

QString searchHistoryFile() {
    return ProgramFolder() + QStringLiteral("/search.ini");
}

} // namespace

QString MainWindowHost::CatalogueFile() const {
    return CurrentDatabasePath;
}

QAction* MainWindowHost::MenuAction(const QString& name, int index) const {
    return window_.MenuAction(name, index);
}

void MainWindowHost::Form_Resize() {
    window_.Form_Resize();
}

QString MainWindowHost::CataloguePictureFolder() const {
    return ::CataloguePictureFolder(CurrentDatabasePath);
}

QString MainWindowHost::ReadSetting(const QString& name, const QString& defaultValue) const {
    return SettingsStore::Read(name, defaultValue);
}

int MainWindowHost::ReadWholeSetting(const QString& name, int defaultValue) const {
    const auto n = SettingsStore::ParseNumber(SettingsStore::Read(name, QString::number(defaultValue)));
    return n ? SettingsStore::RoundHalfEven(*n) : defaultValue;
}

void MainWindowHost::WriteSetting(const QString& name, const QString& value) {
    SettingsStore::Write(name, value);
}

QString MainWindowHost::CurrentView() const {
    return ::CurrentView;
}

void MainWindowHost::SetCurrentView(const QString& fileName) {
    ::CurrentView = fileName;
}

QStringList MainWindowHost::TreeCaptions() const {
    return {CaptionLast200Tracks, CaptionTracksWithoutArtist, CaptionTracksWithoutAlbum,
            CaptionEntireDatabase};
}

bool MainWindowHost::ReadSearchHistory(QStringList* lines) const {
    return ReadTextLines(searchHistoryFile(), lines);
}

void MainWindowHost::WriteSearchHistory(const QStringList& entries) {
    WriteTextLines(searchHistoryFile(), entries);
}

void MainWindowHost::Inform(const QString& text, const QString& title) {
    AppMessage::MsgBox(text, vb::vbInformation, title, &window_);
}

void MainWindowHost::Warn(const QString& text, const QString& title) {
    AppMessage::MsgBox(text, vb::vbOKOnly | vb::vbExclamation, title, &window_);
}

bool MainWindowHost::AskYesNo(const QString& text, const QString& title) {
    return AppMessage::MsgBox(text, vb::vbYesNo | vb::vbQuestion, title, &window_) == vb::vbYes;
}

void MainWindowHost::Say(const QString& text) {
    AppMessage::MsgBox(text, vb::vbOKOnly, QString(), &window_);
}

void MainWindowHost::MassEdit(int Index) {
    window_.mass_edit_subs_Click(Index);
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

QString MainWindowHost::AskNewViewName() {
    NewViewName.clear();
    window_.ShowFormModal(QStringLiteral("Form11"));
    return NewViewName;
}
