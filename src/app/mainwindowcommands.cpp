// The main window's commands: the toolbar dispatcher that the menus and
// other windows reuse, the handlers that forward to the subsystems' command
// classes, the help and home-page commands, and the menu icons.
#include "mainwindow.h"

#include "aboutbox.h"
#include "addmusicfileswindow.h"
#include "appglobals.h"
#include "appinfo.h"
#include "appmessage.h"
#include "controlnames.h"
#include "controls.h"
#include "dialoganswer.h"
#include "edit/maintenancecommands.h"
#include "edittrackwindow.h"
#include "forms.h"
#include "menutree.h"
#include "pathhelpers.h"
#include "playback/playbackcommands.h"
#include "printcommands.h"
#include "programfolder.h"
#include "runstep.h"
#include "shell/documents.h"
#include "shellhelpers.h"
#include "tickicons.h"
#include "toolbarcommands.h"
#include "tracklistpane.h"
#include "translate.h"
#include "web/weblookupcommands.h"
#include "writefile.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QUrl>

// Turns a button number into a ToolbarCommand and runs it, often by calling the handler that a
// menu entry uses, so that button and menu behave alike. The numbering lives in ToolbarCommandFor;
// a number that maps to None does nothing.
void Form1::McToolBar1_Click(int ButtonIndex) {
    switch (ToolbarCommandFor(ButtonIndex)) {
    case ToolbarCommand::None:
        break;
    case ToolbarCommand::AddMusicFiles:
        // Only a true answer makes the list worth reading again. A window dismissed without an
        // answer comes back as false, and the list is then left alone.
        if (ShowAddMusicFiles()) {
            Combo1_Click();
            // The rows changed under the list: it shows the same filter read again.
            refresh_database_Click();
        }
        break;
    case ToolbarCommand::AddAudioCD:
        // ShowFormModal hands back no answer, so unlike the music files case both steps after it
        // run however this window was closed.
        ShowFormModal(QStringLiteral("Form4"));
        Combo1_Click();
        refresh_database_Click();
        break;
    case ToolbarCommand::EditTrack:
        track_info_Click();
        break;
    case ToolbarCommand::ArtistInfo:
        show_artist_info_Click();
        break;
    case ToolbarCommand::AlbumInfo:
        show_album_tracks_Click();
        break;
    case ToolbarCommand::AdvancedSearch:
        ShowFormModal(QStringLiteral("Form9"));
        break;
    case ToolbarCommand::DownloadArtistPictures:
        download_arist_menu_Click();
        break;
    case ToolbarCommand::DownloadAlbumCovers:
        Download_album_covers_Click();
        break;
    case ToolbarCommand::DownloadLyrics:
        download_track_lyrics_Click();
        break;
    case ToolbarCommand::RenameFiles:
        rename_files_Click();
        break;
    case ToolbarCommand::UpdateTracks:
        check_update_tracks_Click();
        break;
    case ToolbarCommand::PlayInDefaultPlayer:
        play_to_winamp_Click();
        break;
    case ToolbarCommand::MakePlaylist:
        make_playlist_Click();
        break;
    case ToolbarCommand::Play:
        play_menu_Click();
        break;
    case ToolbarCommand::Next:
        next_track_Click();
        break;
    case ToolbarCommand::Previous:
        previous_track_Click();
        break;
    case ToolbarCommand::Stop:
        stop_menu_Click();
        break;
    case ToolbarCommand::Settings:
        SaveColumnWidths();
        ShowFormModal(QStringLiteral("Form17"));
        break;
    case ToolbarCommand::About:
        ShowFormModal(QStringLiteral("frmAbout"));
        break;
    case ToolbarCommand::Exit:
        UnloadExitWindow();
        break;
    }
}

void Form1::add_files_folder_to_database_menu_Click() {
    // Goes through the dispatcher with a button number, so the menu entry also gets whatever steps
    // that button's case runs after its window. The 1 here, like the 2 and 26 below, must stay in
    // step with ToolbarCommandFor: renumbering there redirects these menu entries too.
    McToolBar1_Click(1);
}
void Form1::add_audiocd_menu_Click() {
    McToolBar1_Click(2);
}
void Form1::exit_menu_Click() {
    McToolBar1_Click(26);
}
void Form1::advanced_search_menu_Click() {
    ShowFormModal(QStringLiteral("Form9"));
}
void Form1::TavButton4_Click() {
    ShowFormModeless(QStringLiteral("Form9"));
}
void Form1::about_menu_Click() {
    ShowFormModal(QStringLiteral("frmAbout"));
}
// The leading :: picks the free function of the same name. Without it the name would resolve to
// this very member, which would call itself without end. iconIndexForKey2, TranslateRating and
// FromValueToKey below need it for the same reason.
void Form1::translate_menu_Click() {
    ::translate_menu_Click();
}
// Form9 is loaded here but not shown, because WriteLanguageTemplate works from a form object. On
// failure reason carries the cause back, and WriteFailureText joins it with the file's path for
// the warning.
void Form1::Command1_Click() {
    const QString file = LanguageTemplatePath();
    QString reason;
    if (WriteLanguageTemplate(Forms::Load(QStringLiteral("Form9")), file, &reason))
        AppMessage::MsgBox(QStringLiteral("FINISH"));
    else
        AppMessage::MsgBox(files::WriteFailureText(file, reason), vb::vbOKOnly | vb::vbExclamation);
}
void Form1::Frame3_MouseMove() {
    ClearUpButtonsForImageClosePanels();
}

// ---- The track list

void Form1::BuildFieldTable() {
    // The forwards to trackList_ in this section do not test it, so the pane must exist before a
    // signal or another class can reach them. MainWindowAnswers::pane() is the way in for callers
    // that may come while there is no window or pane.
    trackList_->BuildFieldTable();
}
void Form1::SubColumns_menu_Click(int Index) {
    trackList_->SubColumns_menu_Click(Index);
}
void Form1::SaveColumnWidths() {
    trackList_->SaveColumnWidths();
}
void Form1::choose_columns_menu_Click() {
    trackList_->choose_columns_menu_Click();
}
int Form1::GridColumnWidth(const QString& key) const {
    return trackList_->GridColumnWidth(key);
}
void Form1::setGRID() {
    trackList_->setGRID();
}
void Form1::FitHeadersToFont() {
    trackList_->FitHeadersToFont();
}
// Both strings are taken by reference and passed on as such, so callers need variables of their
// own, not temporaries, and must allow for the pane changing them.
void Form1::UpdateRecords_RozadGrid(QString& sWHEREcluse, QString& DisplayFilter) {
    trackList_->UpdateRecords_RozadGrid(sWHEREcluse, DisplayFilter);
}
void Form1::UpdateRecords_RozadGrid_LastAdded(QString& sWHEREcluse, QString& DisplayFilter, int PosaTracks) {
    trackList_->UpdateRecords_RozadGrid_LastAdded(sWHEREcluse, DisplayFilter, PosaTracks);
}
void Form1::refresh_database_Click() {
    trackList_->refresh_database_Click();
}
int Form1::iconIndexForKey2(const QString& key) const {
    return ::iconIndexForKey2(key);
}
int Form1::TranslateRating(int& rating) const {
    return ::TranslateRating(rating);
}
QString Form1::FromValueToKey(const QVariant& value) const {
    return ::FromValueToKey(value);
}
QVariant Form1::iconIndexForRating(const QString& key) const {
    // Nothing calls it; the program's keyed icon list serves (its positions count from 0).
    return ilsIcons2_.IndexOfKey(key);
}
bool Form1::IsGridRowSelected(int row) const {
    return trackList_->IsGridRowSelected(row);
}
int Form1::PosaEinaiSelect() const {
    return trackList_->PosaEinaiSelect();
}
void Form1::select_all_menu_Click() {
    trackList_->select_all_menu_Click();
}
void Form1::deselect_all_Click() {
    trackList_->deselect_all_Click();
}
void Form1::FillTreeModeList() {
    trackList_->FillTreeModeList();
}
void Form1::Combo1_Click() {
    trackList_->Combo1_Click();
}
void Form1::vbalTreeView1_NodeClick(vbalTreeNode* node) {
    trackList_->vbalTreeView1_NodeClick(node);
}
void Form1::ApplyTreeNodeFilter(vbalTreeNode* node) {
    trackList_->ApplyTreeNodeFilter(node);
}
void Form1::GetViews() {
    trackList_->GetViews();
}
void Form1::Combo5_Click() {
    trackList_->Combo5_Click();
}
void Form1::SaveView_Click() {
    trackList_->SaveView_Click();
}

void Form1::QuickSearch_Click() {
    trackList_->QuickSearch_Click();
}
void Form1::LoadSearchHistory() {
    trackList_->LoadSearchHistory();
}
void Form1::SaveSearchHistory() {
    trackList_->SaveSearchHistory();
}
void Form1::RozadGrid1_ColumnClick(int lCol) {
    trackList_->RozadGrid1_ColumnClick(lCol);
}
void Form1::RozadGrid1_CheckCellClick(int& Button, int Shift, int x, int y) {
    trackList_->RozadGrid1_CheckCellClick(Button, Shift, x, y);
}
void Form1::RozadGrid1_DblClick(int lRow, int lCol) {
    trackList_->RozadGrid1_DblClick(lRow, lCol);
}
void Form1::RozadGrid1_SelectionChange(int lRow, int lCol) {
    trackList_->RozadGrid1_SelectionChange(lRow, lCol);
}
void Form1::RozadGrid1_HeaderPopup(int x, int y) {
    trackList_->RozadGrid1_HeaderPopup(x, y);
}
void Form1::RozadGrid1_KeyPress(int& KeyAscii) {
    trackList_->RozadGrid1_KeyPress(KeyAscii);
}
void Form1::OpenEditTab(int& Row, int Col, int TabIndex, const QString& TabKey) {
    trackList_->OpenEditTab(Row, Col, TabIndex, TabKey);
}
// Lets the pane pick the record first, then brings an already loaded edit window along to it. An
// id of 0 means no track, as in MainWindowAnswers::GridRowTrackId, and leaves that window on what
// it shows. IsLoaded is tested before Instance, so stepping through the list with no edit window
// loaded does not ask for one.
void Form1::ShowNextPreviousRecord(int Row, int Col) {
    const qint32 id = trackList_->ShowNextPreviousRecord(Row, Col);
    if (id != 0 && Form3::IsLoaded()) RunStep([&] { Form3::Instance()->ShowTrack(id); });
}
void Form1::ShowAlbumCoverPanel() {
    trackList_->ShowAlbumCoverPanel();
}
void Form1::ShowTrackDetailsPanel() {
    trackList_->ShowTrackDetailsPanel();
}
void Form1::ShowArtistInfoPanel(qint32& TrackID) {
    trackList_->ShowArtistInfoPanel(TrackID);
}
void Form1::show_album_cover_Click() {
    trackList_->show_album_cover_Click();
}
void Form1::show_grid_menu_Click() {
    trackList_->show_grid_menu_Click();
}
void Form1::track_info_Click() {
    trackList_->track_info_Click();
}
void Form1::show_artist_info_Click() {
    trackList_->show_artist_info_Click();
}
void Form1::show_album_tracks_Click() {
    trackList_->show_album_tracks_Click();
}
void Form1::Image3_Click() {
    trackList_->Image3_Click();
}
void Form1::edit_menu_Click() {
    trackList_->edit_menu_Click();
}
void Form1::filter_selected_subs_Click(int Index) {
    trackList_->filter_selected_subs_Click(Index);
}
void Form1::filter_except_subs_Click(int Index) {
    trackList_->filter_except_subs_Click(Index);
}
void Form1::Remove_Filter_Menu_Click() {
    trackList_->Remove_Filter_Menu_Click();
}
void Form1::rating_Click(int rating) {
    trackList_->rating_Click(rating);
}
void Form1::del_track_Click() {
    trackList_->del_track_Click();
}
void Form1::del_album_Click() {
    trackList_->del_album_Click();
}
void Form1::del_artist_Click() {
    trackList_->del_artist_Click();
}
void Form1::empty_database_Click() {
    trackList_->empty_database_Click();
}
void Form1::delete_track(qint32 iID) {
    trackList_->delete_track(iID);
}
int Form1::CheckTableIfHasRecords(const QString& sTable, const QString& sMatchField, qint32 sValue) {
    return trackList_->CheckTableIfHasRecords(sTable, sMatchField, sValue);
}
void Form1::Delete_Record_From_Table(const QString& sTable, const QString& sMatchField, qint32 sValue) {
    trackList_->Delete_Record_From_Table(sTable, sMatchField, sValue);
}
qint32 Form1::UpdateSubTableAndReturnID(const QString& sTable, const QString& sField, const QString& sValue,
                                        qint32 ArtistIDforAlbumTable) {
    return trackList_->UpdateSubTableAndReturnID(sTable, sField, sValue, ArtistIDforAlbumTable);
}

// ---- Printing

void Form1::print_list_Click() {
    // printing_, like playback_, maintenance_ and webLookups_ further down, is used unchecked:
    // each must be set before a menu click can arrive, as the click runs straight through to it.
    printing_->print_list_Click();
}
void Form1::print_album_cover_Click() {
    printing_->print_album_cover_Click();
}
void Form1::print_album_tracks_Click() {
    printing_->print_album_tracks_Click();
}

// ---- Playback

void Form1::play_to_winamp_Click() {
    playback_->play_to_winamp_Click();
}
void Form1::make_playlist_Click() {
    playback_->make_playlist_Click();
}
void Form1::play_menu_Click() {
    playback_->play_menu_Click();
}
void Form1::next_track_Click() {
    playback_->next_track_Click();
}
void Form1::previous_track_Click() {
    playback_->previous_track_Click();
}
void Form1::stop_menu_Click() {
    playback_->stop_menu_Click();
}
void Form1::toggle_repeat_menu_Click() {
    playback_->toggle_repeat_menu_Click();
}
void Form1::toggle_shuffle_repeat_Click() {
    playback_->toggle_shuffle_repeat_Click();
}
void Form1::playlist_menu_Click() {
    playback_->playlist_menu_Click();
}
void Form1::show_play_panel_menu_Click() {
    playback_->show_play_panel_menu_Click();
}
void Form1::addtoplaylist_menu_Click() {
    playback_->addtoplaylist_menu_Click();
}
void Form1::export_playlist_Click() {
    playback_->export_playlist_Click();
}
void Form1::OpenPlaylist() {
    playback_->OpenPlaylist();
}
void Form1::SavePlaylist() {
    playback_->SavePlaylist();
}
void Form1::Timer1_Timer() {
    playback_->Timer1_Timer();
}
// MainWindowHost::TracksDeleted ends here, so playback hears which ids are gone without the code
// that reports them having to know playback_.
void Form1::PlaylistTracksDeleted(const std::vector<qint32>& ids) {
    playback_->TracksDeleted(ids);
}
void Form1::CloseMMControl1() {
    playback_->CloseMMControl1();
}
void Form1::StopTimer1() {
    playback_->StopTimer1();
}

// ---- Editing and maintenance tools

void Form1::rename_files_Click() {
    maintenance_->rename_files_Click();
}
void Form1::check_update_tracks_Click() {
    maintenance_->check_update_tracks_Click();
}
void Form1::mass_edit_subs_Click(int Index) {
    maintenance_->mass_edit_subs_Click(Index);
}
void Form1::statistics_menu_Click() {
    maintenance_->statistics_menu_Click();
}
void Form1::find_duplicate_files_menu_Click() {
    maintenance_->find_duplicate_files_menu_Click();
}
void Form1::update_path_menu_Click() {
    maintenance_->update_path_menu_Click();
}
void Form1::delete_file_menu_Click() {
    maintenance_->delete_file_menu_Click();
}
void Form1::copy_file_to_menu_Click() {
    maintenance_->copy_file_to_menu_Click();
}

// ---- Web look-ups

void Form1::Form_Activate() {
    webLookups_->Form_Activate(CheckAutomaticallForNewVersion);
}
void Form1::check_for_updates_menu_Click() {
    webLookups_->check_for_updates_menu_Click();
}
// Shared by the menu entry, the toolbar's case and MainWindowEditHost::LookUpArtistPhotos, so a
// change here shows in all three. The covers and lyrics look-ups below are shared in the same way.
void Form1::download_arist_menu_Click() {
    webLookups_->download_arist_menu_Click();
}
void Form1::Download_album_covers_Click() {
    webLookups_->Download_album_covers_Click();
}
void Form1::download_track_lyrics_Click() {
    webLookups_->download_track_lyrics_Click();
}
void Form1::download_Biography_menu_Click() {
    webLookups_->download_Biography_menu_Click();
}
void Form1::amazon_info_menu_Click() {
    webLookups_->amazon_info_menu_Click();
}

void Form1::index_help_menu_Click() {
    const QString page = ProgramFolder() + QStringLiteral("/Help/contents.html");
    // The hand-over is watched: an opener that finds no program for the page ends quietly, and
    // the menu would then do nothing at all.
    QString why;
    // On success nothing more is said. On failure why goes into the message along with the page's
    // full path, so the user sees which file was wanted and what went wrong.
    if (shell::OpenDocumentWatched(page, &why)) return;
    AppMessage::MsgBox(
        QStringLiteral("The help could not be opened:\n") + page + QStringLiteral("\n\n") + why +
            QStringLiteral("\n\nCheck that a web browser is set up to open HTML files (xdg-open)."),
        vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Help"));
}

void Form1::home_page_Click() {
    if (shell::OpenAddress(QUrl(AppInfo::HomePage()))) return;
    AppMessage::MsgBox(
        QStringLiteral("No program could be started to open:\n") + AppInfo::HomePage() +
            QStringLiteral("\n\nCheck that a web browser is set up to open addresses (xdg-open)."),
        vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Home Page"));
}

void Form1::ShowFormModal(const QString& name) {
    // The about box is made afresh for every showing.
    if (name == QLatin1String("frmAbout")) {
        frmAbout::ShowModal(this);
        return;
    }
    Forms::ShowModal(name, this);
}

bool Form1::ShowAddMusicFiles() {
    // Form2 is loaded first so that AskDialog has the window itself as well as the step that shows
    // it. The result may be empty: value_or(false) makes a window closed without an answer count
    // as a no, and McToolBar1_Click then skips reading the list again.
    return AskDialog(qobject_cast<Form2*>(Forms::Load(QStringLiteral("Form2"))),
                     [this] { ShowFormModal(QStringLiteral("Form2")); })
        .value_or(false);
}

void Form1::ShowFormModeless(const QString& name) {
    Forms::Show(name, this);
}

// Finds a menu entry by object name among the window's controls. Entries of a control array share
// one name and differ by index, so both must match. A submenu is answered by its menuAction(),
// which lets callers treat it like a plain entry. The result is null when nothing fits, and
// callers must test for that.
QAction* Form1::MenuAction(const QString& name, int index) const {
    for (QObject* control : FormControls(const_cast<Form1*>(this))) {
        if (control->objectName() != name) continue;
        const auto own = ControlIndex(control);
        // A negative index asks for the entry that has no index; any other asks for the array
        // member with just that one. For SubColumns_menu and index 0, a member numbered 0 passes,
        // while one numbered 1 and one without a number are skipped.
        if (index < 0 ? own.has_value() : (!own.has_value() || *own != index)) continue;
        if (auto* a = qobject_cast<QAction*>(control)) return a;
        if (auto* m = qobject_cast<QMenu*>(control)) return m->menuAction();
    }
    return nullptr;
}

QIcon Form1::ToolbarButtonIcon(int ButtonIndex) {
    // The toolbar describes one current button at a time, so the button is made current before its
    // icon is read, and it stays current afterwards. When the number is refused the icon is empty,
    // not that of whichever button was current before.
    if (!McToolBar1->setButton_Index(ButtonIndex)) return QIcon();
    return McToolBar1->ButtonIcon();
}

QMenu* Form1::Menu(const QString& name) const {
    // Null both when no control has the name and when the one found is not a menu, since
    // qobject_cast passes null through.
    return qobject_cast<QMenu*>(FindControl(const_cast<Form1*>(this), name));
}

void Form1::SetMenuIcons() {
    for (const MenuIcon& entry : MenuIcons()) {
        const QString name = QString::fromLatin1(entry.menu);
        // A top-level entry shows its icon only when it is popped up on its
        // own; in the menu bar it keeps its caption.
        if (QMenu* menu = Menu(name); menu && menuBar()->actions().contains(menu->menuAction())) {
            menu->setProperty("IconKey", QString::fromLatin1(entry.key));
            continue;
        }
        // Submenus below the bar get their icon here too, because MenuAction answers for a menu
        // with its menuAction(). A table name that no entry bears is passed over.
        if (QAction* action = MenuAction(name))
            action->setIcon(ilsIcons2_.Icon(QString::fromLatin1(entry.key)));
    }
}

// Wires menu entries to handlers by object name: plain entries first, then the ratings, the
// control arrays, the edit menu and F10. It must run once, after the menus exist: an entry not yet
// there is skipped, and Qt keeps repeated lambda connections, so a second run would make one click
// call its handler twice.
void Form1::connectMenus() {
    struct Route {
        const char* name;
        void (Form1::*handler)();
    };
    // A name here must equal the entry's object name letter for letter, capitals included, as
    // MenuAction compares exactly. A misspelt one raises no error: the look-up gives null, the
    // route is skipped and the entry does nothing when clicked.
    const Route routes[] = {
        {"new_database", &Form1::new_database_Click},
        {"open_database", &Form1::open_database_Click},
        {"save_database", &Form1::save_database_Click},
        {"print_list", &Form1::print_list_Click},
        {"print_album_cover", &Form1::print_album_cover_Click},
        {"print_album_tracks", &Form1::print_album_tracks_Click},
        {"exit_menu", &Form1::exit_menu_Click},
        {"add_files_folder_to_database_menu", &Form1::add_files_folder_to_database_menu_Click},
        {"add_audiocd_menu", &Form1::add_audiocd_menu_Click},
        {"advanced_search_menu", &Form1::advanced_search_menu_Click},
        {"empty_database", &Form1::empty_database_Click},
        {"compact_database", &Form1::compact_database_Click},
        {"statistics_menu", &Form1::statistics_menu_Click},
        {"select_all_menu", &Form1::select_all_menu_Click},
        {"deselect_all", &Form1::deselect_all_Click},
        {"addtoplaylist_menu", &Form1::addtoplaylist_menu_Click},
        {"track_info", &Form1::track_info_Click},
        {"show_artist_info", &Form1::show_artist_info_Click},
        {"show_album_tracks", &Form1::show_album_tracks_Click},
        {"amazon_info_menu", &Form1::amazon_info_menu_Click},
        {"Remove_Filter_Menu", &Form1::Remove_Filter_Menu_Click},
        {"update_path_menu", &Form1::update_path_menu_Click},
        {"del_track", &Form1::del_track_Click},
        {"delete_file_menu", &Form1::delete_file_menu_Click},
        {"del_album", &Form1::del_album_Click},
        {"del_artist", &Form1::del_artist_Click},
        {"copy_file_to_menu", &Form1::copy_file_to_menu_Click},
        {"refresh_database", &Form1::refresh_database_Click},
        {"play_menu", &Form1::play_menu_Click},
        {"next_track", &Form1::next_track_Click},
        {"previous_track", &Form1::previous_track_Click},
        {"stop_menu", &Form1::stop_menu_Click},
        {"toggle_repeat_menu", &Form1::toggle_repeat_menu_Click},
        {"toggle_shuffle_repeat", &Form1::toggle_shuffle_repeat_Click},
        {"choose_columns_menu", &Form1::choose_columns_menu_Click},
        {"playlist_menu", &Form1::playlist_menu_Click},
        {"show_play_panel_menu", &Form1::show_play_panel_menu_Click},
        {"show_album_cover", &Form1::show_album_cover_Click},
        {"show_grid_menu", &Form1::show_grid_menu_Click},
        {"find_duplicate_files_menu", &Form1::find_duplicate_files_menu_Click},
        {"check_update_tracks", &Form1::check_update_tracks_Click},
        {"rename_files", &Form1::rename_files_Click},
        {"export_playlist", &Form1::export_playlist_Click},
        {"make_playlist", &Form1::make_playlist_Click},
        {"play_to_winamp", &Form1::play_to_winamp_Click},
        {"download_arist_menu", &Form1::download_arist_menu_Click},
        {"download_Biography_menu", &Form1::download_Biography_menu_Click},
        {"Download_album_covers", &Form1::Download_album_covers_Click},
        {"download_track_lyrics", &Form1::download_track_lyrics_Click},
        {"index_help_menu", &Form1::index_help_menu_Click},
        {"translate_menu", &Form1::translate_menu_Click},
        {"check_for_updates_menu", &Form1::check_for_updates_menu_Click},
        {"home_page", &Form1::home_page_Click},
        {"about_menu", &Form1::about_menu_Click},
    };
    for (const Route& r : routes) {
        QAction* a = MenuAction(QString::fromLatin1(r.name));
        if (!a) continue;
        // Copied out because r refers into the local routes array, which is gone by the time a
        // click runs the lambda. Captured by value, the pointer stays good for as long as the
        // connection lasts.
        const auto handler = r.handler;
        // Check items keep their tick for the handler to flip: the handler
        // is the one owner of the tick, as it is when code runs it.
        if (a->isCheckable()) {
            connect(a, &QAction::triggered, this, [this, a, handler] {
                // Qt has already flipped the tick when triggered arrives, so this puts it back
                // first. An unticked item comes in ticked, is unticked here, and the handler ticks
                // it; without this step the handler would untick it and the tick would never
                // change. setChecked does not emit triggered, so it cannot set off the lambda
                // again.
                a->setChecked(!a->isChecked());
                (this->*handler)();
            });
        } else {
            connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        }
    }
    // The position in this list is the rating that is sent: MHDEN_RATING sends 0, tria_rating 3,
    // pente_rating 5. Reordering the names would send wrong ratings, and a new one also needs the
    // loop's bound of 6 raised.
    static const char* const kRatings[] = {"MHDEN_RATING", "ena_rating",     "dyo_rating",
                                           "tria_rating",  "tessera_rating", "pente_rating"};
    for (int i = 0; i < 6; ++i)
        if (QAction* a = MenuAction(QString::fromLatin1(kRatings[i])))
            connect(a, &QAction::triggered, this, [this, i] { rating_Click(i); });
    struct ArrayRoute {
        const char* name;
        void (Form1::*handler)(int);
    };
    const ArrayRoute arrays[] = {{"filter_selected_subs", &Form1::filter_selected_subs_Click},
                                 {"filter_except_subs", &Form1::filter_except_subs_Click},
                                 {"mass_edit_subs", &Form1::mass_edit_subs_Click},
                                 {"SubColumns_menu", &Form1::SubColumns_menu_Click}};
    for (const ArrayRoute& r : arrays) {
        // The 0 has to be given: without it MenuAction would look for an entry that has no index
        // and miss this one. The same 0 goes to the handler, which learns from it which member was
        // clicked.
        if (QAction* a = MenuAction(QString::fromLatin1(r.name), 0)) {
            const auto handler = r.handler;
            connect(a, &QAction::triggered, this, [this, a, handler] {
                if (a->isCheckable()) a->setChecked(!a->isChecked()); // the handler owns the tick
                (this->*handler)(0);
            });
        }
    }
    // An entry that opens a menu is shown rather than triggered, so the handler hangs on
    // aboutToShow. Qt sends that just before the menu appears, so whatever the handler changes in
    // it is in place when the user sees it.
    if (QMenu* edit = Menu(QStringLiteral("edit_menu")))
        connect(edit, &QMenu::aboutToShow, this, &Form1::edit_menu_Click);
    // The Columns menu is only popped up over the grid's header.
    if (QMenu* columns = Menu(QStringLiteral("columns_menu"))) columns->menuAction()->setVisible(false);
    // F10 opens the menu bar's first menu, as on the desktops the program came from.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setObjectName(QStringLiteral("MenuBarKey"));
    connect(f10, &QShortcut::activated, this, [this] {
        // Hidden entries and those without a menu are passed over, so F10 does not land on the
        // Columns menu hidden above. The return stops at the first fit; without it the loop would
        // go on to activate the later menus in turn.
        for (QAction* a : menuBar()->actions())
            if (a->isVisible() && a->menu()) {
                menuBar()->setActiveAction(a);
                return;
            }
    });
}
