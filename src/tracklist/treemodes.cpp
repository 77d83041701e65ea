/*
 * Supplies the category tree with its modes, the SQL for its nodes and the filter that a clicked
 * node's key stands for. The mode table is built once, on first use, and handed out by reference
 * afterwards. The child queries are put together by the catalogue's builders; the methods here
 * only choose the builder and the WHERE text. ForKey works the other way round: it takes a key
 * apart and makes a clause of it, with isId checking the ids before they become SQL text.
 */
#include "treemodes.h"

#include "categoryqueries.h"

namespace {

// Takes ASCII digits with an optional leading "-": "12" and "-7" pass, while "", "-" and "1-2"
// fail. ForKey pastes the text unquoted into a WHERE clause, so nothing but a number may get
// through.
bool isId(const QString& text) {
    if (text.isEmpty()) return false;
    // isDigit() also accepts the decimal digits of other scripts, hence the extra test for codes
    // below 128.
    for (int i = 0; i < text.size(); ++i)
        if (!(text.at(i).isDigit() && text.at(i).unicode() < 128) &&
            !(i == 0 && text.at(i) == QLatin1Char('-')))
            return false;
    // A lone "-" passes the loop, since position 0 allows it, and is refused here.
    return text != QLatin1String("-");
}

} // namespace

const std::vector<TreeMode>& TreeModes::All() {
    // The lambda runs on the first call only; references to the vector or its elements stay valid
    // until the program ends.
    static const std::vector<TreeMode> modes = [] {
        struct Row {
            const char *text, *table, *parent, *childId, *childName;
        };
        const Row rows[] = {
            {"Artist+Album", "Artist", "ArtistID", "AlbumID", "Album"},
            {"Format+Artist", "Format", "FormatID", "ArtistID", "Artist"},
            {"Album+Artist", "Album", "AlbumID", "ArtistID", "Artist"},
            {"Composer+Album", "Composer", "ComposerID", "AlbumID", "Album"},
            {"Year+Artist", "Year", "YearID", "ArtistID", "Artist"},
            {"Genre", "Genre", "GenreID", "", ""},
            {"Genre+Artist", "Genre", "GenreID", "ArtistID", "Artist"},
            {"Title First Letter+Artist", "Title", "TitleID", "ArtistID", "Artist"},
            {"Artist First Letter+Artist", "ArtistFirstLetter", "ArtistFirstLetterID", "ArtistID", "Artist"},
        };
        std::vector<TreeMode> all;
        // Row order is mode order, so a row put in the middle shifts the number of every later
        // mode.
        for (const Row& r : rows) {
            const QString table = QLatin1String(r.table);
            all.push_back({QLatin1String(r.text), catalogue::CategoryRowsQuery(table),
                           QLatin1String(r.parent), QLatin1String(r.childId), QLatin1String(r.childName),
                           table});
        }
        return all;
    }();
    return modes;
}

int TreeModes::CategoryIconIndex(const QString& word) {
    if (word == QLatin1String("Artist")) return 2;
    if (word == QLatin1String("Album")) return 4;
    if (word == QLatin1String("Track")) return 1;
    return 3;
}

void TreeModes::SplitModeText(const QString& text, QString* first, QString* second) {
    // "Artist+Album" has its plus at 6 and gives "Artist" and "Album"; "Genre" has none and gives
    // "Genre" and an empty second word.
    const int plus = text.indexOf(QLatin1Char('+'));
    *first = plus < 0 ? text : text.left(plus);
    *second = plus < 0 ? QString() : text.mid(plus + 1);
}

QString TreeModes::ChildQuery(const QString& childId, const QString& childName, const QString& parentLink,
                              const QString& parentId) {
    return catalogue::ChildCategoriesQuery(childId, childName, parentLink, parentId);
}

QString TreeModes::AllChildrenQuery(const QString& childId, const QString& childName,
                                    const QString& parentLink) {
    // The empty last argument is the place of the WHERE text: without it the query covers all
    // parents.
    return catalogue::ChildrenWithFirstTrackQuery(childId, childName, parentLink, QString());
}

QString TreeModes::ParentChildrenQuery(const QString& childId, const QString& childName,
                                       const QString& parentLink, const QString& parentId) {
    // The link column's index finds the parent's tracks.
    return catalogue::ChildrenWithFirstTrackQuery(childId, childName, parentLink,
                                                  QStringLiteral(" WHERE ") + parentLink +
                                                      QStringLiteral(" = ") + parentId);
}

TreeNodeFilter TreeNodeFilter::ForKey(const QString& key, const QString& parentLink, const QString& childLink,
                                      const QString& modeText) {
    TreeNodeFilter f;
    // No clause is set for this kind, so the caller has to go by `kind` and not by `where`.
    if (key == QLatin1String("last_200")) {
        f.kind = LastAdded;
        f.display = QStringLiteral("Last 200 tracks added");
    } else if (key == QLatin1String("without_artist")) {
        f.kind = Clause;
        f.where = QStringLiteral(" WHERE [Artist] = 'Unknown'");
        f.display = QStringLiteral("Tracks Without Artist");
        f.selectFirstRow = true;
    } else if (key == QLatin1String("without_album")) {
        f.kind = Clause;
        f.where = QStringLiteral(" WHERE [Album] = 'Unknown'");
        f.display = QStringLiteral("Tracks Without Album");
        f.selectFirstRow = true;
    } else if (key == QLatin1String("all_database")) {
        // A Clause with an empty `where`: the listing is not restricted, and no first row is
        // selected.
        f.kind = Clause;
        f.display = QStringLiteral("Entire Database");
    } else if (key.startsWith(QLatin1Char('@')) && !parentLink.isEmpty()) {
        // The ids come from the catalogue's counters; anything else is not a node of ours.
        const QString ids = key.mid(1);
        // "@12_5" leaves "12_5", so sep is 2, the parent "12" and the child "5"; "@12" has no
        // separator and names a top-level node.
        const int sep = ids.indexOf(QLatin1Char('_'));
        const QString parent = sep < 0 ? ids : ids.left(sep);
        const QString child = sep < 0 ? QString() : ids.mid(sep + 1);
        // "@12_" fails on its empty child and "@1_2_3" on the child "2_3". A child key also needs
        // a child link column, which a mode without child nodes lacks. The filter returned is
        // still None.
        if (!isId(parent) || (sep >= 0 && (!isId(child) || childLink.isEmpty()))) return f;
        f.kind = Clause;
        // With the links ArtistID and AlbumID, "@12_5" becomes " WHERE ArtistID=12 AND AlbumID=5".
        f.where = QStringLiteral(" WHERE ") + parentLink + QLatin1Char('=') + parent;
        if (sep >= 0) f.where += QStringLiteral(" AND ") + childLink + QLatin1Char('=') + child;
        f.display = modeText;
        f.selectFirstRow = true;
    }
    return f;
}
