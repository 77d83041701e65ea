/*
 * Holds the main window's menus as plain data and turns that data into Qt menus. MenuTree has the
 * nodes built on its first call and hands out the same vector afterwards; BuildMenuBar walks its
 * top level and leaves the levels below to addEntries, which calls itself for submenus. Each
 * node's name becomes the objectName of its menu or action, and the icon table refers to entries
 * by the same names. That table is separate data, which building the menu bar does not apply.
 */
#include "menutree.h"

#include "controlnames.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// A separator has a name too, so it can be found by objectName like other entries. The "-" caption
// together with an arrayIndex left at -1 is what addEntries takes as a separator.
MenuNode sep(const char* name) {
    return MenuNode{name, "-", {}};
}
MenuNode item(const char* name, const char* caption) {
    return MenuNode{name, caption, {}};
}
// The entry can hold a tick but starts without one, as Qt actions do; nothing here reads a setting
// for it.
MenuNode check(const char* name, const char* caption) {
    MenuNode n{name, caption, {}};
    n.checkable = true;
    return n;
}
// The caption is "-" as in sep, but arrayIndex 0 keeps addEntries from making a separator of it.
// It becomes an ordinary action whose text is "-" until other code changes it.
MenuNode arrayItem(const char* name) {
    MenuNode n{name, "-", {}};
    n.arrayIndex = 0;
    return n;
}

// The order of the calls is the order on the menu bar. Nodes keep bare pointers to their texts,
// which works because these are string literals that last as long as the program; a pointer into a
// temporary string would dangle.
std::vector<MenuNode> buildTree() {
    std::vector<MenuNode> t;
    t.push_back({"file_menu",
                 "File",
                 {item("new_database", "New Database"), item("open_database", "Open Database"),
                  item("save_database", "Save Database As"), sep("sep232344"),
                  item("print_list", "Print Track's List"), item("print_album_cover", "Print Album Cover"),
                  item("print_album_tracks", "Print Album Tracks"), sep("cdplayer_ini_menu"),
                  item("exit_menu", "Exit")}});
    t.push_back({"database_menu",
                 "Database",
                 {item("add_files_folder_to_database_menu", "Add File(s)/Folder to Database"),
                  item("add_audiocd_menu", "Add AudioCD"), sep("sepdsfgsdf2345"),
                  item("advanced_search_menu", "Advanced Search"), sep("SEPHSDHF234"),
                  item("empty_database", "Empty Database"), item("compact_database", "Compact Database"),
                  sep("sep5643352"), item("statistics_menu", "Statistics")}});
    // Finished before the Edit menu is put together, because the braces there copy the node: a
    // shortcut set later would not reach the tree.
    MenuNode refresh = item("refresh_database", "Refresh Database");
    refresh.shortcut = "F5";
    // An entry written with a third, braced part becomes a submenu: rating_menu turns into a menu
    // of six actions, "0" to "5". The three entries made with arrayItem sit alone in their
    // submenus as the first item of a list.
    t.push_back({"edit_menu",
                 "Edit",
                 {item("select_all_menu", "Select All"),
                  item("deselect_all", "Deselect All"),
                  sep("sep46454"),
                  item("addtoplaylist_menu", "Add to PlayList"),
                  sep("sep213445"),
                  item("track_info", "Edit Track"),
                  item("show_artist_info", "Artist Info"),
                  item("show_album_tracks", "Album Tracks"),
                  sep("sepdsaf234"),
                  item("amazon_info_menu", "Web Store Info"),
                  sep("sepdsfasfd3245235"),
                  {"Filter_from_selected", "Filter from Selected", {arrayItem("filter_selected_subs")}},
                  {"Filter_from_exception", "Filter from exception", {arrayItem("filter_except_subs")}},
                  item("Remove_Filter_Menu", "Remove Filter"),
                  sep("sepsdf345"),
                  {"change_artist_menu", "Mass Edit", {arrayItem("mass_edit_subs")}},
                  sep("sep234234kati"),
                  {"rating_menu",
                   "Rating",
                   {item("MHDEN_RATING", "0"), item("ena_rating", "1"), item("dyo_rating", "2"),
                    item("tria_rating", "3"), item("tessera_rating", "4"), item("pente_rating", "5")}},
                  sep("seplkk234234"),
                  item("update_path_menu", "Update File Path"),
                  sep("sep234sdfg234"),
                  {"del_tracks_main_menu",
                   "Delete Track(s)",
                   {item("del_track", "Delete Track(s) from Database"),
                    item("delete_file_menu", "Delete File(s) from Hard Disk")}},
                  item("del_album", "Delete Album(s)"),
                  item("del_artist", "Delete Artist(s)"),
                  sep("sepkjjh34333"),
                  item("copy_file_to_menu", "Copy File(s) To Folder..."),
                  sep("sep9818328"),
                  refresh}});
    // Repeat and shuffle hold a tick; the other play entries are plain commands.
    t.push_back(
        {"PlayCommandsMenu",
         "Play",
         {item("play_menu", "Play Track"), item("next_track", "Next"), item("previous_track", "Previous"),
          item("stop_menu", "Stop"), sep("sepdfg24"), check("toggle_repeat_menu", "Toggle Repeat"),
          check("toggle_shuffle_repeat", "Toggle Shuffle")}});
    t.push_back({"view_mennu",
                 "View",
                 {item("choose_columns_menu", "Settings"), sep("sepsdf452"),
                  check("playlist_menu", "Show Playlist"), check("show_play_panel_menu", "Show Play Panel"),
                  check("show_album_cover", "Show Album Cover"), check("show_grid_menu", "Show Grid")}});
    // Names must stay spelled exactly as in MenuIcons: if download_arist_menu changed here alone,
    // its icon row would name no entry.
    t.push_back({"tools_menu",
                 "Tools",
                 {item("find_duplicate_files_menu", "Find Duplicate files"),
                  item("check_update_tracks", "Check/Update Files Path."),
                  item("rename_files", "Rename Files"), sep("sep98dd"),
                  item("export_playlist", "Export Selected Tracks"), item("make_playlist", "Make Playlist"),
                  item("play_to_winamp", "Play Selected Tracks to Default Player"), sep("sephsdg234r2"),
                  item("download_arist_menu", "Download Artist Covers"),
                  item("download_Biography_menu", "Download Artist Biography"),
                  item("Download_album_covers", "Download Album Covers"),
                  item("download_track_lyrics", "Download Track Lyrics")}});
    t.push_back({"help_menu",
                 "Help",
                 {item("index_help_menu", "Index"), sep("sep90213945dsf"),
                  item("translate_menu", "Translate Cantorra Database"), sep("sephjdhf343"),
                  item("check_for_updates_menu", "Check for Updates"), item("home_page", "Home Page"),
                  sep("sephjdhf3433254wsd"), item("about_menu", "About")}});
    // As with refresh, the flag is set before the node is copied into its menu.
    MenuNode column = arrayItem("SubColumns_menu");
    column.checkable = true;
    t.push_back({"columns_menu", "Columns", {column}});
    return t;
}

// Adds the entries in order, going down into submenus as deep as the data does. Every submenu and
// action is a child of the menu it sits in, so deleting a top menu deletes all below it. The form
// is passed along unchanged, for shortcuts alone.
void addEntries(QWidget* form, QMenu* menu, const std::vector<MenuNode>& entries) {
    for (const MenuNode& n : entries) {
        // A node with children is finished here, so a shortcut, arrayIndex or checkable set on it
        // has no effect.
        if (!n.children.empty()) {
            auto* sub = new QMenu(QString::fromLatin1(n.caption), menu);
            sub->setObjectName(QString::fromLatin1(n.name));
            menu->addMenu(sub);
            addEntries(form, sub, n.children);
            continue;
        }
        auto* action = new QAction(menu);
        action->setObjectName(QString::fromLatin1(n.name));
        // Both tests are needed: sep gives "-" with -1 and becomes a line, arrayItem gives "-"
        // with 0 and becomes an action with text.
        if (qstrcmp(n.caption, "-") == 0 && n.arrayIndex < 0) {
            action->setSeparator(true);
        } else {
            action->setText(QString::fromLatin1(n.caption));
        }
        // Index 0 is a real position, so the test is for 0 or more; -1 marks an entry outside any
        // array.
        if (n.arrayIndex >= 0) SetControlIndex(action, n.arrayIndex);
        if (n.checkable) action->setCheckable(true);
        // Reads the first character without a null check, so a node's shortcut must be "" when
        // there is none, never null.
        if (*n.shortcut) {
            action->setShortcut(QKeySequence(QString::fromLatin1(n.shortcut)));
            // The shortcut works while the window has the focus, menu bar or not.
            action->setShortcutContext(Qt::WindowShortcut);
            // The form gets the same action as the menu, not a copy, so its enabled state and
            // connections hold for both. The menu remains its owner.
            form->addAction(action);
        }
        menu->addAction(action);
    }
}

} // namespace

// The tree is built once, on the first call, and the reference stays valid until the program ends.
const std::vector<MenuNode>& MenuTree() {
    static const std::vector<MenuNode> tree = buildTree();
    return tree;
}

// Rows may name a submenu as well as an action, and one key may serve several entries, as PRINT2
// does for the three print commands. Entries such as exit_menu have no row.
const std::vector<MenuIcon>& MenuIcons() {
    static const std::vector<MenuIcon> icons = {
        // File
        {"new_database", "DOCUMENT"},
        {"open_database", "OPEN"},
        {"save_database", "SAVE"},
        {"print_list", "PRINT2"},
        {"print_album_cover", "PRINT2"},
        {"print_album_tracks", "PRINT2"},
        // Database
        {"add_files_folder_to_database_menu", "ADD_FILES"},
        {"add_audiocd_menu", "ADD_AUDIOCD"},
        {"empty_database", "EMPTY_DATABASE"},
        {"compact_database", "COMPACT_DATABASE"},
        {"advanced_search_menu", "SEARCH"},
        {"statistics_menu", "STATISTICS"},
        // Edit
        {"edit_menu", "DOCUMENT"},
        {"select_all_menu", "SELECT_ALL"},
        {"deselect_all", "SELECT_NONE"},
        {"addtoplaylist_menu", "EXPORT_DATABASE"},
        {"track_info", "TRACK_INFO"},
        {"show_artist_info", "ARTIST_INFO"},
        {"show_album_tracks", "ALBUM"},
        {"amazon_info_menu", "AMAZON"},
        {"Filter_from_selected", "FILTER"},
        {"Filter_from_exception", "FILTER_FROM_EXCEPT"},
        {"Remove_Filter_Menu", "REMOVE_FILTER"},
        {"refresh_database", "REFRESH"},
        {"del_tracks_main_menu", "DEL_TRACK"},
        {"del_album", "DEL_ALBUM"},
        {"del_artist", "DEL_ARTIST"},
        {"change_artist_menu", "MASS_EDIT"},
        {"copy_file_to_menu", "COPY_FILE"},
        {"update_path_menu", "CHECK_TRACKS"},
        // Play
        {"play_menu", "PLAY"},
        {"next_track", "NEXT"},
        {"previous_track", "PREVIOUS"},
        {"stop_menu", "STOP"},
        {"rating_menu", "RATING"},
        // Tools
        {"find_duplicate_files_menu", "DUPLICATE"},
        {"check_update_tracks", "CHECK_TRACKS"},
        {"rename_files", "RENAME_TRACKS"},
        {"export_playlist", "EXPORT_DATABASE"},
        {"make_playlist", "MAKE_PLAYLIST"},
        {"play_to_winamp", "PLAY_TO_PLAYER"},
        {"Download_album_covers", "DOWN_COVER"},
        {"download_arist_menu", "DOWN_ARTIST"},
        {"download_Biography_menu", "DOWN_BIO"},
        {"download_track_lyrics", "DOWN_LYR"},
        // View
        {"choose_columns_menu", "SETTINGS"},
        // Help
        {"index_help_menu", "HELP"},
        {"check_for_updates_menu", "NET"},
        {"home_page", "HOME_PAGE"},
        {"about_menu", "ABOUT_FORM"},
    };
    return icons;
}

// Every top node becomes a menu on the bar, columns_menu included, since nothing here hides it.
// The form is given as parent because a menu bar does not take ownership of the menus added to it.
// A second call for the same window would add a second set under the same names.
void BuildMenuBar(QWidget* form, QMenuBar* bar) {
    for (const MenuNode& top : MenuTree()) {
        auto* menu = new QMenu(QString::fromLatin1(top.caption), form);
        menu->setObjectName(QString::fromLatin1(top.name));
        bar->addMenu(menu);
        addEntries(form, menu, top.children);
    }
}
