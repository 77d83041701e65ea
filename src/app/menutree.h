// The main window's menu tree as data: every entry with its design name
// (the objectName that language files address) and design caption, and the
// icon keys SetMenuIcons gives the entries.
#pragma once

#include <QString>
#include <vector>

class QMenuBar;
class QWidget;

struct MenuNode {
    const char* name;
    const char* caption;            // "-" is a separator line
    std::vector<MenuNode> children; // a submenu when not empty
    const char* shortcut = "";      // a key sequence ("F5")
    int arrayIndex = -1;            // member of a control array (item 0 of a run-time list)
    bool checkable = false;
};

// The top-level entries in display order: File, Database, Edit, Play, View,
// Tools, Help, and the hidden Columns menu.
const std::vector<MenuNode>& MenuTree();

struct MenuIcon {
    const char* menu;
    const char* key;
};

// Icons of the popup menus, in the order SetMenuIcons assigns them (File,
// Database, Edit, Play, Tools, View, Help).
const std::vector<MenuIcon>& MenuIcons();

// Builds the tree into the window's menu bar: a QMenu for every entry with
// children, a QAction for every other entry, each named as designed; the
// menus are children of `form`, so that they belong to the window.
void BuildMenuBar(QWidget* form, QMenuBar* bar);
