// The nine modes of the category tree and what a click on a node lists.
//
// Mode i is item i of the tree-mode list: its text ("Artist+Album"), the query of its
// top-level nodes, the MediaFiles link column of those nodes and, except in "Genre", the id
// and name columns of the child nodes. Node keys: the fixed nodes "last_200",
// "without_artist", "without_album", "all_database"; a top-level node "@" & id; a child node
// its parent's key & "_" & child id.
#pragma once

#include <QString>
#include <vector>

struct TreeMode {
    QString text;
    QString rootQuery;
    QString parentLink;
    QString childId;   // empty: no child nodes
    QString childName; // empty: no child nodes
    // The lookup table of the top-level nodes: the tree reads rootQuery's rows in its order
    // (equal names by ID, as the name's index has them), the ID and the name only.
    QString table;
};

class TreeModes {
public:
    static const std::vector<TreeMode>& All();
    static int Count() { return int(All().size()); }

    // 2 "Artist", 4 "Album", 1 "Track", 3 any other word (exact); the tree shows it less one.
    static int CategoryIconIndex(const QString& word);
    // The words before and after the first "+" (the second empty without one).
    static void SplitModeText(const QString& text, QString* first, QString* second);
    // The distinct children of one top-level node, by name:
    // SELECT DISTINCT AlbumID,Album FROM [MediaFiles] WHERE ArtistID = 12 ORDER BY Album ASC
    static QString ChildQuery(const QString& childId, const QString& childName, const QString& parentLink,
                              const QString& parentId);
    // The children of every top-level node in one query: parent link, child id, child name and
    // the child's first track, by parent, name and id; each child's name as its first track
    // has it. ChildQuery orders equal names by their first track.
    static QString AllChildrenQuery(const QString& childId, const QString& childName,
                                    const QString& parentLink);
    // The same columns and order for one top-level node's children only (`parentId` a number).
    static QString ParentChildrenQuery(const QString& childId, const QString& childName,
                                       const QString& parentLink, const QString& parentId);
};

// What a click on a node lists.
struct TreeNodeFilter {
    enum Kind { None, LastAdded, Clause };
    Kind kind = None;
    QString where;
    QString display;
    bool selectFirstRow = false; // after a WHERE clause the grid's first row is selected

    // `parentLink` and `childLink` are the link columns of the tree's last rebuild, `modeText`
    // the tree-mode list's text. A key that names nothing gives None.
    static TreeNodeFilter ForKey(const QString& key, const QString& parentLink, const QString& childLink,
                                 const QString& modeText);
};
