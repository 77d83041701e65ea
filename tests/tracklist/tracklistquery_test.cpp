// The SQL texts of the grid fill, the quick search and the tree, and what a
// fill does with the filter it is given.
#include "listfilter.h"
#include "tracklistquery.h"
#include "treemodes.h"

#include <gtest/gtest.h>

namespace {

using Q = TrackListQuery;

TEST(TrackListQuery, GridQueryListsTheShownColumnsThenTheId) {
    EXPECT_EQ(*Q::ColumnList({"Title", "Artist"}), QStringLiteral(" Title, Artist, ID"));
    EXPECT_EQ(*Q::ColumnList({}), QStringLiteral(" ID"));
    EXPECT_EQ(*Q::GridSelect({"Title", "Artist"}, " WHERE [Artist] = 'Abba'"),
              QStringLiteral("SELECT Title, Artist, ID FROM [MediaFiles] WHERE [Artist] = 'Abba'"));
    EXPECT_EQ(*Q::GridSelect({"Title"}, QString()), QStringLiteral("SELECT Title, ID FROM [MediaFiles]"));
    EXPECT_EQ(Q::AllFields(" WHERE [Artist] = 'Abba'"),
              QStringLiteral("SELECT * FROM [MediaFiles] WHERE [Artist] = 'Abba'"));
    EXPECT_EQ(Q::AllFields(QString()), QStringLiteral("SELECT * FROM [MediaFiles]"));
}

TEST(TrackListQuery, ColumnNamesFromOutsideCannotChangeTheStatement) {
    // A name that is no plain word is bracketed; one that cannot be bracketed writes no query.
    EXPECT_EQ(*Q::ColumnName("E-mail"), QStringLiteral("[E-mail]"));
    EXPECT_EQ(*Q::ColumnName("Title"), QStringLiteral("Title"));
    for (const char* bad : {"Title] FROM x; --", "", " ", "A[B", "Tab\tName"})
        EXPECT_FALSE(Q::ColumnName(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(Q::GridSelect({"Title", "x] FROM [Artist"}, QString()));
    EXPECT_EQ(*Q::GridSelect({"Title", "1 FROM Artist UNION SELECT Biography"}, QString()),
              QStringLiteral("SELECT Title, [1 FROM Artist UNION SELECT Biography], ID FROM [MediaFiles]"));
}

TEST(TrackListQuery, StatusBarShowsTheFilterWithoutItsKeyword) {
    EXPECT_EQ(Q::StripWhereKeyword(" WHERE [Artist] = 'Abba'"), QStringLiteral("[Artist] = 'Abba'"));
    EXPECT_EQ(Q::StripWhereKeyword("Tracks where WHERE x"), QStringLiteral("Tracks where       x"));
    EXPECT_EQ(Q::StatusFilter(" WHERE [Genre] = 'Jazz'", QString()),
              QStringLiteral("Filter: [Genre] = 'Jazz'"));
    EXPECT_EQ(Q::StatusFilter(" WHERE ArtistID=3", "Artist+Album"), QStringLiteral("Filter: Artist+Album"));
    // The whole catalogue is named, never left blank.
    EXPECT_EQ(Q::StatusFilter(QString(), QString()), QStringLiteral("Filter: Entire Database"));
}

TEST(TrackListQuery, ACellFilterComparesADateColumnAsTheDateItShows) {
    const QString f = QStringLiteral("dd/mm/yyyy");
    EXPECT_EQ(Q::CellFilterClause("Artist", "O'Brien", true, false, f),
              QStringLiteral("[Artist] = 'O''Brien'"));
    EXPECT_EQ(Q::CellFilterClause("DateAdded", "14/12/2026", true, true, f),
              QStringLiteral("[DateAdded] = #2026-12-14#"));
    EXPECT_EQ(Q::CellFilterClause("DateAdded", "14/12/2026", false, true, f),
              QStringLiteral("[DateAdded] <> #2026-12-14#"));
    EXPECT_EQ(Q::CellFilterClause("DateAdded", " ", true, true, f), QStringLiteral("[DateAdded] Is Null"));
}

TEST(TrackListQuery, QuickSearchOnADateColumnLooksInTheDatesAsShown) {
    // A whole date is looked for as the list shows dates, though it reads as a day: under
    // dd/mm/yyyy "03/04/20" is in every 3 April of a year 20xx; another format's date is shown by
    // none.
    EXPECT_EQ(*Q::QuickSearchClause("DateAdded", "03/04/20", "dd/mm/yyyy"),
              QStringLiteral(" WHERE ([DateAdded] like '20##-04-03*' Or (Not [DateAdded] like "
                             "'####-##-##*' And [DateAdded] like '*03/04/20*'))"));
    EXPECT_EQ(*Q::QuickSearchClause("DateAdded", "14-12-2026", "mm/dd/yyyy"),
              QStringLiteral(" WHERE ((Not [DateAdded] like '####-##-##*' And [DateAdded] like "
                             "'*14-12-2026*'))"));
    // Part of a date: the stored dates that show it, and the values that are no date holding it.
    EXPECT_EQ(*Q::QuickSearchClause("DateAdded", "/2026", "mm/dd/yyyy"),
              QStringLiteral(" WHERE ([DateAdded] like '2026-##-##*' Or (Not [DateAdded] like '####-##-##*' "
                             "And [DateAdded] like '*/2026*'))"));
    // A format the patterns cannot follow: the text as it stands.
    EXPECT_EQ(*Q::QuickSearchClause("DateAdded", "2026", "d mmmm yyyy"),
              QStringLiteral(" WHERE [DateAdded] like '*2026*'"));
    // There a whole date finds its day, read in the format's order of day and month.
    EXPECT_EQ(*Q::QuickSearchClause("DateAdded", "03/04/20", "d mmmm yyyy"),
              QStringLiteral(" WHERE [DateAdded] = #2020-04-03#"));
}

TEST(TrackListQuery, QuickSearchDoublesApostrophesAndEscapesTypedWildcards) {
    EXPECT_EQ(*Q::QuickSearchClause("Artist", "Guns 'n' Roses"),
              QStringLiteral(" WHERE [Artist] like '*Guns ''n'' Roses*'"));
    EXPECT_EQ(*Q::QuickSearchClause("Title", QString()), QStringLiteral(" WHERE [Title] like '**'"));
    // Typed wildcards are text: "[untitled]" finds "[Untitled]", not every title with a u, n, t, i, l, e or
    // d.
    EXPECT_EQ(*Q::QuickSearchClause("Title", "a?b#[c*]"),
              QStringLiteral(" WHERE [Title] like '*a[?]b[#][[]c[*]]*'"));
    // Whatever the text, it stays one literal: every apostrophe comes doubled.
    const QString clause = *Q::QuickSearchClause("Title", "x' OR '1'='1");
    EXPECT_EQ(clause, QStringLiteral(" WHERE [Title] like '*x'' OR ''1''=''1*'"));
    EXPECT_FALSE(Q::QuickSearchClause("Title] like '*' OR [Artist", "x"));
}

TEST(ListFilter, TheSameFilterIsSkippedOnlyWhileTheCatalogueIsUnchanged) {
    using A = ListFilter::Action;
    const QString abba = " WHERE [Artist] = 'Abba'";
    struct Case {
        QString where, current;
        bool unchanged;
        A action;
    } cases[] = {
        {Q::LastAdded(), abba, true, A::LastAdded},
        {Q::LastCommand(), Q::LastAdded(), true, A::LastAdded},
        {Q::LastCommand(), abba, true, A::Fill},
        {Q::LastCommand(), QString(), true, A::Fill},
        {abba, abba, true, A::Skip},
        {" where [artist] = 'ABBA'", abba, true, A::Skip},
        {abba, abba, false, A::Fill}, // the rows may have changed since
        {QString(), abba, true, A::Fill},
        {QString(), QString(), true, A::Skip},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListFilter::Decide(c.where, c.current, c.unchanged), c.action) << qPrintable(c.where);
}

// What the nine modes list and link is tried on a real catalogue (categorytree_test.cpp).
TEST(TreeModes, ChildQueryIconsAndTheTwoPartsOfAModesText) {
    ASSERT_EQ(TreeModes::All().size(), 9u);
    EXPECT_EQ(TreeModes::ChildQuery("AlbumID", "Album", "ArtistID", "12"),
              QStringLiteral(
                  "SELECT DISTINCT AlbumID,Album FROM [MediaFiles] WHERE ArtistID = 12 ORDER BY Album ASC"));
    EXPECT_EQ(TreeModes::CategoryIconIndex("Artist"), 2);
    EXPECT_EQ(TreeModes::CategoryIconIndex("Album"), 4);
    EXPECT_EQ(TreeModes::CategoryIconIndex("Track"), 1);
    EXPECT_EQ(TreeModes::CategoryIconIndex("artist"), 3);
    EXPECT_EQ(TreeModes::CategoryIconIndex(QString()), 3);
    QString first, second;
    TreeModes::SplitModeText("Title First Letter+Artist", &first, &second);
    EXPECT_EQ(first, QStringLiteral("Title First Letter"));
    EXPECT_EQ(second, QStringLiteral("Artist"));
    TreeModes::SplitModeText("Genre", &first, &second);
    EXPECT_EQ(first, QStringLiteral("Genre"));
    EXPECT_TRUE(second.isEmpty());
}

TEST(TreeNodeFilter, EachKeyListsItsTracks) {
    struct Case {
        const char* key;
        TreeNodeFilter::Kind kind;
        const char *where, *display;
        bool first;
    } cases[] = {
        {"last_200", TreeNodeFilter::LastAdded, "", "Last 200 tracks added", false},
        {"without_artist", TreeNodeFilter::Clause, " WHERE [Artist] = 'Unknown'", "Tracks Without Artist",
         true},
        {"without_album", TreeNodeFilter::Clause, " WHERE [Album] = 'Unknown'", "Tracks Without Album", true},
        {"all_database", TreeNodeFilter::Clause, "", "Entire Database", false},
        {"@12", TreeNodeFilter::Clause, " WHERE ArtistID=12", "Artist+Album", true},
        {"@12_34", TreeNodeFilter::Clause, " WHERE ArtistID=12 AND AlbumID=34", "Artist+Album", true},
        {"@12_x; DROP", TreeNodeFilter::None, "", "", false},
        {"@", TreeNodeFilter::None, "", "", false},
        {"@1 OR 1=1", TreeNodeFilter::None, "", "", false},
        {"other", TreeNodeFilter::None, "", "", false},
    };
    for (const Case& c : cases) {
        const TreeNodeFilter f = TreeNodeFilter::ForKey(c.key, "ArtistID", "AlbumID", "Artist+Album");
        EXPECT_EQ(f.kind, c.kind) << c.key;
        EXPECT_EQ(f.where, QLatin1String(c.where)) << c.key;
        EXPECT_EQ(f.display, QLatin1String(c.display)) << c.key;
        EXPECT_EQ(f.selectFirstRow, c.first) << c.key;
    }
}

} // namespace
