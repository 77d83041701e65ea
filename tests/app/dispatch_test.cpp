// The toolbar dispatcher and the menus: every index and every menu entry
// reaches its command; separators and indexes outside 1..26 do nothing; the
// four ways of leaving run the one exit sequence once.
#include "appenv.h"
#include "appglobals.h"
#include "exitwindow.h"
#include "forms.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "mainwindowmaintenancehost.h"
#include "mainwindowupdatetrackshost.h"
#include "menutree.h"
#include "playback/mmcontrol.h"
#include "toolbarcommands.h"
#include "windowcontrols.h"

#include <functional>
#include <gtest/gtest.h>
#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// The # operator turns the method name into the recorded text, so the log entry cannot drift from
// the override that wrote it. The override keyword makes the build fail if the base class has no
// virtual method of that name taking no arguments, for instance after a rename.
#define RECORD(name)                                                                                         \
    void name() override {                                                                                   \
        calls << QStringLiteral(#name);                                                                      \
    }
// The stringized name and "(%1)" are adjacent literals that the compiler joins before arg() fills
// in the index, so rating_Click called with 3 is logged as "rating_Click(3)". The tests can thus
// tell apart menu entries that share one handler.
#define RECORD_INDEX(name)                                                                                   \
    void name(int i) override {                                                                              \
        calls << QStringLiteral(#name "(%1)").arg(i);                                                        \
    }

// The main window with every command of the other parts replaced by a record.
class RecordingForm1 : public Form1 {
public:
    // Log of the calls in the order they came. Tests compare the whole list, so an extra, missing
    // or swapped call fails; they clear it between steps that reuse one form.
    QStringList calls;
    // The answer ShowAddMusicFiles gives, standing in for a scan's result. It starts as false, so
    // button 1 is expected to log nothing after the window itself unless a test sets it.
    bool rowsChangedByForm2 = false;

    // Logs the request without opening anything, so no test blocks in a modal loop. The "modal:"
    // prefix keeps it apart from ShowFormModeless, since Form9 is asked for both ways.
    void ShowFormModal(const QString& name) override { calls << QStringLiteral("modal:") + name; }
    // Goes through ShowFormModal so that the add-files window leaves the same kind of entry,
    // "modal:Form2", as the other modal windows, and then hands the caller the prepared answer.
    bool ShowAddMusicFiles() override {
        ShowFormModal(QStringLiteral("Form2"));
        return rowsChangedByForm2;
    }
    void ShowFormModeless(const QString& name) override { calls << QStringLiteral("modeless:") + name; }

    // A command listed here no longer does its real work. McToolBar1_Click, TavButton4_Click and
    // exit_menu_Click are left out on purpose of the tests: the first two are the dispatch under
    // test, and the last must run the real exit sequence for the Exit tests.
    RECORD(new_database_Click)
    RECORD(open_database_Click)
    RECORD(save_database_Click)
    RECORD(compact_database_Click)
    RECORD(Combo1_Click)
    RECORD(refresh_database_Click)
    RECORD(SaveColumnWidths)
    RECORD(show_album_cover_Click)
    RECORD(show_grid_menu_Click)
    RECORD(select_all_menu_Click)
    RECORD(deselect_all_Click)
    RECORD(track_info_Click)
    RECORD(show_artist_info_Click)
    RECORD(show_album_tracks_Click)
    RECORD_INDEX(filter_selected_subs_Click)
    RECORD_INDEX(filter_except_subs_Click)
    RECORD(Remove_Filter_Menu_Click)
    RECORD_INDEX(SubColumns_menu_Click)
    RECORD(choose_columns_menu_Click)
    RECORD_INDEX(rating_Click)
    RECORD(del_track_Click)
    RECORD(del_album_Click)
    RECORD(del_artist_Click)
    RECORD(empty_database_Click)
    RECORD(print_list_Click)
    RECORD(print_album_cover_Click)
    RECORD(print_album_tracks_Click)
    RECORD(play_to_winamp_Click)
    RECORD(make_playlist_Click)
    RECORD(play_menu_Click)
    RECORD(next_track_Click)
    RECORD(previous_track_Click)
    RECORD(stop_menu_Click)
    RECORD(toggle_repeat_menu_Click)
    RECORD(toggle_shuffle_repeat_Click)
    RECORD(playlist_menu_Click)
    RECORD(show_play_panel_menu_Click)
    RECORD(addtoplaylist_menu_Click)
    RECORD(export_playlist_Click)
    RECORD(rename_files_Click)
    RECORD(check_update_tracks_Click)
    RECORD_INDEX(mass_edit_subs_Click)
    RECORD(statistics_menu_Click)
    RECORD(find_duplicate_files_menu_Click)
    RECORD(update_path_menu_Click)
    RECORD(delete_file_menu_Click)
    RECORD(copy_file_to_menu_Click)
    RECORD(check_for_updates_menu_Click)
    RECORD(download_arist_menu_Click)
    RECORD(Download_album_covers_Click)
    RECORD(download_track_lyrics_Click)
    RECORD(download_Biography_menu_Click)
    RECORD(amazon_info_menu_Click)
    RECORD(index_help_menu_Click)
    RECORD(home_page_Click)
    RECORD(translate_menu_Click)
};

using mainwindowfixture::ExitWatch;

// Makes the exit window known under its name and loads it at once. The factory captures the raw
// form pointer, so the registration is tied to the life of that form; each Exit test therefore
// calls this again with its own form before it asks to leave.
void registerExitWindow(Form1* form) {
    Forms::Register(QStringLiteral("Form15"), [form] { return new Form15(form, form); });
    Forms::Load(QStringLiteral("Form15"));
}

TEST(Dispatch, EveryToolbarIndexReachesItsCommand) {
    // An empty expected list is a real check: the click must log nothing at all. Index 2 expects
    // three entries because adding an audio CD is followed by rebuilding the tree and then reading
    // the list again, in that order.
    struct Case {
        int index;
        QStringList expected;
    } cases[] = {
        {1, {"modal:Form2"}},
        {2, {"modal:Form4", "Combo1_Click", "refresh_database_Click"}},
        {4, {"track_info_Click"}},
        {5, {"show_artist_info_Click"}},
        {6, {"show_album_tracks_Click"}},
        {8, {"modal:Form9"}},
        {10, {"download_arist_menu_Click"}},
        {11, {"Download_album_covers_Click"}},
        {12, {"download_track_lyrics_Click"}},
        {14, {"rename_files_Click"}},
        {15, {"check_update_tracks_Click"}},
        {16, {"play_to_winamp_Click"}},
        {17, {"make_playlist_Click"}},
        {19, {"play_menu_Click"}},
        {20, {"next_track_Click"}},
        {21, {"previous_track_Click"}},
        {22, {"stop_menu_Click"}},
        {24, {"SaveColumnWidths", "modal:Form17"}},
        {25, {"modal:frmAbout"}},
        // Separators and indexes outside the toolbar do nothing.
        {3, {}},
        {7, {}},
        {9, {}},
        {13, {}},
        {18, {}},
        {23, {}},
        {0, {}},
        {27, {}},
        {-1, {}},
        {1000, {}},
    };
    RecordingForm1 form;
    for (const Case& c : cases) {
        // One form serves all cases, so the log of the previous button has to go first or it would
        // be compared with this one.
        form.calls.clear();
        form.McToolBar1_Click(c.index);
        EXPECT_EQ(form.calls, c.expected) << "button " << c.index;
    }
    // Each of the 26 indexes but the separators and Exit is covered above.
    int commands = 0;
    // Ties the table to the real toolbar: 26 buttons less the separators 3, 7, 9, 13, 18 and 23
    // leave 20, which are the 19 command rows above plus Exit at 26. A button added to the toolbar
    // without a row here changes the count and fails.
    for (const ToolbarButton& b : ToolbarButtons())
        commands += b.separator ? 0 : 1;
    EXPECT_EQ(commands, 20);
}

// After a scan that changed rows the tree is built again and the list shows its filter read again.
TEST(Dispatch, AddFilesRebuildsTheTreeAndListOnlyWhenTheScanChangedRows) {
    RecordingForm1 form;
    form.rowsChangedByForm2 = false;
    form.McToolBar1_Click(1);
    EXPECT_EQ(form.calls, QStringList{"modal:Form2"});
    form.calls.clear();
    form.rowsChangedByForm2 = true;
    // The same click as before; only the scan's answer differs, so the two extra entries can come
    // from nothing else. The tree is rebuilt before the list is read again.
    form.McToolBar1_Click(1);
    EXPECT_EQ(form.calls, (QStringList{"modal:Form2", "Combo1_Click", "refresh_database_Click"}));
}

// A tool that deleted or changed rows (Delete Missed Files, Replace Path, Mass Edit, Rename
// Files, Duplicate Files) has the tree built again as well as the list read again: a category
// left without tracks goes, a new one shows.
TEST(Dispatch, AToolThatChangedRowsRebuildsTheTreeAndReadsTheListAgain) {
    RecordingForm1 form;
    // Both hosts work on the recording form, so what they ask of the main window lands in its log
    // instead of touching a catalogue.
    MainWindowMaintenanceHost maintenance(form, TrackListOf(&form));
    MainWindowUpdateTracksHost updateTracks(form, TrackListOf(&form));
    // The lambdas capture the hosts by reference, which holds because the table and its loop stay
    // in the scope where the hosts live. The name is there to label a failure.
    const struct {
        const char* host;
        std::function<void()> refresh;
    } cases[] = {{"maintenance", [&] { maintenance.RefreshListAndTree(); }},
                 {"update tracks", [&] { updateTracks.RefreshListAndTree(); }}};
    for (const auto& c : cases) {
        form.calls.clear();
        c.refresh();
        EXPECT_EQ(form.calls, (QStringList{"Combo1_Click", "refresh_database_Click"})) << c.host;
    }
}

TEST(Dispatch, EveryMenuEntryReachesItsCommand) {
    // Keyed by the menu entry's name, which need not match its command: the six rating entries
    // have names of their own but share rating_Click, told apart by the index 0 to 5.
    const QMap<QString, QStringList> expected = {
        {"new_database", {"new_database_Click"}},
        {"open_database", {"open_database_Click"}},
        {"save_database", {"save_database_Click"}},
        {"print_list", {"print_list_Click"}},
        {"print_album_cover", {"print_album_cover_Click"}},
        {"print_album_tracks", {"print_album_tracks_Click"}},
        {"add_files_folder_to_database_menu", {"modal:Form2"}},
        {"add_audiocd_menu", {"modal:Form4", "Combo1_Click", "refresh_database_Click"}},
        {"advanced_search_menu", {"modal:Form9"}},
        {"empty_database", {"empty_database_Click"}},
        {"compact_database", {"compact_database_Click"}},
        {"statistics_menu", {"statistics_menu_Click"}},
        {"select_all_menu", {"select_all_menu_Click"}},
        {"deselect_all", {"deselect_all_Click"}},
        {"addtoplaylist_menu", {"addtoplaylist_menu_Click"}},
        {"track_info", {"track_info_Click"}},
        {"show_artist_info", {"show_artist_info_Click"}},
        {"show_album_tracks", {"show_album_tracks_Click"}},
        {"amazon_info_menu", {"amazon_info_menu_Click"}},
        {"filter_selected_subs", {"filter_selected_subs_Click(0)"}},
        {"filter_except_subs", {"filter_except_subs_Click(0)"}},
        {"Remove_Filter_Menu", {"Remove_Filter_Menu_Click"}},
        {"mass_edit_subs", {"mass_edit_subs_Click(0)"}},
        {"MHDEN_RATING", {"rating_Click(0)"}},
        {"ena_rating", {"rating_Click(1)"}},
        {"dyo_rating", {"rating_Click(2)"}},
        {"tria_rating", {"rating_Click(3)"}},
        {"tessera_rating", {"rating_Click(4)"}},
        {"pente_rating", {"rating_Click(5)"}},
        {"update_path_menu", {"update_path_menu_Click"}},
        {"del_track", {"del_track_Click"}},
        {"delete_file_menu", {"delete_file_menu_Click"}},
        {"del_album", {"del_album_Click"}},
        {"del_artist", {"del_artist_Click"}},
        {"copy_file_to_menu", {"copy_file_to_menu_Click"}},
        {"refresh_database", {"refresh_database_Click"}},
        {"play_menu", {"play_menu_Click"}},
        {"next_track", {"next_track_Click"}},
        {"previous_track", {"previous_track_Click"}},
        {"stop_menu", {"stop_menu_Click"}},
        {"toggle_repeat_menu", {"toggle_repeat_menu_Click"}},
        {"toggle_shuffle_repeat", {"toggle_shuffle_repeat_Click"}},
        {"choose_columns_menu", {"choose_columns_menu_Click"}},
        {"playlist_menu", {"playlist_menu_Click"}},
        {"show_play_panel_menu", {"show_play_panel_menu_Click"}},
        {"show_album_cover", {"show_album_cover_Click"}},
        {"show_grid_menu", {"show_grid_menu_Click"}},
        {"find_duplicate_files_menu", {"find_duplicate_files_menu_Click"}},
        {"check_update_tracks", {"check_update_tracks_Click"}},
        {"rename_files", {"rename_files_Click"}},
        {"export_playlist", {"export_playlist_Click"}},
        {"make_playlist", {"make_playlist_Click"}},
        {"play_to_winamp", {"play_to_winamp_Click"}},
        {"download_arist_menu", {"download_arist_menu_Click"}},
        {"download_Biography_menu", {"download_Biography_menu_Click"}},
        {"Download_album_covers", {"Download_album_covers_Click"}},
        {"download_track_lyrics", {"download_track_lyrics_Click"}},
        {"index_help_menu", {"index_help_menu_Click"}},
        {"translate_menu", {"translate_menu_Click"}},
        {"check_for_updates_menu", {"check_for_updates_menu_Click"}},
        {"home_page", {"home_page_Click"}},
        {"about_menu", {"modal:frmAbout"}},
        {"SubColumns_menu", {"SubColumns_menu_Click(0)"}},
    };
    RecordingForm1 form;
    // Every entry of the menu tree that is not a separator, a submenu or Exit.
    int checked = 0;
    // A std::function rather than auto, because the lambda calls itself through the captured
    // variable. An ASSERT inside it returns from the current level only; the entries skipped that
    // way leave the count short, so the final comparison fails too.
    std::function<void(const std::vector<MenuNode>&)> walk = [&](const std::vector<MenuNode>& nodes) {
        for (const MenuNode& n : nodes) {
            const QString name = QString::fromLatin1(n.name);
            // A node with children is a submenu: it has no command of its own to trigger, so the
            // walk goes down into it and does not count it.
            if (!n.children.empty()) {
                walk(n.children);
                continue;
            }
            // A dash alone does not make a separator. An element of a menu array (arrayIndex 0 or
            // more) may carry "-" as its caption and is still an entry that must reach its
            // command.
            if (QByteArray(n.caption) == "-" && n.arrayIndex < 0) continue;
            // Its command is not recorded, so triggering it here would run the real exit sequence
            // in the middle of the walk. The Exit tests cover it.
            if (name == QLatin1String("exit_menu")) continue;
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(expected.contains(name));
            QAction* action = form.MenuAction(name, n.arrayIndex);
            ASSERT_NE(action, nullptr);
            form.calls.clear();
            // QAction::trigger() flips a checkable action before its handlers run, so an unchanged
            // tick afterwards means the form put it back and left the decision to the command.
            const bool wasChecked = action->isChecked();
            action->trigger();
            EXPECT_EQ(form.calls, expected.value(name));
            // A check item's tick belongs to its command (recorded here, so unchanged).
            EXPECT_EQ(action->isChecked(), wasChecked);
            ++checked;
        }
    };
    walk(MenuTree());
    // The walk finds tree entries with no expectation; this count catches the opposite, an
    // expected name that the tree no longer holds.
    EXPECT_EQ(checked, expected.size());
}

// The menus' English captions read as written words: one blank between words, and a plural
// mark only where a word is singular.
TEST(Dispatch, MenuCaptionsReadAsWords) {
    int captions = 0;
    std::function<void(const std::vector<MenuNode>&)> walk = [&](const std::vector<MenuNode>& nodes) {
        for (const MenuNode& n : nodes) {
            // Unlike the walk over commands, this one does not skip a node that has children, so
            // submenu titles have their captions checked as well.
            walk(n.children);
            const QString caption = QString::fromUtf8(n.caption).trimmed();
            if (caption.isEmpty() || caption == QLatin1String("-")) continue;
            ++captions;
            // The caption was trimmed, so this concerns blanks between words, not at the ends. The
            // next check lets "Track(s)" pass and rejects "Tracks(s)".
            EXPECT_FALSE(caption.contains(QLatin1String("  "))) << n.name << ": " << n.caption;
            EXPECT_FALSE(caption.contains(QLatin1String("s(s)"))) << n.name << ": " << n.caption;
        }
    };
    walk(MenuTree());
    // Keeps the test from passing on an empty or badly shortened tree, where the loop would have
    // found nothing to object to.
    EXPECT_GT(captions, 50);
}

TEST(Dispatch, SearchBarButtonOpensAdvancedSearchModeless) {
    RecordingForm1 form;
    form.TavButton4_Click();
    // The same Form9 that toolbar button 8 opens modally must be asked for modeless here, hence
    // the different prefix.
    EXPECT_EQ(form.calls, QStringList{"modeless:Form9"});
}

TEST(Dispatch, MenuIconsAreSetAndSurviveAgain) {
    RecordingForm1 form;
    form.SetMenuIcons();
    // The second call is the point of the test: setting the icons again must not lose an icon, a
    // key or an entry.
    form.SetMenuIcons();
    int withIcon = 0;
    for (const MenuIcon& entry : MenuIcons()) {
        const QString name = QString::fromLatin1(entry.menu);
        // Looked up with Menu() instead of MenuAction(), as it is a whole menu. It leaves the loop
        // before the counter, which is why 1 is added at the end.
        if (name == QLatin1String("edit_menu")) {
            // A menu-bar entry keeps its caption; its key is kept for its popup.
            EXPECT_EQ(form.Menu(name)->property("IconKey").toString(), QStringLiteral("DOCUMENT"));
            continue;
        }
        QAction* a = form.MenuAction(name);
        ASSERT_NE(a, nullptr) << entry.menu;
        EXPECT_FALSE(a->icon().isNull()) << entry.menu;
        // Also checks the table's key against the image list, where a negative index would mean
        // that it is not there.
        EXPECT_GE(form.ilsIcons2().IndexOfKey(QString::fromLatin1(entry.key)), 0) << entry.key;
        ++withIcon;
    }
    // 49 entries with an icon plus edit_menu make 50.
    EXPECT_EQ(withIcon + 1, 50);
}

// ---- Leaving: the same exit sequence, once, however it is asked for.

TEST(Exit, ToolbarButton26EndsAtOnceAndOnce) {
    appenv::NewProgramFolder();
    // Counts how often the program end is reached while the test itself runs on, so a second end
    // would show up as 2.
    ExitWatch watch;
    RecordingForm1 form;
    registerExitWindow(&form);
    form.show();
    form.McToolBar1_Click(26);
    // Checked with no wait in between: the button runs the sequence within the click, whereas
    // closing the window leaves it to a timer.
    EXPECT_EQ(watch.ends, 1);
    EXPECT_EQ(form.Tag(), QStringLiteral("END"));
    EXPECT_FALSE(form.isVisible());
    // Asks again by two routes once the form carries the "END" mark; neither may run the sequence
    // a second time.
    form.McToolBar1_Click(26);
    form.exit_menu_Click();
    EXPECT_EQ(watch.ends, 1);
}

TEST(Exit, FileExitRunsTheSameSequence) {
    appenv::NewProgramFolder();
    ExitWatch watch;
    RecordingForm1 form;
    registerExitWindow(&form);
    // Triggers the real menu action, so the wiring from the entry to exit_menu_Click is tested
    // along with the sequence.
    form.MenuAction(QStringLiteral("exit_menu"))->trigger();
    EXPECT_EQ(watch.ends, 1);
    EXPECT_EQ(form.Tag(), QStringLiteral("END"));
}

TEST(Exit, ClosingTheWindowHidesItAndEndsAfterTheTimer) {
    appenv::NewProgramFolder();
    ExitWatch watch;
    RecordingForm1 form;
    registerExitWindow(&form);
    form.show();
    // The close request itself just hides the window and leaves Timer2 running; the end comes from
    // a later tick, which needs the event loop to run.
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(watch.ends, 0); // not before the exit timer ticks
    EXPECT_TRUE(ControlOf<QTimer>(&form, "Timer2")->isActive());
    mainwindowfixture::WaitForEnd(watch, 3000);
    EXPECT_EQ(watch.ends, 1);
    // The timer keeps ticking; the sequence does not run again.
    QSignalSpy tick(ControlOf<QTimer>(&form, "Timer2"), &QTimer::timeout);
    // Runs the event loop until the next tick, for at most 3 seconds, so that a repeated sequence
    // would have had its chance to be counted.
    tick.wait(3000);
    EXPECT_EQ(watch.ends, 1);
    // A second close request after the mark lets the unload through.
    form.close();
    EXPECT_EQ(watch.ends, 1);
}

TEST(Exit, SequenceUnloadsTheOtherWindowsAndStopsTheCd) {
    appenv::NewProgramFolder();
    ExitWatch watch;
    RecordingForm1 form;
    registerExitWindow(&form);
    QStringList made;
    // Puts a plain widget in place of each window the sequence is to unload, so there is something
    // loaded under those names. Form14 is not set up here but is still checked below, where it
    // must not be loaded either.
    for (const QString& name : Form15::WindowsToUnload()) {
        if (name == QLatin1String("Form14")) continue;
        Forms::Register(name, [] { return new QWidget(); });
        Forms::Load(name);
    }
    form.McToolBar1_Click(26);
    for (const QString& name : Form15::WindowsToUnload())
        EXPECT_FALSE(Forms::IsLoaded(name)) << name.toStdString();
    // The history is compared whole, so the order matters: the CD is paused, then stopped, and the
    // device closed last.
    EXPECT_EQ(ControlOf<MMControl>(&form, "MMControl1")->History(), (QStringList{"pause", "stop", "Close"}));
    EXPECT_FALSE(ControlOf<QTimer>(&form, "Timer1")->isActive());
    // Registrations are kept by name outside this form, so the placeholders are removed lest a
    // later test load one of them in place of a real window.
    for (const QString& name : Form15::WindowsToUnload())
        Forms::Unregister(name);
}

} // namespace
